// Exchanging rows and stable sorts, by one key, by several and within groups.

#include "model/row_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/rows/rows_fixture.h"

using namespace rows_test;

namespace {

// Each row's row information carries its original position as its height, so a test
// sees that the row information moved with the cells.
void NumberRows(COTableDef& t) {
  for (int r = 0; r < t.GetRowCount(FALSE); ++r) t.GetRowInfo(r)->m_height = 100 + r;
}

std::vector<int> Origins(const COTableDef& t) {
  std::vector<int> out;
  for (const auto& info : t.m_rowInfos) out.push_back(info->m_height - 100);
  return out;
}

// The cocktail sort the row order is defined by: neighbours that compare out of order
// change places until none do.
void ReferenceSort(COTableDef& t, const CString& field, int first, int last, BOOL ascending) {
  COField* f = t.FindField(field);
  auto outOfOrder = [&](int a, int b) {
    const int c = f->CompareCells(a, b, static_cast<unsigned>(-1));
    return ascending ? c > 0 : c < 0;
  };
  int low = first, high = last;
  while (low < high) {
    int swapped = first;
    for (int i = low; i < high; ++i) {
      if (outOfOrder(i, i + 1)) t.SwapRows(i, i + 1), swapped = i;
    }
    high = swapped;
    swapped = first;
    for (int i = high; i > low; --i) {
      if (outOfOrder(i - 1, i)) t.SwapRows(i - 1, i), swapped = i;
    }
    low = swapped;
  }
}

}  // namespace

TEST(SwapRows, ExchangesCellsAndRowInformation) {
  auto t = MakeTable("S", {{"k", kFieldText}}, {{"a"}, {"b"}, {"c"}});
  NumberRows(*t);
  t->SwapRows(0, 2);
  EXPECT_EQ(Rows(*t), (Lines{"c", "b", "a"}));
  EXPECT_EQ(Origins(*t), (std::vector<int>{2, 1, 0}));
  t->SwapRows(1, 1);
  t->SwapRows(1, 3);
  t->SwapRows(-1, 0);
  EXPECT_EQ(Rows(*t), (Lines{"c", "b", "a"}));
}

TEST(SortRows, StableByNumberAndTextBothWays) {
  auto t = MakeTable("P", {{"name", kFieldText}, {"n", kFieldDouble}},
                     {{"b", "2"}, {"A", "1"}, {"a", "2"}, {"C", "-1"}, {"a", ""}, {"B", "10"}});
  NumberRows(*t);
  t->SortRows("n", 0, -1, TRUE);  // an empty cell is 0
  EXPECT_EQ(Rows(*t), (Lines{"C|-1", "a|", "A|1", "b|2", "a|2", "B|10"}));
  EXPECT_EQ(Origins(*t), (std::vector<int>{3, 4, 1, 0, 2, 5}));
  t->SortRows("n", 0, -1, FALSE);  // the greatest first, equal values in their order
  EXPECT_EQ(Rows(*t), (Lines{"B|10", "b|2", "a|2", "A|1", "a|", "C|-1"}));
  t->SortRows("name", 0, -1, TRUE);  // ignoring case, equal texts keep their order
  EXPECT_EQ(Rows(*t), (Lines{"a|2", "A|1", "a|", "B|10", "b|2", "C|-1"}));
}

TEST(SortRows, SeveralKeysLeastSignificantFirst) {
  auto t = MakeTable("M", {{"dept", kFieldText}, {"pay", kFieldLong}, {"id", kFieldText}},
                     {{"x", "3", "1"}, {"y", "1", "2"}, {"x", "1", "3"}, {"y", "3", "4"}, {"x", "3", "5"}});
  t->SortRows("pay", 0, -1, FALSE);
  t->SortRows("dept", 0, -1, TRUE);
  EXPECT_EQ(Column(*t, "id"), (Lines{"1", "5", "3", "4", "2"}));
}

