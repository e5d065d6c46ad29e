// Data cells: what a typed value becomes in the table, and what is refused.

#include <cmath>
#include <optional>
#include <string>

#include "grid/table_cells.h"
#include "grid/tests/bound_grid_support.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"

namespace {

using DataCell = BoundGridTest;

// A number of 400 digits: more than any double holds.
const std::string kBeyondDouble(400, '9');

TEST_F(DataCell, TypedValuesAreConvertedByTheFieldsType) {
  struct Case {
    FieldType type;
    const char* typed;
    bool accepted;
    const char* stored;  // the table's text afterwards
    UINT message;        // 0: none
  } cases[] = {
      {kFieldInteger, "12,345", true, "12345", 0},
      {kFieldInteger, "1,23", false, "7", 33945},
      {kFieldInteger, "-", false, "7", 33945},
      {kFieldInteger, "2.9", true, "2", 0},
      {kFieldInteger, "", true, "", 0},
      {kFieldDouble, "1.5", true, "1.5", 0},
      {kFieldLogical, "-0.5", true, "0", 0},
      {kFieldLogical, "abc", true, "0", 0},
      {kFieldLogical, "2", false, "7", 33946},
      {kFieldByte, "200", true, "200", 0},     // a byte field is written
      {kFieldByte, "300", false, "7", 61766},  // or refused with a message
      // Past 32 bits a number is refused, never stored as another one.
      {kFieldInteger, "3000000000", false, "7", 33945},
      {kFieldLong, "3000000000", false, "7", 33945},
      {kFieldLong, "-2147483649", false, "7", 33945},
      {kFieldLong, "-2147483648", true, "-2147483648", 0},
      {kFieldInteger, "2147483647", true, "2147483647", 0},
      {kFieldText, "anything", true, "anything", 0},
      // A value the cell cannot take is refused and told, the old value kept.
      {kFieldDouble, "1e308", false, "7", 33945},
      {kFieldDouble, kBeyondDouble.c_str(), false, "7", 33945},
  };
  for (const Case& c : cases) {
    Bind(MakeTable({{"F", c.type}}, 2));
    if (c.type != kFieldText) {
      m_table->FindField("F")->SetCellText(0, "7");
      m_bound->RefreshGrid();
    }
    m_sink.Clear();
    const CCellID cell = CellOf("F", 0);
    m_bound->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    Type(cell.row, cell.col, c.typed);
    EXPECT_EQ(Stored("F", 0), CString(c.stored)) << c.typed << " type " << c.type;
    if (c.message) {
      ASSERT_EQ(m_sink.Messages().size(), 1u) << c.typed;
      EXPECT_EQ(m_sink.Messages()[0], LoadResString(c.message)) << c.typed;
    } else {
      EXPECT_TRUE(m_sink.Messages().empty()) << c.typed << ": " << m_sink.Messages()[0].ToUtf8();
    }
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), c.accepted ? 1 : 0) << c.typed;
  }
}

TEST_F(DataCell, ADateTypedIntoAPlainCellIsStoredOrRefused) {
  Bind(MakeTable({{"D", kFieldDateTime}}, 1));
  const CCellID cell = CellOf("D", 0);
  Type(cell.row, cell.col, "2024-03-05");
  FieldValue value;
  m_table->GetCellValue("D", 0, &value, 0);
  EXPECT_FALSE(value.m_null) << "the date reached the table";
  EXPECT_EQ(std::floor(value.m_dateSerial), 45356) << "a date without a time takes the time of day";
  Type(cell.row, cell.col, "no date");
  EXPECT_EQ(m_sink.Messages().size(), 1u);
  m_table->GetCellValue("D", 0, &value, 0);
  EXPECT_EQ(std::floor(value.m_dateSerial), 45356) << "a refused text leaves the value";
}

