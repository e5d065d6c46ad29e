// The parts of the engine a table of cases cannot show: tree shapes, the function table,
// the archive form, the reuse of parsed trees, batches, variables shared by the whole
// program, hostile formulas and installed built-ins.

#include <gtest/gtest.h>

#include <string>

#include "formula/builtins.h"
#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "formula/formula_variables.h"
#include "formula/function_table.h"
#include "formula/tests/formula_fixture.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "platform/base/archive.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

// Evaluates the formula only for the tree it leaves behind. Both the result and the return value
// are dropped, so a formula that parses but names something unknown, such as "abc" with no table,
// still gives its shape. The pointer is borrowed: callers keep `expr` alive while they read the
// tree.
const FormulaNode* ParseTree(CDBExpression& expr, const char* formula) {
  FormulaValue ignored;
  expr.Evaluate(formula, ignored);
  return expr.GetRoot();
}

// The tree written as nested codes, e.g. "(+ (@1) (@2))".
std::string Shape(const FormulaNode* node) {
  // Only a null root or a null argument prints as "_"; a missing left or right child is left out
  // altogether.
  if (!node) return "_";
  // The code is printed as a decimal number. One-character operators carry their character code,
  // so 43 is +, 94 is ^ and 33 is !, while a number node is 64, the code of @.
  std::string s = "(" + std::to_string(node->m_nCode);
  if (node->m_nCode == kOpNumber) s += " " + FormatNumber(node->m_dNumber, -1).ToUtf8();
  if (node->m_pName) s += " '" + node->m_pName->ToUtf8() + "'";
  for (const auto& arg : node->Args()) s += " " + Shape(arg.get());
  if (node->m_pLeft) s += " " + Shape(node->m_pLeft.get());
  // The R keeps operand sides apart when a node has one child: !1 holds its operand on the right,
  // "(33 R(64 1))", whereas |1| holds it elsewhere, "(124 (64 1))".
  if (node->m_pRight) s += " R" + Shape(node->m_pRight.get());
  return s + ")";
}

}  // namespace

// Codes are stored in parsed trees and used to install built-ins, so moving a table entry changes
// what a code means. Lookup ignores case, as sum, Sum and SUM all give 2001, but it needs the
// whole name: SUMX and FINDINSUBTABLES give 1999, the code for an unknown name.
TEST(FunctionTable, CodesFollowTheTableOrder) {
  struct Case {
    const char* name;
    short code;
  } cases[] = {{"sum", 2001},
               {"Sum", 2001},
               {"SUM", 2001},
               {"SUMX", 1999},
               {"ATAN", 2000},
               {"IF", 2038},
               {"DIGIT", 2039},
               {"CURPAGEINDEX", 2043},
               {"LEFT", 2044},
               {"CHINAMONEY", 2073},
               {"TODAY", 2083},
               {"CEIL", 2103},
               {"RAND", 2119},
               {"FIRSTSPELLFIND", 2128},
               {"AUTOCODE", 2139},
               {"FINDINSUBTABLE", 2149},
               {"TOTALPAGECOUNT", 2093},
               {"x", 1999},
               {"FINDINSUBTABLES", 1999}};
  for (const auto& c : cases) EXPECT_EQ(CDBExpression::LookupFunction(c.name), c.code) << c.name;
  // Slot 42 has an empty name but still takes up a code, because a code is kFirstFunctionCode plus
  // the index. Removing the slot would shift every function after it down by one. The loop skips
  // it since its name could not pass the non-empty check.
  EXPECT_STREQ(FormulaFunctionTable[42], "");
  for (int i = 0; i < kFunctionCount; ++i) {
    if (i == 42) continue;
    CString name = FunctionName(static_cast<short>(kFirstFunctionCode + i));
    EXPECT_FALSE(name.IsEmpty()) << i;
    // If a name stood in two slots, the lookup could give only one code back, and the other index
    // would fail here.
    EXPECT_EQ(LookupFunctionCode(name), kFirstFunctionCode + i) << "names are unique: " << name.GetString();
    // The last byte of each fixed-width entry must be zero, so that even the longest name can be
    // read as a C string.
    EXPECT_EQ(FormulaFunctionTable[i][kFunctionNameBytes - 1], '\0');
  }
}

