/*
 * Checks the information kept for one table row: its stored forms from schema 0 to 5, its copying,
 * its formula map and the table's lookups of rows. Formulas are kept by column name, with an
 * author beside each where one was set, and removing a formula takes its author along. The pick
 * mark belongs to the object in memory: a copy takes it, an archive does not. Stored forms are
 * spelled out as bytes or built with OldSchemaObject, then compared with what the class writes or
 * loads.
 */
#include "model/row_info.h"

#include <gtest/gtest.h>

#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// Two formulas but one author, so the second column shows how a missing author reads back; m_pick
// is set so that a round trip can show it being dropped.
CORowInfo SampleRow() {
  CORowInfo row;
  row.m_filteredOut = 1;
  row.m_height = 33;
  row.m_reserved = 7;
  row.SetAttribute("Price", "[Qty]*2");
  row.SetAttribute(G("金额"), "1+1");
  row.m_right = "ReadOnly";
  row.m_pick = 1;
  row.SetFormulaAuthor("Price", "member");
  return row;
}

TEST(RowInfo, RoundTripKeepsStoredMembersAndDropsThePick) {
  std::unique_ptr<CORowInfo> back = ArchiveRoundTrip(SampleRow());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_filteredOut, 1);
  EXPECT_EQ(back->m_height, 33);
  EXPECT_EQ(back->m_reserved, 7);
  EXPECT_EQ(back->GetAttribute("Price"), CString("[Qty]*2"));
  EXPECT_EQ(back->GetAttribute(G("金额")), CString("1+1"));
  EXPECT_EQ(back->GetCellFormulas().GetCount(), 2);
  EXPECT_EQ(back->m_right, CString("ReadOnly"));
  EXPECT_EQ(back->m_pick, 0);
  EXPECT_EQ(back->GetFormulaAuthor("Price"), CString("member"));
  // A formula without a recorded author answers with an empty text, as one loaded from schema 4
  // does.
  EXPECT_EQ(back->GetFormulaAuthor(G("金额")), CString());
}

TEST(RowInfo, WritesSchemaFiveByteForByte) {
  CORowInfo row;
  row.m_filteredOut = 1;
  row.m_height = 20;
  row.SetAttribute("A", "B");
  row.SetFormulaAuthor("A", "u");
  // Numbers are little-endian: 14 00 00 00 is the height 20. Each map starts with a two-byte count
  // and each text with a one-byte length, so 01 00 01 'A' 01 'B' is one entry from A to B.
  // 'Modify' is the untouched default of m_right.
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF 05 00 09 00 'CORowInfo'"           // new class, schema 5
      " 01 00 00 00  14 00 00 00  00 00 00 00"  // flag, height, reserved
      " 01 00 01 'A' 01 'B'"                    // one formula
      " 06 'Modify'"
      " 01 00 01 'A' 01 'u'");  // its author
  EXPECT_EQ(StoreObject(&row), expected);
  // Removing the formula removes its author; a row without one stores no author.
  row.SetAttribute("A", "");
  EXPECT_EQ(row.GetFormulaAuthor("A"), CString());
  // An empty map is still written, as a zero count on either side of the right; leaving one out
  // would shift what the reader takes next.
  EXPECT_EQ(StoreObject(&row), ParseGoldenText("FF FF 05 00 09 00 'CORowInfo'"
                                               " 01 00 00 00  14 00 00 00  00 00 00 00"
                                               " 00 00  06 'Modify'  00 00"));
}

TEST(RowInfo, SchemaFourFormulasAreTheAdministrators) {
  // Schema 4 ends after the right. With no author map in the stream, the loaded formula has an
  // empty author.
  const std::vector<BYTE> bytes = ParseGoldenText(
      "FF FF 04 00 09 00 'CORowInfo'"
      " 01 00 00 00  14 00 00 00  00 00 00 00"
      " 01 00 01 'A' 01 'B'"
      " 06 'Modify'");
  std::unique_ptr<CORowInfo> row = LoadObject<CORowInfo>(bytes);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetAttribute("A"), CString("B"));
  EXPECT_EQ(row->GetFormulaAuthor("A"), CString());
}