TEST(SortRows, CustomOrderRangesAndBounds) {
  // An earlier listed text counts as the greater one; unlisted texts are the smallest.
  auto t = MakeTable("O", {{"rank", kFieldText}}, {{"low"}, {"high"}, {"other"}, {"mid"}, {"high"}});
  t->FindField("rank")->m_customSortOrder = {"high", "mid", "low"};
  NumberRows(*t);
  t->SortRows("rank", 0, -1, TRUE);
  EXPECT_EQ(Column(*t, "rank"), (Lines{"other", "low", "mid", "high", "high"}));
  EXPECT_EQ(Origins(*t), (std::vector<int>{2, 0, 3, 1, 4}));

  auto u = MakeTable("R", {{"n", kFieldLong}}, {{"5"}, {"4"}, {"3"}, {"2"}, {"1"}});
  u->SortRows("n", 1, 3, TRUE);
  EXPECT_EQ(Column(*u, "n"), (Lines{"5", "2", "3", "4", "1"}));
  for (auto bounds : {std::pair{3, 3}, {3, 1}, {-1, 4}, {0, 5}, {0, -2}, {5, -1}}) {
    u->SortRows("n", bounds.first, bounds.second, TRUE);
    EXPECT_EQ(Column(*u, "n"), (Lines{"5", "2", "3", "4", "1"})) << bounds.first << ".." << bounds.second;
  }
  u->SortRows("nope", 0, -1, TRUE);
  EXPECT_EQ(Column(*u, "n"), (Lines{"5", "2", "3", "4", "1"}));
}

TEST(SortRows, MatchesTheNeighbourSwappingOrderOnManyRows) {
  // Texts longer than 16 bytes that agree in their first 16 among them.
  const char* texts[] = {"b",
                         "B",
                         "a",
                         "",
                         "\xB0\xA1",
                         "\xB0\xA2",
                         "ab",
                         "Ab",
                         "10",
                         "9",
                         "sixteen bytes ..",
                         "sixteen bytes ..x",
                         "Sixteen bytes ..X",
                         "sixteen bytes ..y",
                         "sixteen bytes .",
                         "sixteen bytes ...."};
  const char* numbers[] = {"1", "-1", "", "2.5", "01", "100", "-0", "7"};
  for (BOOL ascending : {TRUE, FALSE}) {
    for (const char* field : {"s", "n", "d"}) {
      auto t = MakeTable("X", {{"s", kFieldText}, {"n", kFieldLong}, {"d", kFieldDateTime}}, {});
      unsigned seed = 11;
      auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
      };
      for (int r = 0; r < 200; ++r) {
        t->AppendRow(-1);
        t->GetField(0)->SetCellText(r, texts[next(16)]);
        t->GetField(1)->SetCellText(r, numbers[next(8)]);
        t->GetField(2)->SetCellText(r, numbers[next(8)]);
      }
      NumberRows(*t);
      auto reference = t->Clone();
      t->SortRows(field, 10, 189, ascending);
      ReferenceSort(*reference, field, 10, 189, ascending);
      EXPECT_EQ(Rows(*t), Rows(*reference)) << field << ascending;
      EXPECT_EQ(Origins(*t), Origins(*reference)) << field << ascending;
    }
  }
}

TEST(SortRows, StoredCellsSortAsTheirComparisonOnRandomTables) {
  // Texts that tie in their first 16 bytes after folding and differ past them, in case
  // alone or by a double-byte character across byte 16; numbers of every form a cell
  // keeps (a decimal text, a long one, an exponent, -0, empty, a non-number text).
  const char* texts[] = {"Sixteen bytes ..a",
                         "sixteen bytes ..B",
                         "SIXTEEN BYTES ..b",
                         "sixteen bytes ..",
                         "sixteen bytes .\xB0\xA1",
                         "sixteen bytes .\xB0\xA2",
                         "sixteen bytes .A",
                         "x",
                         "X",
                         "",
                         "\xB0",
                         "\xB0"
                         "A",
                         "\xB0"
                         "a",
                         "zz",
                         "Zz",
                         "9",
                         "10"};
  const char* numbers[] = {"5.7",      "5.70",           "-0",  "0",  "", "1e3", "1000", "-2.25",
                           "0.000001", "123456789012.5", "abc", "-1", "7"};
  for (int seed0 : {3, 17}) {
    // "w" holds whole numbers alone, of a small range in one round and a wide one in the other.
    const char* wholes[] = {"1", "-1", "", "0", "-0", "96", "01", "7", seed0 == 3 ? "40000" : "70000"};
    auto t = MakeTable(
        "W",
        {{"s", kFieldText}, {"x", kFieldDouble}, {"n", kFieldLong}, {"d", kFieldDateTime}, {"w", kFieldLong}},
        {});
    unsigned seed = static_cast<unsigned>(seed0);
    auto next = [&seed](std::size_t n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<std::size_t>((seed >> 16) % n);
    };
    for (int r = 0; r < 300; ++r) {
      t->AppendRow(-1);
      t->GetField(0)->SetCellText(r, texts[next(std::size(texts))]);
      for (int f = 1; f < 4; ++f) t->GetField(f)->SetCellText(r, numbers[next(std::size(numbers))]);
      t->GetField(4)->SetCellText(r, wholes[next(std::size(wholes))]);
    }
    NumberRows(*t);
    for (BOOL ascending : {TRUE, FALSE}) {
      for (const char* field : {"s", "x", "n", "d", "w"}) {
        const int first = static_cast<int>(next(20)), last = 299 - static_cast<int>(next(20));
        auto reference = t->Clone();
        t->SortRows(field, first, last, ascending);
        ReferenceSort(*reference, field, first, last, ascending);
        ASSERT_EQ(Rows(*t), Rows(*reference)) << field << ascending << seed0;
        ASSERT_EQ(Origins(*t), Origins(*reference)) << field << ascending << seed0;
      }
    }
  }
}