// The text alone decides the kind: any non-empty text makes a text value, and an empty one makes a
// number, even when the number is 0. An empty text therefore cannot be told from zero through this
// constructor.
TEST(FormulaValue, KindFollowsTheText) {
  EXPECT_EQ(FormulaValue(5, "").m_nKind, kFormulaKindNumber);
  EXPECT_EQ(FormulaValue(0, "a").m_nKind, kFormulaKindText);
  EXPECT_EQ(FormulaValue(0, "").m_nKind, kFormulaKindNumber);
  FormulaValue v;
  EXPECT_EQ(v.m_nKind, kFormulaKindNumber);
  EXPECT_EQ(v.m_dNumber, 0);
  EXPECT_EQ(v.m_pObject, nullptr);
}

// These shapes pin how operators group, which is not always the usual way. "-2+3" is -1 times the
// sum 2+3, "[a]+1>5" adds a to the outcome of 1>5, and "2^3^2" groups from the left, (2^3)^2.
// Spellings such as "and", "AND" and "&&" must end in the same code, 1007.
TEST(FormulaParser, TreeShapes) {
  struct Case {
    const char* formula;
    const char* shape;
  } cases[] = {
      {"-2+3", "(42 (64 -1) R(43 (64 2) R(64 3)))"},
      {"[a]+1>5", "(43 (1003 'a') R(62 (64 1) R(64 5)))"},
      {"2^3^2", "(94 (94 (64 2) R(64 3)) R(64 2))"},
      {"1 and 0", "(1007 (64 1) R(64 0))"},
      {"1 AND 0", "(1007 (64 1) R(64 0))"},
      {"1 && 0", "(1007 (64 1) R(64 0))"},
      {"1 or 0", "(1008 (64 1) R(64 0))"},
      {"[a]:[b]", "(1005 'a|b')"},
      {"(1,2,3)", "(1004 (64 1) (64 2) (64 3))"},
      {"( )", "(1006)"},
      {"(7)", "(64 7)"},
      {"SUM([a], 2)", "(2001 (1004 (1003 'a') (64 2)))"},
      {"SIN 30", "(2006 (64 30))"},
      {"PI()", "(2028 (1006))"},
      {"!!1", "(33 R(33 R(64 1)))"},
      {"|1|", "(124 (64 1))"},
      {"abc", "(1999 'abc')"},
      {"[a b@c]", "(1003 'a b@c')"},
      {"\"x\"", "(34 'x')"},
      {"1 <> 2", "(1009 (64 1) R(64 2))"},
      {"1 => 2", "(1001 (64 1) R(64 2))"},
      {"1 =< 2", "(1002 (64 1) R(64 2))"},
  };
  for (const auto& c : cases) {
    CDBExpression expr(nullptr, 0);
    EXPECT_EQ(Shape(ParseTree(expr, c.formula)), c.shape) << c.formula;
  }
}

// Position decides what AND means: between two operands it is the operator 1007, but where an
// operand is expected it is function 2094, whose arguments sit in a 1004 list like those of SUM.
TEST(FormulaParser, AnAndAtTheStartOfAnOperandIsTheBuiltIn) {
  CDBExpression expr(nullptr, 0);
  EXPECT_EQ(Shape(ParseTree(expr, "AND(1,0)")), "(2094 (1004 (64 1) (64 0)))");
}

