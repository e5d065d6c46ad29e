// What the table of cases cannot show: that every name of the function table has an
// operation, that the messages of the built-ins are shown once per operation, and that
// DSELECTFILL compares each row with the table as it stands after the rows before.

#include "formula/builtins.h"

#include <gtest/gtest.h>

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "formula/function_table.h"
#include "formula/inline_builtins.h"
#include "formula/tests/formula_fixture.h"
#include "model/field.h"
#include "platform/base/ui_sink.h"

namespace {

TEST(FormulaBuiltins, EveryFunctionOfTheTableHasAnOperation) {
  for (short code = kFirstFunctionCode; code <= kLastFunctionCode; ++code) {
    if (code == kFnEmptyEntry || code == kFnCurPageIndex) continue;
    EXPECT_TRUE(formula_internal::IsInlineBuiltin(code) || FindBuiltin(code) != nullptr)
        << code << " " << FunctionName(code).GetString();
  }
}

TEST(FormulaBuiltins, ArgumentCountMessagesShowOncePerOperation) {
  FormulaFixture fixture;
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  const char* formulas[] = {"IF(1, 2)", "DIGIT(1, 2, 3)",
                            "DCROSSFILL(0, \"Sales\", \"nope\", \"nope\", \"nope\")"};
  for (const char* formula : formulas) {
    sink.Clear();
    {
      CFormulaBatch batch;
      for (int row = 0; row < fixture.goods->GetRowCount(FALSE); ++row) {
        CDBExpression expr(fixture.goods, row);
        expr.m_pDatabase = fixture.database.get();
        FormulaValue value;
        EXPECT_EQ(expr.Evaluate(formula, value), 1) << formula;
        EXPECT_EQ(value.m_dNumber, 0) << formula;
      }
    }
    EXPECT_EQ(sink.Messages().size(), 1u) << formula;
  }
}

// A column formula reading the whole table (ROWS here) changes every row's value as rows
// are added: the third and fourth source rows no longer meet the 1 and 2 the first two
// were given.
TEST(FormulaBuiltins, SelectFillComparesWithTheRowsAsTheyAreAfterEachAppend) {
  FormulaFixture fixture;
  FormulaFixture::AddField(fixture.AddTable("Source"), "n", kFieldDouble, {"1", "2", "1", "2"});
  FormulaFixture::AddField(fixture.target, "count", kFieldDouble, {})->SetFormula("ROWS");
  CDBExpression expr(fixture.target, 0);
  expr.m_pDatabase = fixture.database.get();
  FormulaValue value;
  ASSERT_EQ(expr.Evaluate("DSELECTFILL(\"Source\", \"n\", \"count\")", value), 1);
  EXPECT_EQ(fixture.target->GetRowCount(FALSE), 4);
}

// The fill functions replace or empty the formula's table: as the formula of one of its
// own columns they would free the field, or the row, being computed. They refuse there
// (message 34186, once per operation) and leave the table as it is; run on their own
// they still fill it.
TEST(FormulaBuiltins, AFillAsAColumnFormulaOfTheTableItFillsRefuses) {
  const char* formulas[] = {
      "DCROSSFILL(0, \"Cross\", \"r\", \"c\", \"v\")",
      "DSELECTFILL(\"Source\", \"n\", \"k\")",
      "DSELECTFILL(\"Source\", \"n\", \"k\", \"[n]>6\")",
  };
  for (const char* formula : formulas) {
    FormulaFixture fixture;
    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    COTableDef* cross = fixture.AddTable("Cross");
    FormulaFixture::AddField(cross, "r", kFieldText, {"a", "b"});
    FormulaFixture::AddField(cross, "c", kFieldText, {"x", "y"});
    FormulaFixture::AddField(cross, "v", kFieldDouble, {"1", "2"});
    FormulaFixture::AddField(fixture.AddTable("Source"), "n", kFieldDouble, {"5", "6", "7"});
    COTableDef* filled = fixture.AddTable("Filled");
    FormulaFixture::AddField(filled, "k", kFieldDouble, {"1", "2"});
    COField* fill = FormulaFixture::AddField(filled, "f", kFieldDouble, {"", ""});
    fill->SetFormula(formula);
    {
      CFormulaBatch batch;
      for (int row = 0; row < 2; ++row) EXPECT_EQ(fill->GetCellNumber(row, 0), 0) << formula;
    }
    ASSERT_EQ(filled->GetFieldCount(), 2) << formula;
    EXPECT_EQ(filled->GetField(1), fill) << formula;
    EXPECT_EQ(filled->GetRowCount(FALSE), 2) << formula;
    EXPECT_EQ(filled->GetField(0)->m_cellTexts[1], "2") << formula;
    EXPECT_EQ(sink.Messages().size(), 1u) << formula;

    // The same formula run on the table from outside its cells fills it.
    CDBExpression expr(filled, 0);
    expr.m_pDatabase = fixture.database.get();
    FormulaValue value;
    fill->SetFormula(CString());
    ASSERT_EQ(expr.Evaluate(formula, value), 1) << formula;
    EXPECT_TRUE(filled->GetRowCount(FALSE) != 2 || filled->GetFieldCount() != 2) << formula << " filled nothing";
  }
}

// A computed value meets a stored one as the condition text writes it: six decimals, so
// 1/3 finds the stored 0.333333 and -2/3 the stored -0.666667.
TEST(FormulaBuiltins, ComparisonValuesAreWrittenWithSixDecimals) {
  FormulaFixture fixture;
  FormulaFixture::AddField(fixture.AddTable("Thirds"), "x", kFieldDouble, {"0.333333", "-0.666667", "0.5"});
  const struct {
    const char* formula;
    double expected;
  } cases[] = {
      {"DCOUNTFOR(\"x\", \"==\", 1/3, 0, 0, \"Thirds\")", 1},
      {"DCOUNTFOR(\"x\", \"==\", -2/3, 0, 0, \"Thirds\")", 1},
      {"DCOUNTFOR(\"x\", \"<\", 0-1/3, 0, 0, \"Thirds\")", 1},
      {"DSUMFOR2(\"Thirds\", \"x\", \"x\", \"==\", 1/3)", 0.333333},
      {"DFINDROW(\"x\", \"==\", 1/2, \"Thirds\")", 2},
  };
  for (const auto& c : cases) {
    CDBExpression expr(fixture.goods, 0);
    expr.m_pDatabase = fixture.database.get();
    FormulaValue value;
    ASSERT_EQ(expr.Evaluate(c.formula, value), 1) << c.formula;
    EXPECT_DOUBLE_EQ(value.m_dNumber, c.expected) << c.formula;
  }
}

// A thousand amounts of 500132.2: every sum of user numbers adds them without the drift
// of a plain running sum, which gives 500132199.999992.
TEST(FormulaBuiltins, SumsOfManyAmountsKeepTheirDecimalValue) {
  FormulaFixture fixture;
  COTableDef* amounts = fixture.AddTable("Amounts");
  amounts->AddField("amount", kFieldDouble, FALSE);
  for (int row = 0; row < 1000; ++row) {
    amounts->AppendRow(0);
    amounts->SetCellDouble("amount", row, 500132.2, 0);
  }
  CString tenths = "0.1";
  for (int i = 1; i < 10; ++i) tenths += ",0.1";
  const struct {
    CString formula;
    double expected;
  } cases[] = {
      {"DSUMIF(\"amount\", \"[amount]>0\")", 500132200},
      {"DAVERAGEIF(\"amount\", \"[amount]>0\")", 500132.2},
      {"DSUMFOR(\"amount\", \"amount\", \">\", 0)", 500132200},
      {"DAVERAGEFOR(\"amount\", \"amount\", \">\", 0)", 500132.2},
      {"DSUMFOR2(\"Amounts\", \"amount\", \"amount\", \">\", 0)", 500132200},
      {"DSUM(\"amount\")", 500132200},
      {"SUM(" + tenths + ")", 1},  // a running sum gives 0.9999999999999999
      {"AVERAGE(" + tenths + ")", 0.1},
  };
  for (const auto& c : cases) {
    CDBExpression expr(amounts, 0);
    expr.m_pDatabase = fixture.database.get();
    FormulaValue value;
    ASSERT_EQ(expr.Evaluate(c.formula, value), 1) << c.formula.GetString();
    // The nearest double to the exact total of the stored amounts.
    EXPECT_EQ(value.m_dNumber, c.expected) << c.formula.GetString();
  }
}

}  // namespace
