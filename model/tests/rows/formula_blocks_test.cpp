// Formulas over many rows: whatever way SumColumn computes a column formula, it must give
// what reading every cell through GetCellNumber gives, with the same results written
// back, for every type the results are written in and every operator; and whatever way
// the condition statistics and filters test a condition, each row must come out as
// testing it on that row alone does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "model/display_format.h"
#include "model/formula_hook.h"
#include "model/number_sum.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// Enough rows to fill several blocks: x (double) cycles through numbers, zero, an empty
// cell and a text that is no number; y (long) through numbers with zeros and gaps; r
// (double shown with two decimals) holds more decimals than it shows; g has a column
// formula of its own; t is a text. Every seventh row is filtered out.
std::unique_ptr<COTableDef> Goods(FieldType resultType, const CString& formula) {
  auto t = MakeTable("G",
                     {{"x", kFieldDouble},
                      {"y", kFieldLong},
                      {"r", kFieldDouble},
                      {"g", kFieldDouble},
                      {"t", kFieldText},
                      {"out", resultType}},
                     {});
  const char* xs[] = {"2.5", "-4", "0", "", "abc", "1e3", "0.125", "7"};
  const char* ys[] = {"3", "0", "-2", "", "11", "5"};
  const char* rs[] = {"1.005", "2.349", "-0.125", "3"};
  for (int row = 0; row < 1300; ++row) {
    t->AppendRow(-1);
    t->FindField("x")->SetCellText(row, xs[row % 8]);
    t->FindField("y")->SetCellText(row, ys[row % 6]);
    t->FindField("r")->SetCellText(row, rs[row % 4]);
    t->FindField("t")->SetCellText(row, row % 2 ? "9" : "w");
    if (row % 7 == 3) t->GetRowInfo(row)->m_filteredOut = 1;
  }
  t->FindField("r")->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  t->FindField("g")->SetFormula("[x]+1");
  t->FindField("out")->SetFormula(formula);
  return t;
}

// What reading each cell gives: the sum of GetCellNumber over the rows SumColumn counts,
// added as SumColumn adds.
double SumCellByCell(COTableDef& table, const char* column, int first, int last, bool includeFiltered) {
  CFormulaOperation operation;
  COField* field = table.FindField(column);
  CNumberSum sum;
  for (int row = first; row <= last; ++row) {
    if (includeFiltered || !table.IsRowFiltered(row)) sum.Add(field->GetCellNumber(row, 0));
  }
  return sum.Value();
}