TEST(RowInfo, OlderSchemasKeepTheDefaultsOfAbsentMembers) {
  // The last two columns are what the loaded row must hold, where 17 and 0 are the constructor's
  // values. Schemas 0 and 1 store the flag alone, 2 adds the height 30 and 3 adds the reserved 9.
  struct Case {
    WORD schema;
    int height;
    int reserved;
  } cases[] = {{0, 17, 0}, {1, 17, 0}, {2, 30, 0}, {3, 30, 9}};
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = OldSchemaObject("CORowInfo", c.schema, [&](CArchive& ar) {
      // The literals are ints and go out as four bytes each, the width these members have in the
      // stored form.
      ar << 1;
      if (c.schema >= 2) ar << 30;
      if (c.schema >= 3) ar << 9;
    });
    std::unique_ptr<CORowInfo> row = LoadObject<CORowInfo>(bytes);
    ASSERT_TRUE(row) << "schema " << c.schema;
    EXPECT_EQ(row->m_filteredOut, 1) << "schema " << c.schema;
    EXPECT_EQ(row->m_height, c.height) << "schema " << c.schema;
    EXPECT_EQ(row->m_reserved, c.reserved) << "schema " << c.schema;
    EXPECT_EQ(row->m_right, CString("Modify")) << "schema " << c.schema;
    EXPECT_TRUE(row->GetCellFormulas().IsEmpty()) << "schema " << c.schema;
  }
}

TEST(RowInfo, EmptyFormulaRemovesOnlyAnExistingEntry) {
  CORowInfo row;
  // Clearing a formula that was never set must not leave an empty entry behind, since entries are
  // counted and stored.
  row.SetAttribute("A", "");
  EXPECT_TRUE(row.GetCellFormulas().IsEmpty());
  row.SetAttribute("A", "1");
  row.SetAttribute("B", "2");
  row.SetAttribute("A", "");
  EXPECT_EQ(row.GetAttribute("A"), CString());
  EXPECT_EQ(row.GetAttribute("B"), CString("2"));
  EXPECT_EQ(row.GetCellFormulas().GetCount(), 1);
}

TEST(RowInfo, CopyTakesEveryMemberIncludingThePick) {
  CORowInfo source = SampleRow();
  CORowInfo copy(&source);
  EXPECT_EQ(copy.m_filteredOut, 1);
  EXPECT_EQ(copy.m_height, 33);
  EXPECT_EQ(copy.m_reserved, 7);
  EXPECT_EQ(copy.GetAttribute("Price"), CString("[Qty]*2"));
  EXPECT_EQ(copy.m_right, CString("ReadOnly"));
  EXPECT_EQ(copy.m_pick, 1);
  source.SetAttribute("Price", "9");  // the copy has its own map
  EXPECT_EQ(copy.GetAttribute("Price"), CString("[Qty]*2"));

  // A null source is allowed and gives a row with the defaults.
  CORowInfo fromNothing(nullptr);
  EXPECT_EQ(fromNothing.m_height, 17);
  EXPECT_EQ(fromNothing.m_right, CString("Modify"));
}

TEST(RowInfo, TableLookupsOfRowsAndGroupRows) {
  COTableDef table;
  table.AddField("A", kFieldText, FALSE);
  table.AppendRow(-1);
  table.AppendRow(-1);
  table.GetRowInfo(1)->SetAttribute("A", "1+1");

  EXPECT_EQ(table.GetRowInfo(-1), nullptr);
  EXPECT_EQ(table.GetRowInfo(2), nullptr);
  EXPECT_NE(table.GetRowInfo(1), nullptr);

  // The second argument decides whether cell formulas count: row 1 has nothing else to show, so it
  // answers FALSE without them. Row 5 does not exist and gives FALSE too.
  EXPECT_FALSE(table.HasRowAttributes(1, FALSE));
  EXPECT_TRUE(table.HasRowAttributes(1, TRUE));
  EXPECT_FALSE(table.HasRowAttributes(0, TRUE));
  EXPECT_FALSE(table.HasRowAttributes(5, TRUE));

  EXPECT_EQ(table.FindGroupStatRow(-100), nullptr);
  // Key -101 is stored twice, and the search must return the first of them, at index 1.
  for (int key : {-100, -101, -101}) {
    auto row = std::make_unique<CGroupStatRowInfo>();
    row->m_rowKey = key;
    table.m_groupStatRows.push_back(std::move(row));
  }
  EXPECT_EQ(table.FindGroupStatRow(-101), table.m_groupStatRows[1].get());
  EXPECT_EQ(table.FindGroupStatRow(-102), nullptr);
}

TEST(RowInfo, TruncatedArchivesFail) {
  CORowInfo row = SampleRow();
  ExpectEveryTruncationFails<CORowInfo>(StoreObject(&row));
}

}  // namespace
