// Which conditional format a cell takes: the last one whose condition gives exactly 1,
// and only formats that carry a font.

#include <gtest/gtest.h>

#include "model/condition_format.h"
#include "model/formula_hook.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

std::unique_ptr<CConditionFormat> Format(const char* condition, bool withFont, COLORREF colour) {
  auto format = std::make_unique<CConditionFormat>();
  format->m_condition = condition;
  format->m_colour = colour;
  if (withFont) {
    LOGFONT font{};
    font.lfHeight = -static_cast<LONG>(colour);
    format->SetFont(&font);
  }
  return format;
}

}  // namespace

TEST(AppliedConditionFormat, TheLastFormatWhoseConditionGivesOneWins) {
  auto t = MakeTable("T", {{"n", kFieldDouble}}, {{"5"}, {"20"}, {"-1"}});
  COField* n = t->FindField("n");
  n->AddConditionFormat(Format("[n]>0", true, 1));
  n->AddConditionFormat(Format("[n]>10", true, 2));
  n->AddConditionFormat(Format("[n]>0", false, 3));  // no font: never applies
  n->AddConditionFormat(Format("[n]<0", true, 0));
  n->AddConditionFormat(Format("[n]*2", true, 4));   // gives 10, 40, -2: never exactly 1
  n->AddConditionFormat(Format("", true, 5));        // no condition
  n->AddConditionFormat(Format("[n]>(", true, 6));   // does not parse
  const struct {
    int row;
    int colour;  // -1: none applies
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {7, -1}, {-1, -1}};
  CFormulaOperation operation;
  for (const auto& c : cases) {
    const CConditionFormat* applied = n->GetAppliedConditionFormat(c.row);
    if (c.colour < 0) {
      EXPECT_EQ(applied, nullptr) << c.row;
    } else {
      ASSERT_NE(applied, nullptr) << c.row;
      EXPECT_EQ(applied->m_colour, static_cast<COLORREF>(c.colour)) << c.row;
    }
  }
  COField lone("x", kFieldDouble);
  EXPECT_EQ(lone.GetAppliedConditionFormat(0), nullptr) << "a field outside a table";
}
