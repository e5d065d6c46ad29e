// The fill engine over a fake grid: row 0 is the header, cell (r, c) shows field c - 1
// of record r - 1 (its display text), and a write as an edit stores the text (a date as
// its serial) unless the cell refuses it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/core/fill_series.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"

using rows_test::MakeTable;
using rows_test::U;

namespace {

// Besides the texts, the fake keeps what a test needs to see how a fill went: m_log has the begin,
// end and command calls in order, m_refused the cells that drop a write, and m_dates the cells
// written as dates rather than as text.
class FakeGrid : public IFillGrid {
 public:
  explicit FakeGrid(COTableDef* table) : m_table(table) {}
  void Select(int r1, int c1, int r2, int c2) {
    m_range[0] = r1, m_range[1] = c1, m_range[2] = r2, m_range[3] = c2;
  }

  bool GetSelectedRange(int& minRow, int& minCol, int& maxRow, int& maxCol) override {
    minRow = m_range[0], minCol = m_range[1], maxRow = m_range[2], maxCol = m_range[3];
    // The range starts at -1, so there is no selection until Select is called.
    return minRow >= 0;
  }
  CString GetItemText(int row, int col) override {
    COField* field = GetCellField(row, col);
    return field ? field->FormatCellText(row - 1, 0) : CString();
  }
  void SetCellTextAsEdited(int row, int col, const CString& text) override {
    // A refused write returns without a sign to the caller, so the engine can't tell it from a
    // stored one by the call alone.
    if (m_refused.count({row, col})) return;
    COField* field = GetCellField(row, col);
    if (!field) return;
    double date = 0;
    if (field->GetType() != kFieldDateTime) {
      field->SetCellText(row - 1, text);
    } else if (ParseDateTimeText(text, &date)) {  // an edit stores a typed date as its day
      // The cast to long cuts off the time of day, so 36678.75 is stored as 36678. A text that
      // doesn't parse as a date leaves the cell as it was.
      m_table->SetCellDouble(field->GetName(), row - 1, static_cast<double>(static_cast<long>(date)), 0);
    }
  }
  COField* GetCellField(int row, int col) override { return row > 0 ? m_table->GetField(col - 1) : nullptr; }
  int GetRecordIndex(int row, int) override { return row - 1; }
  void SetCellDateAsEdited(int row, int col, double date) override {
    COField* field = GetCellField(row, col);
    if (m_refused.count({row, col}) || !field) return;
    m_table->SetCellDouble(field->GetName(), row - 1, date, 0);
    // Noted only after a write that took place, so the size of m_dates counts stored dates and not
    // attempts.
    m_dates.push_back({row, col});
  }
  void BeginFill() override { m_log += "begin;"; }
  void EndFill() override { m_log += "end;"; }
  void SendCommand(unsigned id) override { m_log += std::to_string(id) + ";"; }

  COTableDef* m_table;
  int m_range[4] = {-1, -1, -1, -1};
  std::set<std::pair<int, int>> m_refused;
  std::vector<std::pair<int, int>> m_dates;
  std::string m_log;
};

// A one-column text table of `rows` records whose first cells hold `cells`.
std::unique_ptr<COTableDef> Column(std::vector<const char*> cells, int rows, FieldType type = kFieldText) {
  // Four fields of one type give a fill along a row somewhere to write, while `cells` goes into
  // the first field only.
  auto table = MakeTable("t", {{"a", type}, {"b", type}, {"c", type}, {"d", type}}, {});
  for (int r = 0; r < rows; ++r) table->AppendRow(-1);
  for (std::size_t i = 0; i < cells.size(); ++i) table->GetField(0)->SetCellText(static_cast<int>(i), U(cells[i]));
  return table;
}

// Reads the stored texts directly, not through FormatCellText, so a test sees exactly what a fill
// wrote.
std::vector<std::string> Texts(COTableDef* table, int field = 0) {
  std::vector<std::string> out;
  for (const CString& text : table->GetField(field)->m_cellTexts) out.push_back(text.str());
  return out;
}

// The expected texts take the same conversion as the input in Column, so that both sides compare
// in one encoding.
std::vector<std::string> Utf8(std::vector<const char*> texts) {
  std::vector<std::string> out;
  for (const char* t : texts) out.push_back(U(t).str());
  return out;
}

}  // namespace

