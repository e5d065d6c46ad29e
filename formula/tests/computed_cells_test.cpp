// Cells whose value a formula computes: reading one evaluates its cell formula or column
// formula and writes the result back into the stored text; the display text, typed
// value, comparison, uniqueness and new-row values built on top of that.

#include <gtest/gtest.h>

#include "formula/db_expression.h"
#include "formula/tests/formula_fixture.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/user.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"

namespace {

CString Stored(COTableDef* table, const CString& field, int row) {
  return table->FindField(field)->m_cellTexts[static_cast<std::size_t>(row)];
}

class ComputedCells : public ::testing::Test {
 protected:
  ComputedCells() {
    amount = FormulaFixture::AddField(f.goods, U("金额"), kFieldDouble, {});
    amount->SetFormula(U("[单价]*[数量]"));
  }
  FormulaFixture f;
  COField* amount;
  CRecordingUiSink sink;
  CScopedUiSink scope{&sink};
};

}  // namespace

TEST_F(ComputedCells, ColumnFormulaComputesAndWritesBack) {
  EXPECT_EQ(amount->GetCellNumber(0, 0), 10);
  EXPECT_EQ(Stored(f.goods, U("金额"), 0), "10");
  EXPECT_EQ(amount->GetCellText(1, 0), "30");
  EXPECT_EQ(Stored(f.goods, U("金额"), 1), "30");
  // The stored text is the cache: it changes only when the cell is read again.
  f.goods->SetCellDouble(U("单价"), 1, 4, 0);
  EXPECT_EQ(Stored(f.goods, U("金额"), 1), "30");
  EXPECT_EQ(amount->GetCellNumber(1, 0), 40);
  EXPECT_EQ(Stored(f.goods, U("金额"), 1), "40");
  // A formula reading a computed column reads the computed value.
  CDBExpression expr(f.goods, 0);
  FormulaValue v;
  ASSERT_EQ(expr.Evaluate(U("[金额]+1"), v), 1);
  EXPECT_EQ(v.m_dNumber, 11);
  EXPECT_TRUE(sink.m_calls.empty());
}

TEST_F(ComputedCells, ReadingStoredTextsDoesNotEvaluate) {
  EXPECT_EQ(amount->GetStoredText(0), "");
  EXPECT_EQ(amount->GetStoredNumber(0), 0);
  // A stored text beginning with "$=" is always computed on reading.
  amount->SetCellText(0, "$=");
  EXPECT_EQ(amount->GetStoredText(0), "10");
  f.goods->m_pauseCalculation = 1;
  EXPECT_EQ(amount->GetStoredNumber(1), 30);
}

TEST_F(ComputedCells, FailingFormulasGiveZeroOrEmptyAndStoreIt) {
  struct Case {
    FieldType type;
    const char* formula;
    const char* shown;
    const char* stored;
  } cases[] = {
      {kFieldDouble, "1+", "0", "0"},         // does not parse
      {kFieldDouble, "[nowhere]", "0", "0"},  // unknown reference
      {kFieldLong, "1/0", "0", "0"},          // division by zero
      {kFieldText, "1+", "", ""},             //
      {kFieldText, "[单价]*2", "", ""},       // a number without text in a text field
      {kFieldDouble, "[单价]*2", "5", "5"},   // the same formula in a number field
      {kFieldText, "[名称]+\"!\"", "苹果!", "苹果!"},
      {kFieldLogical, "[单价]>1", "1", "1"},
      {kFieldDateTime, "[日期]+1", "38419.5", "38419.5"},
  };
  int n = 0;
  for (const auto& c : cases) {
    CString name = FormatString("f%d", n++);
    COField* field = FormulaFixture::AddField(f.goods, name, c.type, {});
    field->SetFormula(U(c.formula));
    EXPECT_EQ(field->GetCellText(0, 0), U(c.shown)) << c.formula;
    EXPECT_EQ(Stored(f.goods, name, 0), U(c.stored)) << c.formula;
  }
}

