// The table grid's column commands (number and logic styles, width, lock), merge mode,
// the formula tip, the pick-list row fill, input windows, the fill formula and query text,
// and a database-backed table shown on demand.
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <functional>
#include <memory>

#include "formula/db_expression.h"
#include "grid/tests/table_grid_support.h"
#include "grid/title_tip.h"
#include "model/database.h"
#include "model/display_format.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/string_table.h"
#include "platform/data/tests/test_support.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"

namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// A table "T" with text columns and one row per entry of `rows` (tab-separated cells).
std::unique_ptr<COTableDef> TextTable(std::initializer_list<const char*> fields,
                                      std::initializer_list<std::initializer_list<const char*>> rows) {
  auto table = std::make_unique<COTableDef>("T");
  for (const char* field : fields) table->AddField(U(field), kFieldText, FALSE);
  int r = 0;
  // Cells go to the fields by their place in the row. The table starts empty and each AppendRow
  // adds one record, so r is the number of the record just added. A row may have fewer cells than
  // there are fields, but not more.
  for (const auto& row : rows) {
    table->AppendRow(-1);
    int f = 0;
    for (const char* cell : row) table->SetCellText(table->GetFieldName(f++), r, U(cell), 0);
    ++r;
  }
  return table;
}

// A paint device that keeps the texts drawn on it, in order, and draws nothing else.
class TextRecorder : public QPaintEngine {
 public:
  // With all features claimed, QPainter has no reason to emulate any of them, which could turn a
  // text into other drawing calls that are dropped here.
  TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  // Must return true, or the painter does not become active and nothing gets drawn or recorded.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  // The text arrives whole, before any clipping, so the list tells what a cell asked to draw and
  // not how much of it would be seen.
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
  Type type() const override { return QPaintEngine::User; }
  QStringList texts;
};

class TextDevice : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &m_engine; }
  QStringList& Texts() { return m_engine.texts; }

 protected:
  // Qt asks the device for its size and resolution through this method. Fonts sized in points
  // become pixels by the dpi, so a fixed 96 keeps the resolution of the screen out of the text
  // widths.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return 1000;
      case PdmHeight: return 400;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      // This metric carries the ratio multiplied by devicePixelRatioFScale, so the bare scale
      // means a ratio of 1.0 and agrees with the plain metric above.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  // Mutable because paintEngine is const in QPaintDevice and yet has to hand out a pointer through
  // which the painter changes the engine.
  mutable TextRecorder m_engine;
};

// The least that can be put into a list of windows: a design with a name and no content. A clone
// is built from the name alone, so a field added here would have to be copied in CloneDesign as
// well.
class CTestWindowDesign : public CWndDesignDataBase {
 public:
  explicit CTestWindowDesign(const char* name) { SetName(name); }
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override {
    return std::make_unique<CTestWindowDesign>(m_name.GetString());
  }
};

}  // namespace

TEST_F(TableGridTest, MergeModeMergesEqualRunsAndTheNextColumnOnlyInsideThem) {
  COTableDefCtrl& grid =
      Show(TextTable({"a", "b"}, {{"x", "1"}, {"x", "1"}, {"x", "2"}, {"y", "2"}, {"y", ""}}));
  EXPECT_EQ(grid.GetMergeMaster(2, 1), CCellID(2, 1)) << "no merges before merge mode";
  grid.SendCommand(ID_MERGE_MODE);
  EXPECT_EQ(m_table->m_displayMode, 1);
  // Column a: rows 1-3 (x) and 4-5 (y). Column b inside them: 1,1 merge; 2 | 2 do not
  // (different runs of a); an empty text never merges.
  const std::pair<CCellID, CCellID> expected[] = {
      {{1, 1}, {1, 1}}, {{3, 1}, {1, 1}}, {{4, 1}, {4, 1}}, {{5, 1}, {4, 1}},
      {{2, 2}, {1, 2}}, {{3, 2}, {3, 2}}, {{4, 2}, {4, 2}}, {{5, 2}, {5, 2}},
  };
  for (const auto& [cell, master] : expected)
    EXPECT_EQ(grid.GetMergeMaster(cell.row, cell.col), master) << cell;
  CRect block;
  ASSERT_TRUE(grid.GetMergedCellRect(2, 1, &block));
  // The block is asked for through row 2, in its middle, and still covers rows 1 to 3. Its height
  // is one pixel short of three rows: with rows of 20 it would be 59. The sum relies on the three
  // rows being equally high.
  EXPECT_EQ(block.Height(), 3 * grid.GetRowHeight(1) - 1);
  SaveScreenshot(Render(), "table_grid_merge.png");
  // Chosen again, the switch goes off: the table is shown normally.
  grid.SendCommand(ID_MERGE_MODE);
  EXPECT_EQ(m_table->m_displayMode, 0);
  EXPECT_EQ(grid.GetMergeMaster(3, 1), CCellID(3, 1));
}

