// The record window and its column choice, the group statistics and group display
// dialogs, the one-dimensional statistics dialog and the table-candidate picker.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "grid/check_cell.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"
#include "platform/ui/win_app.h"
#include "tabletools/group_stat_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/one_dim_stat_dlg.h"
#include "tabletools/record_wnd_dlg.h"
#include "tabletools/table_candidate_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// Texts of the program are code page 936; the source is UTF-8.
CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// Each test gets a fresh database with one table of six fields and five records, opened as a user
// who is not an administrator. Messages and questions of the dialogs go to a recording sink, so a
// test can queue the answer to a question and afterwards compare the exact list of what was asked.
class GridDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "tom" is no administrator: the first user is.
    for (const char* name : {"Admin", "tom"}) {
      auto user = std::make_unique<CUser>();
      user->m_name = name;
      m_database.m_users.push_back(std::move(user));
    }
    m_database.m_currentUser = "tom";
    // The order of the fields matters: the tests below address grid rows by field position (地区 0,
    // 日期 1, 时间 2, 件数 3, 金额 4, 子表 5), and the level codes of the group display follow it too.
    auto table = std::make_unique<COTableDef>(U("销售"));
    table->AddField(U("地区"), kFieldText, FALSE);
    table->AddField(U("日期"), kFieldDateTime, FALSE);
    table->AddField(U("时间"), kFieldDateTime, FALSE);
    table->AddField(U("件数"), kFieldInteger, FALSE);
    table->AddField(U("金额"), kFieldDouble, FALSE);
    table->AddField(U("子表"), kFieldSubTable, FALSE);
    // Position 2 is 时间. With this style the group display dialog offers no entry for it, although
    // group statistics still gives it a unit box.
    table->GetField(2)->m_dateStyle = 9;
    const char* regions[] = {"东", "西", "东", "南", "西"};
    for (int r = 0; r < 5; ++r) {
      table->SetCellText(U("地区"), r, U(regions[r]), 0);
      // The amounts run 10, 20, 30, 40, 50, so 东 (records 0 and 2) adds up to 40. The other fields
      // stay empty.
      table->SetCellDouble(U("金额"), r, 10 * (r + 1), 0);
    }
    table->m_allowedUsers = {"tom"};
    // The plain pointer is taken before the move, which leaves `table` null; from then on the
    // database owns the table.
    m_table = table.get();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a table the
    // database refused.
    ASSERT_TRUE(m_database.AddTable(std::move(table)));
  }
  CString Region(int record) {
    CString text;
    m_table->GetCellText(U("地区"), record, &text, 0);
    return text;
  }

  // Declared before m_scope, which holds its address: members are destroyed in reverse order, so
  // the scope ends while the sink still exists. The database goes before both.
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CODatabase m_database;
  // Not owned; it points into m_database and is valid while the table stays there.
  COTableDef* m_table = nullptr;
};

// ---- record window ----

