// Sums over a computed column: whatever way SumColumn computes the column's formula, it
// must give what reading every cell through GetCellNumber gives, with the same results
// written back, for every type the results are written in and every operator.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "model/display_format.h"
#include "model/formula_hook.h"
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

// What reading each cell gives: the sum of GetCellNumber over the rows SumColumn counts.
double SumCellByCell(COTableDef& table, const char* column, int first, int last, bool includeFiltered) {
  CFormulaOperation operation;
  COField* field = table.FindField(column);
  double sum = 0;
  for (int row = first; row <= last; ++row) {
    if (includeFiltered || !table.IsRowFiltered(row)) sum += field->GetCellNumber(row, 0);
  }
  return sum;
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