TEST_F(DataCell, RequiredUniqueAndRuleChecks) {
  auto table = MakeTable({{"Name", kFieldText}, {"N", kFieldInteger}}, 3);
  table->FindField("Name")->m_required = 1;
  table->FindField("Name")->m_duplicatesAllowed = 0;
  table->FindField("N")->m_validationFormula = "[N]>0.001";  // 0.999 > 0.001 is 1, but N/1000 is not
  table->SetCellText("Name", 0, "a", 0);
  table->SetCellText("Name", 1, "b", 0);
  Bind(std::move(table));

  const CCellID name = CellOf("Name", 2);
  m_bound->SetSelectedRange(name.row, name.col, name.row, name.col);
  Type(CellOf("Name", 0).row, name.col, "");
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages().back().Find("Name"), 1) << "[Name] is required";
  EXPECT_EQ(Stored("Name", 0), CString("a"));
  Type(name.row, name.col, "a");
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(33943));
  EXPECT_EQ(Stored("Name", 2), CString(""));
  Type(name.row, name.col, "c");
  EXPECT_EQ(Stored("Name", 2), CString("c"));
  Type(CellOf("Name", 0).row, name.col, "a");  // its own value again
  EXPECT_EQ(m_sink.Messages().size(), 2u) << "a value equal to the record's own is no duplicate";

  // Undo and redo move values the uniqueness test must see at once.
  m_bound->SendCommand(ID_EDIT_UNDO);  // record 2 back to empty: "c" is free again
  Type(CellOf("Name", 1).row, name.col, "c");
  EXPECT_EQ(Stored("Name", 1), CString("c"));
  m_bound->SendCommand(ID_EDIT_UNDO);  // record 1 back to "b"
  m_bound->SendCommand(ID_EDIT_REDO);  // and to "c" again
  const size_t before = m_sink.Messages().size();
  Type(name.row, name.col, "c");
  EXPECT_EQ(m_sink.Messages().size(), before + 1) << "\"c\" is taken by record 1 after the redo";
  EXPECT_EQ(Stored("Name", 2), CString(""));
  m_bound->SendCommand(ID_EDIT_UNDO);  // the refused edit's action: nothing changes
  m_bound->SendCommand(ID_EDIT_UNDO);  // record 1 back to "b"
  Type(name.row, name.col, "c");
  EXPECT_EQ(Stored("Name", 2), CString("c"));
  Type(name.row, name.col, "b");
  EXPECT_EQ(Stored("Name", 2), CString("c")) << "\"b\" is record 1's after the undo";

  // With a block selected, the check fails silently.
  m_sink.Clear();
  m_bound->SetSelectedRange(1, 1, 3, 2);
  Type(name.row, name.col, "b");
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(Stored("Name", 2), CString("c"));

  // A rule must give exactly 1; a failing rule always speaks and puts the old value back.
  m_table->FindField("N")->m_validationFormula = "[N]/1000";
  const CCellID n = CellOf("N", 0);
  Type(n.row, n.col, "999");
  ASSERT_EQ(m_sink.Messages().size(), 1u) << "shown also with a block selected";
  EXPECT_NE(m_sink.Messages()[0].Find("[N]/1000"), -1);
  EXPECT_EQ(Stored("N", 0), CString(""));
  Type(n.row, n.col, "1000");
  EXPECT_EQ(Stored("N", 0), CString("1000"));
  m_sink.Clear();
  Type(n.row, n.col, "");
  EXPECT_TRUE(m_sink.Messages().empty()) << "an empty number skips the rule";
  EXPECT_EQ(Stored("N", 0), CString(""));
}

TEST_F(DataCell, AValueTypedIntoAMergedBlockReachesEveryCellOfIt) {
  Bind(MakeTable({{"A", kFieldText}, {"B", kFieldText}}, 3));
  ASSERT_TRUE(m_bound->MergeCellsEx(1, 1, 1, 1, 0));  // records 0-1, fields A-B
  Type(2, 2, "x");                                      // a covered cell
  for (const char* field : {"A", "B"}) {
    for (int record : {0, 1}) EXPECT_EQ(Stored(field, record), CString("x")) << field << record;
  }
  EXPECT_EQ(Stored("A", 2), CString(""));
}

TEST_F(DataCell, ALockedAfterInputFieldAsksBeforeChanging) {
  auto table = MakeTable({{"L", kFieldText}}, 1);
  table->FindField("L")->m_lockAfterInput = 1;
  Bind(std::move(table));
  m_dialogs.m_confirm = IDCANCEL;
  const CCellID cell = CellOf("L", 0);
  Type(cell.row, cell.col, "first");
  EXPECT_EQ(Stored("L", 0), CString(""));
  m_dialogs.m_confirm = IDOK;
  Type(cell.row, cell.col, "first");
  EXPECT_EQ(Stored("L", 0), CString("first"));
}

