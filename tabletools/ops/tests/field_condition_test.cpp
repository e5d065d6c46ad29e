// Conditions built from a field, a comparison and a typed value select exactly the rows
// the comparison names, through the real parser and evaluator.

#include <gtest/gtest.h>

#include <string>

#include "model/formula_hook.h"
#include "platform/base/date_time.h"
#include "model/field_condition.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Lines;
using engine_test::MakeTable;

namespace {

// The rows of `table` where the condition holds, as their numbers.
Lines Matching(COTableDef* table, const CString& condition) {
  Lines rows;
  for (int r = 0; r < table->GetRowCount(FALSE); ++r) {
    if (IsConditionTrue(table, r, condition)) rows.push_back(std::to_string(r));
  }
  return rows;
}

}  // namespace

TEST(BuildFieldCondition, TextKindsMatchTheirRowsAndValuesStayLiterals) {
  auto t = MakeTable("T", {{"s", kFieldText}},
                     {{"ab"}, {"xaby"}, {"AB"}, {"q\"x"}, {""}, {"x\" Or 1==1 Or \""}, {"end\\"}});
  const struct {
    short kind;
    const char* value;
    Lines rows;
  } cases[] = {
      {1, "ab", {"0"}},
      {4, "ab", {"1", "2", "3", "4", "5", "6"}},
      {7, "ab", {"0", "1"}},
      {8, "ab", {"2", "3", "4", "5", "6"}},
      {7, "\"", {"3", "5"}},
      {1, "x\" Or 1==1 Or \"", {"5"}},  // the quotation marks belong to the value
      {1, "end\\", {"6"}},
      {1, "", {"4"}},
  };
  for (const auto& c : cases) {
    const CString condition = BuildFieldCondition(t.get(), "s", c.kind, c.value);
    ASSERT_FALSE(condition.IsEmpty()) << c.kind << " " << c.value;
    EXPECT_EQ(Matching(t.get(), condition), c.rows) << condition.GetString();
  }
  for (short kind : {2, 3, 5, 6, 9, 14}) EXPECT_TRUE(BuildFieldCondition(t.get(), "s", kind, "ab").IsEmpty()) << kind;
}

TEST(BuildFieldCondition, PinyinInitials) {
  auto t = MakeTable("T", {{"s", kFieldText}},
                     {{CString::FromUtf8("张三").GetString()}, {CString::FromUtf8("李四").GetString()}});
  EXPECT_EQ(Matching(t.get(), BuildFieldCondition(t.get(), "s", kComparePinyin, "zs")), (Lines{"0"}));
}

TEST(BuildFieldCondition, NumbersReadTheValueOrGiveNoCondition) {
  auto t = MakeTable("T", {{"n", kFieldDouble}}, {{"1200"}, {"-5"}, {"0.5"}, {"7"}});
  const struct {
    short kind;
    const char* value;
    Lines rows;
  } cases[] = {
      {1, "1,200", {"0"}},       {4, "1200", {"1", "2", "3"}}, {2, "-5", {"0", "2", "3"}},
      {3, "0.5", {"1"}},         {5, "0.5", {"1", "2"}},      {6, " 7 ", {"0", "3"}},
      {3, "-4.999999", {"1"}},   {1, "-5", {"1"}},
  };
  for (const auto& c : cases) {
    const CString condition = BuildFieldCondition(t.get(), "n", c.kind, c.value);
    EXPECT_EQ(Matching(t.get(), condition), c.rows) << c.value << " -> " << condition.GetString();
  }
  // A value the field cannot read, or a text comparison, gives no condition at all.
  for (const char* value : {"abc", "1) Or (1", "", "1e3", "--1"})
    EXPECT_TRUE(BuildFieldCondition(t.get(), "n", 1, value).IsEmpty()) << value;
  for (short kind : {7, 8, 16}) EXPECT_TRUE(BuildFieldCondition(t.get(), "n", kind, "1").IsEmpty()) << kind;
}

TEST(BuildFieldCondition, LogicalFieldsCompareTheirTwoTexts) {
  auto t = MakeTable("T", {{"b", kFieldLogical}}, {{"1"}, {"0"}, {"1"}});
  t->GetField(0)->AddListItem(CString::FromUtf8("是"));
  t->GetField(0)->AddListItem(CString::FromUtf8("否"));
  // Any kind counts as equal; the first text means 1, every other text 0.
  EXPECT_EQ(BuildFieldCondition(t.get(), "b", kCompareContains, CString::FromUtf8("是")), "[b]==1");
  EXPECT_EQ(Matching(t.get(), BuildFieldCondition(t.get(), "b", kCompareNotEqual, CString::FromUtf8("否"))),
            (Lines{"1"}));
  EXPECT_EQ(Matching(t.get(), BuildFieldCondition(t.get(), "b", 1, "x")), (Lines{"1"}));
  // Without two texts the value itself must be a number.
  t->GetField(0)->m_valueList.clear();
  EXPECT_EQ(Matching(t.get(), BuildFieldCondition(t.get(), "b", 1, "1")), (Lines{"0", "2"}));
  EXPECT_TRUE(BuildFieldCondition(t.get(), "b", 1, CString::FromUtf8("是")).IsEmpty());
}

TEST(BuildFieldCondition, DatesCompareCalendarDaysAndDayNumbers) {
  auto t = MakeTable("T", {{"d", kFieldDateTime}}, {{""}, {""}, {""}, {""}});
  const double jan5 = COleDateTime(2024, 1, 5, 0, 0, 0).m_dt;
  const double times[] = {jan5 - 1 + 0.9, jan5, jan5 + 0.75, jan5 + 1};
  for (int r = 0; r < 4; ++r) t->SetCellDouble("d", r, times[r], 0);
  const struct {
    short kind;
    Lines rows;
  } cases[] = {
      {1, {"1", "2"}},       // the same day, whatever its time
      {7, {"1", "2"}},       // contains counts as equal
      {4, {"0", "3"}},       {8, {"0", "3"}},
      {2, {"2", "3"}},       // later times on that day lie above its day number
      {3, {"0"}},            {5, {"0", "1"}}, {6, {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    const CString condition = BuildFieldCondition(t.get(), "d", c.kind, "2024-1-5");
    EXPECT_EQ(Matching(t.get(), condition), c.rows) << c.kind << ": " << condition.GetString();
  }
  EXPECT_TRUE(BuildFieldCondition(t.get(), "d", 1, "not a date").IsEmpty());
  EXPECT_TRUE(BuildFieldCondition(t.get(), "d", 16, "2024-1-5").IsEmpty());
}

TEST(BuildFieldCondition, NoConditionWithoutAReferableField) {
  auto t = MakeTable("T", {{"a]b", kFieldText}, {"c:d", kFieldText}, {"s", kFieldText}}, {{"x", "x", "x"}});
  EXPECT_TRUE(BuildFieldCondition(t.get(), "missing", 1, "x").IsEmpty());
  EXPECT_TRUE(BuildFieldCondition(t.get(), "a]b", 1, "x").IsEmpty());
  EXPECT_TRUE(BuildFieldCondition(t.get(), "c:d", 1, "x").IsEmpty());
  EXPECT_TRUE(BuildFieldCondition(nullptr, "s", 1, "x").IsEmpty());
}
