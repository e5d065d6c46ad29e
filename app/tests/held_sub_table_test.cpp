// The sub-grid bar showing a record's sub-table while the program's roads read that
// sub-table again or delete it, in an archive document and a database-backed one: a
// road that reads it again (the sub-table window, a business window, the input view and
// its reload, an undo that writes the cell back) leaves the bar showing the cell's
// table, the same object; a road that deletes it leaves no bar holding it. After every
// road the frame paints: a bar left holding a deleted table crashes there (or, in a
// build with AddressSanitizer, is reported as a use after free).

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <set>

#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "app/tests/orders_window.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/result_grid.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/record_ctrl.h"
#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/cell.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/table_design_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tableview/aux_views.h"
#include "tableview/sub_table_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

using namespace orders_window;

constexpr UINT kShowInputWindow = 32791;

// The document's tables and, at any depth, the sub-tables their cells hold now (or show
// for an empty cell).
void CollectLive(const COTableDef* table, std::set<const COTableDef*>& live) {
  if (table == nullptr || !live.insert(table).second) return;
  for (int f = 0; f < table->GetFieldCount(); ++f) {
    const COField* field = table->GetField(f);
    if (field->GetType() != kFieldSubTable) continue;
    for (int r = 0; r < field->GetValueCount(); ++r) {
      const COCell* cell = field->GetSubTableCell(r);
      const auto* holder = cell != nullptr ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
      if (holder != nullptr) CollectLive(holder->m_table.get(), live);
      // What a window shows for an empty cell lives with the cell too.
      if (cell != nullptr) CollectLive(cell->GetPendingTable(), live);
    }
  }
}

class HeldSubTableTest : public OrdersWindowTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    OrdersWindowTest::SetUp();
    OpenOrders(GetParam());
  }
  // A click on the record's code: the sub-grid bar shows its Lines.
  void ClickRecord(int record) {
    const CCellID cell = CellOf(record, "Code");
    ClickCell(Grid(), cell.row, cell.col);
  }
  CWndDesignData* Window() {
    return DynamicDowncast<CWndDesignData>(Orders()->FindInputWindow(CString::FromUtf8("录入"), FALSE));
  }
  // The table the sub-grid bar's first tab shows.
  COTableDef* Shown() {
    auto* tab =
        qobject_cast<CSubGridView*>(Frame()->m_wndSubGridBar->GetViewOf(0, &CSubGridView::staticMetaObject));
    auto* grid = tab != nullptr ? qobject_cast<CODatabaseGridCtrl*>(tab->GetGrid()) : nullptr;
    return grid != nullptr ? grid->GetTableDef() : nullptr;
  }
  COTableDef* LinesOf(int record) { return Orders()->FindField("Lines")->GetSubTable(record, 0); }
  // Every table a bar or the find bar holds is the document's or a sub-table a cell of
  // it holds now; then the frame paints, every bar with it.
  void ExpectNothingHeldGoneAndPaint() {
    std::set<const COTableDef*> live;
    for (const auto& table : Doc()->GetDatabase()->m_tables) CollectLive(table.get(), live);
    auto expectLive = [&](const COTableDef* held, const char* holder) {
      EXPECT_TRUE(held == nullptr || live.count(held) > 0) << holder << " holds a table that went";
    };
    CTabSizingBar* bar = Frame()->m_wndSubGridBar;
    for (int n = 0; n < bar->CountViewsOf(&CSubGridView::staticMetaObject); ++n) {
      auto* tab = static_cast<CSubGridView*>(bar->GetViewOf(n, &CSubGridView::staticMetaObject));
      auto* grid = qobject_cast<CODatabaseGridCtrl*>(tab->GetGrid());
      expectLive(grid != nullptr ? grid->GetTableDef() : nullptr, "a tab of the sub-grid bar");
      if (grid != nullptr) {
        EXPECT_FALSE(grid->grab().isNull());
      }
    }
    for (int i = 0; i < 4; ++i) {
      CSubGridView* view = Frame()->GetGridBarView(i);
      auto* grid = view != nullptr ? qobject_cast<CODatabaseGridCtrl*>(view->GetGrid()) : nullptr;
      expectLive(grid != nullptr ? grid->GetTableDef() : nullptr, "a grid bar");
    }
    if (CORecordCtrl* record = Frame()->GetRecordGrid()) expectLive(record->GetTableDef(), "the record bar");
    const COTableDef* searched = Frame()->m_wndFindBar->GetForm()->m_pTable;
    expectLive(searched, "the find bar");
    EXPECT_FALSE(Frame()->grab().isNull());
  }
};
INSTANTIATE_TEST_SUITE_P(Documents, HeldSubTableTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const auto& info) {
                           return info.param == Kind::archive ? "Archive" : "Database";
                         });

struct Road {
  const char* name;
  std::function<void()> run;
};