TEST_F(TableGridTest, NumberStylesToggleReplaceAndStepDecimals) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("n", kFieldDouble, FALSE);
  table->AddField("t", kFieldText, FALSE);
  table->AppendRow(-1);
  table->SetCellDouble("n", 0, 1234.5, 0);
  COTableDefCtrl& grid = Show(std::move(table));
  COField* n = m_table->FindField("n");
  grid.SetFocusCell(CCellID(1, 1));
  // The two helpers give 0 and 99 when the field has no format. 99 keeps that state apart from a
  // format whose decimals are -1, a value that one of the steps below expects.
  const auto code = [&] { return n->GetNumberFormat() ? n->GetNumberFormat()->m_typeCode : 0; };
  const auto decimals = [&] { return n->GetNumberFormat() ? n->GetNumberFormat()->GetDecimals() : 99; };

  EXPECT_TRUE(grid.ToggleThousandsStyle());
  EXPECT_EQ(code(), kAttribAmount);
  EXPECT_EQ(grid.GetItemText(1, 1), "1,234.50");
  EXPECT_TRUE(grid.ToggleCurrencyStyle());  // another class is replaced
  EXPECT_EQ(code(), kAttribMoney);
  EXPECT_TRUE(grid.ToggleCurrencyStyle());  // the same class again removes it
  EXPECT_EQ(code(), 0);

  // Decimals without a format: more gives 1, fewer gives 2, both without separators.
  struct Step {
    bool startWithFormat;
    int startDecimals;
    bool more;
    int expected;
  };
  // With a format, fewer than 0 gives -1, and more from -1 goes to 1 and not to 0. The other steps
  // move by one, 2 to 3 and 1 to 0.
  const Step steps[] = {{false, 0, true, 1}, {false, 0, false, 2}, {true, 0, false, -1},
                        {true, -1, true, 1}, {true, 2, true, 3},   {true, 1, false, 0}};
  for (const Step& step : steps) {
    // Each step sets its own starting format, or removes it with a null pointer, so no step builds
    // on the result of the one before.
    n->SetNumberFormat(step.startWithFormat ? std::make_unique<CAttrib_Amount>(1, step.startDecimals, 0)
                                            : nullptr);
    EXPECT_TRUE(step.more ? grid.IncreaseDecimals() : grid.DecreaseDecimals());
    EXPECT_EQ(decimals(), step.expected)
        << step.startWithFormat << " " << step.startDecimals << " " << step.more;
  }
  // Text columns take no number style, silently.
  grid.SetFocusCell(CCellID(1, 2));
  EXPECT_FALSE(grid.TogglePercentStyle());
  EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(TableGridTest, LogicStyleStoresTheTwoTextsAndRefusesOtherColumns) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("ok", kFieldLogical, FALSE);
  table->AddField("t", kFieldText, FALSE);
  table->AppendRow(-1);
  COTableDefCtrl& grid = Show(std::move(table));
  COField* ok = m_table->FindField("ok");
  grid.SetFocusCell(CCellID(1, 1));
  struct Case {
    const char* typed;
    std::vector<const char*> list;
  };
  // The typed text is split at the slash. One text without a slash still gives two entries, the
  // second empty, and an empty text leaves no list at all.
  const Case cases[] = {{"是/否", {"是", "否"}}, {"是", {"是", ""}}, {"", {}}};
  for (const Case& c : cases) {
    m_tableDialogs.m_logic = U(c.typed);
    EXPECT_TRUE(grid.SetLogicStyle());
    ASSERT_EQ(ok->m_valueList.size(), c.list.size()) << c.typed;
    for (std::size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(ok->m_valueList[i], U(c.list[i]));
  }
  // Written straight into the field, so the text the dialog opens with has to be built from the
  // list: the two entries joined by a slash.
  ok->m_valueList = {U("真"), U("假")};
  grid.SetLogicStyle();
  EXPECT_EQ(m_tableDialogs.m_shownLogic, U("真/假"));
  grid.SetFocusCell(CCellID(1, 2));
  EXPECT_FALSE(grid.SetLogicStyle());
  // The count covers the whole test, so it also shows that the accepted texts above raised no
  // message.
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_TRUE(m_sink.Messages()[0].Find(U("逻辑列")) >= 0);
}

