// A running window without widgets: buttons, data exchange, validation and queries over
// a small table, through fake controls and a fake host.

#include <gtest/gtest.h>

#include <string>

#include "forms/model/auto_command.h"
#include "forms/model/tests/run_fakes.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/field_condition.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// The name comes out in upper case and the arguments as one string that opens with a bar and has a
// bar after each argument. Commas inside quotes or inner parentheses do not split:
// GotoWnd(f(a,b),c) gives |f(a,b)|c|. Outer blanks are dropped, but a blank before the parenthesis
// stays in the name, as in "NEXT ". An empty command succeeds with nothing to do; one without a
// complete pair of parentheses fails, says so once and leaves both results empty.
TEST(AutoCommand, ParsesNameAndArguments) {
  struct Case {
    const char* command;
    BOOL ok;
    const char* name;
    const char* args;
  };
  const Case cases[] = {
      {"NextRecord()", TRUE, "NEXTRECORD", "|"},
      {"  next()  ", TRUE, "NEXT", "|"},
      {"GotoWnd(\"a,b\", x)", TRUE, "GOTOWND", "|\"a,b\"| x|"},
      {"GotoWnd(f(a,b),c)", TRUE, "GOTOWND", "|f(a,b)|c|"},
      {"Next ()", TRUE, "NEXT ", "|"},
      {"", TRUE, "", ""},
      {"NextRecord", FALSE, "", ""},
      {"NextRecord(", FALSE, "", ""},
  };
  for (const Case& c : cases) {
    // A fresh sink for each command, so the message count below belongs to that command alone.
    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    CString name;
    CString args;
    EXPECT_EQ(ParseAutoCommand(c.command, name, args), c.ok) << c.command;
    EXPECT_EQ(name, c.name) << c.command;
    EXPECT_EQ(args, c.args) << c.command;
    EXPECT_EQ(sink.Messages().size(), c.ok ? 0u : 1u) << c.command;
  }
}

// An input window over three goods: name (text), price (long), code (text, no
// duplicates) and a Save, Next, New and Delete button.
class RunWindow : public ::testing::Test {
 protected:
  // The order matters: rows first, then the objects, then their controls, and last the load that
  // copies record 0 into the controls. Field objects are added before the buttons, and the name
  // before the price and the code, which is the order the refusal tests rely on.
  void SetUp() override {
    m_table.AddField(U("名称"), kFieldText, FALSE);
    m_table.AddField(U("价格"), kFieldLong, FALSE);
    m_table.AddField(U("编码"), kFieldText, FALSE);
    m_table.FindField(U("编码"))->m_duplicatesAllowed = 0;
    const char* names[] = {"苹果", "梨", "桃"};
    const char* prices[] = {"150", "80", "210"};
    const char* codes[] = {"A1", "B2", "C3"};
    for (int row = 0; row < 3; ++row) {
      // The row has to exist before its cells are set.
      m_table.AppendRow(-1);
      m_table.SetCellText(U("名称"), row, U(names[row]), TRUE);
      m_table.SetCellLong(U("价格"), row, atoi(prices[row]), TRUE);
      m_table.SetCellText(U("编码"), row, codes[row], TRUE);
    }
    m_design.SetTable(&m_table);
    m_name = AddEdit("名称");
    m_price = AddEdit("价格");
    m_code = AddEdit("编码");
    m_save = AddButton("Save()");
    m_next = AddButton("NextRecord()");
    m_new = AddButton("NewRecord()");
    m_delete = AddButton("DeleteRecord()");
    m_prev = AddButton("PrevRecord()");
    m_design.CreateControls(m_factory, TRUE);
    m_host.UpdateData(FALSE);
  }