TEST_P(HeldSubTableTest, ARoadThatReadsTheShownSubTableAgainKeepsItShown) {
  const Road roads[] = {
      {"the sub-table window opened by a double click",
       [this] {
         bool shown = false;
         WhenDialogShows(CSubTableDlg::IDD, [&](QDialog* dialog) {
           shown = true;
           ExpectNothingHeldGoneAndPaint();  // the frame paints behind the window
           dialog->reject();
         });
         QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(CellOf(0, "Lines")));
         EXPECT_TRUE(shown);
       }},
      {"a business window on the record",
       [this] {
         Grid()->SetFocusCell(CellOf(0, "Code"));
         int rows = -1;
         WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
           auto* grid = dialog->findChild<CORelationDefCtrl*>();
           ProcessEvents();
           if (grid != nullptr) rows = grid->GetRowCount() - grid->GetFixedRowCount();
           ExpectNothingHeldGoneAndPaint();
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(kShowInputWindow));
         EXPECT_EQ(rows, 1) << "the window's grid shows the record's one line";
       }},
      {"the cell cut, then the cut undone",
       [this] {
         const CCellID cell = CellOf(0, "Lines");
         Grid()->SetFocusCell(cell);
         Grid()->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
         ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_CUT));
         ProcessEvents();
         ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_UNDO));
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ClickRecord(0);
    COTableDef* shown = Shown();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown, LinesOf(0));
    road.run();
    ProcessEvents();
    EXPECT_EQ(LinesOf(0), shown) << "the cell keeps its table";
    EXPECT_EQ(Shown(), shown) << "the bar shows it still";
    ExpectNothingHeldGoneAndPaint();
    CString item;
    shown->GetCellText("Item", 0, &item, 0);
    EXPECT_EQ(item, "A-0");
  }
}

// 设计格中表 asks about the sub-table column by its name (its template has none of its
// own), and the bar showing the record's sub-table shows it with the designed columns at
// once, without another click.
TEST_P(HeldSubTableTest, DesigningTheSubTablesNamesTheColumnAndTheBarShowsTheNewColumns) {
  ClickRecord(0);
  ASSERT_EQ(Shown(), LinesOf(0));
  const CCellID cell = CellOf(0, "Lines");
  Grid()->SetFocusCell(cell);
  Grid()->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
  m_sink.Clear();
  bool designed = false;
  WhenDialogShows(CTableDesignDlg::IDD, [&](QDialog* shown) {
    auto* design = static_cast<CTableDesignDlg*>(shown);
    design->SelectEntry(0);
    design->GetDlgItem<QLineEdit>(CTableDesignDlg::kName)->setText(QStringLiteral("Price"));
    design->OnNameKillFocus();
    design->accept();
    designed = true;
  });
  ASSERT_TRUE(Frame()->SendCommand(ID_DESIGN_SUB_TABLE));
  ProcessEvents();
  ASSERT_TRUE(designed);
  const std::vector<CString> messages = m_sink.Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), FormatResString(IDS_CONFIRM_DESIGN, CString("Lines")));
  COTableDef* shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, LinesOf(0));
  ASSERT_NE(shown->FindField("Price"), nullptr) << "the design reached the record's sub-table";
  auto* tab =
      qobject_cast<CSubGridView*>(Frame()->m_wndSubGridBar->GetViewOf(0, &CSubGridView::staticMetaObject));
  ASSERT_NE(tab, nullptr);
  QStringList headings;
  for (int c = 0; c < tab->GetGrid()->GetColumnCount(); ++c)
    headings << ToQString(tab->GetGrid()->GetItemText(0, c));
  EXPECT_TRUE(headings.contains(QStringLiteral("Price"))) << headings.join(',').toStdString();
  EXPECT_FALSE(headings.contains(QStringLiteral("Item"))) << headings.join(',').toStdString();
  ExpectNothingHeldGoneAndPaint();
}

TEST_P(HeldSubTableTest, DeletingTheRecordLeavesNoBarHoldingItsSubTable) {
  const Road roads[] = {
      {"the row deleted in the table window",
       [this] {
         m_sink.QueueAnswer(IDYES);
         ASSERT_TRUE(Frame()->SendCommand(ID_DELETE_ROWS));
       }},
      {"the record deleted in a business window",
       [this] {
         Grid()->SetFocusCell(CellOf(0, "Code"));
         const int before = Orders()->GetRowCount(TRUE);
         bool deleted = false;
         WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
           m_sink.QueueAnswer(IDYES);
           ClickWindowButton(*Window(), "Delete()");
           deleted = Orders()->GetRowCount(TRUE) == before - 1;
           ExpectNothingHeldGoneAndPaint();  // the frame paints behind the window
           dialog->reject();
         });
         ASSERT_TRUE(Frame()->SendCommand(kShowInputWindow));
         EXPECT_TRUE(deleted);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ClickRecord(0);
    ASSERT_EQ(Shown(), LinesOf(0));
    const int rows = Orders()->GetRowCount(TRUE);
    road.run();
    ProcessEvents();
    ASSERT_EQ(Orders()->GetRowCount(TRUE), rows - 1);
    ExpectNothingHeldGoneAndPaint();
    // The next click shows the record clicked.
    ClickRecord(0);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown(), LinesOf(0));
  }
}

// The input view shows the window on the table's records in the table window's place;
// it reads the table's records when it opens and the record on the reload command.
using HeldSubTableDbTest = HeldSubTableTest;
INSTANTIATE_TEST_SUITE_P(Documents, HeldSubTableDbTest, ::testing::Values(Kind::database),
                         [](const auto&) { return "Database"; });

TEST_P(HeldSubTableDbTest, TheInputViewAndItsReloadKeepTheShownSubTable) {
  ClickRecord(0);
  COTableDef* shown = Shown();
  ASSERT_EQ(shown, LinesOf(0));
  ASSERT_TRUE(Doc()->OpenInputWindow(CString::FromUtf8("录入"), "Orders", TRUE, 1));
  ProcessEvents();
  ASSERT_NE(Frame()->GetActiveInputView(), nullptr);
  EXPECT_EQ(LinesOf(0), shown);
  ExpectNothingHeldGoneAndPaint();
  ASSERT_TRUE(Frame()->SendCommand(CInputView::ID_RELOAD));
  ProcessEvents();
  EXPECT_EQ(LinesOf(0), shown);
  ExpectNothingHeldGoneAndPaint();
  CString item;
  shown->GetCellText("Item", 0, &item, 0);
  EXPECT_EQ(item, "A-0");
}

}  // namespace