// Each formula grows deep in its own way: brackets, a long operator chain, repeated signs,
// repeated nots, and calls written without brackets. A depth limit has to cover all five, since a
// guard on brackets alone would let the others use up the stack.
TEST(FormulaParser, HostileNestingIsRefusedNotCrashed) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  std::string parens(20000, '(');
  parens += "1" + std::string(20000, ')');
  std::string chain = "1";
  for (int i = 0; i < 50000; ++i) chain += "+1";
  std::string minus(20000, '-');
  minus += "1";
  std::string nots(20000, '!');
  nots += "1";
  std::string calls;
  for (int i = 0; i < 20000; ++i) calls += "SIN ";
  calls += "1";
  for (const std::string& formula : {parens, chain, minus, nots, calls}) {
    CDBExpression expr(nullptr, 0);
    FormulaValue v;
    EXPECT_EQ(expr.Evaluate(formula.c_str(), v), 0);
    EXPECT_EQ(expr.m_strError, LoadResString(IDS_FORMULA_ERROR));
  }
  // A long but reasonable chain still evaluates.
  std::string sum = "0";
  // Starting from 0, the result equals the number of additions. Together with the refused chain of
  // 50000, this means a limit on chains must lie between the two lengths.
  for (int i = 0; i < 1000; ++i) sum += "+1";
  CDBExpression expr(nullptr, 0);
  FormulaValue v;
  ASSERT_EQ(expr.Evaluate(sum.c_str(), v), 1);
  EXPECT_EQ(v.m_dNumber, 1000);
}

TEST(FormulaParser, ParseReportsThePositionItStoppedAt) {
  CDBExpression expr(nullptr, 0);
  expr.m_strFormula = "1 +";
  // Success is -1, not 0. "1 +" stops at position 3, its end, where an operand is still due, and
  // the empty formula stops at 0, so a caller that tests for zero would take a failure for
  // success.
  EXPECT_EQ(expr.Parse(), 3);
  expr.m_strFormula = "";
  EXPECT_EQ(expr.Parse(), 0);
  expr.m_strFormula = "1+2";
  EXPECT_EQ(expr.Parse(), -1);
  ASSERT_NE(expr.GetRoot(), nullptr);
  // Bytes after a zero byte are not part of the formula.
  expr.m_strFormula = CString("1+2\0garbage", 11);
  // The explicit length of 11 counts "1+2", the zero byte and the seven letters after it, so the
  // tail really is in the string when the parser stops before it.
  EXPECT_EQ(expr.Parse(), -1);
}

TEST(FormulaExpression, ArchiveRoundTripEvaluatesAlike) {
  FormulaFixture fixture;
  CDBExpression stored(fixture.goods, 1);
  FormulaValue before;
  // Row 1 of Goods holds price 3 and quantity 10, and LEN("ab") is 2, so the value is 3*10+2 = 32.
  ASSERT_EQ(stored.Evaluate(U("[单价]*[数量]+LEN(\"ab\")"), before), 1);

  CMemFile file;
  {
    // The inner scope ends the storing archive before the file's data is read below.
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&stored);
  }
  CMemFile in(file.Data());
  CArchive ar(&in, CArchive::load);
  std::unique_ptr<CDBExpression> loaded = ar.ReadObjectAs<CDBExpression>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetRoot(), nullptr) << "a loaded expression is parsed";
  // Calculate walks the loaded tree directly, without going through Evaluate, so the table and row
  // that the column reads depend on must be set first.
  loaded->m_pTableDef = fixture.goods;
  loaded->m_nRow = 1;
  FormulaValue after = loaded->Calculate(loaded->GetRoot());
  EXPECT_EQ(after.m_dNumber, before.m_dNumber);
  EXPECT_EQ(after.m_dNumber, 32);
}

TEST(FormulaExpression, FreshExpressionDefaults) {
  CDBExpression expr(nullptr, 4);
  EXPECT_EQ(expr.m_pDatabase, nullptr);
  EXPECT_EQ(expr.m_nRow, 4);
  EXPECT_TRUE(expr.m_bIncludeFiltered);
  EXPECT_FALSE(expr.m_bCheckSelfReference);
  EXPECT_EQ(expr.GetRoot(), nullptr);
}