TEST_F(TableGridTest, ColumnWidthAndLock) {
  COTableDefCtrl& grid = Show(TextTable({"a", "b"}, {{"x", "y"}}));
  COField* a = m_table->FindField("a");
  grid.SetFocusCell(CCellID(1, 1));
  // m_width is the answer the test dialog will give, and m_shownWidth is the width it was opened
  // with.
  m_tableDialogs.m_width = 150;
  grid.SendCommand(ID_COLUMN_WIDTH);
  EXPECT_EQ(m_tableDialogs.m_shownWidth, 88) << "a column that never had a width";
  EXPECT_EQ(a->m_columnWidth, 150);
  EXPECT_EQ(grid.GetColumnWidth(1), 150);
  // An answer of 0 is not kept as a width: the field gets -1.
  m_tableDialogs.m_width = 0;
  grid.SendCommand(ID_COLUMN_WIDTH);
  EXPECT_EQ(a->m_columnWidth, -1);

  EXPECT_TRUE(grid.IsCellEditable(1, 1));
  grid.SendCommand(ID_LOCK_COLUMN);
  EXPECT_TRUE(grid.IsFocusColumnLocked());
  EXPECT_FALSE(grid.IsCellEditable(1, 1));
  // The header cell carries image 0 while its column is locked and goes back to -1 when the lock
  // is taken off.
  EXPECT_EQ(grid.GetCell(0, 1)->GetImage(), 0);
  grid.SendCommand(ID_LOCK_COLUMN);
  EXPECT_TRUE(grid.IsCellEditable(1, 1));
  EXPECT_EQ(grid.GetCell(0, 1)->GetImage(), -1);
}

TEST_F(TableGridTest, FormulaTipShowsOnlyOverAFormulaHeaderUnderThePointer) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("a", kFieldDouble, FALSE);
  table->AddField("f", kFieldDouble, FALSE);
  table->FindField("f")->SetFormula("[a]*2");
  table->AppendRow(-1);
  COTableDefCtrl& grid = Show(std::move(table));
  grid.show();
  grid.setFocus();
  // A tip that was never created and one that is hidden both count as an empty text. Blanks around
  // the text are trimmed, so the checks do not depend on them.
  const auto tip = [&] {
    CString text =
        grid.GetTitleTip() && grid.GetTitleTip()->isVisible() ? grid.GetTitleTip()->GetText() : CString();
    text.Trim();
    return text;
  };
  // OnHeaderTip gets only a column, and the place of the pointer comes from the mouse move before
  // it, so the two calls must keep this order. The last pair names the formula column again, but
  // with the pointer on row 1, and gets no tip.
  grid.OnMouseMove(0, CPoint(CellCentre(0, 1).x(), CellCentre(0, 1).y()));
  grid.OnHeaderTip(1);
  EXPECT_EQ(tip(), CString()) << "no formula";
  grid.OnMouseMove(0, CPoint(CellCentre(0, 2).x(), CellCentre(0, 2).y()));
  grid.OnHeaderTip(2);
  EXPECT_EQ(tip(), U("[f]计算公式 = [a]*2"));
  // Without this the tip of the header could still be showing, and the last check would read its
  // text instead of the outcome of the new call.
  if (grid.GetTitleTip()) grid.GetTitleTip()->Hide();
  grid.OnMouseMove(0, CPoint(CellCentre(1, 2).x(), CellCentre(1, 2).y()));
  grid.OnHeaderTip(2);
  EXPECT_EQ(tip(), CString()) << "the pointer left the header";
}

