// The index behind a detail grid that follows a master row: the rows it finds are the
// ones the relation filter shows, it is built once while the link column stays as it
// is, and it answers nothing it cannot answer exactly.

#include "model/related_index.h"

#include <gtest/gtest.h>

#include "model/related_rows.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// The rows the relation filter leaves shown, ascending.
std::vector<int> FilteredRows(CODatabase& db, const char* table, int row, const char* related) {
  COTableDef* target = db.FindTable(related);
  target->ShowAllRows(TRUE);
  FilterTableByValue(&db, table, row, related, TRUE);
  std::vector<int> rows;
  for (int r = 0; r < target->GetRowCount(TRUE); ++r) {
    if (!target->IsRowFiltered(r)) rows.push_back(r);
  }
  target->ShowAllRows(TRUE);
  return rows;
}

}  // namespace

TEST(RelatedRowsIndex, FindsTheRowsTheFilterShows) {
  CODatabase db;
  AddTable(db, "Orders", {{"code", kFieldText}, {"no", kFieldLong}},
           {{"A", "1"}, {"B", "2"}, {"B", "3"}, {"", "4"}, {"Z", "5"}});
  AddTable(db, "Lines", {{"code", kFieldText}, {"n", kFieldLong}},
           {{"B", "2"}, {"A", "1"}, {"B", "3"}, {"B", "2"}, {"", "4"}, {"b", "2"}, {"A", "9"}});
  CRelatedRowsIndex index;
  std::vector<int> rows;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> relations;
  } cases[] = {
      {"one text pair", {{"Orders@code", "Lines@code"}}},
      {"a text pair and a number pair", {{"Orders@code", "Lines@code"}, {"Orders@no", "Lines@n"}}},
      {"the number pair first", {{"Orders@no", "Lines@n"}, {"Orders@code", "Lines@code"}}},
  };
  for (const Case& c : cases) {
    db.m_relations.clear();
    db.m_cascadeFlags.clear();
    for (const auto& [a, b] : c.relations) db.AddRelation(a, b, FALSE);
    for (int row = 0; row < 5; ++row) {
      ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", row, "Lines", rows)) << c.what;
      EXPECT_EQ(rows, FilteredRows(db, "Orders", row, "Lines")) << c.what << " row " << row;
    }
  }
  EXPECT_EQ(index.BuildCount(), 1) << "the link column did not change";
}

TEST(RelatedRowsIndex, FollowsChangesOfTheLinkColumn) {
  CODatabase db;
  AddTable(db, "Orders", {{"code", kFieldText}}, {{"A"}, {"B"}});
  COTableDef* lines =
      AddTable(db, "Lines", {{"code", kFieldText}, {"q", kFieldLong}}, {{"A", "1"}, {"B", "2"}, {"A", "3"}});
  db.AddRelation("Orders@code", "Lines@code", FALSE);
  CRelatedRowsIndex index;
  std::vector<int> rows;
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{0, 2}));

  lines->SetCellText("code", 1, "A", 0);
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2})) << "an edited link";
  lines->AppendRow(-1);
  lines->SetCellText("code", 3, "A", 0);
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3})) << "an added row";
  lines->SortRows("q", 0, -1, FALSE);
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, FilteredRows(db, "Orders", 0, "Lines")) << "sorted rows";
  const int builds = index.BuildCount();
  lines->SetCellText("q", 0, "7", 0);
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(index.BuildCount(), builds) << "another column changed";
}

TEST(RelatedRowsIndex, LeavesToTheFilterWhatItCannotAnswer) {
  CODatabase db;
  AddTable(db, "Orders", {{"code", kFieldText}, {"no", kFieldLong}}, {{"A", "1"}});
  COTableDef* lines = AddTable(db, "Lines", {{"code", kFieldText}, {"n", kFieldLong}}, {{"A", "1"}});
  AddTable(db, "Alone", {{"code", kFieldText}}, {{"A"}});
  CRelatedRowsIndex index;
  std::vector<int> rows{7};
  db.AddRelation("Orders@no", "Lines@n", FALSE);
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "numbers only";
  EXPECT_TRUE(rows.empty());
  db.AddRelation("Orders@code", "Lines@code", FALSE);
  lines->FindField("code")->m_formula = "\"A\"";
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "a computed link column";
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Alone", rows)) << "not related";
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", -1, "Lines", rows)) << "no row";
}
