/*
 * Checks that statistics settings survive the way from memory to an INI file and back. The first
 * tests cover the text of a single item, whose fields stand between "|" with the condition last.
 * The fixture tests then send whole settings through the writer and the reader, and look at the
 * stored keys in between, so a mistake common to both would still show. The last test writes the
 * file by hand, to set counts and keys against each other.
 */
#include "tabletools/ops/stat_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/profile.h"

namespace {

// Gives each test a path with no file behind it, which the missing-file test relies on. The
// process id in the name keeps test processes that run at the same time apart.
class StatSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path =
        (std::filesystem::path(::testing::TempDir()) / ("dsetting_" + std::to_string(::getpid()) + ".ini"))
            .string();
    std::filesystem::remove(m_path);
  }
  void TearDown() override { std::filesystem::remove(m_path); }
  CString Path() const { return CString(m_path); }

  std::string m_path;
};

TEST(StatItems, ConditionIsTheRestOfTheText) {
  struct Case {
    const char* list;
    // How many fields to step over after the opening "|". With 3, "|c|COUNT||[a]||[b]|" loses c,
    // COUNT and the empty field, then its closing "|", which leaves "[a]||[b]".
    int leading;
    std::string rest;
  } cases[] = {
      {"|r|[a]==1||[b]==2|", 1, "[a]==1||[b]==2"},
      {"|c|COUNT||[a]||[b]|", 3, "[a]||[b]"},
      {"|c|SUM|n|x|", 3, "x"},
      {"c|SUM|n|x", 3, "x"},  // leading and closing "|" left out
      {"|c|COUNT|", 3, ""},
      {"|r|", 1, ""},
      {"|r||", 1, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(ListRestAfter(c.list, c.leading).str(), c.rest);
  }
  // A double-byte character whose trail byte is "|" is no separator, neither inside nor
  // at the end.
  const std::string trail = cp936::FromUtf8("皘");  // B0 7C
  // The bytes are 7C B0 7C 7C 78 B0 7C. Split byte by byte, the first field would end after B0,
  // and dropping the closing "|" would cut the last character in half.
  EXPECT_EQ(ListRestAfter(CString("|" + trail + "|x" + trail), 1).str(), "x" + trail);
  EXPECT_EQ(ParseRowItem(CString("|" + trail + "|x|")).name.str(), trail);
}

TEST(StatItems, ItemsRoundTripThroughTheirText) {
  const CString he(cp936::FromUtf8("和"));
  CStatColumnItem column{he, "SUM", "n", "[a]>1||[b]<2"};
  CStatColumnItem back = ParseColumnItem(ColumnItemText(column));
  EXPECT_EQ(back.name, column.name);
  EXPECT_EQ(back.kind, column.kind);
  EXPECT_EQ(back.sumField, column.sumField);
  EXPECT_EQ(back.condition, column.condition);
  EXPECT_EQ(ColumnItemText(column).str(), "|" + he.str() + "|SUM|n|[a]>1||[b]<2|");

  CStatRowItem row{"r", "[x]==\"|\"||[y]"};
  EXPECT_EQ(ParseRowItem(RowItemText(row)).condition, row.condition);
}

TEST_F(StatSettingsFile, RoundTripKeepsTheFormat) {
  CStatSettings settings;
  settings.range = "[n]>0||[m]>0";
  // The item without a name is not written and the rest close up, so r2 is stored as Item1 and the
  // count is 2. An empty condition does not exclude a row item.
  settings.rowItems = {{"r1", "[g]==\"a\"||[g]==\"b\""}, {"", "skipped"}, {"r2", ""}};
  // A column does need a condition: c2 has none and is dropped, which makes c3 Item1.
  settings.columnItems = {
      {"c1", "COUNT", "", "[n]>1||[n]<0"}, {"c2", "SUM", "n", ""}, {"c3", "SUM", "n", "[n]>2"}};
  ASSERT_TRUE(WriteStatSettings(Path(), settings));

  EXPECT_EQ(GetPrivateProfileString("RowItem", "Item0", "", Path()).str(), "|r1|[g]==\"a\"||[g]==\"b\"|");
  EXPECT_EQ(GetPrivateProfileInt("RowItem", "RowItemCount", -1, Path()), 2);
  EXPECT_EQ(GetPrivateProfileString("ColItem", "Item1", "", Path()).str(), "|c3|SUM|n|[n]>2|");
  EXPECT_EQ(GetPrivateProfileInt("ColItem", "ColItemCount", -1, Path()), 2);

  CStatSettings back = ReadStatSettings(Path());
  EXPECT_EQ(back.range, settings.range);
  ASSERT_EQ(back.rowItems.size(), 2u);
  EXPECT_EQ(back.rowItems[0].condition, settings.rowItems[0].condition);
  EXPECT_EQ(back.rowItems[1].name.str(), "r2");
  ASSERT_EQ(back.columnItems.size(), 2u);
  EXPECT_EQ(back.columnItems[0].condition.str(), "[n]>1||[n]<0");
  EXPECT_EQ(back.columnItems[1].sumField.str(), "n");
}

TEST_F(StatSettingsFile, CountsGovernAndMissingFileReadsEmpty) {
  CStatSettings missing = ReadStatSettings(Path());
  EXPECT_TRUE(missing.range.IsEmpty());
  EXPECT_TRUE(missing.rowItems.empty());
  EXPECT_TRUE(missing.columnItems.empty());

  CStatSettings five;
  for (int i = 0; i < 5; ++i) five.rowItems.push_back({FormatString("r%d", i), ""});
  ASSERT_TRUE(WriteStatSettings(Path(), five));
  // The second write has fewer items and leaves the old Item3 and Item4 in the file, so the reader
  // must stop at the count, not at the last key.
  five.rowItems.resize(3);
  ASSERT_TRUE(WriteStatSettings(Path(), five));
  EXPECT_EQ(GetPrivateProfileString("RowItem", "Item4", "", Path()).str(), "|r4||");
  EXPECT_EQ(ReadStatSettings(Path()).rowItems.size(), 3u);

  // A long condition is read whole.
  CStatSettings longOne;
  longOne.columnItems.push_back({"c", "COUNT", "", CString(std::string(3000, 'x'))});
  ASSERT_TRUE(WriteStatSettings(Path(), longOne));
  EXPECT_EQ(ReadStatSettings(Path()).columnItems.at(0).condition.GetLength(), 3000);

  EXPECT_FALSE(WriteStatSettings("/nonexistent/dir/dsetting.ini", five));
}

// A count is no more than the file holds: only the items it has a key for are read. A
// count of two thousand million in a file of a few bytes once meant reading the file that
// many times, and with a key for its last item, reserving room for every one (the
// program died at 读取设置).
TEST_F(StatSettingsFile, ACountIsBoundByTheItemsTheFileHolds) {
  const struct {
    const char* label;
    std::string file;
    // Items come in the order of their numbers, not of the file or of the text: Item2, Item9,
    // Item10. ITEM2 is found because key names match in either case, while Item01 is not the key
    // of item 1.
    std::vector<std::string> rows;  // the names read
  } cases[] = {
      {"a huge count and no item", "[RowItem]\nRowItemCount=2147483647\n", {}},
      {"a huge count and three items, one missing",
       "[RowItem]\nRowItemCount=2147483647\nItem0=|a||\nITEM2=|c||\n",
       {"a", "c"}},
      {"a huge count and its last item", "[RowItem]\nRowItemCount=2147483647\nItem2147483646=|z||\n", {"z"}},
      {"items out of order",
       "[RowItem]\nRowItemCount=20\nItem10=|k||\nItem2=|c||\nItem9=|j||\n",
       {"c", "j", "k"}},
      {"a count past the last item", "[RowItem]\nRowItemCount=5\nItem0=|a||\nItem1=|b||\n", {"a", "b"}},
      {"the count governs", "[RowItem]\nRowItemCount=1\nItem0=|a||\nItem1=|b||\n", {"a"}},
      {"keys that are no item", "[RowItem]\nRowItemCount=9\nItem01=|x||\nItemX=|y||\nItem-1=|z||\n", {}},
      {"a negative count", "[RowItem]\nRowItemCount=-3\nItem0=|a||\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The temporary stream closes at the end of this statement, so the whole text is written
    // before the read. Opening it also clears what the case before left.
    std::ofstream(m_path, std::ios::binary) << c.file;
    const CStatSettings read = ReadStatSettings(Path());
    std::vector<std::string> names;
    for (const CStatRowItem& item : read.rowItems) names.push_back(item.name.str());
    EXPECT_EQ(names, c.rows);
  }
  std::ofstream(m_path, std::ios::binary) << "[ColItem]\nColItemCount=2147483647\nItem0=|c|SUM|n|x|\n";
  ASSERT_EQ(ReadStatSettings(Path()).columnItems.size(), 1u);
}

}  // namespace
