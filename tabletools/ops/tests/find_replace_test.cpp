// Find, filter and replace on a table: which record a search reaches (with its one wrap),
// which rows a filter leaves, and what a replacement writes.

#include <gtest/gtest.h>

#include "model/field_value.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "tabletools/ops/find_replace.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::Lines;
using engine_test::MakeTable;
using engine_test::Rows;

namespace {

// Five rows: t text, n number; row 3 hidden by a filter.
std::unique_ptr<COTableDef> Sample() {
  auto t = MakeTable("T", {{"t", kFieldText}, {"n", kFieldDouble}},
                     {{"xab", "1200"}, {"cd", "5"}, {"abx", "7"}, {"ab", "1200"}, {"q", "-2"}});
  t->GetRowInfo(3)->m_filteredOut = 1;
  return t;
}

Lines Shown(COTableDef* t) {
  Lines rows;
  for (int r = 0; r < t->GetRowCount(FALSE); ++r)
    if (!t->IsRowFiltered(r)) rows.push_back(std::to_string(r));
  return rows;
}

}  // namespace

TEST(FindMatchingRecord, SearchesOnFromStartAndWrapsOnce) {
  auto t = Sample();
  const struct {
    const char* field;
    short kind;
    const char* text;
    int start;
    int found;
  } cases[] = {
      {"t", 7, "ab", 1, 2},                     // on from the start
      {"t", 7, "ab", 3, 0},                     // row 3 is hidden: wraps to the top
      {"t", 7, "zz", 2, -1},                    // nothing anywhere
      {"t", 1, "CD", 0, 1},                     // equal ignores case
      {"n", 1, "1,200", 1, 0},                  // thousands separators; wraps past hidden row 3
      {"n", 3, "0", 0, 4},                      //
      {"n", 1, "abc", 0, kNothingToFind},       // a number field cannot read the text
      {"t", 14, "[n]==7", 0, 2},                // the text is a condition
      {"", 7, "ab", 0, kNothingToFind},         //
      {"t", 0, "ab", 0, kNothingToFind},        //
      {"missing", 7, "ab", 0, kNothingToFind},  // not a number field's text either
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindMatchingRecord(t.get(), {c.field, c.kind, c.text}, c.start), c.found)
        << c.field << " " << c.kind << " " << c.text << " from " << c.start;
  }
}

TEST(FindMatchingRecord, DatesMatchTheirCalendarDay) {
  auto t = MakeTable("T", {{"d", kFieldDateTime}}, {{""}, {""}, {""}});
  const double jan5 = COleDateTime(2024, 1, 5, 0, 0, 0).m_dt;
  t->SetCellDouble("d", 0, jan5 - 1, 0);
  t->SetCellDouble("d", 1, jan5 + 0.6, 0);
  t->SetCellDouble("d", 2, jan5 + 2, 0);
  EXPECT_EQ(FindMatchingRecord(t.get(), {"d", 1, "2024-1-5"}, 0), 1);
  EXPECT_EQ(FindMatchingRecord(t.get(), {"d", 2, "2024-1-5"}, 2), 2);
  EXPECT_EQ(FindMatchingRecord(t.get(), {"d", 2, "2024-1-5"}, 0), 1);  // later that day counts
  EXPECT_EQ(FindMatchingRecord(t.get(), {"d", 1, "no date"}, 0), kNothingToFind);
}

TEST(FilterMatchingRecords, HidesTheShownRowsThatDoNotMatch) {
  const struct {
    const char* field;
    short kind;
    const char* text;
    BOOL done;
    Lines shown;
  } cases[] = {
      {"t", 7, "ab", TRUE, {"0", "2"}},
      {"n", 6, "7", TRUE, {"0", "2"}},
      {"n", 7, "7", TRUE, {"0", "1", "2", "4"}},  // no such filter on numbers: nothing hidden
      {"t", 14, "[n]<0", TRUE, {"4"}},
      {"n", 1, "x", FALSE, {"0", "1", "2", "4"}},
  };
  for (const auto& c : cases) {
    auto t = Sample();
    EXPECT_EQ(FilterMatchingRecords(t.get(), {c.field, c.kind, c.text}), c.done) << c.text;
    EXPECT_EQ(Shown(t.get()), c.shown) << c.field << " " << c.kind << " " << c.text;
  }
}

TEST(ReplaceCellValue, WritesTheWholeCellByTheFieldsType) {
  auto t = MakeTable("T", {{"t", kFieldText}, {"n", kFieldDouble}, {"i", kFieldLong}},
                     {{"old", "1", "2"}, {"x", "3", "4"}});
  FieldValue before;
  EXPECT_TRUE(ReplaceCellValue(t.get(), "t", 0, "new text", FALSE, &before));
  EXPECT_EQ(before.m_text, "old");
  EXPECT_TRUE(ReplaceCellValue(t.get(), "n", 1, "1,200", FALSE, &before));
  EXPECT_EQ(before.m_double, 3);
  EXPECT_TRUE(ReplaceCellValue(t.get(), "i", 0, "-7.9", FALSE, nullptr));  // whole numbers truncate
  EXPECT_FALSE(ReplaceCellValue(t.get(), "n", 0, "abc", FALSE, nullptr));
  EXPECT_FALSE(ReplaceCellValue(t.get(), "missing", 0, "1", FALSE, nullptr));
  EXPECT_FALSE(ReplaceCellValue(t.get(), "t", 2, "1", FALSE, nullptr));
  EXPECT_TRUE(ReplaceCellValue(t.get(), "n", 0, "[i]*2", TRUE, nullptr));
  EXPECT_EQ(Rows(*t), (Lines{"new text|-14|-7", "x|1200|4"}));
}
