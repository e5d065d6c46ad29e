// The filters of a table kept in a database: every road that hides rows leaves them
// hidden in the grid (the grid does not read the rows again and lose the marks), and
// showing all rows brings every row back.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "app/app_ids.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/named_filter_dlg.h"
#include "tabletools/table_grid_find.h"

namespace {

class DatabaseFiltersTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const CString archive = Scratch("goods.odb");
    WriteDocument(archive, Tables(MakeTable("Goods", 4)));
    ASSERT_NE(OpenAsDatabase(archive, "goods.mdb"), nullptr);
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
  }
  CDataDoc* Doc() const { return m_app->GetDocuments().front(); }
  COTableDefCtrl* Grid() { return Frame()->GetActiveDataView()->GetGrid(); }
  // The records the grid shows, in its order.
  std::vector<int> Shown() {
    std::vector<int> records;
    Grid()->GetRowRecordIndexes(records);
    return records;
  }
  // The focus and the selection on the record's row of the first column.
  void Select(int record) {
    const int row = Grid()->FindRowOfRecord(record, 1);
    ASSERT_GT(row, 0);
    Grid()->SetFocusCell(CCellID(row, 1));
    Grid()->SetSelectedRange(row, 1, row, 1);
  }
  void Send(UINT id) {
    ASSERT_TRUE(Frame()->SendCommand(id)) << id;
    ProcessEvents();
  }
};

TEST_F(DatabaseFiltersTest, EveryFilterKeepsItsRowsHiddenAndShowingAllBringsThemBack) {
  Doc()->GetDatabase()->FindTable("Goods")->SetNamedCondition("second", "[Name]==\"Goods 1\"");
  struct Case {
    const char* what;
    std::function<void()> filter;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"已定义条件 > 筛选",
       [this] {
         WhenDialogShows(CNamedFilterDlg::IDD, [](QDialog* shown) {
           auto* dlg = static_cast<CNamedFilterDlg*>(shown);
           dlg->GetDlgItem<QListWidget>(CNamedFilterDlg::kList)->setCurrentRow(0);
           dlg->GetDlgItem<QPushButton>(CNamedFilterDlg::kFilter)->click();
         });
         Send(ID_FILTER_NAMED);
       },
       {1}},
      {"条件筛选",
       [this] {
         WhenDialogShows(CFormulaBuilderDlg::IDD, [](QDialog* shown) {
           auto* dlg = static_cast<CFormulaBuilderDlg*>(shown);
           dlg->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit)->setText("[Name]!=\"Goods 2\"");
           dlg->accept();
         });
         Send(ID_FILTER_CONDITION);
       },
       {0, 1, 3}},
      {"自动筛选 > 等于",
       [this] {
         Select(3);
         Send(ID_FILTER_EQUAL);
       },
       {3}},
      {"隐藏选定行",
       [this] {
         Select(0);
         Send(ID_HIDE_SELECTED_ROWS);
       },
       {1, 2, 3}},
      {"the find bar's filter",
       [this] {
         Send(ID_VIEW_FINDBAR);
         CFindReplaceDlg* find = Frame()->m_wndFindBar->GetForm();
         // Where a click on the grid's column points the bar.
         PointFindForm(find, Grid(), "Name");
         find->GetDlgItem<QComboBox>(CFindReplaceDlg::kFindText)->setEditText("Goods 2");
         find->GetDlgItem<QPushButton>(CFindReplaceDlg::kFilter)->click();
         ProcessEvents();
       },
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.filter();
    EXPECT_EQ(Shown(), c.shown);
    Send(ID_CANCEL_FILTER);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3})) << "shown all again";
  }
}

}  // namespace