TEST_F(TableGridTest, PickedRecordFillsTheRowRightwardsWithOneUndo) {
  COTableDefCtrl& grid = Show(TextTable({"k", "name", "city", "note"}, {{"k0", "n0", "c0", "x0"}}));
  auto source = TextTable({"name", "city", "other"}, {{"Ann", "Oslo", "-"}, {"Bob", "Rome", "-"}});
  // Fills row 1 from column 2 on with record 1 of the source, the one with Bob. Values are matched
  // by field name: "city" exists on both sides, "note" only in the grid and "other" only in the
  // source. Column "k" lies left of the start and stays.
  grid.OnPickRowFill(1, 2, source.get(), 1);
  // Lets whatever the fill has posted to the event loop run before the cells are read.
  ProcessEvents();
  EXPECT_EQ(Stored("k", 0), "k0");
  EXPECT_EQ(Stored("name", 0), "Bob");
  EXPECT_EQ(Stored("city", 0), "Rome");
  EXPECT_EQ(Stored("note", 0), "x0") << "a field the source lacks";
  grid.SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Stored("name", 0), "n0");
  EXPECT_EQ(Stored("city", 0), "c0");
}

TEST_F(TableGridTest, InputWindowsByIndexTakeTheDatabasesFirst) {
  auto table = TextTable({"a"}, {{"x"}, {"y"}});
  for (const char* name : {"t1", "t2", "t3"})
    table->AddInputWindow(std::make_unique<CTestWindowDesign>(name));
  COTableDefCtrl& grid = Show(std::move(table));
  // Added after the grid is shown, so the grid has to look up the windows at each call. The
  // database's two take indexes 0 and 1 and the table's three follow as 2 to 4, which makes 5 the
  // first index without a window.
  for (const char* name : {"d1", "d2"})
    m_database->AddNavigationWindow(std::make_unique<CTestWindowDesign>(name));
  // Row 0 is the header, so row 2 is record 1, the record each window is expected to run on.
  grid.SetFocusCell(CCellID(2, 1));
  struct Case {
    int index;
    const char* ran;
  };
  for (const Case& c : {Case{0, "d1"}, Case{2, "t1"}, Case{4, "t3"}}) {
    // Cleared for each case, so that a call which runs nothing cannot pass on the window left by
    // the case before.
    m_tableDialogs.m_ranWindow = nullptr;
    EXPECT_TRUE(grid.ShowInputWindow(c.index));
    ASSERT_NE(m_tableDialogs.m_ranWindow, nullptr);
    EXPECT_EQ(m_tableDialogs.m_ranWindow->GetName(), CString(c.ran));
    EXPECT_EQ(m_tableDialogs.m_ranRecord, 1);
  }
  EXPECT_FALSE(grid.ShowInputWindow(5));
  EXPECT_FALSE(grid.ShowInputWindowByName("T2")) << "names compare exactly";
  EXPECT_TRUE(grid.ShowInputWindowByName("t2"));
  // Turns off an index that worked a moment ago, so the refusal below comes from the switch and
  // not from a missing window.
  grid.SetInputWindowsOff(TRUE);
  EXPECT_FALSE(grid.ShowInputWindow(0));
}

TEST_F(TableGridTest, FillFormulaAndQueryTextGuards) {
  auto table = TextTable({"a"}, {{"x"}});
  table->m_fillFormula = "[a]";
  COTableDefCtrl& grid = Show(std::move(table));
  m_tableDialogs.m_formula = CString("1+");
  // Two answers wait because the faulty formula may raise more than one message. Only the last
  // text is compared.
  m_sink.QueueAnswer(IDOK);
  m_sink.QueueAnswer(IDOK);
  grid.SendCommand(ID_FILL_FORMULA);
  EXPECT_EQ(m_table->m_fillFormula, CString("[a]")) << "a faulty formula keeps the old one";
  EXPECT_TRUE(!m_sink.Messages().empty() && m_sink.Messages().back() == U("公式有误！"));
  // Blanks alone count as empty, so this removes the formula instead of being refused like "1+".
  m_tableDialogs.m_formula = CString("  ");
  grid.SendCommand(ID_FILL_FORMULA);
  EXPECT_EQ(m_table->m_fillFormula, CString()) << "an empty formula removes it";

  // The messages about the formula are still in the sink and would spoil the count of one below.
  m_sink.Clear();
  m_tableDialogs.m_query = "SELECT 1";
  grid.SendCommand(ID_QUERY_TEXT);
  EXPECT_EQ(m_table->m_queryText, CString()) << "an archive document has no query tables";
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages()[0], U("此功能在网络版下才能使用。"));
}

