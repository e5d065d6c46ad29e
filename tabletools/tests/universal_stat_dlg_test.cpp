// The universal statistics dialog: items edited in their own dialog, a start that counts
// and sums with conditions using "||", the settings file read back, and the result saved
// as a new table.

#include "tabletools/universal_stat_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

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
#include "tabletools/stat_item_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Builds statistics items in their own dialog, runs them over four rows and compares the grid's
// text with numbers worked out by hand. Items are kept in a row list and a column list, and the
// bool passed to OnAddItem, OnEditItem and OnDeleteItem picks one: true means rows. OnStart needs
// an item in both lists, and OnSaveResult needs the result of a start. Items and range travel
// through the settings file, which the fixture removes before and after each test.
class UniversalStatDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto table = std::make_unique<COTableDef>("sales");
    table->AddField("g", kFieldText, FALSE);
    table->AddField("n", kFieldDouble, FALSE);
    // With n counting from 1, the rows are (a, 1), (b, 2), (c, 3) and (a, 4).
    const char* groups[] = {"a", "b", "c", "a"};
    for (int r = 0; r < 4; ++r) {
      table->SetCellText("g", r, groups[r], 0);
      table->SetCellDouble("n", r, r + 1, 0);
    }
    m_table = table.get();
    m_database.m_currentUser = "Admin";
    ASSERT_TRUE(m_database.AddTable(std::move(table)));
    // The process id in the name keeps test programs that run at the same time from sharing one
    // file.
    m_settings =
        (std::filesystem::path(::testing::TempDir()) / ("dsetting_dlg_" + std::to_string(::getpid())))
            .string();
    // A file left by an aborted run could carry the same id, and one test relies on there being
    // none. Removing a path that does not exist is no error.
    std::filesystem::remove(m_settings);
  }
  void TearDown() override { std::filesystem::remove(m_settings); }

  // Fills the item dialog that shows next and confirms it.
  static void WhenItemShows(const char* name, const char* condition, const char* sumField = nullptr) {
    // Copies the pointers, not the texts, so the strings must live until the dialog opens; the
    // literals passed by the tests do.
    WhenDialogShows(CStatItemDlg::IDD, [=](QDialog* d) {
      auto* dlg = static_cast<CStatItemDlg*>(d);
      dlg->GetDlgItem<QLineEdit>(CStatItemDlg::kName)->setText(QString::fromUtf8(name));
      dlg->GetDlgItem<QLineEdit>(CStatItemDlg::kCondition)->setText(QString::fromUtf8(condition));
      if (sumField != nullptr) {
        // The sum field is disabled while the item counts, so the mode is switched before the
        // field is chosen.
        dlg->GetDlgItem<QRadioButton>(CStatItemDlg::kSum)->click();
        Choose(dlg->GetDlgItem<QComboBox>(CStatItemDlg::kSumField), sumField);
      }
      dlg->accept();
    });
  }

  // The rows the result grid shows below its heading, summary rows included, without the
  // row headings.
  std::vector<std::string> ResultRows(CUniversalStatDlg& dlg) {
    std::vector<std::string> out;
    COTableDefCtrl* grid = dlg.ResultGrid();
    for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r) {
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
  std::string m_settings;
};