// One given text continues by 1, two numbers by their difference: 5 and 8 give 11 and 14. A second
// text that is no number stays but still takes a place in the series, so 10 and "x" go on with 12.
// Cycles wrap, as quarter 4 to quarter 1, and a word outside the known lists, such as "january",
// is repeated. Given cells keep their spelling while new ones use the plain form: "1,000" is
// followed by 1001, and 2004-05-06 by 2004-5-7.
TEST(FillSeries, AutoFillDownAColumn) {
  const struct Case {
    std::vector<const char*> first;
    std::vector<const char*> expected;
  } cases[] = {
      {{"Mon"}, {"Mon", "Tues", "Wed", "Thur"}},
      {{"Sat"}, {"Sat", "Sun", "Mon", "Tues"}},
      {{"A"}, {"A", "B", "C", "D"}},
      {{"a"}, {"a", "b", "c", "d"}},
      {{"january"}, {"january", "january", "january", "january"}},
      {{" 第3季度 "}, {" 第3季度 ", "第4季度", "第1季度", "第2季度"}},
      {{"十"}, {"十", "一", "二", "三"}},
      {{"1"}, {"1", "2", "3", "4"}},
      {{"5", "8"}, {"5", "8", "11", "14"}},
      {{"1,000"}, {"1,000", "1001", "1002", "1003"}},
      {{"2.5", "3"}, {"2.5", "3", "3.5", "4"}},
      {{"10", "x"}, {"10", "x", "12", "13"}},
      {{"2000-2-28"}, {"2000-2-28", "2000-2-29", "2000-3-1", "2000-3-2"}},
      {{"1999-2-28"}, {"1999-2-28", "1999-3-1", "1999-3-2", "1999-3-3"}},
      {{"2000/12/31"}, {"2000/12/31", "2001/1/1", "2001/1/2", "2001/1/3"}},
      {{"2004-05-06"}, {"2004-05-06", "2004-5-7", "2004-5-8", "2004-5-9"}},
      {{"2000-4-31"}, {"2000-4-31", "2000-5-1", "2000-5-2", "2000-5-3"}},
      {{"2000年6月30日 上午"}, {"2000年6月30日 上午", "2000年7月1日 上午", "2000年7月2日 上午", "2000年7月3日 上午"}},
      {{"1000.5"}, {"1000.5", "1001.5", "1002.5", "1003.5"}},
      {{"   "}, {"   ", "", "", ""}},
  };
  for (const Case& c : cases) {
    auto table = Column(c.first, 4);
    table->GetField(0)->SetCellText(1, c.first.size() > 1 ? U(c.first[1]) : CString("old"));
    // With one given text the second cell has to be empty, because the engine takes that cell into
    // account too, as the "x" case shows.
    if (c.first.size() == 1) table->GetField(0)->SetCellText(1, "");
    FakeGrid grid(table.get());
    grid.Select(1, 1, 4, 1);
    CFillSeries().AutoFill(grid);
    EXPECT_EQ(Texts(table.get()), Utf8(c.expected)) << c.first[0];
    // One begin and one end come before both commands, and the commands arrive in this order.
    EXPECT_EQ(grid.m_log, "begin;end;105;32771;") << c.first[0];
  }
}

TEST(FillSeries, AutoFillAlongARowAndNothingForBlocksOrSingleCells) {
  auto table = Column({"Mon"}, 1);
  FakeGrid grid(table.get());
  grid.Select(1, 1, 1, 4);
  CFillSeries().AutoFill(grid);
  // Mon is in the first column, so the fourth holds Thur, three steps on.
  EXPECT_EQ(table->GetField(3)->GetCellText(0, 0).str(), "Thur");

  auto block = Column({"1", "2"}, 2);
  FakeGrid blockGrid(block.get());
  blockGrid.Select(1, 1, 2, 2);
  CFillSeries().AutoFill(blockGrid);
  blockGrid.Select(1, 1, 1, 1);
  CFillSeries().AutoFill(blockGrid);
  // The log is not emptied between the two calls, so this one check covers the block and the
  // single cell: neither got as far as BeginFill.
  EXPECT_EQ(blockGrid.m_log, "");
  EXPECT_EQ(Texts(block.get(), 1), (std::vector<std::string>{"", ""}));
}

TEST(FillSeries, ARefusedCellKeepsItsTextAndTheSeriesStillAdvances) {
  auto table = Column({"A"}, 4);
  FakeGrid grid(table.get());
  grid.m_refused.insert({2, 1});
  grid.Select(1, 1, 4, 1);
  CFillSeries().AutoFill(grid);
  // The C in row 3 shows that the series doesn't continue from the text of the cell above, which
  // stayed empty.
  EXPECT_EQ(Texts(table.get()), (std::vector<std::string>{"A", "", "C", "D"}));
}