TEST_F(TableGridTest, ANumberWiderThanItsCellShowsHashesNeverItsLastDigits) {
  auto table = TextTable({"name"}, {{"a long name that the cell cuts"}, {"b"}});
  table->AddField("amount", kFieldDouble, FALSE);
  table->SetCellDouble("amount", 0, 500132199.32, 0);
  table->SetCellDouble("amount", 1, 7, 0);
  table->AddField("day", kFieldDateTime, FALSE);
  table->SetCellDouble("day", 0, 45306, 0);  // 2024-01-15
  COTableDefCtrl& grid = Show(std::move(table));
  const int name = grid.FindColumnByFieldName("name");
  const int amount = grid.FindColumnByFieldName("amount");
  const int day = grid.FindColumnByFieldName("day");
  struct Case {
    int col, record, width;
    const char* shown;
  };
  const Case cases[] = {
      {amount, 0, 40, "###"},            // the total does not fit: no "2199.32"
      {amount, 0, 300, "500132199.32"},  // it fits whole
      {amount, 0, 80, "###"},            // cut, it would show "2199.32"
      {amount, 1, 40, "7"},
      {day, 0, 40, "###"},  // cut, it would read as another day
      {day, 0, 300, "2024-01-15"},
      {name, 0, 40, "a long name that the cell cuts"},  // a text is cut as it always was
  };
  for (const Case& c : cases) {
    // The width has to be set before the rectangle is asked for, since Draw gets the room it has
    // from that rectangle.
    grid.SetColumnWidth(c.col, c.width);
    const int row = grid.FindRowOfRecord(c.record);
    CRect rect;
    ASSERT_TRUE(grid.GetCellRect(row, c.col, &rect));
    // A new device for each case, so its list holds the texts of a single Draw call.
    TextDevice device;
    {
      // The inner block ends the painter before the texts are read and before the device it draws
      // on is destroyed.
      QPainter painter(&device);
      CDC dc(&painter);
      grid.GetCell(row, c.col)->Draw(&dc, row, c.col, rect);
    }
    // Comparing whole lists also rules out a second text, such as hashes drawn over the number.
    // The name at width 40 is recorded in full because the device does not clip.
    EXPECT_EQ(device.Texts(), QStringList{QString::fromUtf8(c.shown)}) << c.shown << " in " << c.width;
  }
  grid.SetColumnWidth(name, 60);
  grid.SetColumnWidth(amount, 50);
  SaveScreenshot(Render(), "table_grid_number_hashes.png");
}

// The focus frame takes a pixel on each side: a date or number that fits its cell shows
// whole when the cell has the focus too, not "###".
TEST_F(TableGridTest, AFocusedCellShowsWhatFitsItUnfocused) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("day", kFieldDateTime, FALSE);
  table->AddField("amount", kFieldDouble, FALSE);
  table->AppendRow(-1);
  table->SetCellDouble("day", 0, 45306, 0);  // 2024-01-15
  table->SetCellDouble("amount", 0, 500132199.32, 0);
  COTableDefCtrl& grid = Show(std::move(table));
  const int row = grid.FindRowOfRecord(0);
  const auto shown = [&](int col) {
    CRect rect;
    EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
    TextDevice device;
    {
      QPainter painter(&device);
      CDC dc(&painter);
      grid.GetCell(row, col)->Draw(&dc, row, col, rect);
    }
    return device.Texts().join(QString());
  };
  for (const char* field : {"day", "amount"}) {
    const int col = grid.FindColumnByFieldName(field);
    // The focus goes to the other column first, so that the width is found without it. The CString
    // makes this a comparison of texts; two plain char pointers would be compared by address.
    grid.SetFocusCell(CCellID(row, grid.FindColumnByFieldName(field == CString("day") ? "amount" : "day")));
    // The narrowest width at which the cell shows its value without the focus.
    int width = 20;
    // Widening by a single pixel leaves no spare room once the value fits, which is where the
    // focus frame would matter. The limit of 400 ends the loop for a value that never fits, and
    // the ASSERT_NE below then reports it.
    for (grid.SetColumnWidth(col, width); shown(col) == "###" && width < 400;
         grid.SetColumnWidth(col, ++width)) {
    }
    const QString whole = shown(col);
    ASSERT_NE(whole, "###") << field;
    // The width stays as it was found, so the focus is the one thing that differs between the two
    // drawings.
    grid.SetFocusCell(CCellID(row, col));
    EXPECT_EQ(shown(col).toStdString(), whole.toStdString()) << field << " at " << width;
  }
  SaveScreenshot(Render(), "table_grid_focused_date.png");
}