  // Returns the index of the new object, which Control() and Click() both take. A box added after
  // SetUp has no control until CreateControls runs again.
  int AddEdit(const char* field) {
    auto edit = std::make_unique<CWndEditBox>();
    edit->m_fieldName = U(field);
    m_design.AddObject(std::move(edit));
    return m_design.GetObjectCount() - 1;
  }
  int AddButton(const char* command) {
    auto button = std::make_unique<CWndButton>();
    button->m_command = U(command);
    m_design.AddObject(std::move(button));
    return m_design.GetObjectCount() - 1;
  }
  // The cast is unchecked and the pointer is not tested. The object must already have a control,
  // and it must not be a grid, whose fake is of an unrelated type.
  CFakeControl& Control(int index) { return *static_cast<CFakeControl*>(m_design.GetItem(index)->GetControl()); }
  // Sends the command straight to the design without looking at m_enabled, so a disabled button
  // can be clicked too. The result tells whether the command was handled, not whether a save went
  // through.
  BOOL Click(int index) { return m_design.RouteCmdMsg(CWndDesignData::ControlId(index)); }
  // Reads the table rather than the control, so it shows what was really stored.
  CString Cell(const char* field, int row) {
    CString text;
    m_table.GetCellText(U(field), row, &text, 0);
    return text;
  }

  // Declaration order counts here. The host takes the design in its constructor and the scope
  // takes the sink, so each must follow what it uses; on destruction the design goes before the
  // table it is bound to.
  COTableDef m_table{U("货物")};
  CWndDesignData m_design;
  CFakeFactory m_factory;
  CFakeHost m_host{m_design};
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
  int m_name = 0, m_price = 0, m_code = 0, m_save = 0, m_next = 0, m_new = 0, m_delete = 0, m_prev = 0;
};

TEST_F(RunWindow, ShowsTheRecordAndMovesWithTheButtons) {
  EXPECT_EQ(Control(m_name).m_text, U("苹果"));
  EXPECT_EQ(Control(m_price).m_text, "150");
  EXPECT_FALSE(Control(m_prev).m_enabled);  // on the first record
  EXPECT_TRUE(Click(m_next));
  EXPECT_EQ(m_design.m_record, 1);
  EXPECT_EQ(Control(m_name).m_text, U("梨"));
  EXPECT_EQ(m_host.m_moves, std::vector<CString>{"NextRecord"});
  EXPECT_TRUE(Click(m_next));
  EXPECT_FALSE(Control(m_next).m_enabled);  // on the last record
  // The fake host counts each UpdateData(TRUE), so an unchanged count shows that the click stopped
  // before the data exchange.
  const int saves = m_host.m_saves;
  EXPECT_TRUE(Click(m_next));  // nothing past the end, not even a save
  EXPECT_EQ(m_design.m_record, 2);
  EXPECT_EQ(m_host.m_saves, saves);
}

// The text has to be saved while record 0 is still current. If the move came first, it would land
// in row 1.
TEST_F(RunWindow, MovingSavesWhatWasTyped) {
  Control(m_name).m_text = U("青苹果");
  Click(m_next);
  EXPECT_EQ(Cell("名称", 0), U("青苹果"));
}

TEST_F(RunWindow, ARefusedSaveLeavesTheWholeRowUnchanged) {
  // The name validates (and is stored tentatively) before the price refuses.
  Control(m_name).m_text = U("改名");
  // The price column holds whole numbers, so "abc" cannot be converted. By then the new name has
  // been accepted, and it has to be taken back.
  Control(m_price).m_text = "abc";
  // TRUE although nothing is saved: the button's command was recognised, and the refusal shows in
  // the message and in m_saved.
  EXPECT_TRUE(Click(m_save));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(61712)});
  EXPECT_EQ(Cell("名称", 0), U("苹果"));
  EXPECT_EQ(Cell("价格", 0), "150");
  EXPECT_EQ(m_host.m_saved, 0);
}

// A number past the largest a cell holds is refused and told, the value kept: it once
// went in as "inf".
TEST_F(RunWindow, SaveRefusesANumberPastTheLargestACellHolds) {
  // 400 nines make about 1e400, while a double ends near 1.8e308. The text is a well-formed
  // number, so it gets a different message from the one for "abc".
  m_table.FindField(U("价格"))->m_type = kFieldDouble;
  Control(m_price).m_text = CString(std::string(400, '9'));
  EXPECT_TRUE(Click(m_save));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(61714)});
  EXPECT_EQ(Cell("价格", 0), "150");
  EXPECT_EQ(m_host.m_saved, 0);
}