TEST_F(GridDialogsTest, RecordWindowMovesAddsDeletesAndTellsItsOwner) {
  COTableDefCtrl owner;
  owner.SetTableDef(m_table);
  CRecordWndDlg dlg;
  dlg.m_pTable = m_table;
  dlg.m_pOwnerGrid = &owner;
  RunModal(dlg, [&] {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("记录窗口 - 销售"));
    EXPECT_TRUE(dlg.RecordGrid()->IsEditable());
    auto* number = dlg.GetDlgItem<QLineEdit>(CRecordWndDlg::kNumber);
    EXPECT_EQ(number->text(), "1");
    // The window counts records from 1 and the grid from 0, hence the `- 1` in the second check of
    // the loop.
    struct Step {
      void (CRecordWndDlg::*move)();
      int number;
    };
    // A move past either end stays put: Previous on record 1 gives 1 and Next on record 5 gives 5.
    const Step steps[] = {{&CRecordWndDlg::OnPrevious, 1},
                          {&CRecordWndDlg::OnNext, 2},
                          {&CRecordWndDlg::OnLast, 5},
                          {&CRecordWndDlg::OnNext, 5},
                          {&CRecordWndDlg::OnFirst, 1}};
    for (const Step& step : steps) {
      (dlg.*step.move)();
      EXPECT_EQ(dlg.m_nRecord, step.number);
      EXPECT_EQ(dlg.RecordGrid()->GetRecord(), step.number - 1);
    }
    // The up-down control starts from the typed number and never leaves the rows.
    number->setText("3");
    dlg.OnSpin(1);
    EXPECT_EQ(dlg.m_nRecord, 4);
    number->setText("5");
    dlg.OnSpin(1);
    EXPECT_EQ(dlg.m_nRecord, 4);
    EXPECT_EQ(number->text(), "5") << "a refused step leaves the typed number";
    // The step counts from the refused 5 still in the edit, giving 4; counted from m_nRecord it
    // would have given 3.
    dlg.OnSpin(-1);
    EXPECT_EQ(dlg.m_nRecord, 4);
    // Pending events have to run before the owner is looked at. Record 4 of the window is index 3
    // in the owner.
    QApplication::processEvents();
    EXPECT_EQ(owner.GetFocusRecordIndex(), 3) << "the owner went to the record";

    // The new record goes behind the five existing ones and is shown at once, so both the row
    // count and the record number become 6.
    dlg.OnNewRecord();
    EXPECT_EQ(m_table->GetRowCount(TRUE), 6);
    EXPECT_EQ(dlg.m_nRecord, 6);
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/record_window.png")));

    // Deleting the last record shows the one before; No keeps it.
    m_sink.QueueAnswer(IDNO);
    dlg.OnDeleteRecord();
    EXPECT_EQ(m_table->GetRowCount(TRUE), 6);
    m_sink.QueueAnswer(IDYES);
    dlg.OnDeleteRecord();
    EXPECT_EQ(m_table->GetRowCount(TRUE), 5);
    EXPECT_EQ(dlg.m_nRecord, 5);
    // The refused deletion is listed as well: the question is put before the answer is known, and
    // a deletion that succeeds adds no message of its own.
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_CONFIRM_DELETE), LoadResString(IDS_CONFIRM_DELETE)}));
  });
}

// Tab past the last field and Enter in it (Enter moving down) make a new record of the
// window's table and show it, as the 新记录 button does.
TEST_F(GridDialogsTest, TheRecordWindowsLastFieldAddsARecord) {
  CRecordWndDlg dlg;
  dlg.m_pTable = m_table;
  // The direction of Enter is a setting outside the dialog, so it is saved here and put back at
  // the end. The checks in between are EXPECT, which carry on after a failure and let the
  // restoring line run.
  const int direction = GetEnterDirection();
  SetEnterDirection(0);
  RunModal(dlg, [&] {
    for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
      SCOPED_TRACE(key);
      // Read anew in each pass, since the first key has already added a record: Tab goes from 5 to
      // 6 and Enter from 6 to 7.
      const int before = m_table->GetRowCount(TRUE);
      CORecordCtrl* grid = dlg.RecordGrid();
      // The record grid has a row for each field, so its last row is the last field; column 1
      // holds the value.
      grid->SetFocusCell(CCellID(grid->GetRowCount() - 1, 1));
      QTest::keyClick(grid, static_cast<Qt::Key>(key));
      EXPECT_EQ(m_table->GetRowCount(TRUE), before + 1);
      EXPECT_EQ(dlg.m_nRecord, before + 1) << "the window shows the new record";
    }
  });
  SetEnterDirection(direction);
}

// Only modifying and deleting are barred here, yet a new record is refused too, with a message of
// its own. The delete refusal comes instead of the confirmation, so no answer is queued.
TEST_F(GridDialogsTest, RecordWindowKeepsTheRightsOfTheUser) {
  m_table->m_barredModifyUsers = {"tom"};
  m_table->m_barredDeleteUsers = {"tom"};
  CRecordWndDlg dlg;
  dlg.m_pTable = m_table;
  // Counted from 1, so the window opens on the second record, which is index 1 in its grid.
  dlg.m_nRecord = 2;
  RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.RecordGrid()->IsEditable()) << "read-only for a user who may not modify";
    EXPECT_EQ(dlg.RecordGrid()->GetRecord(), 1);
    dlg.OnNewRecord();
    dlg.OnDeleteRecord();
    EXPECT_EQ(m_sink.Messages(),
              (std::vector<CString>{LoadResString(IDS_NO_INSERT_RIGHT), LoadResString(IDS_NO_DELETE_RIGHT)}));
    EXPECT_EQ(m_table->GetRowCount(TRUE), 5);
    // Enter does not close the window.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
  });
}