TEST_F(TableGridTest, AConditionSumOfManyAmountsShowsItsDecimalValue) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("amount", kFieldDouble, FALSE);
  for (int row = 0; row < 1000; ++row) {
    table->AppendRow(-1);
    // 500132.2 has no exact binary form, so adding it a thousand times lets small errors pile up.
    // The exact product is 500132200, the text expected below.
    table->SetCellDouble("amount", row, 500132.2, 0);
  }
  table->AddField("total", kFieldDouble, FALSE);
  // The condition holds for each row, so the sum takes in all thousand amounts.
  table->FindField("total")->SetFormula("DSUMIF(\"amount\", \"[amount]>0\")");
  COTableDefCtrl& grid = Show(std::move(table));
  // A running sum shows 500132199.999992.
  EXPECT_EQ(grid.GetItemText(grid.FindRowOfRecord(0), grid.FindColumnByFieldName("total")), "500132200");
}

TEST_F(TableGridTest, AConditionFilterThatCannotTestTheRowsSaysSoAndHidesNothing) {
  COTableDefCtrl& grid = Show(TextTable({"a"}, {{"x"}, {"y"}, {"x"}}));
  const CString formulaError = LoadResString(IDS_FORMULA_ERROR);
  struct Case {
    const char* condition;
    CString message;  // empty: the condition filters
    int rowsShown;
  };
  // In the last case the part after Or could be tested alone and would match one row. The
  // condition is refused as a whole all the same, and the message names the missing column.
  const Case cases[] = {
      {"[a]==\"x\"", "", 2},
      {"[b]==\"x\"", formulaError + "\n[b]", 3},  // no column b: the rows stay
      {"([a]==\"x\"", LoadResString(IDS_FORMULA_NO_PAREN), 3},
      {"Left([gone],1)==\"x\" Or [a]==\"y\"", formulaError + "\n[gone]", 3},
  };
  for (const Case& c : cases) {
    // Starts each case from all three rows, so a count of 3 means that the condition hid nothing.
    grid.CancelFilter();
    m_sink.Clear();
    m_sink.QueueAnswer(IDOK);
    m_tableDialogs.m_formula = CString(c.condition);
    grid.SendCommand(ID_FILTER_CONDITION);
    // The whole list is compared, so a condition that filters must raise no message and a refused
    // one exactly one.
    const std::vector<CString> expected =
        c.message.IsEmpty() ? std::vector<CString>{} : std::vector<CString>{c.message};
    EXPECT_EQ(m_sink.Messages(), expected) << c.condition;
    EXPECT_EQ(grid.GetRowCount() - grid.GetFixedRowCount(), c.rowsShown) << c.condition;
  }
}

// ---- A database-backed table above the on-demand threshold ----------------------------------

class TableGridDb : public TableGridTest {
 protected:
  // The base fixture is set up first. When no database can be made, the skip also keeps the test
  // body from running, so the tests use m_db without checking it.
  void SetUp() override {
    TableGridTest::SetUp();
    std::string skip;
    m_db = TestDatabase::Make(TestDatabase::sqlite, &skip);
    if (!m_db) GTEST_SKIP() << skip;
  }
  std::unique_ptr<TestDatabase> m_db;
};