TEST(FormulaExpression, ParsedTreesAreSharedByText) {
  CDBExpression a(nullptr, 0), b(nullptr, 1);
  FormulaValue v;
  a.Evaluate("ROW*2+1", v);
  b.Evaluate("ROW*2+1", v);
  // Equal pointers mean one tree serves both expressions, so nothing about a row may be stored in
  // its nodes. ROW counts from zero: row 1 gives 1*2+1 = 3, and row 0 gives 1.
  EXPECT_EQ(a.GetRoot(), b.GetRoot());
  EXPECT_EQ(v.m_dNumber, 3);
  // The shared tree serves each expression's own row.
  a.Evaluate("ROW*2+1", v);
  EXPECT_EQ(v.m_dNumber, 1);
}

TEST(FormulaExpression, DateLiteralsAreReparsedOutsideABatch) {
  // A date without a time takes the clock's time of day, so its tree is not kept.
  CDBExpression a(nullptr, 0), b(nullptr, 0);
  FormulaValue v;
  a.Evaluate("&\"2005-03-07\"", v);
  b.Evaluate("&\"2005-03-07\"", v);
  // Both expressions are still alive here, so different addresses really mean two separate trees.
  EXPECT_NE(a.GetRoot(), b.GetRoot());
  {
    // Within a batch the date's tree is kept and shared, so all rows of one operation see the same
    // moment. The pair after the block shows that this sharing ends with the batch.
    CFormulaBatch batch;
    CDBExpression c(nullptr, 0), d(nullptr, 0);
    c.Evaluate("&\"2005-03-07\"", v);
    d.Evaluate("&\"2005-03-07\"", v);
    EXPECT_EQ(c.GetRoot(), d.GetRoot());
  }
  CDBExpression e(nullptr, 0), f(nullptr, 0);
  e.Evaluate("&\"2005-03-07\"", v);
  f.Evaluate("&\"2005-03-07\"", v);
  EXPECT_NE(e.GetRoot(), f.GetRoot());
}

TEST(FormulaBatch, AMessageIsShownOncePerOperation) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  FormulaFixture fixture;
  auto evaluateAllRows = [&](const char* formula) {
    for (int row = 0; row < fixture.goods->GetRowCount(FALSE); ++row) {
      CDBExpression expr(fixture.goods, row);
      FormulaValue v;
      expr.Evaluate(formula, v);
    }
  };
  evaluateAllRows("(1,2)");
  EXPECT_EQ(sink.Messages().size(), 3u) << "without a batch every row shows it";
  sink.Clear();
  {
    // Nine evaluations here and three in the nested batch come down to two messages.
    // CURPAGEINDEX() adds no third one.
    CFormulaBatch batch;
    evaluateAllRows("(1,2)");
    evaluateAllRows("CURPAGEINDEX()");
    evaluateAllRows("1+&\"bogus\"");
    {
      // A nested batch joins the outer one: neither its start nor its end forgets which messages
      // were already shown.
      CFormulaBatch nested;
      evaluateAllRows("(1,2)");
    }
  }
  ASSERT_EQ(sink.Messages().size(), 2u);
  EXPECT_EQ(sink.Messages()[0], LoadResString(IDS_FORMULA_ERROR));
  EXPECT_EQ(sink.Messages()[1], LoadResString(IDS_FORMULA_BAD_DATE));
  sink.Clear();
  {
    CFormulaBatch next;
    evaluateAllRows("(1,2)");
  }
  EXPECT_EQ(sink.Messages().size(), 1u) << "the next operation shows it again";
}