TEST_F(RunWindow, SaveRefusesADuplicateButAcceptsTheRowsOwnValue) {
  // B2 is the code of row 1 while record 0 is being edited. The code is checked after the name, so
  // the refusal must also undo the new name.
  Control(m_code).m_text = "B2";
  Control(m_name).m_text = U("改名");
  Click(m_save);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("输入的数据不能重复。")});
  EXPECT_EQ(Cell("名称", 0), U("苹果"));

  m_sink.Clear();
  // A1 is already the code of row 0, the row being saved, so the duplicate check has to leave that
  // row out.
  Control(m_code).m_text = "A1";
  Click(m_save);
  EXPECT_TRUE(m_sink.Messages().empty());
  // The name was not typed again: a refused save leaves the texts in the controls, and the next
  // good save stores them.
  EXPECT_EQ(Cell("名称", 0), U("改名"));
  EXPECT_EQ(m_host.m_saved, 1);
}

TEST_F(RunWindow, RequiredFieldLeftEmptyNamesTheField) {
  m_table.FindField(U("名称"))->m_required = 1;
  Control(m_name).m_text = "";
  Click(m_save);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("[名称]为必填内容！")});
  EXPECT_EQ(Cell("名称", 0), U("苹果"));
}

TEST_F(RunWindow, NumbersOutsideTheCellAreRefused) {
  m_table.AddField(U("数量"), kFieldInteger, FALSE);
  const int count = AddEdit("数量");
  // The new box needs a control of its own, and the load after this fills it from the record.
  m_design.CreateControls(m_factory, TRUE);
  m_host.UpdateData(FALSE);
  // 70000 is above 32767, the largest signed 16-bit value. It must be refused rather than wrapped
  // to 4464.
  Control(count).m_text = "70000";  // an integer cell holds 16 bits
  EXPECT_FALSE(m_host.UpdateData(TRUE));
  EXPECT_EQ(m_sink.Messages().size(), 1u);
  // Blanks around a number are ignored.
  Control(count).m_text = " 12 ";
  EXPECT_TRUE(m_host.UpdateData(TRUE));
  EXPECT_EQ(Cell("数量", 0), "12");
}

TEST_F(RunWindow, ValidationFormulaRefusalRestoresTheCell) {
  COField* price = m_table.FindField(U("价格"));
  price->m_validationFormula = U("[价格] < 1000");
  // 5000 is a proper whole number and fits the cell, so only the formula can refuse it.
  Control(m_price).m_text = "5000";
  EXPECT_FALSE(m_host.UpdateData(TRUE));
  EXPECT_EQ(Cell("价格", 0), "150");
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  // Without a text of its own, the field's message quotes the formula that failed.
  EXPECT_GE(m_sink.Messages()[0].Find(U("[价格] < 1000")), 0);

  // A text set here replaces that message. The control still holds 5000, so the second save fails
  // in the same way.
  price->m_spareText = U("价格太高");
  m_sink.Clear();
  EXPECT_FALSE(m_host.UpdateData(TRUE));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("价格太高")});
}

TEST_F(RunWindow, NewRecordAppendsAndDeleteRemovesOnYes) {
  EXPECT_TRUE(Click(m_new));
  EXPECT_EQ(m_table.GetRowCount(FALSE), 4);
  // Rows count from 0, so the fourth row is record 3, and its blank cells are shown at once.
  EXPECT_EQ(m_design.m_record, 3);
  EXPECT_EQ(Control(m_name).m_text, "");

  // The answer is queued before the click because the question is asked and answered within it.
  m_sink.QueueAnswer(IDNO);
  Click(m_delete);
  EXPECT_EQ(m_table.GetRowCount(FALSE), 4);

  // Sets the record directly, without a load; the delete goes by m_record and not by what the
  // controls show.
  m_design.m_record = 1;
  m_sink.QueueAnswer(IDYES);
  Click(m_delete);
  EXPECT_EQ(m_table.GetRowCount(FALSE), 3);
  // With row 1 gone, the third row moves up into its place.
  EXPECT_EQ(Cell("名称", 1), U("桃"));
  EXPECT_EQ(m_design.m_record, 0);  // the row above the deleted one
  EXPECT_EQ(m_host.m_moves.back(), "DeleteRecord");
}