TEST_F(ComputedCells, CellFormulaWinsForItsCellOnly) {
  amount->SetCellFormula(1, "[SUM]*100");
  EXPECT_EQ(amount->GetCellFormula(1), "[SUM]*100");
  EXPECT_EQ(amount->GetCellNumber(0, 0), 10);
  EXPECT_EQ(amount->GetCellNumber(1, 0), 800);
  EXPECT_EQ(Stored(f.goods, U("金额"), 1), "800");
  // A cell formula in a plain column.
  COField* code = f.goods->FindField("Code");
  code->SetCellFormula(2, U("[名称]+\"x\""));
  EXPECT_EQ(code->GetCellText(2, 0), "12x");
  EXPECT_EQ(Stored(f.goods, "Code", 2), "12x");
  EXPECT_EQ(code->GetCellText(0, 0), "12");
  code->SetCellFormula(2, "");
  EXPECT_EQ(code->GetCellFormula(2), "");
  EXPECT_EQ(code->GetCellFormula(99), "");
}

TEST_F(ComputedCells, SelfAndMutualReferencesDoNotRecurseForever) {
  COField* a = FormulaFixture::AddField(f.goods, "A", kFieldDouble, {"1", "1", "1"});
  COField* b = FormulaFixture::AddField(f.goods, "B", kFieldDouble, {"5", "5", "5"});
  a->SetFormula("[B]+1");
  b->SetFormula("[A]+1");
  // Each read computes until it meets the cell being computed, which gives its stored
  // value: A = (B = stored A + 1) + 1. Resting on A's own result, neither is written
  // back, so every read gives the same.
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(a->GetCellNumber(0, 0), 3) << read;
    EXPECT_EQ(Stored(f.goods, "B", 0), "5");
    EXPECT_EQ(Stored(f.goods, "A", 0), "1");
  }
  EXPECT_EQ(b->GetCellNumber(1, 0), 7) << "B = (A = stored B + 1) + 1";
}

TEST_F(ComputedCells, AFormulaNamingItsOwnColumnGivesTheSameAtEveryRead) {
  // The cell reads its stored value inside its own formula. Written back, the result
  // would be the next read's starting point and grow at every read (and a
  // database-backed table would write each new value).
  const struct {
    const char* name;
    FieldType type;
    const char* formula;
    const char* expected;
  } cases[] = {
      {"N", kFieldDouble, "[N]+1", "4"},
      {"L", kFieldLong, "[L]*2+[数量]", "10"},
      {"T", kFieldText, "[T]+\"x\"", "3x"},
      {"D", kFieldDouble, "IF([D]>0,[D]+5,7)", "8"},
      {"I", kFieldDouble, "[I]", "3"},
  };
  for (const auto& c : cases) {
    COField* field = FormulaFixture::AddField(f.goods, U(c.name), c.type, {"3", "3", "3"});
    field->SetFormula(U(c.formula));
    for (int read = 0; read < 3; ++read) {
      EXPECT_EQ(field->GetCellText(0, 0), U(c.expected)) << c.formula << " read " << read;
      EXPECT_EQ(Stored(f.goods, U(c.name), 0), "3") << c.formula;
    }
    CFormulaOperation operation;
    EXPECT_EQ(field->GetCellText(0, 0), U(c.expected)) << c.formula << " in an operation";
    EXPECT_EQ(field->GetCellText(0, 0), U(c.expected)) << c.formula << " in an operation";
  }
}

// An aggregate of its own column would recompute every row inside every row (3^64 reads
// for three rows); the column's other cells are taken as stored while one is computed.
TEST_F(ComputedCells, AColumnAggregatingItselfReadsItsStoredCells) {
  COField* total = FormulaFixture::AddField(f.goods, "T", kFieldDouble, {"1", "1", "1"});
  total->SetFormula("DSUM(\"T\")+1");
  EXPECT_EQ(total->GetCellNumber(0, 0), 4);
  EXPECT_EQ(total->GetCellNumber(0, 0), 4) << "resting on itself, the result is not stored";
  EXPECT_EQ(total->GetCellNumber(1, 0), 4);
  EXPECT_EQ(Stored(f.goods, "T", 0), "1");
}