bool SameNumber(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

TEST(ColumnFormulaSum, SameAsCellByCell) {
  const struct {
    const char* formula;
    FieldType type;
  } cases[] = {
      {"[x]*[y]", kFieldDouble},
      {"[x]/[y]", kFieldDouble},  // a zero divisor fails the row: 0
      {"[y]/[x]*3", kFieldLong},
      {"-[x]+ROW^2-[y]", kFieldInteger},
      {"|[x]-[y]*7|", kFieldByte},
      {"[x]*1.37", kFieldFloat},
      {"[x]*1e17", kFieldDouble},  // results too large for a stored number word
      {"[x]*[y]+40000.5", kFieldDateTime},
      {"([x]>1 AND [x]/[y]>0)+2", kFieldLogical},  // the division fails only where it is reached
      {"[x]<1 OR [x]/[y]<0", kFieldDouble},
      {"!([x]>=[y])+([x]<=[y])*2+([x]==[y])*4+([x]<>[y])*8+([x]>[y])*16+([x]<[y])*32", kFieldLong},
      {"[r]*3", kFieldDouble},  // r is read as it is shown
      {"([x]-0.5)^[y]", kFieldDouble},
      {"[x]*[g]", kFieldDouble},  // a column with a formula of its own
      {"[x]+[t]", kFieldDouble},  // a text column
      {"[x]*[nothing]", kFieldDouble},
      {"[out]+1", kFieldDouble},  // its own column
      {"[x]*(", kFieldDouble},    // no formula at all
      {"LEFT(\"12\",1)*[x]", kFieldDouble},
  };
  for (const auto& c : cases) {
    for (const bool includeFiltered : {false, true}) {
      for (const auto& [first, last] : {std::pair{0, -1}, std::pair{5, 1030}}) {
        auto fast = Goods(c.type, c.formula);
        auto slow = Goods(c.type, c.formula);
        const double expected = SumCellByCell(*slow, "out", first, last < 0 ? 1299 : last, includeFiltered);
        const double sum = fast->SumColumn("out", first, last, includeFiltered ? TRUE : FALSE);
        EXPECT_TRUE(SameNumber(sum, expected))
            << c.formula << " " << includeFiltered << " " << first << ": " << sum << " != " << expected;
        EXPECT_EQ(Rows(*fast), Rows(*slow)) << c.formula << " " << includeFiltered << " " << first;
      }
    }
  }
}

// Rows that keep the column from being computed in blocks: a cell formula anywhere in
// the range, and a column locked after input, which takes no computed result.
TEST(ColumnFormulaSum, CellFormulasAndLockedColumns) {
  for (const bool locked : {false, true}) {
    auto fast = Goods(kFieldDouble, "[x]*[y]");
    auto slow = Goods(kFieldDouble, "[x]*[y]");
    for (COTableDef* t : {fast.get(), slow.get()}) {
      t->FindField("y")->SetCellFormula(900, "[x]+100");
      t->FindField("out")->m_lockAfterInput = locked ? 1 : 0;
      t->FindField("out")->SetCellText(1, "5");
    }
    EXPECT_TRUE(SameNumber(fast->SumColumn("out", 0, -1, TRUE), SumCellByCell(*slow, "out", 0, 1299, true)));
    EXPECT_EQ(Rows(*fast), Rows(*slow)) << locked;
  }
}

namespace {

enum class Statistic { min, max, product };

// What reading each cell gives for MinColumn, MaxColumn and ProductColumn: min and max
// over the cells not empty as they are met, the product over every counted cell.
double StatisticCellByCell(COTableDef& table, const char* column, Statistic statistic, int first, int last,
                           bool includeFiltered) {
  CFormulaOperation operation;
  COField* field = table.FindField(column);
  bool any = false;
  double result = 0;
  for (int row = first; row <= last; ++row) {
    if (!includeFiltered && table.IsRowFiltered(row)) continue;
    if (statistic != Statistic::product && field->IsCellEmpty(row)) continue;
    const double x = field->GetCellNumber(row, 0);
    if (!any)
      result = x;
    else if (statistic == Statistic::product)
      result *= x;
    else if (statistic == Statistic::max ? x >= result : x <= result)
      result = x;
    any = true;
  }
  return result;
}

double StatisticOf(COTableDef& table, const char* column, Statistic statistic, int first, int last,
                   bool includeFiltered) {
  const BOOL filtered = includeFiltered ? TRUE : FALSE;
  switch (statistic) {
    case Statistic::min: return table.MinColumn(column, first, last, filtered);
    case Statistic::max: return table.MaxColumn(column, first, last, filtered);
    case Statistic::product: return table.ProductColumn(column, first, last, filtered);
  }
  return 0;
}

}  // namespace

// Min, max and product read a column formula's results as the sum does; over a column
// without a formula, min and max still pass over its empty cells.
TEST(ColumnFormulaStatistics, MinMaxAndProductSameAsCellByCell) {
  const struct {
    const char* column;
    const char* formula;
    FieldType type;
  } cases[] = {
      {"out", "[x]*[y]", kFieldDouble},
      {"out", "[x]/[y]", kFieldDouble},  // a zero divisor fails the row: 0
      {"out", "[y]/[x]*3", kFieldLong},
      {"out", "|[x]-[y]*7|", kFieldByte},
      {"out", "[x]*1.37", kFieldFloat},
      {"out", "([x]>1 AND [x]/[y]>0)+2", kFieldLogical},
      {"out", "[r]*3", kFieldDouble},  // r is read as it is shown
      {"out", "([x]-0.5)^[y]/1000", kFieldDouble},
      {"out", "[x]*[g]", kFieldDouble},  // a column with a formula of its own
      {"out", "[out]+1", kFieldDouble},  // its own column
      {"out", "LEFT(\"12\",1)*[x]", kFieldDouble},
      {"x", "[x]", kFieldDouble},  // no formula in x: its empty cells are passed over
      {"y", "[x]", kFieldDouble},
  };
  for (const auto& c : cases) {
    for (const Statistic statistic : {Statistic::min, Statistic::max, Statistic::product}) {
      for (const bool includeFiltered : {false, true}) {
        for (const auto& [first, last] : {std::pair{0, -1}, std::pair{5, 1030}}) {
          auto fast = Goods(c.type, c.formula);
          auto slow = Goods(c.type, c.formula);
          const double expected =
              StatisticCellByCell(*slow, c.column, statistic, first, last < 0 ? 1299 : last, includeFiltered);
          const double result = StatisticOf(*fast, c.column, statistic, first, last, includeFiltered);
          EXPECT_TRUE(SameNumber(result, expected))
              << c.column << " " << c.formula << " " << static_cast<int>(statistic) << " " << includeFiltered
              << " " << first << ": " << result << " != " << expected;
          EXPECT_EQ(Rows(*fast), Rows(*slow)) << c.formula << " " << static_cast<int>(statistic);
        }
      }
    }
  }
  // Empty cells are no zeros to min and max, but are to the product.
  auto t = MakeTable("E", {{"p", kFieldDouble}, {"q", kFieldLong}}, {{"5", "-2"}, {"", ""}, {"3", "-7"}});
  EXPECT_EQ(t->MinColumn("p", 0, -1, TRUE), 3);
  EXPECT_EQ(t->MaxColumn("q", 0, -1, TRUE), -2);
  EXPECT_EQ(t->ProductColumn("p", 0, -1, TRUE), 0);
}

namespace {

// Whether the condition holds on each row, tested row by row.
std::vector<bool> HoldsRowByRow(COTableDef& table, const CString& condition) {
  CFormulaOperation operation;
  std::vector<bool> holds;
  for (int row = 0; row < table.GetRowCount(TRUE); ++row)
    holds.push_back(IsConditionTrue(&table, row, condition));
  return holds;
}

}  // namespace

TEST(ConditionRows, SameAsRowByRow) {
  const char* conditions[] = {
      "[x]>1 AND [y]<5",
      "[x]/[y]>0",  // fails where y is 0 or empty
      "[x]<1 OR [x]/[y]<0",
      "([x]>1 AND [x]/[y]>0)+1>1",
      "[x]==[y]-ROW+ROW",
      "!([x]<>0)",
      "[x]>=0 AND [r]<=2.35",  // r as shown: 2.349 shows 2.35
      "[y]",                   // holds where y is 1 exactly: never
      "[x]*[g]>0",             // g has a formula
      "[t]==\"w\"",            // a text
      "[x]>",                  // no condition at all
  };
  for (const char* condition : conditions) {
    auto t = Goods(kFieldDouble, "[x]");
    const std::vector<bool> expected = HoldsRowByRow(*t, condition);
    double sum = 0;
    int count = 0, firstRow = -1;
    for (int row = 10; row <= 1200; ++row) {
      if (!expected[row]) continue;
      sum += t->FindField("y")->GetCellNumber(row, 0);
      ++count;
      if (firstRow < 0) firstRow = row;
    }
    EXPECT_TRUE(SameNumber(t->SumWhere(condition, "y", 10, 1200), sum)) << condition;
    EXPECT_EQ(t->CountRowsWhere(condition, 10, 1200), count) << condition;
    EXPECT_EQ(t->FindFirstRowWhere(condition, 10, 1200), firstRow) << condition;

    // Rows filtered out already stay so unless the filter takes them in.
    for (const bool includeFiltered : {false, true}) {
      auto f = Goods(kFieldDouble, "[x]");
      std::vector<bool> wanted;
      for (int row = 0; row < f->GetRowCount(TRUE); ++row)
        wanted.push_back(expected[row] && (includeFiltered || !f->IsRowFiltered(row)));
      f->FilterRowsByCondition(condition, includeFiltered ? TRUE : FALSE);
      std::vector<bool> shown;
      for (int row = 0; row < f->GetRowCount(TRUE); ++row) shown.push_back(!f->IsRowFiltered(row));
      EXPECT_EQ(shown, wanted) << condition << " " << includeFiltered;
    }
  }
}

// A cell formula in the range, and a summed column whose formula is computed between the
// tests, keep each row tested as it comes.
TEST(ConditionRows, CellFormulasAndComputedColumns) {
  auto t = Goods(kFieldDouble, "[x]*2");
  t->FindField("x")->SetCellFormula(700, "[y]+50");
  const std::vector<bool> expected = HoldsRowByRow(*t, "[x]>2");
  int count = 0;
  for (bool holds : expected) count += holds;
  EXPECT_EQ(t->CountRowsWhere("[x]>2", 0, -1), count);

  auto u = Goods(kFieldDouble, "[x]*2");
  const std::vector<bool> holds = HoldsRowByRow(*u, "[x]>2");
  double sum = 0;
  for (std::size_t row = 0; row < holds.size(); ++row)
    sum += holds[row] ? u->FindField("out")->GetCellNumber(row, 0) : 0;
  EXPECT_TRUE(SameNumber(Goods(kFieldDouble, "[x]*2")->SumWhere("[x]>2", "out", 0, -1), sum));
}