TEST_F(RunWindow, DeletingTheLastRowLeavesNoRecordToSaveInto) {
  for (int i = 0; i < 3; ++i) {
    m_sink.QueueAnswer(IDYES);
    Click(m_delete);
  }
  EXPECT_EQ(m_table.GetRowCount(FALSE), 0);
  // -1 stands for no record. A save in this state must neither write a cell nor append a row.
  EXPECT_EQ(m_design.m_record, -1);
  m_host.UpdateData(TRUE);
  EXPECT_EQ(m_table.GetRowCount(FALSE), 0);
}

TEST_F(RunWindow, ButtonsFollowTheEditMode) {
  const int edit = AddButton("Edit()");
  const int cancel = AddButton("CancelEdit()");
  m_design.CreateControls(m_factory, TRUE);
  // Changing m_record alone does not refresh anything. The load that follows shows row 1 and also
  // sets which buttons are enabled.
  m_design.m_record = 1;
  m_host.UpdateData(FALSE);
  EXPECT_TRUE(Control(edit).m_enabled);
  EXPECT_FALSE(Control(cancel).m_enabled);
  Click(edit);
  EXPECT_EQ(m_design.m_editMode, CWndDesignData::kEditEditing);
  EXPECT_TRUE(Control(m_save).m_enabled);
  EXPECT_TRUE(Control(cancel).m_enabled);
  // Moving is barred while editing, so the record leaves edit mode through Save or Cancel.
  EXPECT_FALSE(Control(m_next).m_enabled);
  EXPECT_FALSE(Control(edit).m_enabled);
  Control(m_name).m_text = U("不要");
  Click(cancel);  // the edits are discarded
  EXPECT_EQ(m_design.m_editMode, CWndDesignData::kEditBrowse);
  // Cancel loads the record again from the table, which still holds the old name of row 1.
  EXPECT_EQ(Control(m_name).m_text, U("梨"));
}

// These buttons get no controls. A command is found through the object's index, so a click works
// without them.
TEST_F(RunWindow, NavigationAndWindowCommandsReachTheHost) {
  const int go = AddButton("GotoWnd(主窗口)");
  const int table = AddButton("OpenTable(货物)");
  const int close = AddButton("Close()");
  const int unknown = AddButton("Fly()");
  EXPECT_TRUE(Click(go));
  EXPECT_EQ(m_host.m_opened, std::vector<CString>{U("主窗口")});
  EXPECT_TRUE(Click(table));
  // The host is only told that a table is to be opened; the name travels separately through
  // OpenTableName().
  EXPECT_EQ(OpenTableName(), U("货物"));
  EXPECT_EQ(m_host.m_openTables, 1);
  EXPECT_TRUE(Click(close));
  EXPECT_EQ(m_host.m_closes, 1);
  // The same command now asks the host to open "Back" instead of closing the window.
  m_design.m_inView = 1;  // in the input view Close goes back
  Click(close);
  EXPECT_EQ(m_host.m_opened.back(), "Back");
  // A command with an unknown name counts as not handled.
  EXPECT_FALSE(Click(unknown));
}

// No report has been added here, so the command fails on looking up the name and the message
// repeats that name.
TEST_F(RunWindow, ReportCommandsNeedTheReportAndSayPrintingIsMissing) {
  const int print = AddButton("PrintCurIndexReport(月报)");
  EXPECT_FALSE(Click(print));
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("不存在名称为月报的报表！")});
}

TEST_F(RunWindow, ButtonsHiddenForAFlowForm) {
  // Drops the entries recorded by SetUp. The factory then adds one per object in object order, so
  // object indexes can be used on m_visible.
  m_factory.m_visible.clear();
  m_design.CreateControlsHideButtons(m_factory);
  ASSERT_EQ(m_factory.m_visible.size(), static_cast<std::size_t>(m_design.GetObjectCount()));
  EXPECT_TRUE(m_factory.m_visible[m_name]);
  EXPECT_FALSE(m_factory.m_visible[m_save]);
}

// ---- query windows -------------------------------------------------------------------