TEST(FormulaVariables, AnswersAreSharedAndForgottenTogether) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  // The cache belongs to the whole program, so it is emptied before and after the test to keep
  // answers from passing between tests.
  FormulaVariableCache::RemoveAll();
  FormulaFixture first, second;
  sink.QueuePrompt(CString("7"));
  CDBExpression a(first.goods, 0);
  FormulaValue v;
  ASSERT_EQ(a.Evaluate("[{n}]*2", v), 1);
  EXPECT_EQ(v.m_dNumber, 14);
  // Another document in the same run uses the answer without asking.
  CDBExpression b(second.goods, 0);
  ASSERT_EQ(b.Evaluate("[{n}]+1", v), 1);
  EXPECT_EQ(v.m_dNumber, 8);
  // One call after two evaluations shows that the second took 7 from the cache: 7*2 = 14, then 7+1
  // = 8.
  EXPECT_EQ(sink.m_calls.size(), 1u);
  CString kept;
  EXPECT_TRUE(FormulaVariableCache::Lookup("n", kept));
  EXPECT_EQ(kept, "7");
  EXPECT_FALSE(FormulaVariableCache::Lookup("N", kept)) << "names compare exactly";
  FormulaVariableCache::RemoveAll();
  sink.QueuePrompt(CString("1"));
  ASSERT_EQ(b.Evaluate("[{n}]+1", v), 1);
  EXPECT_EQ(v.m_dNumber, 2);
  EXPECT_EQ(sink.m_calls.size(), 2u);
  FormulaVariableCache::RemoveAll();
}

TEST(FormulaVariables, ACancelIsAskedOncePerOperationAndNotKept) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  FormulaVariableCache::RemoveAll();
  FormulaFixture fixture;
  {
    // No answer is queued, so the prompt counts as cancelled. The formula still succeeds, with the
    // variable worth 0, and the batch remembers the cancel so that rows 1 and 2 do not ask again.
    CFormulaBatch batch;
    for (int row = 0; row < 3; ++row) {
      CDBExpression expr(fixture.goods, row);
      FormulaValue v;
      ASSERT_EQ(expr.Evaluate("[{limit}]", v), 1);
      EXPECT_EQ(v.m_dNumber, 0);
    }
  }
  EXPECT_EQ(sink.m_calls.size(), 1u);
  CString kept;
  // The cancel must not enter the shared cache as an answer; otherwise the evaluation below would
  // find it and never prompt.
  EXPECT_FALSE(FormulaVariableCache::Lookup("limit", kept));
  sink.QueuePrompt(CString("3"));
  CDBExpression expr(fixture.goods, 0);
  FormulaValue v;
  ASSERT_EQ(expr.Evaluate("[{limit}]", v), 1);
  EXPECT_EQ(v.m_dNumber, 3) << "the next operation asks again";
  FormulaVariableCache::RemoveAll();
}

TEST(FormulaBuiltins, RandomNumbersStayInTheirRange) {
  for (int i = 0; i < 2000; ++i) {
    CDBExpression expr(nullptr, 0);
    FormulaValue v;
    ASSERT_EQ(expr.Evaluate("RAND()", v), 1);
    ASSERT_GE(v.m_dNumber, 0);
    ASSERT_LT(v.m_dNumber, 1);
    // With a single argument the range starts at 0 and includes the upper bound, unlike RAND(),
    // which stays below 1.
    ASSERT_EQ(expr.Evaluate("RANDBETWEEN(10)", v), 1);
    ASSERT_GE(v.m_dNumber, 0);
    ASSERT_LE(v.m_dNumber, 10);
  }
}

