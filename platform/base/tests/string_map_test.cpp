#include <gtest/gtest.h>

#include "platform/base/string_map.h"

TEST(StringMap, IterationFollowsBucketsAndInsertionOrder) {
  // a and r share bucket 12 (97 and 114 mod 17); ab is in bucket 1, ba in bucket 16.
  CMapStringToString map;
  for (const char* k : {"ba", "a", "ab", "r"}) map.SetAt(k, k);
  std::vector<CString> keys;
  map.ForEach([&](const CString& k, const CString&) { keys.push_back(k); });
  EXPECT_EQ(keys, (std::vector<CString>{"ab", "r", "a", "ba"}));

  map.SetAt("a", "changed");  // an existing key keeps its place
  EXPECT_EQ(map.Entries()[2].second, "changed");

  CMapStringToString copy = map;
  EXPECT_EQ(copy.Entries(), map.Entries());
  EXPECT_TRUE(copy.RemoveKey("r"));
  EXPECT_FALSE(copy.RemoveKey("r"));
  EXPECT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(CMapStringToString::HashKey("\xD6\xD0") % 17, 12u);
}

TEST(StringMap, PlainMapOperations) {
  CMapStringToString map;
  CString v;
  EXPECT_FALSE(map.Lookup("x", v));
  map["x"] = "1";
  EXPECT_TRUE(map.Lookup("x", v));
  EXPECT_EQ(v, "1");
  EXPECT_FALSE(map.Lookup("X", v));  // keys compare exactly
  for (int i = 0; i < 20000; ++i) map.SetAt(FormatString("k%d", i), "v");
  EXPECT_EQ(map.GetCount(), 20001);
  ASSERT_NE(map.PLookup("k19999"), nullptr);
  CMapStringToString moved = std::move(map);
  EXPECT_EQ(moved.GetCount(), 20001);
  map.SetAt("again", "ok");  // a moved-from map is usable
  EXPECT_EQ(map.GetCount(), 1);
  moved.RemoveAll();
  EXPECT_TRUE(moved.IsEmpty());
}