class QueryWindow : public RunWindow {
 protected:
  // Builds on the input window: its edit boxes become places to type conditions, and a result
  // grid, a date box and the two query buttons are added. The kind is set before the controls are
  // made and loaded again, so that load already treats the window as a query window.
  void SetUp() override {
    RunWindow::SetUp();
    m_table.AddField(U("日期"), kFieldDateTime, FALSE);
    double day = 0;
    // Late in the evening on purpose: a range ending on this day must still find the row. The
    // other two rows get no date.
    ParseDateTimeText("2024-1-5 23:30:00", &day);
    m_table.SetCellDouble(U("日期"), 2, day, TRUE);
    auto grid = std::make_unique<CWndDefGrid>();
    // With "this" as its field the grid shows the window's own table, not a sub-table or a related
    // one.
    grid->m_fieldName = "this";
    m_design.AddObject(std::move(grid));
    m_grid = m_design.GetObjectCount() - 1;
    auto date = std::make_unique<CWndDateTimeCtrl>();
    date->m_fieldName = U("日期");
    m_design.AddObject(std::move(date));
    m_date = m_design.GetObjectCount() - 1;
    m_query = AddButton("ConQuery()");
    m_empty = AddButton("ConEmpty()");
    m_design.m_kind = CWndDesignData::kQueryWindow;
    m_design.CreateControls(m_factory, TRUE);
    m_host.UpdateData(FALSE);
    m_price_edit = static_cast<CWndEditBox*>(m_design.GetItem(m_price));
    // Makes a single typed number an equality test. The name box keeps its default, which searches
    // for the text inside the cell.
    m_price_edit->m_compareKind = kCompareEqual;
  }
  CFakeGrid& Grid() { return *static_cast<CFakeGrid*>(m_design.GetItem(m_grid)->GetControl()); }
  // Text left in a box would add a condition of its own to the query.
  void ClearConditions() {
    for (int i : {m_name, m_price, m_code, m_date}) Control(i).m_text.Empty();
  }

  int m_grid = 0, m_date = 0, m_query = 0, m_empty = 0;
  CWndEditBox* m_price_edit = nullptr;
};

// TO makes a range, MORE and LESS an open bound, in upper or lower case. TO has to be a separate
// word with a value on both sides, so "Toronto" is plain text and "100 TO" gives nothing. Number
// boxes drop what is not a number. In text, a quote is escaped so that it cannot end the literal
// early. Dates become day numbers: 2024-1-5 is 45296, and an upper bound on that day is written as
// < 45297 to take in all its hours.
TEST_F(QueryWindow, ConditionsOfTypedTexts) {
  const int price = m_price, name = m_name, date = m_date;
  struct Case {
    int index;
    const char* text;
    const char* condition;
  };
  const Case cases[] = {
      {price, "100 TO 200", "([价格] >= 100.000000) And ([价格] <= 200.000000)"},
      {price, "100 to 200", "([价格] >= 100.000000) And ([价格] <= 200.000000)"},
      {price, "TO 200", ""},
      {price, "100 TO", ""},
      {price, "abc", ""},  // a word in a number field
      {price, "1) Or (1", ""},
      {price, "more 5", "[价格] >= 5.000000"},
      {price, "LESS 7.5", "[价格] <= 7.500000"},
      {price, "5 more", ""},
      {price, "-3", "[价格]==(-3)"},
      {name, "Toronto", "Find([名称],\"Toronto\",0) != -1"},
      {name, "a\") Or (\"", "Find([名称],\"a\\\") Or (\\\"\",0) != -1"},
      {name, "a TO c", "([名称] >= \"a\") And ([名称] <= \"c\")"},
      {date, "2024-1-5", "((Year([日期]) == 2024) And (Month([日期]) == 1)) And (Day([日期]) == 5)"},
      {date, "2024-1-1 TO 2024-1-5", "([日期] >= 45292) And ([日期] < 45297)"},
      {date, "LESS 2024-1-5", "[日期] < 45297"},
      {date, "more 2024-1-5", "[日期] >= 45296"},
      {date, "soon", ""},
  };
  for (const Case& c : cases) {
    const int index = c.index;
    Control(index).m_text = U(c.text);
    EXPECT_EQ(m_design.GetItem(index)->GetQueryCondition(), U(c.condition)) << c.text;
    Control(index).m_text.Empty();
  }
}