TEST(RemoveMarkedRows, KeepsEachRowsCellsAndInformationInOrder) {
  // Rows of their own information (a height) and rows that share one (a pick, a filter
  // mark, a record), removed at random, with marks shorter than the table and longer.
  unsigned seed = 29;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 8; ++round) {
    auto t = MakeTable("M", {{"k", kFieldText}}, {});
    const int rows = 30 + static_cast<int>(next(40));
    std::vector<std::string> keys;
    for (int r = 0; r < rows; ++r) {
      t->AppendRow(-1);
      keys.push_back("row " + std::to_string(r) + " of a text longer than a word");
      t->GetField(0)->SetCellText(r, keys.back().c_str());
      if (next(3) == 0) {
        t->GetRowInfo(r)->m_height = 100 + r;  // an object of its own
      } else {
        t->m_rowInfos[static_cast<std::size_t>(r)].SetPick(static_cast<int>(next(2)));
        t->m_rowInfos[static_cast<std::size_t>(r)].SetRecord(r);
      }
    }
    std::vector<char> remove(static_cast<std::size_t>(rows - 5 + static_cast<int>(next(10))));
    for (char& mark : remove) mark = next(4) == 0 ? 1 : 0;
    std::vector<std::string> keptKeys;
    std::vector<int> keptHeights, keptRecords;
    for (int r = 0; r < rows; ++r) {
      if (static_cast<std::size_t>(r) < remove.size() && remove[static_cast<std::size_t>(r)]) continue;
      keptKeys.push_back(keys[static_cast<std::size_t>(r)]);
      keptHeights.push_back(t->PeekRowInfo(r)->m_height);
      keptRecords.push_back(t->GetRecordOfRow(r));
    }
    EXPECT_EQ(RemoveMarkedRows(t.get(), remove), rows - static_cast<int>(keptKeys.size())) << round;
    ASSERT_EQ(t->GetRowCount(FALSE), static_cast<int>(keptKeys.size())) << round;
    ASSERT_EQ(t->m_rowInfos.size(), keptKeys.size()) << round;
    for (std::size_t r = 0; r < keptKeys.size(); ++r) {
      EXPECT_EQ(t->GetField(0)->m_cellTexts[r].str(), keptKeys[r]) << round << " row " << r;
      EXPECT_EQ(t->PeekRowInfo(static_cast<int>(r))->m_height, keptHeights[r]) << round << " row " << r;
      EXPECT_EQ(t->GetRecordOfRow(static_cast<int>(r)), keptRecords[r]) << round << " row " << r;
    }
  }
}

TEST(SortWithinGroups, SortsEachRunOfEqualGroupCells) {
  auto t = MakeTable("G", {{"g", kFieldText}, {"n", kFieldLong}},
                     {{"x", "3"}, {"X", "1"}, {"y", "2"}, {"y", "1"}, {"x", "9"}, {"x", "0"}});
  t->SortWithinGroups("g", "n", TRUE);
  // Runs, not groups: the x rows after the y rows form a run of their own.
  EXPECT_EQ(Rows(*t), (Lines{"X|1", "x|3", "y|1", "y|2", "x|0", "x|9"}));
  t->SortWithinGroups("nope", "n", FALSE);
  t->SortWithinGroups("g", "nope", FALSE);
  EXPECT_EQ(Rows(*t), (Lines{"X|1", "x|3", "y|1", "y|2", "x|0", "x|9"}));
  ExpectConsistent(*t);
}
