/*
 * Checks that a database view, a name with a list of column names, is stored in a fixed byte
 * order, read back unchanged and copied with a column list of its own.
 */
#include "model/database_view.h"

#include <gtest/gtest.h>

#include "model/tests/table_archive_util.h"

namespace {

TEST(DatabaseView, ColumnsAreWrittenBeforeTheName) {
  CDatabaseView view;
  view.m_name = "V";
  view.m_columns = {"A", "BC"};
  // 02 00 is the column count as a little-endian word, followed by the texts with a length byte
  // each. The name comes last, so a reader that takes it first would misread the count.
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF 01 00 0D 00 'CDatabaseView'"
      " 02 00 01 'A' 02 'BC'  01 'V'");
  EXPECT_EQ(StoreObject(&view), expected);
  std::unique_ptr<CDatabaseView> back = LoadObject<CDatabaseView>(expected);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetName(), CString("V"));
  EXPECT_EQ(back->m_columns, view.m_columns);
  ExpectEveryTruncationFails<CDatabaseView>(expected);
}

TEST(DatabaseView, EmptyViewStoresCountZero) {
  CDatabaseView view;
  // The three zero bytes are the two-byte column count and the length byte of the empty name.
  std::vector<BYTE> expected = ParseGoldenText("FF FF 01 00 0D 00 'CDatabaseView' 00 00 00");
  EXPECT_EQ(StoreObject(&view), expected);
  std::unique_ptr<CDatabaseView> back = LoadObject<CDatabaseView>(expected);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->m_columns.empty());
}

TEST(DatabaseView, CopyHasItsOwnColumns) {
  CDatabaseView source;
  source.m_name = "V";
  source.m_columns = {"A"};
  CDatabaseView copy(&source);
  // The copy grows to two columns while the source must stay at one, which shows that the list is
  // not shared.
  copy.m_columns.push_back("B");
  EXPECT_EQ(copy.GetName(), CString("V"));
  EXPECT_EQ(source.m_columns.size(), 1u);
}

}  // namespace