TEST_F(QueryWindow, ReadOnlyControlsAddNoCondition) {
  Control(m_price).m_text = "150";
  // The same text in a writable box would give an equality condition on the price.
  Control(m_price).m_readOnly = TRUE;
  EXPECT_EQ(m_design.GetItem(m_price)->GetQueryCondition(), "");
}

TEST_F(QueryWindow, ARangeLeavesOnlyMatchingRowsInTheResultGrid) {
  ClearConditions();
  Control(m_price).m_text = "100 TO 200";
  EXPECT_TRUE(Click(m_query));
  // Of the prices 150, 80 and 210 only the first lies between 100 and 200.
  EXPECT_EQ(Grid().m_rows, std::vector<int>{0});
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(Grid().m_table, &m_table);

  // The date range takes in the whole of its last day.
  m_table.ShowAllRows(TRUE);
  ClearConditions();
  Control(m_date).m_text = "2024-1-1 TO 2024-1-5";
  Click(m_query);
  // Row 2 is dated 5 January 23:30, about 45296.98, which is below the bound 45297. Its price of
  // 210 failed the first query and filtered it out, so it can appear only because ShowAllRows
  // lifted that filter.
  EXPECT_EQ(Grid().m_rows, std::vector<int>{2});

  // Emptying the conditions also unbinds the grid and leaves the window without a current record.
  Click(m_empty);
  EXPECT_EQ(Grid().m_table, nullptr);
  EXPECT_EQ(Control(m_date).m_text, "");
  EXPECT_EQ(m_design.m_editMode, CWndDesignData::kEditBrowse);
  EXPECT_EQ(m_design.m_record, -1);
}

TEST_F(QueryWindow, NoMatchTellsTheUser) {
  ClearConditions();
  // The highest price is 210, so no row can match and the user has to be told.
  Control(m_price).m_text = "1000 TO 2000";
  Click(m_query);
  EXPECT_TRUE(Grid().m_rows.empty());
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{U("找不到符合条件的记录。")});
}

TEST_F(QueryWindow, EditsStayWritableOnARecordThatCannotBeEdited) {
  // A computed column cannot be typed into in an input window. In a query window the box holds a
  // condition and not the cell, so it must stay writable.
  m_table.FindField(U("名称"))->m_formula = U("\"x\"");  // a computed column
  m_design.m_record = 0;
  m_host.UpdateData(FALSE);
  EXPECT_FALSE(Control(m_name).m_readOnly);
  // Only the kind changes; record and column stay the same, so the difference below comes from the
  // kind alone.
  m_design.m_kind = CWndDesignData::kInputWindow;
  m_host.UpdateData(FALSE);
  EXPECT_TRUE(Control(m_name).m_readOnly);
}

