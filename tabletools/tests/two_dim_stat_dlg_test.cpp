// The two-dimensional statistics dialog: the checked fields cross the table, counting or
// summing; sub-table fields are never offered; the result is saved as a new table.

#include "tabletools/two_dim_stat_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Runs the two-dimensional statistics dialog over four rows and compares the grid's text with
// counts and sums worked out by hand. The database owns the table, and m_table is a plain pointer
// to it for the dialog. OnStart reads the checked fields, the mode and the range and makes the
// result that ResultGrid shows and OnSaveResult stores. So a start has to come before saving, and
// again after a change of the settings.
class TwoDimStatDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = std::make_unique<COTableDef>("sales");
    table->AddField("g", kFieldText, FALSE);
    table->AddField("m", kFieldText, FALSE);
    table->AddField("n", kFieldDouble, FALSE);
    table->AddField("sub", kFieldSubTable, FALSE);
    // With n counting from 1, the rows are (a, x, 1), (a, y, 2), (b, x, 3) and (a, x, 4).
    const char* cells[][2] = {{"a", "x"}, {"a", "y"}, {"b", "x"}, {"a", "x"}};
    for (int r = 0; r < 4; ++r) {
      table->SetCellText("g", r, cells[r][0], 0);
      table->SetCellText("m", r, cells[r][1], 0);
      table->SetCellDouble("n", r, r + 1, 0);
    }
    // Taken before the move, which leaves `table` empty; from then on the database owns the
    // object.
    m_table = table.get();
    // A saved result gets the current user as its allowed user, so this name is found again in the
    // table "cross".
    m_database.m_currentUser = "Admin";
    ASSERT_TRUE(m_database.AddTable(std::move(table)));
  }
  static void Check(QListWidget* list, const char* text) {
    const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
    // front() needs a non-empty list. A failed ASSERT leaves just this helper, and the calling
    // test goes on.
    ASSERT_EQ(found.size(), 1) << text;
    found.front()->setCheckState(Qt::Checked);
  }
  // The lines of the result grid, its heading first and its summary rows last, without the
  // row headings.
  static std::vector<std::string> Shown(CTwoDimStatDlg& dlg) {
    std::vector<std::string> out;
    COTableDefCtrl* grid = dlg.ResultGrid();
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      std::string line;
      for (int c = 1; c < grid->GetColumnCount(); ++c)
        line += (c > 1 ? "|" : "") + grid->GetItemText(r, c).str();
      out.push_back(line);
    }
    return out;
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CODatabase m_database;
  COTableDef* m_table = nullptr;
};

TEST_F(TwoDimStatDialogTest, CountsAndSumsTheCheckedFields) {
  CTwoDimStatDlg dlg;
  dlg.m_pTable = m_table;
  RunModal(dlg, [&] {
    auto* rows = dlg.GetDlgItem<QListWidget>(CTwoDimStatDlg::kRowFields);
    EXPECT_EQ(Items(rows), (QStringList{"g", "m", "n"})) << "no sub-table field";
    EXPECT_FALSE(dlg.GetDlgItem<QComboBox>(CTwoDimStatDlg::kSumField)->isEnabled());
    // Nothing checked: no result, no message.
    dlg.OnStart();
    EXPECT_EQ(dlg.GetResult(), nullptr);
    Check(rows, "g");
    Check(dlg.GetDlgItem<QListWidget>(CTwoDimStatDlg::kColumnFields), "m");
    dlg.OnStart();
    ASSERT_NE(dlg.GetResult(), nullptr);
    const std::string total = LoadResString(IDS_TOTAL_CAPTION).str();
    const std::vector<std::string> counted = Shown(dlg);
    ASSERT_EQ(counted.size(), 4u);
    // The first cell of the heading is left out of the comparison by cutting the line at its first
    // "|".
    EXPECT_EQ(counted[0].substr(counted[0].find('|')), "|m==x|m==y");
    // The pair (a, x) occurs twice, (a, y) and (b, x) once each; (b, y) does not occur and shows
    // as 0, not as an empty cell.
    EXPECT_EQ(counted[1], "g==a|2|1");
    EXPECT_EQ(counted[2], "g==b|1|0");
    EXPECT_EQ(counted[3], total + "|3|1") << "the total row is always there, and shows";

    dlg.GetDlgItem<QRadioButton>(CTwoDimStatDlg::kSum)->click();
    // The range drops the row with n = 1. What remains sums to 2 for (a, y), 4 for (a, x) and 3
    // for (b, x), so the totals are 2 and 7. No sum field is chosen here; n is the table's one
    // numeric field.
    dlg.GetDlgItem<QLineEdit>(CTwoDimStatDlg::kRange)->setText("[n]>1");
    dlg.OnStart();
    const std::vector<std::string> summed = Shown(dlg);
    ASSERT_EQ(summed.size(), 4u);
    // Columns come in order of first occurrence among the rows in range: y before x.
    EXPECT_EQ(summed[0].substr(summed[0].find('|')), "|m==y|m==x");
    EXPECT_EQ(summed[1], "g==a|2|4");
    EXPECT_EQ(summed[2], "g==b|0|3");
    EXPECT_EQ(summed[3], total + "|2|7");
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/two_dim_stat.png")));

    // Set up before OnSaveResult, which asks for the new table's name in this dialog before it
    // returns.
    WhenDialogShows(CNewTableNameDlg::IDD, [](QDialog* d) {
      static_cast<CNewTableNameDlg*>(d)->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->setText("cross");
      d->accept();
    });
    dlg.OnSaveResult();
  });
  ASSERT_NE(m_database.FindTable("cross"), nullptr);
  EXPECT_EQ(m_database.FindTable("cross")->m_allowedUsers, CStringArray{"Admin"});
}

// No start has been made, so there is no result and saving ends with the message.
TEST_F(TwoDimStatDialogTest, NothingToSaveIsSaid) {
  CTwoDimStatDlg dlg;
  dlg.m_pTable = m_table;
  RunModal(dlg, [&] { dlg.OnSaveResult(); });
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_QUERY_RESULT)});
}

}  // namespace
