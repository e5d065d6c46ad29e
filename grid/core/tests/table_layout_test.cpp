// Header rows, row layout, group rows, cached statistics, cell composition and
// recalculation of a table grid, on small tables.
#include "grid/core/table_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/cell_content.h"
#include "grid/core/group_rows.h"
#include "grid/core/header_names.h"
#include "grid/core/recalculation.h"
#include "grid/core/table_statistics.h"
#include "model/database.h"
#include "model/display_format.h"
#include "model/number_text.h"
#include "model/tests/rows/rows_fixture.h"
#include "model/user.h"
#include "platform/base/date_time.h"

using rows_test::MakeTable;
using rows_test::U;

namespace {

// Turns the split parts into plain strings, so that a failed comparison prints readable text and
// can be set beside the literals of the cases.
std::vector<std::string> Parts(const CString& name, int rows) {
  std::vector<std::string> out;
  for (const CString& part : SplitHeaderName(name, rows)) out.push_back(part.str());
  return out;
}

// Every grid row's record index after the header rows.
std::vector<int> Body(const CTableLayout& layout) { return layout.BodyRecords(); }

// Row and column are grid coordinates: the header rows come first and column 0 is the row heading,
// so the first visible field is column 1.
std::string Text(COTableDef* table, const CTableLayout& layout, const CTableStatistics& stats, int row, int col) {
  return ComposeCellContent(table, layout, stats, row, col).text.str();
}

// The key is negative, so in the layout's list of records it cannot be taken for a record index.
// Each name in `fields` gets SetStatistic with no kind given, which the tests below see as a sum.
// The table takes ownership of the row.
void AddSummary(COTableDef* table, int key, const char* caption, std::initializer_list<const char*> fields) {
  auto row = std::make_unique<CCollectRow>();
  row->m_rowKey = key;
  row->m_caption = U(caption);
  for (const char* f : fields) row->SetStatistic(f);
  table->AddSummaryRow(std::move(row));
}

}  // namespace