TEST(FieldCondition, ValuesEnterAsLiteralsOfTheFieldsType) {
  COTableDef table(U("t"));
  table.AddField("n", kFieldDouble, FALSE);
  table.AddField("s", kFieldText, FALSE);
  table.AddField("d", kFieldDateTime, FALSE);
  table.AddField("b", kFieldLogical, FALSE);
  COField* b = table.FindField("b");
  // The order of the list gives the value: the first entry is compared as 1, the second as 0.
  b->AddListItem(U("是"));
  b->AddListItem(U("否"));
  struct Case {
    const char* field;
    int kind;
    const char* value;
    const char* condition;
  };
  // Numbers enter bare and texts in quotes with inner quotes escaped. A value that does not fit
  // the field's type, a kind that the type does not support and an unknown field all give an empty
  // condition. "x]+1" is such a value: it is dropped instead of becoming part of the formula.
  const Case cases[] = {
      {"n", 2, "1.5", "[n]>1.5"},
      {"n", 7, "1.5", ""},
      {"n", 1, "x]+1", ""},
      {"s", 4, "q\"", "[s]!=\"q\\\"\""},
      {"s", 16, "zs", "FIRSTSPELLFIND([s],\"zs\") == 1"},
      {"s", 2, "a", ""},
      {"d", 7, "2024-1-5", "((Year([d]) == 2024) And (Month([d]) == 1)) And (Day([d]) == 5)"},
      {"d", 5, "2024-1-5", "!([d] > 45296)"},
      {"b", 7, "是", "[b]==1"},
      {"b", 1, "否", "[b]==0"},
      {"missing", 1, "1", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildFieldCondition(&table, c.field, c.kind, U(c.value)), U(c.condition)) << c.field << " " << c.value;
}

// ---- pictures ------------------------------------------------------------------------

TEST(RunPicture, ALockedOrReadOnlyColumnKeepsItsPicture) {
  // The picture box's control hands over a new picture name on saving.
  const struct {
    const char* what;
    bool locked;
    bool readOnlyRight;
    const char* stored;
  } cases[] = {
      {"writable", false, false, "new.png"},
      {"locked column", true, false, "old.png"},
      {"read-only for the user", false, true, "old.png"},
  };
  for (const auto& c : cases) {
    CODatabase db;
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    // The rights are judged for the current user, so Li must be current before the window loads.
    db.m_currentUser = "Li";
    COTableDef table("Pics");
    table.SetDatabase(&db);
    // Li may use the table as a whole, which leaves the column's own lock or right as the only
    // thing that can stop the write.
    table.m_allowedUsers = {"Li"};
    table.AddField("pic", kFieldPicture, FALSE);
    table.AppendRow(-1);
    // Stored before the lock or the right is set, so there is an old picture to keep.
    table.SetCellText("pic", 0, "old.png", TRUE);
    if (c.locked) table.FindField("pic")->SetFlags(COField::kLockedColumnFlag);
    // Column rights are filed under the table name and the column name joined by @.
    if (c.readOnlyRight) db.FindUser("Li")->SetColumnRight("Pics@pic", kRightReadOnly);
    CWndDesignData design;
    design.SetTable(&table);
    auto image = std::make_unique<CWndImageStatic>();
    image->m_fieldName = "pic";
    design.AddObject(std::move(image));
    CFakeFactory factory;
    CFakeHost host{design};
    design.CreateControls(factory, TRUE);
    host.UpdateData(FALSE);
    auto& control = *static_cast<CFakeControl*>(design.GetItem(0)->GetControl());
    EXPECT_EQ(control.m_picture, "old.png") << c.what;
    // The fake hands over this name whether or not the column may be written, so the refusal has
    // to come from the saving side.
    control.m_picture = "new.png";
    host.UpdateData(TRUE);
    CString stored;
    table.GetCellText("pic", 0, &stored, 0);
    EXPECT_EQ(stored, c.stored) << c.what;
    table.SetDatabase(nullptr);
  }
}

// ---- grids of sub-tables and related tables ------------------------------------------

TEST(RunGrids, TheRecordsRightsDecideWhetherItsGridsTakeTyping) {
  // Li's window over the orders: a grid of the sub-table field 明细 and one of the
  // related shipments. The related table's grid judges its own table's rights when it
  // is bound (the fake does not); the window only ever takes typing away from it.
  const struct {
    const char* what;
    const char* right;  // Li's right on 订单@明细 ("" : none)
    bool barredFromOrders;
    BOOL triggerLock;
    // When false, the load must take the table away from the sub-table grid, and its read-only
    // state is not compared.
    bool subShown;
    BOOL subReadOnly;
    BOOL relatedReadOnly;
  } cases[] = {
      {"may change the orders", "", false, FALSE, true, FALSE, FALSE},
      {"the sub-table 只读", kRightReadOnly, false, FALSE, true, TRUE, FALSE},
      {"the sub-table 隐藏", kRightStarHide, false, FALSE, false, FALSE, FALSE},
      {"may not change the orders", "", true, FALSE, true, TRUE, TRUE},
      {"a table a trigger watches, before 编辑", "", false, TRUE, true, TRUE, FALSE},
  };
  // Being barred from changing the orders locks both grids. A right on the sub-table column or the
  // trigger lock affects the sub-table grid alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CODatabase db;
    db.AddUser("Admin", "");
    db.AddUser("Li", "");
    db.m_currentUser = "Li";
    // An empty right is skipped, so in those cases Li has no column right at all.
    if (*c.right) db.FindUser("Li")->SetColumnRight(U("订单@明细"), c.right);
    for (const char* name : {"订单", "发货"}) {
      auto table = std::make_unique<COTableDef>(U(name));
      table->AddField(U("单号"), kFieldText, FALSE);
      table->AppendRow(-1);
      // Both tables get the same number, so the order and the shipment match through the relation
      // added below.
      table->SetCellText(U("单号"), 0, "A", FALSE);
      table->m_allowedUsers = {"Li"};
      table->SetDatabase(&db);
      db.m_tables.push_back(std::move(table));
    }
    db.AddRelation(U("订单@单号"), U("发货@单号"), FALSE);
    // The database owns the tables since the push_back, so they are fetched from it by name.
    COTableDef* orders = db.FindTable(U("订单"));
    orders->AddField(U("明细"), kFieldSubTable, FALSE);
    COTableDef* sub = orders->FindField(U("明细"))->GetSubTable(0, TRUE);
    if (c.barredFromOrders) orders->m_barredModifyUsers = {"Li"};
    CWndDesignData design;
    design.SetTable(orders);
    for (const char* shown : {"明细", "发货"}) {
      auto grid = std::make_unique<CWndDefGrid>();
      grid->m_fieldName = U(shown);
      design.AddObject(std::move(grid));
    }
    CFakeFactory factory;
    CFakeHost host{design};
    design.CreateControls(factory, TRUE);
    auto& subGrid = *static_cast<CFakeGrid*>(design.GetItem(0)->GetControl());
    auto& related = *static_cast<CFakeGrid*>(design.GetItem(1)->GetControl());
    // The fake factory makes grids without a table, so the sub-table is bound by hand. This also
    // lets the hidden case show that the load removes it.
    subGrid.SetTableDef(sub, CString());  // as a grid made on the record shows it
    // Has to be set before the load, which is where the window passes the lock on to its grids.
    design.m_triggerLock = c.triggerLock;
    host.UpdateData(FALSE);
    EXPECT_EQ(subGrid.m_table, c.subShown ? sub : nullptr);
    if (c.subShown) {
      EXPECT_EQ(subGrid.m_gridReadOnly, c.subReadOnly);
    }
    EXPECT_EQ(related.m_table, db.FindTable(U("发货")));
    // A fake grid starts out writable, so TRUE here means that the window took typing away.
    EXPECT_EQ(related.m_gridReadOnly, c.relatedReadOnly);
  }
}