TEST_F(ComputedCells, TypedValueOfEveryKind) {
  FieldValue v;
  f.goods->GetCellValue(U("数量"), 1, &v, 0);
  EXPECT_EQ(v.m_type, kFieldLong);
  EXPECT_EQ(v.m_long, 10);
  EXPECT_EQ(v.m_null, 0);
  f.goods->GetCellValue(U("日期"), 1, &v, 0);
  EXPECT_EQ(v.m_null, 1) << "an empty cell without a formula";
  f.goods->GetCellValue(U("金额"), 1, &v, 0);
  EXPECT_EQ(v.m_double, 30);
  EXPECT_EQ(v.m_null, 0) << "a computed cell is never empty";
  f.goods->GetCellValue(U("有效"), 0, &v, 0);
  EXPECT_EQ(v.m_logical, 1);
  EXPECT_EQ(v.m_integer, 1);
  f.goods->GetCellValue(U("名称"), 0, &v, 0);
  EXPECT_EQ(v.m_text, U("苹果"));
  EXPECT_EQ(f.goods->GetCellValue(U("名称"), 9, &v, 0), 0);
  EXPECT_EQ(v.m_type, 0) << "a row out of range leaves the value reset";
}

TEST_F(ComputedCells, DisplayTexts) {
  COField* sex = FormulaFixture::AddField(f.goods, "sex", kFieldLogical, {"1", "0", ""});
  sex->AddListItem(U("男"));
  sex->AddListItem(U("女"));
  EXPECT_EQ(sex->FormatCellText(0, 0), U("男"));
  EXPECT_EQ(sex->FormatCellText(1, 0), U("女"));
  // Without a pair of texts the value shows as 是 or 否, never as nothing.
  sex->m_valueList.pop_back();
  EXPECT_EQ(sex->FormatCellText(0, 0), U("是"));
  EXPECT_EQ(sex->FormatCellText(2, 0), U("否"));

  COField* day = FormulaFixture::AddField(f.goods, "day", kFieldDateTime, {"", "", ""});
  day->SetCellText(0, FormatNumber(COleDateTime(2005, 3, 7, 9, 5, 3).m_dt, -1));
  struct Case {
    short style;
    const char* text;
  } styles[] = {{0, "2005-03-07"}, {4, "2005年3月7日"}, {9, "09:05:03"}, {100, "3月7日"}, {2, ""}};
  for (const auto& c : styles) {
    day->m_dateStyle = c.style;
    EXPECT_EQ(day->FormatCellText(0, 0), U(c.text)) << c.style;
  }
  day->m_dateStyle = 0;
  EXPECT_EQ(day->FormatCellText(1, 0), "") << "the serial 0 shows nothing";
  day->SetCellText(1, "99999999");
  EXPECT_EQ(day->FormatCellText(1, 0), "") << "nor does a number that is no date";

  // Money ledger and hidden zero results of a formula column.
  amount->m_editStyle = 7;
  EXPECT_EQ(amount->FormatCellText(0, 0), "10.00");
  EXPECT_EQ(amount->FormatCellText(2, 0), "0.00");
  f.goods->m_hideZero = 1;
  EXPECT_EQ(amount->FormatCellText(2, 0), "");
  amount->m_editStyle = 0;
  amount->SetNumberFormat(std::make_unique<CAttrib_Amount>(0, 2, 0));
  EXPECT_EQ(amount->FormatCellText(2, 0), "");
  CString shown;
  f.goods->FormatCellText(U("名称"), 0, &shown);
  EXPECT_EQ(shown, U("苹果"));
}

TEST_F(ComputedCells, ColumnRightsHideAndLock) {
  f.database->AddUser("Admin", "");
  f.database->AddUser("Bob", "");
  f.database->m_currentUser = "Bob";
  f.goods->m_allowedUsers.push_back("Bob");  // a user sees only the tables he is allowed
  f.database->FindUser("Bob")->SetColumnRight(U("Goods@单价"), kRightStarHide);
  f.database->FindUser("Bob")->SetColumnRight(U("Goods@数量"), kRightReadOnly);
  COField* price = f.goods->FindField(U("单价"));
  EXPECT_EQ(price->FormatCellText(0, 0), "***");
  EXPECT_TRUE(price->IsHidden());
  EXPECT_FALSE(price->IsCellEditable(0));
  EXPECT_FALSE(f.goods->FindField(U("数量"))->IsCellEditable(0));
  EXPECT_TRUE(f.goods->FindField(U("名称"))->IsCellEditable(0));
  // Showing all fields keeps a hidden right hidden.
  f.goods->ShowAllFields();
  EXPECT_TRUE(price->IsHidden());
}

