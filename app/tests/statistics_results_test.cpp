// The statistics commands of the running program on the sample, each dialog driven as the
// user drives it: the result grid shows the total row the result carries, each column
// wide enough for its heading and texts (the labels "产品编号==P01" of the cross-tab are
// long), and the table saved from it keeps both when the document is opened anew.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>

#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/grid_cell_base.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/measure_dc.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/stat_item_dlg.h"
#include "tabletools/two_dim_stat_dlg.h"
#include "tabletools/universal_stat_dlg.h"

namespace {

// Runs the three statistics commands on a copy of the sample and checks each result twice, in the
// dialog's grid and in the table saved from it. A table of cases supplies the steps that differ,
// and one loop drives the dialogs through nested handlers. The document is then saved, closed and
// opened once, and a second loop looks up the saved tables by name. The first loop therefore has
// to finish for every case before the second can find anything.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The name has to match exactly one line. A failed ASSERT leaves this helper and not the caller,
// but the test is still marked as failed.
void Tick(QListWidget* list, const char* name) {
  const auto found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << name;
  found.front()->setCheckState(Qt::Checked);
}

// The texts of grid row `row` from column 1 on, joined by "|".
std::string RowTexts(COTableDefCtrl* grid, int row) {
  std::string line;
  // Starts at 1 to leave out the grid's first column, and puts the bar before every text but the
  // first: four columns give a line such as "total|2|1|1".
  for (int c = 1; c < grid->GetColumnCount(); ++c)
    line += (c > 1 ? "|" : "") + grid->GetItemText(row, c).ToUtf8();
  return line;
}

class StatisticsResultsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NE(OpenSampleCopy("stat.odb"), nullptr);
    // Selects the orders table, which the statistics commands then work on.
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U("订单"), nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  // Looked up on each call, because reopening replaces the document and a pointer kept from before
  // would dangle.
  CDataDoc* Doc() const { return m_app->GetDocuments().front(); }
  void SaveAndReopen() {
    ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
    // The path has to be read before the document that holds it is closed.
    const CString path = Doc()->GetPathName();
    m_app->CloseAllDocuments();
    ProcessEvents();
    // Opening asks for a login, so the answer is queued beforehand.
    m_login.QueueAttempt("Admin", "");
    ASSERT_NE(Open(path), nullptr);
  }
};