TEST_F(TableGridDb, OnDemandTableScrollsToItsEndAndARefusedValueChangesNoRecord) {
  constexpr int kRows = 1200;
  {
    CODatabase doc;
    doc.m_connectionString = m_db->Text();
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("n", kFieldInteger, FALSE);
    table->AddField("t", kFieldText, FALSE);
    // The connection string has to be set before this call: the table must exist in the database
    // when the INSERT below names it.
    doc.AddTable(std::move(table));
    // i runs from 0 to 1199, so record r holds the number r and the text "r" followed by r. The
    // 1199 in the SQL is kRows - 1 written by hand, and the two must change together.
    doc.m_connection.Execute(
        "WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 1199) "
        "INSERT INTO \"T\" (\"n\", \"t\") SELECT i, 'r' || i FROM s");
  }
  MakeGrid(0, 0, 0, 0);
  m_database = ReopenDocument(m_db->Text());
  m_table = m_database->FindTable("T");
  ASSERT_NE(m_table, nullptr);
  COTableDefCtrl& grid = ShowBound();
  ASSERT_TRUE(grid.IsOnDemand());
  // One row more than the records, for the header.
  ASSERT_EQ(grid.GetRowCount(), kRows + 1);
  const int last = grid.GetRowCount() - 1;
  grid.EnsureVisible(last, 1);
  // repaint draws at once instead of waiting for the event loop, so the count of cell objects
  // below is taken after the last rows were painted.
  grid.viewport()->repaint();
  EXPECT_TRUE(grid.IsCellVisible(last, 1));
  EXPECT_EQ(At(last, 2), "r1199");
  EXPECT_LE(grid.GetComposedCellObjectCount(), 3) << "no cell object per data cell";

  const int row = grid.FindRowOfRecord(1190);
  TypeInto(row, 1, "12x");  // not a number: refused with a message
  EXPECT_FALSE(m_sink.Messages().empty());
  // Goes to the same record as the refused number, to show that the refusal neither blocks later
  // edits nor moves them to a neighbour.
  TypeInto(row, 2, "typed");
  // A second document reads the values from the database, so what the first one holds in memory
  // cannot hide a value that was not written.
  std::unique_ptr<CODatabase> again = ReopenDocument(m_db->Text());
  COTableDef* reopened = again->FindTable("T");
  CString n, t;
  reopened->GetCellText("n", 1190, &n, 0);
  reopened->GetCellText("t", 1190, &t, 0);
  EXPECT_EQ(n, "1190");
  EXPECT_EQ(t, "typed");
  reopened->GetCellText("t", 1191, &t, 0);
  EXPECT_EQ(t, "r1191") << "the neighbouring record is untouched";
  // m_db belongs to the derived fixture and is destroyed before the members of the base. The grid
  // lets go of the table here, while the database still exists.
  grid.SetTableDef(nullptr);
}

TEST_F(TableGridDb, FiltersOfADatabaseBackedTableStayShown) {
  {
    CODatabase doc;
    doc.m_connectionString = m_db->Text();
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("n", kFieldInteger, FALSE);
    doc.AddTable(std::move(table));
    // The values are the record numbers plus one: record 2 holds 3 and record 0 holds 1.
    doc.m_connection.Execute("INSERT INTO \"T\" (\"n\") VALUES (1), (2), (3), (4)");
  }
  MakeGrid(0, 0, 0, 0);
  m_database = ReopenDocument(m_db->Text());
  m_table = m_database->FindTable("T");
  ASSERT_NE(m_table, nullptr);
  COTableDefCtrl& grid = ShowBound();
  ASSERT_EQ(grid.GetRowCount(), 5);
  struct Case {
    const char* what;
    std::function<void()> filter;
  } cases[] = {
      {"condition", [&] {
         m_tableDialogs.m_formula = CString("[n]>2");
         grid.SendCommand(ID_FILTER_CONDITION);
       }},
      {"value", [&] {
         // The filter takes its limit from the focused cell. Record 2 holds 3, so "not less" keeps
         // 3 and 4, the same two rows that the condition [n]>2 keeps.
         grid.SetFocusCell(CCellID(grid.FindRowOfRecord(2), 1));
         grid.SendCommand(ID_FILTER_NOT_LESS);
       }},
  };
  for (const Case& c : cases) {
    grid.CancelFilter();
    ASSERT_EQ(grid.GetRowCount(), 5) << c.what;
    c.filter();
    EXPECT_EQ(grid.GetRowCount(), 3) << c.what << ": the rows of 3 and 4 are shown, no reload brings the rest back";
    // A record hidden by the filter has no row, which is reported as -1. Row 0 is the header and
    // could not serve for that.
    EXPECT_EQ(grid.FindRowOfRecord(0), -1) << c.what;
  }
  grid.SetTableDef(nullptr);
}
