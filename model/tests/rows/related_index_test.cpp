// The index behind a detail grid that follows a master row: the rows it finds are the
// ones the relation filter shows, it is built once while the link column stays as it
// is, and it answers nothing it cannot answer exactly.

#include "model/related_index.h"

#include <gtest/gtest.h>

#include "model/display_format.h"
#include "model/related_rows.h"
#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// The rows the relation filter leaves shown, ascending.
std::vector<int> FilteredRows(CODatabase& db, const char* table, int row, const char* related) {
  // Serves as the reference the index is compared with: it runs the real relation filter and
  // collects what stays visible. Going through the rows upwards gives the ascending order that a
  // direct comparison with the index's result needs.
  COTableDef* target = db.FindTable(related);
  // Rows hidden by an earlier filter would otherwise be missing from the result.
  target->ShowAllRows(TRUE);
  FilterTableByValue(&db, table, row, related, TRUE);
  std::vector<int> rows;
  for (int r = 0; r < target->GetRowCount(TRUE); ++r) {
    if (!target->IsRowFiltered(r)) rows.push_back(r);
  }
  // Leaves the table unfiltered, so that one comparison does not affect the next.
  target->ShowAllRows(TRUE);
  return rows;
}

}  // namespace

// Every kind of link the index answers, each master row against the filter's rows:
// texts byte for byte, numbers as the formula reads them (1 and 1.0 one key, an empty
// cell 0, the related field's number format rounding), dates by day or by time of day.
TEST(RelatedRowsIndex, FindsTheRowsTheFilterShows) {
  CODatabase db;
  COTableDef* orders = AddTable(db, "Orders",
                                {{"code", kFieldText},
                                 {"no", kFieldLong},
                                 {"amount", kFieldDouble},
                                 {"day", kFieldDateTime},
                                 {"at", kFieldDateTime}},
                                {{"A", "1", "1", "45000.25", "45000.5"},
                                 {"B", "2", "2.5", "45001", "45000.75"},
                                 {"B", "3", "-0", "45000.9", "45002.5"},
                                 {"", "", "", "", ""},
                                 {"Z", "1.0", "1.4", "45003.5", "1.5"}});
  // Both `day` and `at` are linked to the same column, Lines@when. This style is the only setting
  // in which the two master fields differ.
  orders->FindField("at")->m_dateStyle = 9;
  COTableDef* lines = AddTable(db, "Lines",
                               {{"code", kFieldText},
                                {"n", kFieldLong},
                                {"x", kFieldDouble},
                                {"price", kFieldDouble},
                                {"when", kFieldDateTime}},
                               {{"B", "2", "1.0", "1.4", "45000.75"},
                                {"A", "1", "1", "0.6", "45000"},
                                {"B", "3", "2.5", "2.5", "45001.5"},
                                {"B", "2", "", "1.5", "45000.5"},
                                {"", "", "0", "", ""},
                                {"b", "2", "-0", "-0.4", "45002.5"},
                                {"A", "9", "3", "2", "45003.99"}});
  lines->FindField("price")->m_numberFormat = std::make_unique<CAttrib_Amount>(0, 0, 0);
  // One index serves every case and both passes, so it has to keep the keys of several link
  // columns side by side.
  CRelatedRowsIndex index;
  std::vector<int> rows;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> relations;
  } cases[] = {
      {"one text pair", {{"Orders@code", "Lines@code"}}},
      {"a text pair and a number pair", {{"Orders@code", "Lines@code"}, {"Orders@no", "Lines@n"}}},
      {"the number pair first", {{"Orders@no", "Lines@n"}, {"Orders@code", "Lines@code"}}},
      {"whole numbers against decimals", {{"Orders@no", "Lines@x"}}},
      {"decimals against whole numbers", {{"Orders@amount", "Lines@n"}}},
      {"empty and minus zero", {{"Orders@amount", "Lines@x"}}},
      {"rounded as the format shows", {{"Orders@amount", "Lines@price"}}},
      {"dates by day", {{"Orders@day", "Lines@when"}}},
      {"times of day", {{"Orders@at", "Lines@when"}}},
      {"a date against numbers", {{"Orders@day", "Lines@x"}}},
  };
  // The first pass lets the index build what it needs. The second repeats the same questions and
  // must not raise the build count, although the relations were removed and added again and the
  // filter was run in between.
  for (int pass = 0; pass < 2; ++pass) {
    const int builds = index.BuildCount();
    for (const Case& c : cases) {
      // Pairs left over from the previous case would still link the two tables and change which
      // rows match.
      db.m_relations.clear();
      db.m_cascadeFlags.clear();
      for (const auto& [a, b] : c.relations) db.AddRelation(a, b, FALSE);
      // Counts the matches over all master rows. Without it a case would also pass if index and
      // filter both found nothing for every row.
      std::size_t found = 0;
      for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
        // The same vector is passed each time, so a call has to replace the rows of the call
        // before.
        ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", row, "Lines", rows)) << c.what;
        EXPECT_EQ(rows, FilteredRows(db, "Orders", row, "Lines")) << c.what << " row " << row;
        found += rows.size();
      }
      EXPECT_GT(found, 0u) << c.what;
    }
    if (pass == 1) EXPECT_EQ(index.BuildCount(), builds) << "no link column changed";
  }
}