TEST_F(ComputedCells, Editability) {
  EXPECT_FALSE(amount->IsCellEditable(0)) << "a formula column, whoever asks";
  COField* name = f.goods->FindField(U("名称"));
  EXPECT_TRUE(name->IsCellEditable(0));
  EXPECT_FALSE(name->IsCellEditable(3));
  name->m_lockAfterInput = 1;
  EXPECT_FALSE(name->IsCellEditable(0));
  name->SetCellText(1, "");
  EXPECT_TRUE(name->IsCellEditable(1));
  name->m_lockAfterInput = 0;
  name->SetFlags(COField::kLockedColumnFlag);
  EXPECT_FALSE(name->IsCellEditable(0));
  EXPECT_TRUE(f.goods->FindField("SUM")->IsCellEmpty(9));
  EXPECT_FALSE(amount->IsCellEmpty(2));
}

TEST_F(ComputedCells, CompareCells) {
  COField* level = FormulaFixture::AddField(f.goods, "level", kFieldText, {U("高"), U("低"), "x"});
  level->m_customSortOrder = {U("高"), U("中"), U("低")};
  EXPECT_EQ(level->CompareCells(0, 1, static_cast<unsigned>(-1)), 1);
  EXPECT_EQ(level->CompareCells(1, 0, static_cast<unsigned>(-1)), -1);
  EXPECT_EQ(level->CompareCells(2, 1, static_cast<unsigned>(-1)), -1) << "unlisted texts are the smallest";
  level->m_customSortOrder.clear();
  level->SetCellText(2, U("高"));
  EXPECT_EQ(level->CompareCells(0, 2, static_cast<unsigned>(-1)), 0);
  COField* word = FormulaFixture::AddField(f.goods, "word", kFieldText, {"abc", "ABC", "abd"});
  EXPECT_EQ(word->CompareCells(0, 1, 0), 0) << "texts ignore case";
  EXPECT_EQ(word->CompareCells(0, 2, 0), -1);
  EXPECT_EQ(amount->CompareCells(1, 0, 0), 1);

  COField* when = FormulaFixture::AddField(f.goods, "when", kFieldDateTime, {"", "", ""});
  auto set = [&](int row, int y, int m, int d, int h) {
    when->SetCellText(row, FormatNumber(COleDateTime(y, m, d, h, 0, 0).m_dt, -1));
  };
  set(0, 2024, 3, 6, 9);   // a Wednesday
  set(1, 2024, 3, 13, 9);  // a week later
  EXPECT_EQ(when->CompareCells(0, 1, 1), -1);
  EXPECT_EQ(when->CompareCells(1, 0, 1), -1) << "never 1 by week";
  set(1, 2024, 3, 9, 10);  // the Saturday of the same week, later in the day
  EXPECT_EQ(when->CompareCells(0, 1, 1), -1) << "the week counts from x's time of day";
  set(1, 2024, 3, 9, 8);
  EXPECT_EQ(when->CompareCells(0, 1, 1), 0);
  set(1, 2024, 3, 4, 10);  // Monday of the same week
  EXPECT_EQ(when->CompareCells(0, 1, 1), 0);
  set(1, 2024, 3, 6, 23);
  EXPECT_EQ(when->CompareCells(0, 1, 0), 0) << "same day";
  EXPECT_EQ(when->CompareCells(0, 1, static_cast<unsigned>(-1)), -1) << "exact";
  set(1, 2024, 2, 28, 0);
  EXPECT_EQ(when->CompareCells(0, 1, 2), 1) << "a later month";
  EXPECT_EQ(when->CompareCells(0, 1, 3), 0) << "the same quarter";
  EXPECT_EQ(when->CompareCells(0, 1, 4), 0) << "the same year";
  EXPECT_EQ(f.goods->FindField(U("名称"))->CompareCells(0, 0, 0), 0);
}

