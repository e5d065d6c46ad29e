// The find-and-replace window over a scripted grid: finding the next match with its wrap,
// the histories, replacing, filtering and the expression box.

#include "tabletools/find_replace_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "model/database.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "platform/ui/win_app.h"
#include "tabletools/tabletools_strings.h"
#include "tabletools/tests/dialog_script.h"

namespace {

// A grid showing record r in row r + 1 and field i in column i + 1.
class ScriptGrid : public IFindReplaceGrid {
 public:
  explicit ScriptGrid(COTableDef* table) : m_table(table) {}
  COTableDef* GetFindTable() override { return m_table; }
  int FindColumnByFieldName(const CString& name) override {
    const int index = m_table->GetFieldIndex(name);
    // The missing field is handled apart, because adding 1 to its index of -1 would give column 0
    // instead of a failure.
    return index < 0 ? -1 : index + 1;
  }
  BOOL GetFocusRecord(int, int* record) override {
    // Rows start at 1, so the initial m_focusRow of 0 means that no record has the focus. Row 3
    // stands for record 2.
    if (m_focusRow < 1) return FALSE;
    *record = m_focusRow - 1;
    return TRUE;
  }
  int FindRowOfRecord(int record, int) override { return record + 1; }
  // Moving the focus is what carries a search forward: the dialog asks for the focused record at
  // the next search and goes on after it.
  void ShowFoundCell(int row, int col) override {
    m_focusRow = row;
    m_focusCol = col;
  }
  void RefreshGrid() override { ++m_refreshes; }
  void CancelFilter() override { m_table->ShowAllRows(TRUE); }
  void OnCellReplaced(const CString& field, int record, const FieldValue& before) override {
    // Logs the field, the record and the old value in one text, for example "qty@2 was 2", so a
    // test can compare whole replacements.
    m_replaced.push_back(field.str() + "@" + std::to_string(record) + " was " + before.ToText().str());
  }

  COTableDef* m_table;
  int m_focusRow = 0;
  int m_focusCol = 0;
  int m_refreshes = 0;
  std::vector<std::string> m_replaced;
};

class FindReplaceDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null entry name removes the whole section, as in MFC, so histories saved by an earlier
    // test do not show up here.
    m_app.WriteProfileString("FindDlg", nullptr, nullptr);
    m_table.AddField("name", kFieldText, FALSE);
    m_table.AddField("qty", kFieldDouble, FALSE);
    // Searching for ab as a contained text hits records 0 and 2 and passes over 1 and 3. The
    // number in qty equals the record, so old values are easy to recognise.
    const char* names[] = {"ab", "x", "xab", "y"};
    for (int r = 0; r < 4; ++r) {
      m_table.SetCellText("name", r, names[r], 0);
      m_table.SetCellDouble("qty", r, r, 0);
    }
    // The grid and the table are set before show(), so the window already lists the table's fields
    // when it opens.
    m_dlg.m_pGrid = &m_grid;
    m_dlg.m_pTable = &m_table;
    m_dlg.show();
  }

  void Type(UINT id, const char* text) { m_dlg.GetDlgItem<QComboBox>(id)->setEditText(QString::fromUtf8(text)); }
  void Click(UINT id) { m_dlg.GetDlgItem<QPushButton>(id)->click(); }
  size_t MessageCount() { return m_sink.Messages().size(); }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  CWinApp m_app{"tabletools_find_replace"};
  COTableDef m_table{"T"};
  ScriptGrid m_grid{&m_table};
  // Points to the grid and the table, and the grid points to the table. The dialog therefore stays
  // declared last, so it is destroyed first.
  CFindReplaceDlg m_dlg;
};

}  // namespace

TEST_F(FindReplaceDlgTest, FindsTheNextMatchAndWrapsOnce) {
  auto* fields = m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindField);
  EXPECT_EQ(fields->count(), 2);
  EXPECT_EQ(m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindKind)->currentText(), QStringLiteral("包含"));
  Type(CFindReplaceDlg::kFindText, "ab");
  m_grid.m_focusRow = 3;  // record 2: the search starts after it and wraps to record 0
  Click(CFindReplaceDlg::kFind);
  EXPECT_EQ(m_grid.m_focusRow, 1);
  EXPECT_EQ(m_grid.m_focusCol, 1);
  // The first search ended on record 0; this one starts at record 1, which does not match, and
  // stops at record 2 in row 3.
  Click(CFindReplaceDlg::kFind);
  EXPECT_EQ(m_grid.m_focusRow, 3);
  EXPECT_EQ(MessageCount(), 0u);
  Type(CFindReplaceDlg::kFindText, "zz");
  Click(CFindReplaceDlg::kFind);
  ASSERT_EQ(MessageCount(), 1u);
  EXPECT_EQ(m_sink.Messages()[0], LoadResString(IDS_FIND_NOT_FOUND));
  // A failed search forgets the current match, so no earlier record is left as the one found.
  EXPECT_EQ(m_dlg.m_currentRecord, -1);
  // A number field with a text it cannot read: nothing, silently.
  Choose(fields, "qty");
  Type(CFindReplaceDlg::kFindText, "abc");
  Click(CFindReplaceDlg::kFind);
  // The count stays at the one message from the search for zz.
  EXPECT_EQ(MessageCount(), 1u);
  EXPECT_TRUE(SaveScreenshot(m_dlg.grab(), QStringLiteral("tabletools/find_replace.png")));
}