TEST(FillSeries, GeometricFill) {
  auto table = Column({"2", "6"}, 5);
  FakeGrid grid(table.get());
  grid.Select(1, 1, 5, 1);
  CFillSeries().GeometricFill(grid);
  // The ratio is 6 / 2 = 3, which gives 18, 54 and 162.
  EXPECT_EQ(Texts(table.get()), (std::vector<std::string>{"2", "6", "18", "54", "162"}));

  // A single number has no ratio, and a first value of 0 would mean dividing by zero; in both
  // cases the fill must stop before BeginFill, so the log stays empty.
  for (auto cells : {std::vector<const char*>{"2"}, std::vector<const char*>{"0", "5"}}) {
    auto none = Column(cells, 3);
    FakeGrid noneGrid(none.get());
    noneGrid.Select(1, 1, 3, 1);
    CFillSeries().GeometricFill(noneGrid);
    EXPECT_EQ(noneGrid.m_log, "");
  }
}

TEST(FillSeries, CodeFill) {
  auto column = Column({}, 3);
  FakeGrid grid(column.get());
  grid.Select(1, 1, 3, 1);
  EXPECT_TRUE(CFillSeries().CodeFill(grid, "A%4.0f", 1, 1));
  // Down a column the width of 4 is padded with zeros, whereas the same pattern along a row,
  // below, keeps the blanks and gives "A   3".
  EXPECT_EQ(Texts(column.get()), (std::vector<std::string>{"A0001", "A0002", "A0003"}));

  auto row = Column({}, 1);
  FakeGrid rowGrid(row.get());
  rowGrid.Select(1, 1, 1, 3);
  EXPECT_TRUE(CFillSeries().CodeFill(rowGrid, "A%4.0f", 1, 1));
  EXPECT_EQ(row->GetField(2)->GetCellText(0, 0).str(), "A   3");
  // A pattern without a number conversion is written as it stands into the cells.
  EXPECT_TRUE(CFillSeries().CodeFill(rowGrid, "NO", 1, 1));
  EXPECT_EQ(row->GetField(0)->GetCellText(0, 0).str(), "NO");
}

// The formatter has one double to offer, so the first floating conversion takes it and a second
// one stays as text. Conversions for other types, such as %s, %n and %d, would not match a double
// and come out as written, as does a width of 999. %% still becomes a single percent sign.
TEST(FillSeries, CodePatternsFormatOneFloatingNumberOnly) {
  const struct {
    const char* pattern;
    double value;
    const char* expected;
  } cases[] = {
      {"A%4.0f", 7, "A   7"},
      {"%.2f%%", 1.5, "1.50%"},
      {"%s%n%d-%.1f", 2, "%s%n%d-2.0"},
      {"%f-%f", 1, "1.000000-%f"},
      {"%999f", 1, "%999f"},
      {"%.3e", 1234, "1.234e+03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCodePattern(c.pattern, c.value).str(), c.expected) << c.pattern;
}

TEST(FillSeries, NumberFillsRefuseDateFieldsWhichFillByDateOrRepeat) {
  auto table = Column({}, 3, kFieldDateTime);
  table->SetCellDouble("a", 0, DaysFromCivil(2000, 6, 1), 0);
  FakeGrid grid(table.get());
  grid.Select(1, 1, 3, 1);
  // Both number fills report false on the date field, and the date count checked further down
  // would also show any date they had stored.
  EXPECT_FALSE(CFillSeries().ArithmeticFill(grid));
  EXPECT_FALSE(CFillSeries().CodeFill(grid, "%f", 1, 1));
  // The displayed text of a date is y-m-d: the date fill stores the dates themselves.
  CFillSeries().AutoFill(grid);
  // Record 2 is two days after June 1, hence June 3.
  EXPECT_EQ(table->GetField(0)->GetCellNumber(2, 0), DaysFromCivil(2000, 6, 3));
  // Rows 2 and 3 were written as dates and the first cell was not written again; a fill that went
  // through the text edit would leave m_dates empty.
  EXPECT_EQ(grid.m_dates.size(), 2u);

  // Repeating a date copies the first cell's date into the date cells.
  auto repeat = Column({}, 3, kFieldDateTime);
  repeat->SetCellDouble("a", 0, DaysFromCivil(2001, 1, 2), 0);
  FakeGrid repeatGrid(repeat.get());
  repeatGrid.Select(1, 1, 3, 1);
  // The fill is given the displayed text, but the check below compares the stored number, so the
  // date itself must have been copied.
  EXPECT_TRUE(CFillSeries().RepeatFill(repeatGrid, repeat->GetField(0)->FormatCellText(0, 0)));
  EXPECT_EQ(repeat->GetField(0)->GetCellNumber(2, 0), DaysFromCivil(2001, 1, 2));
}