TEST_F(GridDialogsTest, CustomRecordWindowNeedsOneColumn) {
  CCustomRecordWndDlg dlg;
  dlg.m_names = {"a", "b", "c"};
  // Runs parallel to m_names: a nonzero flag ticks the column at the same position, here "b", and
  // OK writes the ticks back in the same order.
  dlg.m_flags = {0, 1, 0};
  const int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(CCustomRecordWndDlg::kColumns);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    // This was the only tick, so the OK that follows finds no column and must leave the window
    // open.
    list->item(1)->setCheckState(Qt::Unchecked);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_CHECK_ONE_COLUMN)});
    dlg.OnSelectAll();
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_flags, (std::vector<UINT>{1, 1, 1}));
}

// ---- group statistics ----

CCheckCell* CheckCell(CGridCtrl* grid, int row) { return dynamic_cast<CCheckCell*>(grid->GetCell(row, 0)); }

TEST_F(GridDialogsTest, GroupStatisticsShowsThePresetAndReadsTheGrids) {
  CGroupStatDlg dlg;
  dlg.m_pTable = m_table;
  // The presets are given in another order than the table's fields. The results come back in grid
  // row order, so callers can't rely on getting their own order back.
  dlg.m_groupFields = {U("日期"), U("地区")};
  // One unit for each group field, paired by position: 2 shows as 月 for 日期, and 0 goes with the
  // text field, which has no unit.
  dlg.m_dateUnits = {2, 0};
  dlg.m_statFields = {U("金额")};
  dlg.m_statKeywords = {"MAX"};
  const int result = RunModal(dlg, [&] {
    CGridCtrl* groups = dlg.GroupGrid();
    CGridCtrl* stats = dlg.StatGrid();
    // Every field has a row, the sub-table included, so a row number equals the field's position.
    ASSERT_EQ(groups->GetRowCount(), 6);
    EXPECT_TRUE(CheckCell(groups, 1)->GetCheck());
    EXPECT_EQ(groups->GetItemText(1, 1), U("月"));
    EXPECT_NE(dynamic_cast<CComboCell*>(groups->GetCell(2, 1)), nullptr) << "every date-time field has units";
    EXPECT_EQ(dynamic_cast<CComboCell*>(groups->GetCell(0, 1)), nullptr);
    EXPECT_TRUE(CheckCell(groups, 0)->GetCheck());
    EXPECT_TRUE(CheckCell(stats, 4)->GetCheck());
    EXPECT_EQ(stats->GetItemText(4, 1), U("最大值"));
    // 件数 is not in the preset but its row already shows 累计值; that is why ticking it alone returns
    // SUM below.
    EXPECT_EQ(stats->GetItemText(3, 1), U("累计值"));
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CGroupStatDlg::kAscending)->isChecked());
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CGroupStatDlg::kSubtotalCaption)->text(), QStringLiteral("小计"));
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(CGroupStatDlg::kTotalCaption)->text(), QStringLiteral("总计"));
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/group_stat.png")));
    // Beyond the two columns the lists show their own background, not a grey strip.
    for (CGridCtrl* grid : {groups, stats}) {
      const QImage shot = grid->grab().toImage();
      EXPECT_EQ(shot.pixelColor(shot.width() - 24, shot.height() / 2), ToQColor(::GetSysColor(COLOR_WINDOW)));
    }

    // "时间" grouped with its unit left empty; "件数" summed with its kind untouched.
    CheckCell(groups, 0)->SetCheck(FALSE);
    CheckCell(groups, 2)->SetCheck(TRUE);
    CheckCell(stats, 3)->SetCheck(TRUE);
    // Row 1 is 日期, whose unit goes from 月 (2) to 季 (3).
    groups->SetItemText(1, 1, U("季"));
    dlg.GetDlgItem<QRadioButton>(CGroupStatDlg::kUnsorted)->click();
    dlg.GetDlgItem<QLineEdit>(CGroupStatDlg::kTotalCaption)->setText("合计");
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_groupFields, (CStringArray{U("日期"), U("时间")}));
  // The two lists stay paired after the change of ticks: 3 belongs to 日期, and 0 to 时间, whose unit
  // was left empty.
  EXPECT_EQ(dlg.m_dateUnits, (std::vector<UINT>{3, 0}));
  EXPECT_EQ(dlg.m_statFields, (CStringArray{U("件数"), U("金额")}));
  // 件数 is row 3 and 金额 row 4, so the newly ticked SUM comes before the preset MAX.
  EXPECT_EQ(dlg.m_statKeywords, (CStringArray{"SUM", "MAX"}));
  // -1 stands for unsorted; the next test shows that 0 selects descending.
  EXPECT_EQ(dlg.m_nSortMode, -1);
  EXPECT_EQ(dlg.m_strTotalCaption, U("合计"));
}