// ---- tab pages -----------------------------------------------------------------------

TEST_F(RunWindow, ARefusingPageComesToTheFrontAndNothingIsWritten) {
  auto tab = std::make_unique<CWndTabCtrl>();
  for (const char* field : {"名称", "价格"}) {
    auto page = std::make_unique<CWndDesignData>();
    auto edit = std::make_unique<CWndEditBox>();
    edit->m_fieldName = U(field);
    page->AddObject(std::move(edit));
    tab->AddPage(std::move(page));
  }
  // The design takes ownership on the next line; this pointer stays valid because the tab object
  // itself does not move.
  CWndTabCtrl* tabObj = tab.get();
  m_design.AddObject(std::move(tab));
  m_design.CreateControls(m_factory, TRUE);
  // The pages are designs of their own, and their controls are made by separate calls.
  for (int i = 0; i < 2; ++i) tabObj->GetPage(i)->CreateControls(m_factory, TRUE);
  m_host.UpdateData(FALSE);
  auto& pageName = *static_cast<CFakeControl*>(tabObj->GetPage(0)->GetItem(0)->GetControl());
  auto& pagePrice = *static_cast<CFakeControl*>(tabObj->GetPage(1)->GetItem(0)->GetControl());
  EXPECT_EQ(pageName.m_text, U("苹果"));
  pageName.m_text = U("新名");
  // The name column is shown twice, on the window and on the first page. Both get the same new
  // text, so the old name at the end can only come from the refused save.
  Control(m_name).m_text = U("新名");
  // Not a number, so the second page refuses after the name has been accepted.
  pagePrice.m_text = "x";
  EXPECT_FALSE(m_host.UpdateData(TRUE));
  // The fake tab starts on page 0, so 1 shows that the page with the refusing box was brought
  // forward.
  EXPECT_EQ(static_cast<CFakeControl*>(tabObj->GetControl())->m_page, 1);
  EXPECT_EQ(Cell("名称", 0), U("苹果"));
}

}  // namespace