TEST_F(StatisticsResultsTest, TheResultGridShowsItsTotalRowAndWholeLabelsAndTheSavedTableKeepsThem) {
  const std::string total = LoadResString(IDS_TOTAL_CAPTION).ToUtf8();
  // `widest` may be null, which skips the checks for a widened column in both loops.
  const struct Case {
    const char* what;
    UINT command, dialog;
    const char* saved;
    std::function<COTableDefCtrl*(QDialog*)> start;  // fills the dialog, starts, gives its grid
    std::string totalLine;
    const char* widest;  // a column whose texts are wider than a default column
  } cases[] = {
      {"two-dimensional", ID_TWO_DIM_STATISTICS, CTwoDimStatDlg::IDD, "客户产品",
       [](QDialog* shown) {
         auto* dlg = static_cast<CTwoDimStatDlg*>(shown);
         Tick(dlg->GetDlgItem<QListWidget>(CTwoDimStatDlg::kRowFields), "客户");
         Tick(dlg->GetDlgItem<QListWidget>(CTwoDimStatDlg::kColumnFields), "产品编号");
         dlg->OnStart();
         return dlg->ResultGrid();
       },
       total + "|2|1|1", "产品编号==P01"},
      {"universal, with 附加汇总栏", ID_UNIVERSAL_STATISTICS, CUniversalStatDlg::IDD, "通用统计",
       [](QDialog* shown) {
         auto* dlg = static_cast<CUniversalStatDlg*>(shown);
         // Adds a row item and then a column item. The editor opens inside OnAddItem(), so its
         // handler is registered anew in each pass, with that pass's texts.
         for (const bool row : {true, false}) {
           WhenDialogShows(CStatItemDlg::IDD, [row](QDialog* item) {
             auto* editor = static_cast<CStatItemDlg*>(item);
             editor->GetDlgItem<QLineEdit>(CStatItemDlg::kName)
                 ->setText(row ? QStringLiteral("王芳的订单") : QStringLiteral("数量大于零的订单笔数"));
             editor->GetDlgItem<QLineEdit>(CStatItemDlg::kCondition)
                 ->setText(row ? QStringLiteral("[客户]==\"王芳\"") : QStringLiteral("[数量]>0"));
             item->accept();
           });
           dlg->OnAddItem(row);
         }
         dlg->GetDlgItem<QCheckBox>(CUniversalStatDlg::kAddSummaryRow)->setChecked(true);
         dlg->OnStart();
         return dlg->ResultGrid();
       },
       total + "|2", "数量大于零的订单笔数"},
      {"one-dimensional, with 附加汇总栏", ID_ONE_DIM_STATISTICS, COneDimStatDlg::IDD, "按客户",
       [](QDialog* shown) {
         auto* dlg = static_cast<COneDimStatDlg*>(shown);
         auto* items = dlg->GetDlgItem<QComboBox>(COneDimStatDlg::kItem);
         items->setCurrentIndex(items->findText(QStringLiteral("客户")));
         Tick(dlg->GetDlgItem<QListWidget>(COneDimStatDlg::kSumFields), "金额");
         dlg->GetDlgItem<QCheckBox>(COneDimStatDlg::kAddSummaryRow)->setChecked(true);
         dlg->OnStart();
         return dlg->ResultGrid();
       },
       total + "|4|401", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything in this handler runs while the dialog is open, that is, inside the SendCommand()
    // call below.
    WhenDialogShows(c.dialog, [&](QDialog* shown) {
      COTableDefCtrl* grid = c.start(shown);
      ASSERT_NE(grid->GetTableDef(), nullptr);
      const int last = grid->GetRowCount() - 1;
      EXPECT_EQ(RowTexts(grid, last), c.totalLine) << "the total row is drawn below the items";
      // Measures with the viewport's own font and resolution, so the widths compare with what the
      // grid draws.
      CMeasureDC dc(grid->viewport());
      for (int col = 1; col < grid->GetColumnCount(); ++col) {
        // Row 0 is included, so headings must fit as well as the texts and the total.
        for (int row = 0; row <= last; ++row) {
          CGridCellBase* cell = grid->GetCell(row, col);
          EXPECT_LE(cell->GetTextExtent(cell->GetText(), &dc).cx, grid->GetColumnWidth(col))
              << "cut: " << grid->GetItemText(row, col).ToUtf8();
        }
      }
      if (c.widest != nullptr) {
        const int col = grid->FindColumnByFieldName(U(c.widest));
        ASSERT_GT(col, 0);
        // Shows that the column was really widened; short texts would pass the fit check above
        // even at the default width of 88.
        EXPECT_GT(grid->GetColumnWidth(col), 88) << "wider than a default column";
      }
      EXPECT_TRUE(SaveScreenshot(shown->grab(), QStringLiteral("app/stat_result_%1.png").arg(c.command)));
      // Has to be registered before the click, which opens the name dialog and waits for it.
      WhenDialogShows(CNewTableNameDlg::IDD, [&c](QDialog* named) {
        static_cast<CNewTableNameDlg*>(named)
            ->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)
            ->setText(QString::fromUtf8(c.saved));
        named->accept();
      });
      shown->findChild<QPushButton*>(QString::number(1097))->click();
      // The command does not return until its dialog is closed.
      shown->reject();
    });
    ASSERT_TRUE(Frame()->SendCommand(c.command));
    ProcessEvents();
  }

  // The helper's own ASSERTs leave only the helper; the wrapper ends the test too, before a
  // missing document is used.
  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    COTableDef* saved = Doc()->GetDatabase()->FindTable(U(c.saved));
    ASSERT_NE(saved, nullptr);
    // The total has to come back as a summary row, not as an ordinary row of data.
    ASSERT_EQ(saved->m_summaryRows.size(), 1u);
    EXPECT_EQ(saved->GetSummaryRow(0)->GetCaption(), LoadResString(IDS_TOTAL_CAPTION));
    if (c.widest != nullptr) {
      const COField* field = saved->FindField(U(c.widest));
      ASSERT_NE(field, nullptr);
      // Read from the field, since no grid is involved after reopening: the width itself must have
      // been stored in the file.
      EXPECT_GT(field->m_columnWidth, 88) << "the label stays whole in the saved table";
    }
  }
}

}  // namespace