TEST_F(GridDialogsTest, GroupStatisticsIgnoresUnpairedPresets) {
  CGroupStatDlg dlg;
  dlg.m_pTable = m_table;
  dlg.m_groupFields = {U("地区")};  // no date unit: not shown
  // Two fields against one keyword: the lists differ in length, so neither field is ticked, not
  // even 金额, which has a keyword at its position.
  dlg.m_statFields = {U("金额"), U("件数")};
  dlg.m_statKeywords = {"MAX"};
  dlg.m_nSortMode = 0;
  RunModal(dlg, [&] {
    for (int row = 0; row < 6; ++row) {
      EXPECT_FALSE(CheckCell(dlg.GroupGrid(), row)->GetCheck()) << row;
      EXPECT_FALSE(CheckCell(dlg.StatGrid(), row)->GetCheck()) << row;
    }
    EXPECT_TRUE(dlg.GetDlgItem<QRadioButton>(CGroupStatDlg::kDescending)->isChecked());
  });
}

// ---- group display and one-dimensional statistics ----

TEST_F(GridDialogsTest, GroupDisplayOffersTextsNumbersAndDateUnits) {
  CGroupDisplayDlg dlg;
  dlg.m_pTable = m_table;
  // 22 is the code of 日期 by month, so the first level must open on that entry.
  dlg.m_nLevel[0] = 22;
  const int result = RunModal(dlg, [&] {
    auto* first = dlg.GetDlgItem<QComboBox>(CGroupDisplayDlg::kLevel[0]);
    QStringList texts;
    std::vector<int> codes;
    for (int i = 0; i < first->count(); ++i) {
      texts << first->itemText(i);
      codes.push_back(first->itemData(i).toInt());
    }
    // 件数 is not offered although it is a number, and neither are 时间 and the sub-table.
    EXPECT_EQ(texts, (QStringList{"地区", "日期-年", "日期-月", "日期-日", "金额"}));
    // The codes fit ten times the field position counted from 1, plus a unit for dates: 地区 is 1 *
    // 10 = 10, 日期 is 2 * 10 plus 4, 2 or 0, and 金额 is 5 * 10 = 50. Adding a field ahead of these
    // in SetUp would shift them.
    EXPECT_EQ(codes, (std::vector<int>{10, 24, 22, 20, 50}));
    EXPECT_EQ(first->currentText(), QStringLiteral("日期-月"));
    EXPECT_EQ(dlg.GetDlgItem<QComboBox>(CGroupDisplayDlg::kLevel[1])->currentIndex(), -1);
    EXPECT_FALSE(dlg.GetDlgItem(CGroupDisplayDlg::kLevel[2])->isVisibleTo(&dlg));
    Choose(dlg.GetDlgItem<QComboBox>(CGroupDisplayDlg::kLevel[1]), "金额");
    dlg.GetDlgItem<QPushButton>(CGroupDisplayDlg::kClear[0])->click();
    EXPECT_EQ(first->currentIndex(), -1);
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  // A cleared level comes back as 0 and the level below it keeps its place; 50 does not move up
  // into the gap.
  EXPECT_EQ(dlg.m_nLevel[0], 0);
  EXPECT_EQ(dlg.m_nLevel[1], 50);
}

TEST_F(GridDialogsTest, OneDimStatisticsCountsShowsAndSavesItsResult) {
  COneDimStatDlg dlg;
  dlg.m_pTable = m_table;
  RunModal(dlg, [&] {
    auto* items = dlg.GetDlgItem<QComboBox>(COneDimStatDlg::kItem);
    EXPECT_EQ(items->count(), 5) << "no sub-table field";
    EXPECT_EQ(items->currentText(), QStringLiteral("地区"));
    auto* sums = dlg.GetDlgItem<QListWidget>(COneDimStatDlg::kSumFields);
    EXPECT_EQ(Items(sums), (QStringList{"件数", "金额"}));
    // Before the first count the result grid shows nothing, not a heading of its own.
    EXPECT_EQ(dlg.ResultGrid()->GetColumnCount(), 0);
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/one_dim_stat_empty.png")));
    sums->item(1)->setCheckState(Qt::Checked);
    dlg.OnStart();
    // Good only until the next OnStart, which replaces the result; that is why the later check
    // compares the grid with GetResult() and not with `first`.
    COTableDef* first = dlg.GetResult();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dlg.ResultGrid()->GetTableDef(), first);
    // The five records hold three different regions: 东, 西 and 南.
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(COneDimStatDlg::kItemCount)->text(), "3");
    EXPECT_EQ(first->FindField(U("金额"))->m_cellTexts[0].str(), "40") << "东: 10 + 30";

    // Again within a range: the result is replaced.
    dlg.GetDlgItem<QLineEdit>(COneDimStatDlg::kRange)->setText("[金额]>20");
    // The amounts above 20 are 30 (东), 40 (南) and 50 (西), so all three regions remain and the
    // count is still 3.
    dlg.OnStart();
    EXPECT_EQ(dlg.GetDlgItem<QLineEdit>(COneDimStatDlg::kItemCount)->text(), "3");
    EXPECT_EQ(dlg.ResultGrid()->GetTableDef(), dlg.GetResult());
    EXPECT_TRUE(SaveScreenshot(dlg.grab(), QStringLiteral("tabletools/one_dim_stat.png")));

    std::vector<CString> proposals;
    for (int i = 0; i < 2; ++i) {
      // Set up before OnSaveResult, because that call opens the name dialog and does not return
      // until it is closed.
      WhenDialogShows(CNewTableNameDlg::IDD, [&](QDialog* d) {
        proposals.push_back(FromQString(
            static_cast<CNewTableNameDlg*>(d)->GetDlgItem<QLineEdit>(CNewTableNameDlg::kName)->text()));
        d->accept();
      });
      dlg.OnSaveResult();
    }
    // With one table in the database the first proposal is 数据表2. Saving puts that name in use, so
    // the second save must propose another.
    EXPECT_EQ(proposals, (std::vector<CString>{U("数据表2"), U("数据表3")}));
  });
  EXPECT_NE(m_database.FindTable(U("数据表2")), nullptr);
  EXPECT_NE(m_database.FindTable(U("数据表3")), nullptr);
}