TEST_F(ComputedCells, UniqueValues) {
  EXPECT_TRUE(f.goods->FindField(U("编号"))->HasUniqueValues());
  EXPECT_FALSE(f.goods->FindField(U("日期"))->HasUniqueValues()) << "two empty cells are equal";
  EXPECT_TRUE(f.goods->FindField("Code")->HasUniqueValues());
  COField* texts = FormulaFixture::AddField(f.goods, "t", kFieldText, {"a", "", ""});
  EXPECT_FALSE(texts->HasUniqueValues());
  COField* numbers = FormulaFixture::AddField(f.goods, "n", kFieldDouble, {"1", "1.0", "2"});
  EXPECT_FALSE(numbers->HasUniqueValues());
  COField* sub = FormulaFixture::AddField(f.goods, "s", kFieldSubTable, {});
  EXPECT_FALSE(sub->HasUniqueValues()) << "sub-table cells always count as equal";
  EXPECT_TRUE(amount->HasUniqueValues());
}

TEST_F(ComputedCells, NewRowsTakeDefaultsOrTheirMasterRowsValue) {
  COField* serial = f.goods->FindField("SUM");
  serial->SetDefaultData("ROW*10");
  COField* name = f.goods->FindField(U("名称"));
  name->SetDefaultData("\"new\"");
  f.goods->SetCellDouble(U("单价"), 5, 1.5, 0);
  EXPECT_EQ(f.goods->GetRowCount(FALSE), 6);
  EXPECT_EQ(Stored(f.goods, "SUM", 4), "40");
  EXPECT_EQ(Stored(f.goods, U("名称"), 5), "new");
  EXPECT_EQ(Stored(f.goods, U("编号"), 4), "");
  EXPECT_EQ(f.goods->m_rowInfos.size(), 6u);

  // A detail table shown for a master row takes the related field's value instead.
  f.stock->m_masterTable = "Goods";
  f.stock->m_masterRow = 1;
  COField* key = f.stock->FindField(U("编号"));
  key->SetDefaultData("\"ignored\"");
  FormulaValue value;
  ASSERT_TRUE(key->GetNewRowValue(7, &value));
  EXPECT_EQ(value.m_strText, "B2");
  f.stock->AppendRow(-1);
  EXPECT_EQ(Stored(f.stock, U("编号"), 2), "B2");
  EXPECT_FALSE(key->GetNewRowValue(-1, &value));
  f.stock->m_masterRow = 9;
  ASSERT_TRUE(key->GetNewRowValue(0, &value));
  EXPECT_EQ(value.m_strText, "ignored");
  key->SetDefaultData("");
  EXPECT_FALSE(key->GetNewRowValue(0, &value));
}

TEST_F(ComputedCells, ConditionsHoldOnExactlyOne) {
  struct Case {
    const char* condition;
    BOOL holds;
  } cases[] = {{"[单价]>2", TRUE}, {"[单价]>3", FALSE}, {"[单价]", FALSE},   {"1", TRUE},
               {"\"1\"", FALSE},   {"1+", FALSE},       {"1/0+1001", FALSE}, {"[数量]==4 AND [有效]", TRUE}};
  for (const auto& c : cases) EXPECT_EQ(IsConditionTrue(f.goods, 0, U(c.condition)), c.holds) << c.condition;
}

TEST_F(ComputedCells, AFaultyColumnShowsItsMessageOncePerOperation) {
  COField* faulty = FormulaFixture::AddField(f.goods, "faulty", kFieldDouble, {});
  faulty->SetFormula("(1,2)");
  {
    CFormulaOperation operation;
    for (int row = 0; row < 3; ++row) EXPECT_EQ(faulty->GetCellNumber(row, 0), 0);
    EXPECT_FALSE(faulty->HasUniqueValues());
  }
  EXPECT_EQ(sink.Messages().size(), 1u);
  faulty->GetCellNumber(0, 0);
  EXPECT_EQ(sink.Messages().size(), 2u) << "a read outside an operation is an operation of its own";
}