// One long run in which the steps build on each other: refused starts, a count and a sum, the
// settings written and read back, a second start with a total, and the result saved.
TEST_F(UniversalStatDialogTest, ConditionsWithOrCountRightAndTheSettingsRoundTrip) {
  CUniversalStatDlg dlg;
  dlg.m_pTable = m_table;
  dlg.m_strSettingsPath = CString(m_settings);
  RunModal(dlg, [&] {
    // Start refuses missing items: rows first, then columns.
    dlg.OnStart();
    // Takes the rows with n 1, 2 and 4, as "a" occurs twice.
    WhenItemShows("ab", "[g]==\"a\"||[g]==\"b\"");
    dlg.OnAddItem(true);
    dlg.OnStart();
    // The first start had both lists empty and names the missing row item; the second already had
    // "ab" and names the missing column item.
    EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_NO_ROW_STAT_ITEM),
                                                       LoadResString(IDS_NO_COLUMN_STAT_ITEM)}));
    WhenItemShows("cnt", "[n]==1||[n]==2||[n]==4");
    dlg.OnAddItem(false);
    WhenItemShows("sum", "[n]>3||[n]<2", "n");
    dlg.OnAddItem(false);
    // The first half holds for all four rows, so the range changes no number. Its "||" and quotes
    // are what the settings file has to bring back unchanged.
    dlg.GetDlgItem<QLineEdit>(CUniversalStatDlg::kRange)->setText("[n]>0||[g]==\"c\"");
    dlg.OnStart();
    // Of the rows in "ab", all three meet "cnt", which gives 3, and "sum" takes n = 1 and n = 4,
    // which gives 5. The row with "c" is in range but belongs to no row item.
    EXPECT_EQ(ResultRows(dlg), (std::vector<std::string>{"ab|3|5"}));
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/universal_stat.png")));

    dlg.OnSaveSettings();
    // The row items are left in place. The next start still shows a single "ab" row, so reading
    // must replace a list and not add to it.
    dlg.GetDlgItem<QTreeWidget>(CUniversalStatDlg::kColumnItems)->clear();
    dlg.GetDlgItem<QLineEdit>(CUniversalStatDlg::kRange)->setText("");
    dlg.OnReadSettings();
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CUniversalStatDlg::kRange)->text(), "[n]>0||[g]==\"c\"");
    auto* columns = dlg.GetDlgItem<QTreeWidget>(CUniversalStatDlg::kColumnItems);
    // An ASSERT, because topLevelItem(1) gives a null pointer when the second item is missing.
    ASSERT_EQ(columns->topLevelItemCount(), 2);
    EXPECT_EQ(columns->topLevelItem(1)->text(1), "SUM");
    EXPECT_EQ(columns->topLevelItem(1)->text(2), "n");
    EXPECT_EQ(columns->topLevelItem(1)->text(3), "[n]>3||[n]<2");
    // With 附加汇总栏 the grid shows the total row below the items.
    dlg.GetDlgItem<QCheckBox>(CUniversalStatDlg::kAddSummaryRow)->setChecked(true);
    dlg.OnStart();
    // The total repeats 3 and 5 because there is just one row item to add up.
    EXPECT_EQ(ResultRows(dlg),
              (std::vector<std::string>{"ab|3|5", LoadResString(IDS_TOTAL_CAPTION).str() + "|3|5"}));
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/universal_stat_total.png")));

    // Saved as a new table under the name the user confirms.
    WhenDialogShows(CNewTableNameDlg::IDD, [](QDialog* d) {
      auto* name = static_cast<CNewTableNameDlg*>(d);
      EXPECT_EQ(name->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->text(), QStringLiteral("数据表2"));
      name->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->setText("stat");
      name->accept();
    });
    dlg.OnSaveResult();
  });
  COTableDef* saved = m_database.FindTable("stat");
  ASSERT_NE(saved, nullptr);
  // The total is kept in m_summaryRows and not among the ordinary rows, so the table counts one
  // row where the grid showed two.
  EXPECT_EQ(saved->GetRowCount(FALSE), 1);
  EXPECT_EQ(saved->m_summaryRows.size(), 1u);
  EXPECT_EQ(saved->m_allowedUsers, CStringArray{"Admin"});
}

// Every column of both item lists shows, 条件 the last, at the dialog's first size.
TEST_F(UniversalStatDialogTest, TheItemListsShowAllTheirColumns) {
  CUniversalStatDlg dlg;
  dlg.m_pTable = m_table;
  RunModal(dlg, [&] {
    for (UINT id : {CUniversalStatDlg::kColumnItems, CUniversalStatDlg::kRowItems}) {
      auto* list = dlg.GetDlgItem<QTreeWidget>(id);
      const QHeaderView* header = list->header();
      const int last = header->count() - 1;
      // The captions have consecutive string ids, so the first one plus 3 belongs to the fourth
      // and last column.
      EXPECT_EQ(list->headerItem()->text(last), ToQString(LoadResString(IDS_STAT_COLUMN_NAME + 3))) << id;
      // The left edge of the last column plus its width has to stay within the visible area, or
      // the user would have to scroll to it.
      EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), list->viewport()->width())
          << id;
      // A column squeezed to almost nothing would pass the check above, so a least width is asked
      // for too.
      EXPECT_GE(header->sectionSize(last), 153) << id;
    }
  });
}