TEST_F(GridDialogsTest, OneDimStatisticsWithoutDatabaseCannotSave) {
  // The copy is never added to a database, so a result would have nowhere to go and the save
  // button stays disabled.
  auto loose = m_table->Clone();
  COneDimStatDlg dlg;
  dlg.m_pTable = loose.get();
  RunModal(dlg, [&] { EXPECT_FALSE(dlg.GetDlgItem(COneDimStatDlg::kSaveResult)->isEnabled()); });
}

// ---- table candidates ----

TEST_F(GridDialogsTest, CandidatePickerReturnsTheFocusCell) {
  auto empty = std::make_unique<COTableDef>(U("空"));
  empty->AddField(U("地区"), kFieldText, FALSE);
  CTableCandidateDlg dlg;
  dlg.m_pTable = empty.get();
  // OK on a table without records is accepted, so a caller has to test m_nRecord for -1 and can't
  // rely on IDOK alone.
  int result = RunModal(dlg, [&] {
    EXPECT_FALSE(dlg.Grid()->IsEditable());
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nRecord, -1);
  EXPECT_TRUE(dlg.m_strFieldName.IsEmpty());

  CTableCandidateDlg picked;
  picked.m_pTable = m_table;
  result = RunModal(picked, [&] {
    COTableDefCtrl* grid = picked.Grid();
    // Record number and field name are translated into grid coordinates first, as SetFocusCellAt
    // takes a row and a column. Record 3 is the one with 南.
    grid->SetFocusCellAt(grid->FindRowOfRecord(3), grid->FindColumnByFieldName(U("地区")));
    // A double click in the grid chooses as "选择" does.
    NMHDR click;
    click.code = NM_DBLCLK;
    // The notification is handed straight to the handler. It closes the dialog with OK by itself;
    // accept is not called here.
    picked.OnGridNotify(grid, &click);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(picked.m_nRecord, 3);
  EXPECT_EQ(picked.m_strFieldName, U("地区"));
  EXPECT_EQ(Region(picked.m_nRecord), U("南"));
}

}  // namespace