TEST(FormulaBuiltins, InstalledFunctionsAndWhatTheEvaluatorMakesOfThem) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  // Installed built-ins are shared by the program, so the current ones are saved here and put back
  // below; otherwise later tests would run the replacement.
  BuiltinFunction savedSum = FindBuiltin(2001);
  BuiltinFunction savedFill = FindBuiltin(2130);
  auto textAndNumber = [](CDBExpression& expr, const FormulaNode* call) {
    const auto* list = ListArguments(call);
    double total = 0;
    if (list) {
      for (const auto& arg : *list) total += expr.Calculate(arg.get()).m_dNumber;
    }
    // The non-empty text makes this a text value that also carries the total, which shows what the
    // evaluator strips from a built-in's result. SUM keeps the number 6 and loses the text, while
    // DSELECTFILL gives 0 although the function returned 3.
    FormulaValue v(total, "not a number");
    return v;
  };
  ASSERT_TRUE(RegisterBuiltin(2001, textAndNumber));
  ASSERT_TRUE(RegisterBuiltin(2130, textAndNumber));
  EXPECT_FALSE(RegisterBuiltin(2006, textAndNumber)) << "SIN is the evaluator's own";
  EXPECT_FALSE(RegisterBuiltin(2043, textAndNumber));
  // Code 2150 lies just past FINDINSUBTABLE, 2149, and must be refused rather than stored.
  EXPECT_FALSE(RegisterBuiltin(2150, textAndNumber));

  CDBExpression expr(nullptr, 0);
  FormulaValue v;
  ASSERT_EQ(expr.Evaluate("SUM(1,2,3)", v), 1);
  EXPECT_EQ(v.m_nKind, kFormulaKindNumber);
  EXPECT_EQ(v.m_dNumber, 6);
  EXPECT_TRUE(v.m_strText.IsEmpty());
  ASSERT_EQ(expr.Evaluate("DSELECTFILL(1,2)", v), 1);
  EXPECT_EQ(v.m_dNumber, 0) << "the fill functions are worth 0";
  EXPECT_TRUE(sink.Messages().empty());

  RegisterBuiltin(2001, savedSum);
  RegisterBuiltin(2130, savedFill);
  // This part runs only when no SUM was installed beforehand. The call then still succeeds with 0
  // and shows one message, the first in this sink.
  if (!savedSum) {
    ASSERT_EQ(expr.Evaluate("SUM(1,2)", v), 1);
    EXPECT_EQ(v.m_dNumber, 0);
    EXPECT_EQ(sink.Messages().size(), 1u) << "a function nobody installed has no operation";
  }
}

// What judges a row by that row alone (a row-rights formula whose marks may then stay
// while other tables or columns change): its own stored cells, the user's name, literals
// and built-ins computing from their arguments and the day. Anything that reads further
// or changes by itself is not.
TEST(RowLocalFormula, OnlyTheRowsOwnStoredCellsTheUserAndPureBuiltIns) {
  FormulaFixture fixture;
  // TODAY() and NOW() are only classified here, never computed; the clock stands still all
  // the same, so that no case could depend on when it runs.
  const CFixedCalendarClock clock(1709253000);
  // The expected names follow the order in which the formula reads them, and the bar after each
  // keeps neighbouring names from running together.
  const struct {
    const char* formula;  // UTF-8, on Sales
    const char* columns;  // read, "|" after each; null: not row-local
  } cases[] = {
      {"[金额]<10", "金额|"},
      {"[客户]==USERNAME", "客户|"},
      {"LEFT([代码],1)==\"A\" AND YEAR([日期])>2000 OR ABS([单价])<1", "代码|日期|单价|"},
      {"IF([件数]>2,1,0)", "件数|"},
      {"[日期]<TODAY()", "日期|"},
      {"[合计]>10", nullptr},                 // a column formula computes it
      {"[金额]<DCOUNT(\"Goods\")", nullptr},  // another table
      {"Goods@单价>1", nullptr},
      {"ROW<3", nullptr},
      {"[日期]<NOW()", nullptr},  // the time of day
      {"RAND()>0.5", nullptr},
      {"SHOWROW(\"[金额]>1\")", nullptr},
      {"[没有]>1", nullptr},  // no such column
      {"[金额]<", nullptr},   // does not parse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    CStringArray columns;
    const bool local = FormulaReadsOnlyItsRow(fixture.sales, U(c.formula), &columns);
    EXPECT_EQ(local, c.columns != nullptr);
    // For a refused formula the column list is not checked, so callers should not rely on what it
    // holds then.
    if (!local || c.columns == nullptr) continue;
    CString read;
    for (const CString& column : columns) read += column + "|";
    EXPECT_EQ(read, U(c.columns));
  }
}