TEST_F(UniversalStatDialogTest, ItemsAreCheckedEditedAndDeleted) {
  CUniversalStatDlg dlg;
  dlg.m_pTable = m_table;
  dlg.m_strSettingsPath = CString(m_settings);
  RunModal(dlg, [&] {
    // A column item needs a condition; a row item does not.
    WhenDialogShows(CStatItemDlg::IDD, [&](QDialog* d) {
      auto* item = static_cast<CStatItemDlg*>(d);
      EXPECT_FALSE(item->GetDlgItem<QComboBox>(CStatItemDlg::kSumField)->isEnabled());
      // Refused for the missing name; the second OK has a name and is refused for the missing
      // condition. The two messages are checked in this order below.
      item->accept();
      item->GetDlgItem<QLineEdit>(CStatItemDlg::kName)->setText("c");
      item->accept();
      EXPECT_TRUE(item->isVisible());
      item->reject();
    });
    dlg.OnAddItem(false);
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_ENTER_NAME), LoadResString(IDS_FILTER_PROMPT)}));
    // The same empty condition that a column item may not have goes through for a row item.
    WhenItemShows("r", "");
    dlg.OnAddItem(true);
    auto* rows = dlg.GetDlgItem<QTreeWidget>(CUniversalStatDlg::kRowItems);
    ASSERT_EQ(rows->topLevelItemCount(), 1);

    m_sink.Clear();
    // Adding an item does not select it, so an edit right after it finds nothing chosen.
    dlg.OnEditItem(true);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_CHOOSE_STAT_ITEM)});
    rows->topLevelItem(0)->setSelected(true);
    WhenDialogShows(CStatItemDlg::IDD, [](QDialog* d) {
      auto* item = static_cast<CStatItemDlg*>(d);
      EXPECT_EQ(item->GetDlgItem<QLineEdit>(CStatItemDlg::kName)->text(), "r");
      EXPECT_FALSE(item->GetDlgItem<QRadioButton>(CStatItemDlg::kCount)->isEnabled()) << "row mode";
      item->GetDlgItem<QLineEdit>(CStatItemDlg::kName)->setText("r2");
      item->accept();
    });
    dlg.OnEditItem(true);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "r2");

    // The item is still selected after its edit, so both deletions are about it: No keeps it and
    // Yes removes it.
    m_sink.QueueAnswer(IDNO);
    dlg.OnDeleteItem(true);
    EXPECT_EQ(rows->topLevelItemCount(), 1);
    m_sink.QueueAnswer(IDYES);
    dlg.OnDeleteItem(true);
    EXPECT_EQ(rows->topLevelItemCount(), 0);

    // Nothing to save yet.
    m_sink.Clear();
    dlg.OnSaveResult();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_QUERY_RESULT)});
  });
}

TEST_F(UniversalStatDialogTest, ReadingAFileWithoutSectionsEmptiesTheLists) {
  CUniversalStatDlg dlg;
  dlg.m_pTable = m_table;
  dlg.m_strSettingsPath = CString(m_settings);
  RunModal(dlg, [&] {
    WhenItemShows("r", "");
    dlg.OnAddItem(true);
    dlg.GetDlgItem<QLineEdit>(CUniversalStatDlg::kRange)->setText("[n]>1");
    // No settings were saved in this test and the fixture removed the file, so there is nothing to
    // read. The row item and the range must be emptied, not left as they were.
    dlg.OnReadSettings();
    EXPECT_EQ(dlg.GetDlgItem<QTreeWidget>(CUniversalStatDlg::kRowItems)->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CUniversalStatDlg::kRange)->text(), "");
  });
}

}  // namespace