TEST_F(DataCell, DoubleClicksExplainWhyACellCannotBeEdited) {
  auto table = MakeTable({{"F", kFieldInteger}, {"Memo", kFieldMemo}}, 2);
  table->FindField("F")->SetFormula("1+1");
  table->SetCellText("Memo", 0, CString(std::string(40, 'm')), 0);
  Bind(std::move(table));
  m_bound->SetRowRecordIndex(2, -2);  // a summary row
  CGridCellBase* summary = m_bound->GetCell(2, 2);
  summary->SetRecordIndex(-2);
  struct ReadOnly {
    static void Set(CGridCtrl* grid, int row, int col) {
      grid->SetItemState(row, col, grid->GetItemState(row, col) | GCS_READONLY);
    }
  };
  ReadOnly::Set(m_bound, 2, 1);
  ReadOnly::Set(m_bound, 1, 1);
  m_sink.Clear();
  m_bound->GetCell(2, 1)->SetRecordIndex(-2);
  m_bound->GetCell(2, 1)->OnDblClick(CPoint());
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(33949));
  m_bound->GetCell(1, 1)->OnDblClick(CPoint());
  EXPECT_NE(m_sink.Messages().back().Find("1+1"), -1) << "a formula column says so";

  // A long single-line text opens the text editor instead.
  ReadOnly::Set(m_bound, 1, 2);
  m_dialogs.m_editText = CString("short now");
  m_bound->GetCell(1, 2)->OnDblClick(CPoint());
  EXPECT_EQ(m_dialogs.m_shownText.GetLength(), 40);
}

TEST_F(DataCell, ACellFormulaChangedByDoubleClickMarksTheDocument) {
  auto table = MakeTable({{"N", kFieldInteger}}, 1);
  table->FindField("N")->SetCellFormula(0, "1+1");
  Bind(std::move(table));
  const CCellID cell = CellOf("N", 0);
  m_bound->SetItemState(cell.row, cell.col, m_bound->GetItemState(cell.row, cell.col) | GCS_READONLY);
  struct Case {
    int answer;                    // to "edit the formula?"
    std::optional<CString> built;  // the builder's formula; none: cancelled
    const char* kept;
    int marks;
  } cases[] = {
      {IDNO, CString("2+2"), "1+1", 0},
      {IDYES, std::nullopt, "1+1", 0},
      {IDYES, CString("1+1"), "1+1", 0},  // unchanged: nothing to keep
      {IDYES, CString(" 3+3 "), "3+3", 1},
  };
  for (const Case& c : cases) {
    MainWnd().Clear();
    m_sink.QueueAnswer(c.answer);
    m_dialogs.m_cellFormula = c.built;
    m_bound->GetCell(cell.row, cell.col)->OnDblClick(CPoint());
    ProcessEvents();
    EXPECT_EQ(m_table->FindField("N")->GetCellFormula(0), CString(c.kept));
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), c.marks) << c.kept;
  }
  EXPECT_EQ(m_dialogs.m_shownFormula, CString("1+1")) << "the builder starts from the cell's formula";
}

TEST_F(DataCell, AUniqueFieldSeesTheValuesOtherRoadsWrote) {
  auto table = MakeTable({{"U", kFieldText}, {"N", kFieldInteger}}, 3);
  table->FindField("U")->m_duplicatesAllowed = 0;
  table->FindField("N")->m_duplicatesAllowed = 0;
  Bind(std::move(table));
  // The grid's own edits first, so that it knows the columns' values.
  Type(CellOf("U", 1).row, CellOf("U", 1).col, "B");
  Type(CellOf("N", 1).row, CellOf("N", 1).col, "2");
  // Then another window, a command or a reload writes the table, not through this grid.
  m_table->SetCellText("U", 0, "A", 1);
  m_table->SetCellShort("N", 0, 1, 1);
  m_sink.Clear();
  Type(CellOf("U", 2).row, CellOf("U", 2).col, "A");
  Type(CellOf("N", 2).row, CellOf("N", 2).col, "1");
  EXPECT_EQ(Stored("U", 2), CString(""));
  EXPECT_EQ(Stored("N", 2), CString(""));
  EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(33943), LoadResString(33943)}));
  // A value the other road gave up is free again.
  m_table->SetCellText("U", 0, "Z", 1);
  Type(CellOf("U", 2).row, CellOf("U", 2).col, "A");
  EXPECT_EQ(Stored("U", 2), CString("A"));
}

}  // namespace