TEST_F(FindReplaceDlgTest, TheHistoryKeepsEightTextsMostRecentFirst) {
  // Each search stores its text at the front. After t0 to t9 just eight are kept, t9 down to t2,
  // in the entries FindValue0 to FindValue7.
  for (int i = 0; i < 10; ++i) {
    Type(CFindReplaceDlg::kFindText, FormatString("t%d", i).GetString());
    Click(CFindReplaceDlg::kFind);
  }
  Type(CFindReplaceDlg::kFindText, "t5");  // already there: it does not move
  Click(CFindReplaceDlg::kFind);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(m_app.GetProfileString("FindDlg", FormatString("FindValue%d", i).GetString()),
              FormatString("t%d", 9 - i));
  EXPECT_TRUE(m_app.GetProfileString("FindDlg", "FindValue8").IsEmpty());
  // A window opened later lists them.
  CFindReplaceDlg other;
  other.m_pGrid = &m_grid;
  // The second window gets its list from the saved profile entries, as it shares no controls with
  // the first.
  other.show();
  auto* list = other.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindText);
  ASSERT_EQ(list->count(), 8);
  EXPECT_EQ(list->itemText(0), QStringLiteral("t9"));
}

// The search looks in name while the replacement goes into qty, so a match in one field can change
// another field of the same record.
TEST_F(FindReplaceDlgTest, ReplaceWritesTheMatchThenMovesOn) {
  Choose(m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kReplaceField), "qty");
  Type(CFindReplaceDlg::kFindText, "ab");
  m_grid.m_focusRow = 1;  // on record 0, a match: the first replace searches from record 1
  Type(CFindReplaceDlg::kReplaceText, "1,200");
  Click(CFindReplaceDlg::kReplace);
  // The search from record 1 finds xab in record 2, and the text 1,200 is read with its thousands
  // separator as 1200.
  EXPECT_EQ(m_table.FindField("qty")->GetCellNumber(2, 0), 1200.0);
  EXPECT_EQ(m_grid.m_replaced, (std::vector<std::string>{"qty@2 was 2"}));
  EXPECT_EQ(m_grid.m_refreshes, 1);
  EXPECT_EQ(m_grid.m_focusRow, 3) << "the written match becomes the current one";
  // On the current match: it is written, and the search goes on after it, round the top.
  Type(CFindReplaceDlg::kReplaceText, "7");
  Click(CFindReplaceDlg::kReplace);
  EXPECT_EQ(m_table.FindField("qty")->GetCellNumber(2, 0), 7.0);
  EXPECT_EQ(m_grid.m_replaced.back(), "qty@2 was 1200");
  // After writing record 2 the search continues at record 3, finds nothing there, wraps and stops
  // at record 0 in row 1.
  EXPECT_EQ(m_grid.m_focusRow, 1);
  // A text a number field cannot read writes nothing.
  Type(CFindReplaceDlg::kReplaceText, "abc");
  Click(CFindReplaceDlg::kReplace);
  EXPECT_EQ(m_grid.m_replaced.size(), 2u);
  // The refused text still enters the history, so the user can pick it again.
  EXPECT_EQ(m_app.GetProfileString("FindDlg", "ReplaceValue0"), "abc");
}

TEST_F(FindReplaceDlgTest, ReplaceNeedsTheModifyRight) {
  CODatabase db;
  db.AddUser("Admin", "");
  db.AddUser("Li", "");
  db.m_currentUser = "Li";
  m_table.SetDatabase(&db);
  // Li is barred from modifying this table, and the right is checked for the database's current
  // user. This is why the table is first attached to a database.
  m_table.m_barredModifyUsers.push_back("Li");
  Type(CFindReplaceDlg::kFindText, "ab");
  Type(CFindReplaceDlg::kReplaceText, "new");
  Click(CFindReplaceDlg::kReplace);
  ASSERT_EQ(MessageCount(), 1u);
  EXPECT_EQ(m_sink.Messages()[0], LoadResString(IDS_NO_REPLACE_RIGHT));
  EXPECT_TRUE(m_grid.m_replaced.empty());
  // The database is local to this test while the table belongs to the fixture and lives longer, so
  // the table must let go of it before the test returns.
  m_table.SetDatabase(nullptr);
}

TEST_F(FindReplaceDlgTest, FilterAndTheExpressionBox) {
  Type(CFindReplaceDlg::kFindText, "ab");
  Click(CFindReplaceDlg::kFilter);
  EXPECT_EQ(m_grid.m_refreshes, 1);
  // Record 1 holds x and is hidden with the value 1; record 2 holds xab and stays visible with 0.
  EXPECT_EQ(m_table.IsRowFiltered(1), 1);
  EXPECT_EQ(m_table.IsRowFiltered(2), 0);
  Click(CFindReplaceDlg::kCancelFilter);
  EXPECT_EQ(m_table.IsRowFiltered(1), 0);
  auto* expression = m_dlg.GetDlgItem<QCheckBox>(CFindReplaceDlg::kFindByExpression);
  expression->click();
  // An expression names its fields and its comparison itself, so the field and kind boxes are
  // switched off until the box is unchecked again.
  EXPECT_FALSE(m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindField)->isEnabled());
  EXPECT_FALSE(m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindKind)->isEnabled());
  Type(CFindReplaceDlg::kFindText, "[qty]==3");
  // Row 0 means no focused record, so the search does not depend on where an earlier step left the
  // focus. The expression holds for record 3 alone, which is row 4.
  m_grid.m_focusRow = 0;
  Click(CFindReplaceDlg::kFind);
  EXPECT_EQ(m_grid.m_focusRow, 4);
  expression->click();
  EXPECT_TRUE(m_dlg.GetDlgItem<QComboBox>(CFindReplaceDlg::kFindField)->isEnabled());
}