// The number of parts returned is the `rows` asked for, not what the name holds: "C" is padded
// with an empty part, and "A-B-C" split for two rows loses its "C".
TEST(HeaderNames, SplitsAtDashesAndBarsBetweenCharacters) {
  struct Case {
    CString name;
    int rows;
    std::vector<std::string> parts;
  } cases[] = {
      {"A-B", 2, {"A", "B"}},
      {"C", 2, {"C", ""}},
      {"A-B-C", 2, {"A", "B"}},
      {"X|Y", 2, {"X", "Y"}},
      // 0x81 0x7C is one double-byte character whose trail byte is "|".
      {CString("\x81\x7C-B"), 2, {"\x81\x7C", "B"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(c.name, c.rows), c.parts) << c.name.str();
}

// One name decides for the whole table: the two dashes of "D-E-F" ask for three rows, though "C"
// needs one.
TEST(HeaderNames, RowCountFollowsTheMostDashes) {
  auto table = MakeTable("t", {{"A-B", kFieldText}, {"C", kFieldText}, {"D-E-F", kFieldText}}, {});
  EXPECT_EQ(GetHeaderRowCount(table.get()), 3);
  table->GetField(2)->m_hidden = 1;  // hidden fields count too
  EXPECT_EQ(GetHeaderRowCount(table.get()), 3);
  // The second name ends in the byte of "|" as the trail byte of a double-byte character. Counting
  // raw bytes would give two rows here.
  auto plain = MakeTable("p", {{"A", kFieldText}, {CString("\x81\x7C"), kFieldText}}, {});
  EXPECT_EQ(GetHeaderRowCount(plain.get()), 1);
  // A missing table answers -1, which callers can tell from the smallest real count seen here, 1.
  EXPECT_EQ(GetHeaderRowCount(nullptr), -1);
}

TEST(TableLayout, FilteredRecordsAndHiddenFieldsAreLeftOutAndMappedBothWays) {
  auto table = MakeTable("t", {{"a", kFieldText}, {"b", kFieldText}, {"c", kFieldDouble}},
                         {{"x", "1", "1"}, {"y", "2", "2"}, {"z", "3", "3"}, {"w", "4", "4"}});
  // Filters out record 1 alone, which leaves records 0, 2 and 3 for the body.
  table->SetRowsFiltered(1, 1, 1);
  table->GetField(1)->m_hidden = 1;
  AddSummary(table.get(), -2, "sum", {"c"});
  CTableLayout layout;
  layout.Build(table.get(), false);
  EXPECT_EQ(layout.HeaderRows(), 1);
  // The heading column plus the visible fields a and c. With b hidden, c moves up to column 2 but
  // keeps field index 2.
  EXPECT_EQ(layout.ColumnCount(), 3);
  EXPECT_EQ(layout.FieldOfColumn(2), 2);
  EXPECT_EQ(layout.ColumnOfField(1), -1);
  EXPECT_EQ(layout.FilteredOutCount(), 1);
  EXPECT_EQ(layout.HiddenFieldCount(), 1);
  // The summary row stands after the records under its own key, -2, so a negative entry here is no
  // record index.
  EXPECT_EQ(Body(layout), (std::vector<int>{0, 2, 3, -2}));
  // Row 0 is the header, record 0 is row 1, and record 2 follows at row 2 because filtered record
  // 1 takes no row.
  EXPECT_EQ(layout.RowOfRecord(2), 2);
  EXPECT_EQ(layout.RowOfRecord(1), -1);
  EXPECT_EQ(layout.RecordOfRow(0), -1);
  // One header row and three shown records put the first summary row at 4. A row before it has
  // summary index -1.
  EXPECT_EQ(layout.FirstSummaryRow(), 4);
  EXPECT_EQ(layout.SummaryIndexOfRow(4), 0);
  EXPECT_EQ(layout.SummaryIndexOfRow(3), -1);

  // Without a visible field there are no body rows, whatever the records.
  for (int f = 0; f < 3; ++f) table->GetField(f)->m_hidden = 1;
  // The header row and the heading column remain; the summary row added above goes too, as the row
  // count of 1 shows.
  CTableLayout bare;
  bare.Build(table.get(), false);
  EXPECT_EQ(bare.RowCount(), 1);
  EXPECT_EQ(bare.ColumnCount(), 1);

  // The query dialog appends rows one by one after the columns.
  for (int f = 0; f < 3; ++f) table->GetField(f)->m_hidden = f == 1;
  // BuildColumns lays out no records itself, so the first appended record lands in row 1, right
  // under the header, and the order of the calls is the order of the rows.
  CTableLayout columns;
  columns.BuildColumns(table.get());
  columns.AppendRecordRow(3);
  columns.AppendRecordRow(0);
  EXPECT_EQ(columns.RowOfRecord(0), 2);
  EXPECT_EQ(columns.RowOfRecord(3), 1);
  // A new order of the rows (the grid sorted them) moves the reverse map along.
  columns.SetBodyRecords({0, 3});
  EXPECT_EQ(columns.RowOfRecord(0), 1);
  EXPECT_EQ(columns.RowOfRecord(3), 2);
}

// Five records grouped by a text field and, inside it, by the month of a date field. The amounts
// are powers of two, so a sum tells exactly which records went into it: 7 is 1+2+4, the whole of
// A, and 24 is 8+16, the whole of B.
class GroupRows : public ::testing::Test {
 protected:
  void SetUp() override {
    table = MakeTable("t", {{U("部门"), kFieldText}, {U("日期"), kFieldDateTime}, {U("金额"), kFieldDouble},
                            {U("名称"), kFieldText}},
                      {});
    const struct {
      const char* dept;
      int month, day;
      const char* amount;
    } rows[] = {{"A", 1, 5, "1"}, {"A", 1, 9, "2"}, {"A", 2, 1, "4"}, {"B", 2, 3, "8"}, {"B", 3, 1, "16"}};
    int r = 0;
    for (const auto& row : rows) {
      table->AppendRow(-1);
      table->SetCellText(U("部门"), r, row.dept, 0);
      // Dates are stored as day serials, which is why the first-value statistic further down is
      // compared with a formatted number and not with a date.
      table->SetCellDouble(U("日期"), r, DaysFromCivil(2024, row.month, row.day), 0);
      table->SetCellDouble(U("金额"), r, std::atof(row.amount), 0);
      table->SetCellText(U("名称"), r, "n", 0);
      ++r;
    }
    // The outer group comes first, and a field's position in this list is its level. The date
    // units run parallel to it: -1 for the text field, 2 for grouping the dates by month.
    table->m_groupFields = {U("部门"), U("日期")};
    table->m_dateUnits = {-1, 2};
    // Statistic fields and kinds are matched by position: the amount is summed, the date gives its
    // first value.
    table->m_statFields = {U("金额"), U("日期")};
    table->m_statKinds = {"SUM", "FIRSTVALUE"};
    table->m_subtotalLabel = U("小计");
    table->m_displayMode = 2;
  }
  std::unique_ptr<COTableDef> table;
};

TEST_F(GroupRows, InnerLevelsEndFirstAndDateLevelsCountAcrossGroups) {
  CTableLayout layout;
  // The second argument asks for group rows; the tests without groups pass false. Group rows get
  // keys from -100 downwards in the order in which they close.
  layout.Build(table.get(), true);
  // A/Jan ends at 1, A/Feb and A at 2, B/Feb at 3, B/Mar and B at 4.
  EXPECT_EQ(Body(layout), (std::vector<int>{0, 1, -100, 2, -101, -102, 3, -103, 4, -104, -105}));
  ASSERT_EQ(table->m_groupStatRows.size(), 6u);
  const CGroupStatRowInfo* aDept = table->FindGroupStatRow(-102);
  EXPECT_EQ(aDept->m_level, 0);
  EXPECT_EQ(aDept->m_firstRow, 0);
  EXPECT_EQ(aDept->m_lastRow, 2);
  // One header row and the five body entries before it (0, 1, -100, 2, -101) put key -102 at row
  // 6.
  EXPECT_EQ(layout.RowOfGroupKey(-102), 6);
  EXPECT_EQ(GroupRowLabel(table.get(), *table->FindGroupStatRow(-100)).str(), U("小计第1月").str());
  // The number in the label is a running count of month groups through the table, not the calendar
  // month. Key -103 is B's February, which comes third after A's January and A's February.
  EXPECT_EQ(GroupRowLabel(table.get(), *table->FindGroupStatRow(-103)).str(), U("小计第3月").str());
  EXPECT_EQ(GroupRowLabel(table.get(), *table->FindGroupStatRow(-105)).str(), U("小计B").str());
}

TEST_F(GroupRows, StatisticsCoverTheGroupAndItsOwnFirstRecord) {
  // Record 1 holds the amount 2. Were it left out of its group, the total of A below would be 5
  // instead of 7.
  table->SetRowsFiltered(1, 1, 1);  // hidden records still count in their group
  CTableLayout layout;
  layout.Build(table.get(), true);
  CTableStatistics stats;
  stats.Recalculate(table.get());
  CString text;
  // GroupText takes a field index, while Text further down takes a grid column, one higher here:
  // the amount is field 2 in this call and column 3 there.
  ASSERT_TRUE(stats.GroupText(-102, 2, text));
  EXPECT_EQ(text.str(), "7");
  ASSERT_TRUE(stats.GroupText(-105, 2, text));
  EXPECT_EQ(text.str(), "24");
  // The first value of group B is B's first record, not the table's.
  ASSERT_TRUE(stats.GroupText(-105, 1, text));
  EXPECT_EQ(text.str(), FormatNumber(DaysFromCivil(2024, 2, 3), -1).str());
  EXPECT_FALSE(stats.GroupText(-105, 3, text));  // no statistic field

  // The date field is both a group field and a statistic field: the statistic shows.
  const int bRow = layout.RowOfGroupKey(-105);
  EXPECT_EQ(Text(table.get(), layout, stats, bRow, 1), U("小计B").str());
  EXPECT_EQ(Text(table.get(), layout, stats, bRow, 3), "24");
  EXPECT_EQ(Text(table.get(), layout, stats, bRow, 4), "");
  const int febRow = layout.RowOfGroupKey(-101);
  // An inner group's row still shows the value of the outer group it belongs to in that group's
  // column; its own label goes in the column of its own level.
  EXPECT_EQ(Text(table.get(), layout, stats, febRow, 1), "A");
  const TableCellContent dept = ComposeCellContent(table.get(), layout, stats, bRow, 1);
  EXPECT_TRUE(dept.readOnly);
  EXPECT_TRUE(dept.groupColour);
  // A month row is coloured from its own column rightwards only.
  EXPECT_FALSE(ComposeCellContent(table.get(), layout, stats, febRow, 1).groupColour);
  EXPECT_TRUE(ComposeCellContent(table.get(), layout, stats, febRow, 2).groupColour);
}

TEST_F(GroupRows, NothingWithoutRecordsOrWhenSettingsLoseTheirFields) {
  // The group settings are complete here, so it is the lack of records alone that gives no group
  // rows.
  auto empty = MakeTable("e", {{"g", kFieldText}, {"v", kFieldDouble}}, {});
  empty->m_groupFields = {"g"};
  empty->m_statFields = {"v"};
  empty->m_statKinds = {"SUM"};
  EXPECT_TRUE(BuildGroupStatRows(empty.get()).empty());

  // Building also tidies the table's settings: a name that matches no field is removed from
  // m_groupFields, so the call changes the table it is given.
  table->m_groupFields = {"gone"};
  EXPECT_TRUE(BuildGroupStatRows(table.get()).empty());
  EXPECT_TRUE(table->m_groupFields.empty());
  EXPECT_TRUE(table->m_groupStatRows.empty());
}

TEST(TableCells, HeaderDataAndSummaryCells) {
  auto table = MakeTable("t", {{"A-B", kFieldDouble}, {"A-C", kFieldDouble}, {"F", kFieldDouble}},
                         {{"1", "10", ""}, {"2", "20", ""}});
  // F becomes 1+10=11 and 2+20=22, hence the total of 33 in the summary row.
  table->GetField(2)->SetFormula("[A-B]+[A-C]");
  AddSummary(table.get(), -2, "total", {"A-B", "F"});
  CTableLayout layout;
  layout.Build(table.get(), false);
  CTableStatistics stats;
  ASSERT_TRUE(RecalculateTable(table.get(), layout, stats, true));
  ASSERT_EQ(layout.HeaderRows(), 2);
  EXPECT_EQ(Text(table.get(), layout, stats, 0, 1), "A");
  EXPECT_EQ(Text(table.get(), layout, stats, 1, 2), "C");
  // F has no second part, so its lower header cell is empty.
  EXPECT_EQ(Text(table.get(), layout, stats, 1, 3), "");
  EXPECT_EQ(ComposeCellContent(table.get(), layout, stats, 0, 0).kind, TableCellKind::corner);
  // With two header rows, grid row 3 is record 1.
  EXPECT_EQ(Text(table.get(), layout, stats, 3, 3), "22");
  const int sum = layout.FirstSummaryRow();
  EXPECT_EQ(Text(table.get(), layout, stats, sum, 1), "total");  // the caption wins column 1
  // A-C was not named when the summary row was added, so its cell stays empty although the column
  // holds numbers.
  EXPECT_EQ(Text(table.get(), layout, stats, sum, 2), "");
  EXPECT_EQ(Text(table.get(), layout, stats, sum, 3), "33");

  // The statistics are those of the last recalculation, not of every paint.
  table->SetCellDouble("A-C", 0, 100, 0);
  EXPECT_EQ(Text(table.get(), layout, stats, sum, 3), "33");
  ASSERT_TRUE(RecalculateTable(table.get(), layout, stats, true));
  // Record 0 now gives 1+100=101, and with the 22 of record 1 the total is 123.
  EXPECT_EQ(Text(table.get(), layout, stats, sum, 3), "123");

  // While calculation pauses, formula columns show nothing and nothing recalculates.
  table->m_pauseCalculation = 1;
  EXPECT_EQ(Text(table.get(), layout, stats, 2, 3), "");
  EXPECT_EQ(Text(table.get(), layout, stats, 2, 1), "1");
  const unsigned generation = stats.Generation();
  // The refusal must leave the statistics untouched; an unchanged generation shows that they were
  // not computed anew.
  EXPECT_FALSE(RecalculateTable(table.get(), layout, stats, true));
  EXPECT_EQ(stats.Generation(), generation);
}

TEST(TableCells, SummaryRowOfASingleColumnShowsItsValue) {
  auto table = MakeTable("t", {{"v", kFieldDouble}}, {{"3"}, {"4"}});
  AddSummary(table.get(), -2, "total", {"v"});
  CTableLayout layout;
  layout.Build(table.get(), false);
  CTableStatistics stats;
  stats.Recalculate(table.get());
  // With one column, caption and value compete for the same cell and the value wins, the reverse
  // of the wider table above.
  EXPECT_EQ(Text(table.get(), layout, stats, layout.FirstSummaryRow(), 1), "7");
  // The last row is 3 (header, two records, summary), so row 9 lies past the grid and is answered
  // with the kind none instead of failing.
  EXPECT_EQ(ComposeCellContent(table.get(), layout, stats, 9, 1).kind, TableCellKind::none);
}

// Recalculating brings every formula column of the shown records up to date as
// formatting each of their cells in row order does: number columns a run of records at
// a time, whatever the grid shows between the runs (filtered-out records, group rows, an
// order of its own), and nothing for a column the user may not see.
TEST(Recalculation, FormulaColumnsComeOutAsFormattingEachShownCell) {
  // Called twice per case to give two identical tables, one for RecalculateTable and one for the
  // cell-by-cell reference.
  auto make = [](CODatabase& database) {
    auto t = MakeTable("T",
                       {{"g", kFieldText},
                        {"x", kFieldDouble},
                        {"y", kFieldLong},
                        {"d", kFieldDouble},
                        {"n", kFieldLong},
                        {"b", kFieldLogical},
                        {"dt", kFieldDateTime},
                        {"f", kFieldFloat},
                        {"s", kFieldText},
                        {"h", kFieldDouble}},
                       {});
    // Seven and five texts share no common factor, so the pairs repeat after 35 rows and each x
    // meets each y, including empty texts, a word in a number field and zero divisors.
    const char* xs[] = {"2.5", "-4", "0", "", "abc", "7", "0.125"};
    const char* ys[] = {"3", "0", "-2", "", "11"};
    for (int row = 0; row < 1400; ++row) {
      t->AppendRow(-1);
      t->FindField("g")->SetCellText(row, row < 700 ? "a" : "b");
      t->FindField("x")->SetCellText(row, xs[row % 7]);
      t->FindField("y")->SetCellText(row, ys[row % 5]);
      // Every ninth record is filtered out, from record 4 on, which cuts the shown records into
      // runs of at most eight.
      if (row % 9 == 4) t->GetRowInfo(row)->m_filteredOut = 1;
    }
    // The formulas feed double, long, logical, date, float and text columns, so the conversion of
    // the result to the column's type is compared as well.
    t->FindField("d")->SetFormula("[x]*[y]");
    t->FindField("n")->SetFormula("[x]/[y]");  // a zero divisor fails the row
    t->FindField("b")->SetFormula("[x]-[y]");
    t->FindField("dt")->SetFormula("[x]+40000.25");
    t->FindField("f")->SetFormula("[x]*1.37");
    t->FindField("s")->SetFormula("[x]*2");
    t->FindField("h")->SetFormula("[x]+1");
    t->FindField("h")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
    t->SetDatabase(&database);
    return t;
  };
  for (const int order : {0, 1, 2}) {  // table order, groups, an order of the grid's own
    for (const bool hidden : {false, true}) {
      // The databases are declared before the tables that point to them, so they are destroyed
      // after them. Each table has its own, so that the two ways of calculating share no state.
      CODatabase fastDatabase, slowDatabase;
      for (CODatabase* database : {&fastDatabase, &slowDatabase}) {
        if (!hidden) continue;
        database->AddUser("u", "");
        database->m_currentUser = "u";
        // The right is keyed by table and field name joined with "@", so it touches column h
        // alone.
        database->FindUser("u")->SetColumnRight("T@h", "StarHide");
      }
      auto fast = make(fastDatabase), slow = make(slowDatabase);
      CTableLayout fastLayout, slowLayout;
      for (auto [table, layout] : {std::pair{fast.get(), &fastLayout}, std::pair{slow.get(), &slowLayout}}) {
        if (order == 1) {
          table->m_groupFields = {"g"};
          table->m_statFields = {"x"};
          table->m_statKinds = {"SUM"};
        }
        layout->Build(table, order == 1);
        if (order == 2) {
          std::vector<int> records = layout->BodyRecords();
          // Of 1400 records 156 are filtered out, leaving 1244, so positions 300 and 900 exist.
          // The reversed stretch has record numbers running downwards, and the swap puts a distant
          // record in the middle of an ascending run.
          std::reverse(records.begin() + 100, records.begin() + 300);
          std::swap(records[5], records[900]);
          layout->SetBodyRecords(records);
        }
      }
      CTableStatistics statistics;
      ASSERT_TRUE(RecalculateTable(fast.get(), fastLayout, statistics, true));
      {
        CFormulaOperation operation;
        for (int col = 1; col < slowLayout.ColumnCount(); ++col) {
          COField* field = slow->GetField(slowLayout.FieldOfColumn(col));
          if (field->GetFormula().IsEmpty()) continue;
          for (int row = slowLayout.HeaderRows(); row < slowLayout.FirstSummaryRow(); ++row) {
            // Group rows stand between the records under negative keys, which must not be used as
            // record indexes.
            if (slowLayout.RecordOfRow(row) >= 0) field->FormatCellText(slowLayout.RecordOfRow(row), TRUE);
          }
        }
        // Filtered-out records have no grid row, so the loop above never reaches them.
        slow->EvaluateHiddenRowFormulas();
      }
      EXPECT_EQ(rows_test::Rows(*fast), rows_test::Rows(*slow)) << order << " " << hidden;
      // Equal results could also mean that both tables left h blank. Record 0 has x = 2.5, so h
      // must hold text when the user may see it and none when he may not.
      EXPECT_EQ(fast->FindField("h")->m_cellTexts[0].IsEmpty(), hidden) << order;
    }
  }
}
