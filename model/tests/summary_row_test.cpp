/*
 * Checks the summary row of a table: a row key selects the statistic, and the row holds one
 * statement per field with the keyword to compute. The tests go from construction and copying,
 * through the keyword and label derived from the key, to adding and removing statements. The last
 * one fixes the archived bytes, where the statements come before the key and caption.
 */
#include <gtest/gtest.h>

#include "model/collect_row.h"
#include "model/tests/table_archive_util.h"

namespace {

// The two constructors differ: a null source gives key -2, a sum, while the default one leaves 0
// for loading to fill.
TEST(CollectRow, ConstructionForTheDialogAndForTheArchive) {
  CCollectRow fresh(nullptr);
  EXPECT_EQ(fresh.m_rowKey, -2);
  CCollectRow created;  // what creation by name gives
  EXPECT_EQ(created.m_rowKey, 0);
  EXPECT_TRUE(created.m_statements.empty());

  CCollectRow source(nullptr);
  source.m_rowKey = -3;
  source.m_caption = "Mean";
  source.SetStatistic("Price");
  CCollectRow copy(&source);
  EXPECT_EQ(copy.m_rowKey, -3);
  EXPECT_EQ(copy.GetCaption(), CString("Mean"));
  ASSERT_EQ(copy.m_statements.size(), 1u);
  // Different pointers show that the copy owns its own statements.
  EXPECT_NE(copy.GetStatement(0), source.GetStatement(0));
  EXPECT_EQ(copy.GetStatement(0)->m_keyword, CString("AVERAGE"));
}

// Keys without a statistic of their own, here -9 and 0, fall back to SUM but get an empty label.
TEST(CollectRow, KeywordAndLabelOfEachRowKey) {
  struct Case {
    int key;
    const char* keyword;
    const char* label;  // UTF-8
  } cases[] = {
      {-2, "SUM", "累计值"},     {-3, "AVERAGE", "平均值"}, {-4, "MIN", "最小值"},
      {-5, "MAX", "最大值"},     {-6, "COUNT", "记录个数"}, {-7, "FIRSTVALUE", "首值"},
      {-8, "LASTVALUE", "尾值"}, {-9, "SUM", ""},           {0, "SUM", ""},
  };
  for (const Case& c : cases) {
    CCollectRow row(nullptr);
    row.m_rowKey = c.key;
    row.SetStatistic("F");
    ASSERT_EQ(row.m_statements.size(), 1u);
    EXPECT_EQ(row.GetStatement(0)->m_keyword, CString(c.keyword)) << c.key;
    // The old text shows that the label is overwritten even when the result is empty.
    CString label = "stale";
    row.GetKindLabel(label);
    EXPECT_EQ(label, G(c.label)) << c.key;
  }
}

TEST(CollectRow, OneItemPerFieldIgnoringCase) {
  CCollectRow row(nullptr);
  row.SetStatistic("Price");
  row.SetStatistic("Price");
  // The first statement for a field wins: "PRICE" matches "Price", so MAX is dropped and SUM
  // stays.
  row.AddStatement(std::make_unique<CCollectStatement>("PRICE", "MAX"));
  row.AddStatement(nullptr);
  ASSERT_EQ(row.m_statements.size(), 1u);
  EXPECT_EQ(row.GetStatement(0)->m_keyword, CString("SUM"));
  EXPECT_EQ(row.GetStatement(1), nullptr);
  EXPECT_EQ(row.GetStatement(-1), nullptr);
}

TEST(CollectRow, RemoveStatementTakesTheLastMatch) {
  CCollectRow row(nullptr);
  // Pushed directly, since AddStatement would refuse the second spelling of the field. Removing
  // "A" then takes "a" at index 2 and leaves the SUM statement at index 0.
  row.m_statements.push_back(std::make_unique<CCollectStatement>("A", "SUM"));
  row.m_statements.push_back(std::make_unique<CCollectStatement>("B", "SUM"));
  row.m_statements.push_back(std::make_unique<CCollectStatement>("a", "MAX"));  // as an archive may hold
  row.RemoveStatement("A");
  ASSERT_EQ(row.m_statements.size(), 2u);
  EXPECT_EQ(row.GetStatement(0)->m_keyword, CString("SUM"));
  EXPECT_EQ(row.GetStatement(1)->m_fieldName, CString("B"));
  row.RemoveStatement("missing");
  EXPECT_EQ(row.m_statements.size(), 2u);
}

TEST(CollectRow, ArchiveFormOfRowAndItems) {
  CCollectRow row(nullptr);
  row.m_rowKey = -6;
  row.m_caption = "N";
  // The lower-case keyword must survive as written; loading does not rebuild it from key -6, which
  // would give "COUNT".
  row.m_statements.push_back(std::make_unique<CCollectStatement>("A", "count"));
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF 01 00 0B 00 'CCollectRow'"
      " 01 00 FF FF 01 00 11 00 'CCollectStatement' 01 'A' 05 'count'"  // one item
      " FA FF FF FF  01 'N'");                                          // key -6, caption
  EXPECT_EQ(StoreObject(&row), expected);
  std::unique_ptr<CCollectRow> back = LoadObject<CCollectRow>(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->m_rowKey, -6);
  EXPECT_EQ(back->GetCaption(), CString("N"));
  ASSERT_EQ(back->m_statements.size(), 1u);
  EXPECT_EQ(back->GetStatement(0)->m_keyword, CString("count"));
  ExpectEveryTruncationFails<CCollectRow>(expected);
}

}  // namespace