// The index is remade when the link column changes (an edit, an added, inserted,
// deleted or moved row, another number format) and only then; text, number and date
// links alike.
TEST(RelatedRowsIndex, FollowsChangesOfTheLinkColumn) {
  struct Kind {
    FieldType type;
    const char* a;        // the master's value
    const char* b;        // another value
    // Differs as text but makes the same key: 7.0 is the number 7, and 45000.3 falls on the same
    // day as 45000.
    const char* sameAsA;  // another text of a's value
  } kinds[] = {
      {kFieldText, "A", "B", "A"},
      {kFieldLong, "7", "8", "7.0"},
      {kFieldDateTime, "45000", "45001", "45000.3"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.a);
    CODatabase db;
    // Only master row 0, which holds `a`, is asked about below. Row 1 with `b` is never looked up.
    AddTable(db, "Orders", {{"key", k.type}}, {{k.a}, {k.b}});
    COTableDef* lines =
        AddTable(db, "Lines", {{"key", k.type}, {"q", kFieldLong}}, {{k.a, "1"}, {k.b, "2"}, {k.a, "3"}});
    db.AddRelation("Orders@key", "Lines@key", FALSE);
    CRelatedRowsIndex index;
    std::vector<int> rows;
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));

    COField* key = lines->FindField("key");
    // Row 1 changes from `b` to a value equal to `a`, so it joins rows 0 and 2.
    key->SetCellText(1, k.sameAsA);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2})) << "an edited link";
    lines->AppendRow(-1);
    key->SetCellText(3, k.a);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3})) << "an added row";
    // The remaining matches 1, 2 and 3 move up to 0, 1 and 2. Keys kept from before the deletion
    // would still name row 3, which no longer exists.
    lines->DeleteRow(0, 0);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2})) << "a deleted row";
    // The new row gets `b`, so it does not match itself, but it pushes the three matching rows
    // down to 1, 2 and 3.
    lines->InsertRow(0, 0);
    key->SetCellText(0, k.b);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3})) << "an inserted row";
    // Sorting by q moves whole rows without editing a key. Two rows have an empty q by now, so the
    // expected rows are taken from the filter instead of being written out.
    lines->SortRows("q", 0, -1, FALSE);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(rows, FilteredRows(db, "Orders", 0, "Lines")) << "sorted rows";
    // Read after the last rebuild, so that only the edit of q, which is no link column, lies
    // between the two counts.
    const int builds = index.BuildCount();
    lines->SetCellText("q", 0, "7", 0);
    ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
    EXPECT_EQ(index.BuildCount(), builds) << "another column changed";
  }

  // The number format decides which numbers read alike.
  CODatabase db;
  AddTable(db, "Orders", {{"amount", kFieldDouble}}, {{"1"}});
  COTableDef* lines = AddTable(db, "Lines", {{"price", kFieldDouble}}, {{"1.4"}, {"1"}, {"0.96"}});
  db.AddRelation("Orders@amount", "Lines@price", FALSE);
  auto format = std::make_unique<CAttrib_Amount>(0, 0, 0);
  // Ownership of the format moves to the field on the next line. This plain pointer is good only
  // until the field's format is reset below.
  CAttrib_Amount* shown = format.get();
  lines->FindField("price")->m_numberFormat = std::move(format);
  CRelatedRowsIndex index;
  std::vector<int> rows;
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2}));
  // The format object stays the same and only its setting changes, so the index has to notice the
  // setting itself. With one decimal 1.4 stays apart from 1, while 0.96 still reads as 1.0.
  shown->SetDecimals(1);
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{1, 2})) << "one decimal";
  // Without a format the stored numbers are compared as they are, and only row 1 holds exactly 1.
  lines->FindField("price")->m_numberFormat.reset();
  ASSERT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows));
  EXPECT_EQ(rows, (std::vector<int>{1})) << "no format";
}

TEST(RelatedRowsIndex, LeavesToTheFilterWhatItCannotAnswer) {
  CODatabase db;
  AddTable(db, "Orders", {{"code", kFieldText}, {"no", kFieldLong}}, {{"A", "1"}});
  COTableDef* lines = AddTable(db, "Lines", {{"code", kFieldText}, {"n", kFieldLong}}, {{"A", "1"}});
  AddTable(db, "Alone", {{"code", kFieldText}}, {{"A"}});
  CRelatedRowsIndex index;
  // Starts with an entry so that the check after the refusal shows the call empties the vector
  // even when it returns FALSE.
  std::vector<int> rows{7};
  db.AddRelation("Orders@code", "Lines@n", FALSE);
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "a text against numbers";
  EXPECT_TRUE(rows.empty());
  db.m_relations.clear();
  db.m_cascadeFlags.clear();
  db.AddRelation("Orders@code", "Lines@code", FALSE);
  db.AddRelation("Orders@no", "Lines@n", FALSE);
  // With both link columns computed there is no stored column left to build keys from, so the
  // whole question is refused.
  lines->FindField("code")->m_formula = "\"A\"";
  lines->FindField("n")->m_formula = "1";
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "computed link columns";
  // Now n is stored again while code stays computed. One stored column is enough for an answer,
  // and the result must still agree with the filter, which applies both pairs.
  lines->FindField("n")->m_formula.Empty();
  EXPECT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "one stored link column answers";
  EXPECT_EQ(rows, FilteredRows(db, "Orders", 0, "Lines"));
  // A formula in a single cell rules out the whole column. As code is still computed, no usable
  // column remains. Setting an empty cell formula below makes n usable again.
  lines->FindField("n")->SetCellFormula(0, "2");
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "a cell formula in the link column";
  lines->FindField("n")->SetCellFormula(0, "");
  EXPECT_TRUE(index.FindRelatedRows(&db, "Orders", 0, "Lines", rows)) << "the cell formula removed";
  // Both tables have a `code` column holding "A", but a shared name and value do not count: only a
  // relation added to the database links them.
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", 0, "Alone", rows)) << "not related";
  EXPECT_FALSE(index.FindRelatedRows(&db, "Orders", -1, "Lines", rows)) << "no row";
}
