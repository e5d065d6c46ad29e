// The compact stores of a table: cell texts kept in 64-bit or 32-bit words (inline, as
// numbers, or in a text heap) and row information shared until a row changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/cell_keys.h"
#include "model/cell_texts.h"
#include "model/number_text.h"
#include "model/stored_copy.h"
#include "model/table_def.h"
#include "model/tests/table_archive_util.h"

namespace {

// Texts at the edges of each form: inline lengths, number texts the word holds and
// near misses that must stay texts, and texts read as numbers only by parsing.
const std::vector<std::string> kEdgeTexts = {
    "", "0", "5", "-5", "12.5", "0.05", "-0.5", "100", "38418.604167", "9007199254740991",
    "-9007199254740991", "0.000000000000001", "1.50", "0.10", "-3.000",
    // near misses: kept as texts, byte for byte
    "-0", "-0.0", "007", "00.5", "5.", ".5", "1,234", " 12", "12 ", "+5", "-", "1e5",
    "9007199254740992", "123456789012345678", "0.0000000000000001", "1.2.3", "--1",
    // inline and heap texts
    "abcdefg", "abcdefgh", std::string("a\0b", 3), std::string(1, '\0'), "\xBD\xF0\xB6\xEE",
    std::string(300, 'x')};

TEST(CellTexts, EveryTextComesBackAsItWentInAndReadsAsTextToValueReadsIt) {
  CCellTexts texts;
  for (const std::string& text : kEdgeTexts) texts.push_back(std::string_view(text));
  ASSERT_EQ(texts.size(), kEdgeTexts.size());
  for (std::size_t i = 0; i < kEdgeTexts.size(); ++i) {
    const std::string& text = kEdgeTexts[i];
    EXPECT_EQ(texts[i].str(), text) << "cell " << i;
    EXPECT_EQ(texts.IsEmpty(i), text.empty()) << text;
    EXPECT_EQ(texts.Length(i), text.size()) << text;
    double expected = -1, actual = -1;
    const bool isNumber = TextToValue(CString(text), &expected) != 0;
    EXPECT_EQ(texts.Number(i, &actual), isNumber) << text;
    if (isNumber) {
      EXPECT_EQ(actual, expected) << text;
      EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << text;
    }
  }
}

TEST(CellTexts, ANumberIsStoredAsFormatNumberWritesIt) {
  std::mt19937_64 random(5);
  std::vector<double> values = {0, -0.0, 1e-7, -1e-7, 0.5, -2.25, 1.0 / 128, 9007199254.740993, 1e13, -1e13,
                                1e300, 123456789.123456789, 38418.604166666664, 4.9e-324};
  for (int i = 0; i < 5000; ++i) {
    values.push_back(std::uniform_real_distribution<double>(-1, 1)(random) *
                     std::pow(10.0, static_cast<int>(random() % 30) - 12));
  }
  CCellTexts texts;
  texts.resize(1);
  for (double value : values) {
    texts.SetNumber(0, value);
    EXPECT_EQ(texts[0], FormatNumber(value, -1)) << value;
  }
}

// A block of numbers stored at once leaves the cells as storing them one by one does:
// skipped cells keep their texts, long texts overwritten become garbage that is
// reclaimed, and numbers no word holds are kept as their texts.
TEST(CellTexts, ABlockOfNumbersIsStoredAsEachNumberAlone) {
  const std::vector<double> numbers = {0, -0.0, 1e-7, -2.25, 1e300, 9007199254.740993, 38418.604166666664,
                                       -1e13, 7, std::nan("")};
  const std::size_t count = numbers.size();
  std::vector<unsigned char> skip(count, 0);
  skip[1] = skip[6] = 1;
  const unsigned char* const masks[] = {nullptr, skip.data()};
  for (const unsigned char* mask : masks) {
    CCellTexts block, alone;
    for (std::size_t i = 0; i < count + 2; ++i) {
      const std::string text = i % 2 ? "a long text to be overwritten " + std::to_string(i) : "short";
      block.push_back(std::string_view(text));
      alone.push_back(std::string_view(text));
    }
    block.SetNumbers(1, count, numbers.data(), mask);
    for (std::size_t k = 0; k < count; ++k) {
      if (!mask || !mask[k]) alone.SetNumber(1 + k, numbers[k]);
    }
    EXPECT_TRUE(block == alone);
    EXPECT_EQ(block.TextBytes(), alone.TextBytes());
  }
}

TEST(CellTexts, OverwrittenLongTextsAreReclaimedWithoutLosingTheOthers) {
  CCellTexts texts;
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) {
    expected.push_back(FormatString("kept text number %03d", i).str());
    texts.push_back(std::string_view(expected.back()));
  }
  for (int round = 0; round < 5000; ++round) {
    const std::size_t i = static_cast<std::size_t>(round % 7);
    expected[i] = std::string(100, static_cast<char>('a' + round % 26));
    texts.Set(i, expected[i]);
  }
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(texts[i].str(), expected[i]) << "cell " << i;
}

TEST(CellTexts, ACellTakesTheTextOfAnotherCellOfTheSameColumn) {
  CCellTexts texts;
  texts.push_back(std::string_view("a long text that lives in the heap"));
  texts.push_back(std::string_view("short"));
  for (int i = 0; i < 20; ++i) {
    CCellTexts::Buffer buffer;
    texts.push_back(texts.View(0, buffer));  // the heap grows under the view
    texts.Set(1, texts.View(texts.size() - 1, buffer));
  }
  CCellTexts::Buffer buffer;
  texts.Set(0, texts.View(1, buffer));
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i].str(), "a long text that lives in the heap") << "cell " << i;
}

// The same changes made to the store and to a plain list of texts give the same texts.
TEST(CellTexts, RowChangesMatchAPlainListOfTexts) {
  std::mt19937 random(7);
  CCellTexts texts;
  std::vector<CString> expected;
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int step = 0; step < 4000; ++step) {
    const CString text(kEdgeTexts[pick(kEdgeTexts.size())]);
    switch (random() % 7) {
      case 0:
      case 1:
        texts.push_back(text);
        expected.push_back(text);
        break;
      case 2:
        if (!expected.empty()) {
          const std::size_t i = pick(expected.size());
          texts.Set(i, text.view());
          expected[i] = text;
        }
        break;
      case 3: {
        const std::size_t i = pick(expected.size() + 1);
        texts.InsertEmpty(i);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(i), CString());
        break;
      }
      case 4:
        if (!expected.empty()) {
          const std::size_t i = pick(expected.size());
          texts.erase(i);
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 5:
        if (!expected.empty()) {
          const std::size_t a = pick(expected.size()), b = pick(expected.size());
          texts.swap(a, b);
          std::swap(expected[a], expected[b]);
        }
        break;
      default: {
        std::vector<char> remove(expected.size());
        for (char& r : remove) r = random() % 5 == 0;
        texts.RemoveMarked(remove);
        std::vector<CString> kept;
        for (std::size_t i = 0; i < expected.size(); ++i)
          if (!remove[i]) kept.push_back(expected[i]);
        expected = kept;
        break;
      }
    }
  }
  EXPECT_TRUE(texts == expected);
  const std::size_t first = expected.size() / 3;
  std::vector<int> order(expected.size() - first);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(order.size() - 1 - i);
  texts.Permute(first, order);
  std::reverse(expected.begin() + static_cast<std::ptrdiff_t>(first), expected.end());
  EXPECT_TRUE(texts == expected);
}

// A column keeps 32-bit words while each of its cells fits one, and what the cell reads
// never depends on it: at each edge of the narrow forms, the text that just fits and the
// one that just does not, read back alike, the second widening the column until it goes.
TEST(CellTexts, AColumnIsNarrowExactlyWhileEveryCellFitsThirtyTwoBits) {
  struct Case {
    std::string text;
    bool wide;
  };
  const std::vector<Case> cases = {{"", false},
                                   {std::string(1, '\0'), false},
                                   {"abc", false},
                                   {"abcd", true},
                                   {"\xC0\xE0", false},
                                   {"\xC0\xE0\xB1\xF0", true},
                                   {"33554431", false},
                                   {"33554432", true},
                                   {"-33554432", false},
                                   {"-33554433", true},
                                   {"335544.31", false},
                                   {"3355443.20", true},
                                   {"0.000000000000001", false},
                                   {"38418.25", false},
                                   {"38418.604167", true},
                                   {"9007199254740991", true},
                                   {"007", false},
                                   {"1e5", false},
                                   {"1e+05", true},
                                   {"a text too long for any word, kept in the heap", false},
                                   {std::string(70000, 'z'), false}};
  for (const Case& c : cases) {
    CCellTexts texts;
    texts.push_back("12.5");
    texts.push_back(std::string_view(c.text));
    texts.push_back("a long text after it, in the heap");
    EXPECT_EQ(texts.IsWide(), c.wide) << c.text;
    EXPECT_EQ(texts[1].str(), c.text);
    EXPECT_EQ(texts[0], "12.5") << c.text;
    EXPECT_EQ(texts[2], "a long text after it, in the heap") << c.text;
    double expected = -1, actual = -1;
    EXPECT_EQ(texts.Number(1, &actual), TextToValue(CString(c.text), &expected) != 0) << c.text;
    EXPECT_EQ(actual, expected) << c.text;
    // Gone again, the column narrows when asked to give back memory.
    texts.Set(1, "7");
    texts.ShrinkToFit();
    EXPECT_FALSE(texts.IsWide()) << c.text;
    EXPECT_EQ(texts[1], "7") << c.text;
    EXPECT_EQ(texts[2], "a long text after it, in the heap") << c.text;
  }
}

// Random changes to a column whose width comes and goes: after each, every cell reads as
// the same texts read from a column of 64-bit words (its text, number, number word, hash
// and equality), and the column is narrow after ShrinkToFit whenever no cell needs more.
TEST(CellTexts, NarrowColumnsReadAsWideOnesThroughRandomChanges) {
  std::mt19937 random(11);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> narrowTexts = {"",
                                                "a",
                                                "ab",
                                                "abc",
                                                std::string(1, '\0'),
                                                "0",
                                                "7",
                                                "-12",
                                                "12.5",
                                                "0.05",
                                                "38418.25",
                                                "33554431",
                                                "-33554432",
                                                "0.000000000000001",
                                                "007",
                                                " 12",
                                                "1e5",
                                                "a long text kept in the heap",
                                                std::string(5000, 'q')};
  const std::vector<std::string> wideTexts = {"abcd",         "\xC3\xFB\xB3\xC6", "33554432", "-33554433",
                                              "38418.604167", "9007199254740991", "1e+05"};
  auto text = [&]() -> std::string {
    switch (random() % 8) {
      case 0: return wideTexts[pick(wideTexts.size())];
      case 1: {
        // Mantissas on both sides of the narrow word's 26 bits.
        const long long mantissa = static_cast<long long>(random() % (1u << 27)) - (1 << 26);
        return FormatNumber(static_cast<double>(mantissa) / std::pow(10.0, static_cast<int>(pick(4))), -1)
            .str();
      }
      case 2: return FormatString("long text %d", static_cast<int>(pick(100000))).str();
      // Large enough that overwriting one compacts the heap.
      case 3: return random() % 8 == 0 ? std::string(70000, 'v') : narrowTexts[pick(narrowTexts.size())];
      default: return narrowTexts[pick(narrowTexts.size())];
    }
  };
  auto number = [&]() {
    const double numbers[] = {0, -0.0, 2.5, 1e300, 38418.604166666664, 33554431, 33554432, -7.25};
    return random() % 2 ? numbers[pick(std::size(numbers))] : static_cast<double>(pick(1 << 27)) / 100;
  };
  auto needsWide = [](const std::string& t) {
    CCellTexts one;
    one.push_back(std::string_view(t));
    return one.IsWide();
  };

  CCellTexts texts;
  std::vector<std::string> expected;
  CCellTexts held;  // a copy that shares the cells until the next change
  std::vector<std::string> heldTexts;
  // The expected texts in 64-bit words: a last cell that needs them widens the column.
  auto wideColumn = [&] {
    CCellTexts wide;
    for (const std::string& t : expected) wide.push_back(std::string_view(t));
    wide.push_back("wide");
    EXPECT_TRUE(wide.IsWide());
    return wide;
  };
  auto check = [&](int step) {
    ASSERT_EQ(texts.size(), expected.size()) << step;
    const CCellTexts wide = wideColumn();
    CCellTexts::Buffer a, b;
    std::vector<double> blockA(expected.size()), blockB(expected.size());
    texts.ReadNumbers(0, expected.size(), blockA.data());
    wide.ReadNumbers(0, expected.size(), blockB.data());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(texts.View(i, a), expected[i]) << "step " << step << " cell " << i;
      EXPECT_EQ(wide.View(i, b), expected[i]);
      EXPECT_EQ(texts.IsEmpty(i), expected[i].empty());
      EXPECT_EQ(texts.Length(i), expected[i].size());
      double p = -1, q = -1;
      EXPECT_EQ(texts.Number(i, &p), wide.Number(i, &q)) << expected[i];
      EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << expected[i];
      EXPECT_EQ(std::memcmp(&blockA[i], &blockB[i], sizeof p), 0) << expected[i];
      std::int64_t m1 = 0, m2 = 0;
      unsigned d1 = 99, d2 = 99;
      EXPECT_EQ(texts.NumberCell(i, &m1, &d1), wide.NumberCell(i, &m2, &d2)) << expected[i];
      EXPECT_EQ(texts.IsNumberCell(i), wide.IsNumberCell(i)) << expected[i];
      EXPECT_EQ(m1, m2) << expected[i];
      EXPECT_EQ(d1, d2) << expected[i];
      EXPECT_EQ(texts.TextHash(i), wide.TextHash(i)) << expected[i];
      EXPECT_TRUE(texts.SameText(i, wide, i)) << expected[i];
      EXPECT_TRUE(wide.SameText(i, texts, i)) << expected[i];
      const std::size_t j = pick(expected.size());
      EXPECT_EQ(texts.SameText(i, wide, j), expected[i] == expected[j])
          << expected[i] << " / " << expected[j];
    }
    EXPECT_TRUE(held == std::vector<CString>(heldTexts.begin(), heldTexts.end())) << step;
  };

  for (int step = 0; step < 3000; ++step) {
    const std::size_t n = expected.size();
    switch (random() % 17) {
      case 0:
      case 1: {
        const std::string t = text();
        texts.push_back(std::string_view(t));
        expected.push_back(t);
        break;
      }
      case 2: {
        const double x = number();
        texts.AppendNumber(x);
        expected.push_back(FormatNumber(x, -1).str());
        break;
      }
      case 3:
        if (n > 0) {
          const std::size_t i = pick(n);
          const std::string t = text();
          texts.Set(i, t);
          expected[i] = t;
        }
        break;
      case 4:
        if (n > 0) {
          const std::size_t i = pick(n);
          const double x = number();
          texts.SetNumber(i, x);
          expected[i] = FormatNumber(x, -1).str();
        }
        break;
      case 5:
        if (n > 0) {
          const std::size_t first = pick(n), count = pick(n - first) + 1;
          std::vector<double> numbers(count);
          std::vector<unsigned char> skip(count);
          for (std::size_t k = 0; k < count; ++k) {
            numbers[k] = number();
            skip[k] = random() % 3 == 0;
            if (!skip[k]) expected[first + k] = FormatNumber(numbers[k], -1).str();
          }
          texts.SetNumbers(first, count, numbers.data(), skip.data());
        }
        break;
      case 6:
        if (n > 0) {
          // From this column, or from one of the other width.
          const std::size_t i = pick(n), j = pick(n);
          if (random() % 2) {
            texts.SetFrom(i, texts, j);
          } else {
            const CCellTexts wide = wideColumn();
            texts.SetFrom(i, wide, j);
          }
          expected[i] = expected[j];
        }
        break;
      case 7: {
        const std::size_t i = pick(n + 1);
        texts.InsertEmpty(i);
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(i), std::string());
        break;
      }
      case 8:
        if (n > 0) {
          const std::size_t i = pick(n);
          texts.erase(i);
          expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 9:
        if (n > 0) {
          const std::size_t a = pick(n), b = pick(n);
          texts.swap(a, b);
          std::swap(expected[a], expected[b]);
        }
        break;
      case 10: {
        const std::size_t first = pick(n + 1);
        std::vector<int> order(n - first);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        texts.Permute(first, order);
        std::vector<std::string> moved;
        for (int from : order) moved.push_back(expected[first + static_cast<std::size_t>(from)]);
        std::copy(moved.begin(), moved.end(), expected.begin() + static_cast<std::ptrdiff_t>(first));
        break;
      }
      case 11:
      case 12: {
        std::vector<char> remove(pick(n + 1));
        for (char& r : remove) r = random() % 4 == 0;
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < n; ++i)
          if (i >= remove.size() || !remove[i]) kept.push_back(expected[i]);
        if (random() % 2) {
          texts.RemoveMarked(remove);
        } else {
          const CCellTexts source = random() % 2 ? texts : wideColumn();
          std::vector<char> all = remove;
          if (source.size() > n) {
            all.resize(source.size(), 0);
            all[n] = 1;  // not the widening cell
          }
          texts.AssignUnmarked(source, all, pick(4));
        }
        expected = kept;
        break;
      }
      case 13: {
        const std::size_t count = pick(n + 8);
        texts.resize(count);
        expected.resize(count);
        break;
      }
      case 14:
        held = texts;
        heldTexts = expected;
        break;
      case 15:
        held = CCellTexts();  // a shared column is left as it is
        heldTexts.clear();
        texts.ShrinkToFit();
        EXPECT_EQ(texts.IsWide(), std::any_of(expected.begin(), expected.end(), needsWide)) << step;
        break;
      default:
        if (random() % 8 == 0) {
          texts.clear();
          expected.clear();
        }
        break;
    }
    if (step % 5 == 0) check(step);
    if (HasFatalFailure()) return;
  }
  check(-1);
}

// Copying only the unmarked cells of another store keeps what RemoveMarked keeps, long
// texts moved to a heap of their own; the copy then changes like any store.
TEST(CellTexts, AssigningTheUnmarkedCellsKeepsWhatRemovingTheMarkedOnesKeeps) {
  CCellTexts source;
  for (const std::string& text : kEdgeTexts) source.push_back(std::string_view(text));
  source.Set(kEdgeTexts.size() - 1, "garbage left behind in the heap");
  const std::size_t n = source.size();
  std::vector<std::vector<char>> masks = {{}, std::vector<char>(n, 1), {1, 0, 1}};
  std::vector<char> everyThird(n, 0);
  for (std::size_t i = 0; i < n; i += 3) everyThird[i] = 1;
  masks.push_back(everyThird);
  for (const std::vector<char>& remove : masks) {
    CCellTexts expected = source;
    expected.RemoveMarked(remove);
    CCellTexts copy;
    copy.push_back("replaced");
    copy.AssignUnmarked(source, remove, 5);
    EXPECT_TRUE(copy == expected) << remove.size();
    EXPECT_EQ(copy.TextBytes(), expected.TextBytes());
    EXPECT_GE(copy.capacity(), copy.size() + 5);
    copy.push_back("a long text after the copy");
    if (!copy.empty()) copy.Set(0, "another long text after the copy");
    expected.push_back("a long text after the copy");
    if (!expected.empty()) expected.Set(0, "another long text after the copy");
    EXPECT_TRUE(copy == expected) << remove.size();
  }
}

// A copy shares its original's cells until one of them changes: whichever change is
// made, to either side, the other keeps its texts, and both go on changing on their own.
TEST(CellTexts, ACopySharesTheCellsUntilEitherChanges) {
  struct Change {
    const char* name;
    void (*apply)(CCellTexts&);
  };
  const Change changes[] = {
      {"Set", [](CCellTexts& t) { t.Set(1, "a text too long for the word"); }},
      {"Set inline", [](CCellTexts& t) { t.Set(0, "x"); }},
      {"SetNumber", [](CCellTexts& t) { t.SetNumber(2, 7.5); }},
      {"SetNumbers",
       [](CCellTexts& t) {
         const double numbers[] = {1, 2};
         t.SetNumbers(0, 2, numbers, nullptr);
       }},
      {"SetFrom", [](CCellTexts& t) { t.SetFrom(0, t, 1); }},
      {"push_back", [](CCellTexts& t) { t.push_back("added at the end of the column"); }},
      {"AppendNumber", [](CCellTexts& t) { t.AppendNumber(0.25); }},
      {"InsertEmpty", [](CCellTexts& t) { t.InsertEmpty(0); }},
      {"erase", [](CCellTexts& t) { t.erase(1); }},
      {"swap", [](CCellTexts& t) { t.swap(0, 1); }},
      {"Permute",
       [](CCellTexts& t) {
         t.Permute(0, {2, 0, 1});
       }},
      {"RemoveMarked",
       [](CCellTexts& t) {
         t.RemoveMarked({1, 0, 1});
       }},
      {"AssignUnmarked",
       [](CCellTexts& t) {
         t.AssignUnmarked(CCellTexts(t), {0, 1}, 0);
       }},
      {"resize", [](CCellTexts& t) { t.resize(1); }},
      {"clear", [](CCellTexts& t) { t.clear(); }},
      {"reserve", [](CCellTexts& t) { t.reserve(1000); }},
      {"ShrinkToFit", [](CCellTexts& t) { t.ShrinkToFit(); }},
      {"assigned a list",
       [](CCellTexts& t) {
         t = {"one", "two"};
       }},
  };
  const std::vector<CString> start = {"12.5", "a long text kept in the heap", "abc", "another long text"};
  for (const Change& change : changes) {
    for (const bool changeTheCopy : {false, true}) {
      CCellTexts original;
      for (const CString& text : start) original.push_back(text);
      original.Set(3, "garbage now: the heap holds a dead text");  // a heap with garbage is shared too
      const std::vector<CString> before(original.begin(), original.end());
      CCellTexts copy = original;
      ASSERT_TRUE(copy == before);
      CCellTexts& changed = changeTheCopy ? copy : original;
      const CCellTexts& kept = changeTheCopy ? original : copy;
      const std::uint64_t stamp = changed.Stamp();
      change.apply(changed);
      EXPECT_TRUE(kept == before) << change.name << (changeTheCopy ? ", copy changed" : ", original changed");
      if (!(changed == before)) EXPECT_NE(changed.Stamp(), stamp) << change.name;
      // The change gives what it gives a column that shares nothing.
      CCellTexts reference;
      for (const CString& text : before) reference.push_back(text);
      change.apply(reference);
      EXPECT_TRUE(changed == std::vector<CString>(reference.begin(), reference.end())) << change.name;
      // Each side changes on its own afterwards.
      changed.push_back("after");
      reference.push_back("after");
      EXPECT_TRUE(changed == reference) << change.name;
      EXPECT_TRUE(kept == before) << change.name;
    }
  }
}

// A copy read on another thread while its original changes on this one reads what it
// held when it was taken.
TEST(CellTexts, ACopyReadOnAnotherThreadKeepsItsTextsWhileTheOriginalChanges) {
  CCellTexts original;
  for (int i = 0; i < 20000; ++i) original.push_back(FormatString("text number %d", i));
  for (int round = 0; round < 4; ++round) {
    const CCellTexts copy = original;
    std::size_t mismatches = 0;
    std::thread reader([&copy, &mismatches, round] {
      for (std::size_t i = 0; i < copy.size(); ++i) {
        const CString expected = round == 0
                                     ? FormatString("text number %d", static_cast<int>(i))
                                     : FormatString("round %d text %d", round - 1, static_cast<int>(i));
        if (copy[i] != expected) ++mismatches;
      }
    });
    for (std::size_t i = 0; i < original.size(); ++i) {
      original.Set(i, FormatString("round %d text %d", round, static_cast<int>(i)).view());
    }
    reader.join();
    EXPECT_EQ(mismatches, 0u) << round;
  }
}

// A copy changed on another thread once its original has moved on to cells of its own
// (a change here copies them first) changes the cells it then holds alone, in place:
// the count of holders alone orders the reads of that copying before these writes (the
// flag below orders nothing).
TEST(CellTexts, ACopyChangesOnAnotherThreadTheCellsItsOriginalLeftIt) {
  CCellTexts original;
  for (int i = 0; i < 2000; ++i) original.push_back(FormatString("text number %d", i));
  for (int round = 0; round < 4; ++round) {
    auto copy = std::make_unique<CCellTexts>(original);
    std::atomic<bool> movedOn{false};
    std::thread writer([&copy, &movedOn, round] {
      while (!movedOn.load(std::memory_order_relaxed)) std::this_thread::yield();
      for (std::size_t i = 0; i < copy->size(); ++i)
        copy->Set(i, FormatString("copy %d text %d", round, static_cast<int>(i)).view());
    });
    original.Set(0, FormatString("original %d", round).view());
    movedOn.store(true, std::memory_order_relaxed);
    writer.join();
    EXPECT_EQ(original[0], FormatString("original %d", round));
    EXPECT_EQ((*copy)[1], FormatString("copy %d text 1", round));
    EXPECT_EQ(original[1], round == 0 ? CString("text number 1") : FormatString("copy %d text 1", round - 1));
    original = *copy;
  }
}

TEST(CellTexts, ArchiveFormIsThePlainTextArray) {
  CCellTexts texts;
  texts = {"12.5", "", CString(std::string(300, 'y')), "abc"};
  const std::vector<CString> plain = {"12.5", "", CString(std::string(300, 'y')), "abc"};
  auto bytes = [](auto write) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      write(ar);
    }
    return file.Data();
  };
  EXPECT_EQ(bytes([&](CArchive& ar) { WriteStringArray(ar, texts); }),
            bytes([&](CArchive& ar) { WriteStringArray(ar, plain); }));

  CMemFile file(bytes([&](CArchive& ar) { WriteStringArray(ar, plain); }));
  CArchive ar(&file, CArchive::load);
  CCellTexts back;
  ReadStringArray(ar, back);
  EXPECT_TRUE(back == plain);
}

// A copy that says it keeps a cell must write it byte for byte (the union then compares
// the source cells in place of their copies), and the conversions must be seen.
TEST(StoredCopy, ACellCalledUnchangedIsCopiedByteForByte) {
  const FieldType types[] = {kFieldLogical,  kFieldByte,        kFieldInteger,  kFieldLong,
                             kFieldDouble,   kFieldFloat,       kFieldDateTime, kFieldText,
                             kFieldMemo,     kFieldBinary,      kFieldPicture,  kFieldExternalFile,
                             kFieldSubTable, kFieldInternalFile};
  for (const FieldType type : types) {
    for (const std::string& text : kEdgeTexts) {
      COField source("s", type), target("t", type);
      source.m_cellTexts.push_back(std::string_view(text));
      target.m_cellTexts.resize(1);
      const int row = 0;
      target.CopyStoredValuesFrom(source, &row, &row, 1);
      if (CopiesCellsUnchanged(type, source.m_cellTexts, 1)) {
        EXPECT_EQ(target.m_cellTexts[0].str(), text) << "type " << type;
      }
    }
  }
  struct Case {
    FieldType type;
    const char* text;
    bool unchanged;
  };
  const Case cases[] = {{kFieldDouble, "12.5", true},
                        {kFieldDouble, "1.50", false},
                        {kFieldDouble, "7.0000001", false},
                        {kFieldDouble, "5000000000", false},
                        {kFieldDouble, "abc", false},
                        {kFieldDateTime, "38418.25", true},
                        {kFieldLong, "-7", true},
                        {kFieldLong, "2.9", false},
                        {kFieldLong, "2147483648", false},
                        {kFieldInteger, "2147483647", true},
                        {kFieldLogical, "1", true},
                        {kFieldLogical, "2", false},
                        {kFieldByte, "255", true},
                        {kFieldByte, "300", false},
                        {kFieldByte, "-1", false},
                        {kFieldFloat, "2.5", false},
                        {kFieldText, "Bolt", true},
                        {kFieldMemo, "1.50", true},
                        {kFieldBinary, "x", false},
                        {kFieldSubTable, "x", false},
                        {kFieldInternalFile, "x", false},
                        {kFieldBinary, "", true},
                        {kFieldDouble, "", true}};
  for (const Case& c : cases) {
    CCellTexts cells;
    cells.push_back(c.text);
    EXPECT_EQ(CopiesCellsUnchanged(c.type, cells, 1), c.unchanged) << c.type << " " << c.text;
  }
  // One converted cell is enough to say no for the column.
  CCellTexts column;
  for (const char* text : {"12.5", "", "3"}) column.push_back(text);
  EXPECT_TRUE(CopiesCellsUnchanged(kFieldDouble, column, 3));
  column.push_back("1.50");
  EXPECT_TRUE(CopiesCellsUnchanged(kFieldDouble, column, 3)) << "only the first cells are asked about";
  EXPECT_FALSE(CopiesCellsUnchanged(kFieldDouble, column, 4));
}

// Rows share their information until one changes; a change must stay with its row.
TEST(RowInfoSlots, AChangeThroughOneRowLeavesTheOthersAlone) {
  COTableDef table;
  table.AddField("A", kFieldText, FALSE);
  for (int r = 0; r < 4; ++r) table.AppendRow(-1);
  table.GetRowInfo(1)->m_height = 40;
  table.GetRowInfo(2)->SetAttribute("A", "1+1");
  table.SetRowsFiltered(0, 0, 1);
  table.SetRowsPicked(3, 3, 1);
  table.SetRowsFiltered(3, 3, 2);  // any number is kept

  EXPECT_EQ(table.PeekRowInfo(0)->m_filteredOut, 1);
  EXPECT_EQ(table.PeekRowInfo(0)->m_height, 17);
  EXPECT_EQ(table.PeekRowInfo(1)->m_height, 40);
  EXPECT_EQ(table.PeekRowInfo(1)->m_filteredOut, 0);
  EXPECT_EQ(table.PeekRowInfo(2)->GetAttribute("A"), CString("1+1"));
  EXPECT_TRUE(table.PeekRowInfo(3)->GetCellFormulas().IsEmpty());
  EXPECT_EQ(table.IsRowFiltered(3), 2);
  EXPECT_EQ(table.IsRowPicked(3), 1);
  EXPECT_EQ(table.IsRowPicked(0), 0);

  std::unique_ptr<COTableDef> copy = table.Clone();
  copy->SetRowsFiltered(0, 3, 0);
  EXPECT_EQ(table.IsRowFiltered(0), 1);
  EXPECT_EQ(copy->PeekRowInfo(1)->m_height, 40);
  EXPECT_EQ(copy->IsRowPicked(3), 1);
}

// A row keeps its record in its slot, without an object of its own, through changes of
// its filter mark and pick; the record moves into the object when the row gets one, and
// stays with the row rather than going to its copies.
TEST(RowInfoSlots, ARowKeepsItsRecordWithOrWithoutAnObject) {
  CORowInfoSlot slot;
  EXPECT_EQ(slot.Record(), -1);
  slot.SetRecord(123456789);
  slot.SetFilteredOut(1);
  slot.SetPick(1);
  EXPECT_EQ(slot.Record(), 123456789);
  EXPECT_EQ(slot.FilteredOut(), 1);
  EXPECT_EQ(slot.Pick(), 1);
  EXPECT_EQ(std::as_const(slot)->m_height, 17) << "read as the shared plain row";
  EXPECT_EQ(slot.Clone().Record(), -1);
  EXPECT_EQ(slot.Clone().FilteredOut(), 1);

  slot->m_height = 30;  // the row's own object now
  EXPECT_EQ(slot.Record(), 123456789);
  EXPECT_EQ(std::as_const(slot)->m_record, 123456789);
  EXPECT_EQ(slot.FilteredOut(), 1);
  slot.SetRecord(5);
  EXPECT_EQ(slot->m_record, 5);
  EXPECT_EQ(slot.Clone().Record(), -1);

  auto plain = std::make_unique<CORowInfo>();
  plain->m_record = 7;
  plain->m_pick = 1;
  CORowInfoSlot taken(std::move(plain));
  EXPECT_EQ(taken.Record(), 7) << "a plain row handed over keeps its record";
  EXPECT_EQ(taken.Pick(), 1);
  taken.SetRecord(-1);
  EXPECT_EQ(taken.Record(), -1);
  EXPECT_EQ(taken.Pick(), 1);
}

// The barred mark and the rights lock ride beside the filter mark and the pick in every
// form of a slot, each apart from the other, move into the row's object with them, and
// neither a copy nor the archive takes them.
TEST(RowInfoSlots, TheSessionsMarksKeepToTheirRowAndToNoCopy) {
  struct Mark {
    const char* name;
    bool (CORowInfoSlot::*get)() const;
    void (CORowInfoSlot::*set)(bool);
    bool CORowInfo::*member;
  };
  const Mark marks[] = {
      {"barred", &CORowInfoSlot::Barred, &CORowInfoSlot::SetBarred, &CORowInfo::m_barred},
      {"rights lock", &CORowInfoSlot::RightsLocked, &CORowInfoSlot::SetRightsLocked,
       &CORowInfo::m_rightsLocked},
  };
  for (const Mark& mark : marks) {
    SCOPED_TRACE(mark.name);
    const Mark& other = &mark == &marks[0] ? marks[1] : marks[0];
    CORowInfoSlot slot;
    slot.SetRecord(77);
    (slot.*mark.set)(true);
    slot.SetFilteredOut(1);
    EXPECT_TRUE((slot.*mark.get)());
    EXPECT_FALSE((slot.*other.get)());
    EXPECT_EQ(slot.Record(), 77);
    EXPECT_EQ(slot.FilteredOut(), 1);
    EXPECT_EQ(slot.Pick(), 0);
    EXPECT_TRUE(std::as_const(slot).get()->*mark.member) << "read as the shared row";
    EXPECT_FALSE((slot.Clone().*mark.get)());
    EXPECT_EQ(slot.Clone().FilteredOut(), 1);
    slot.SetRecord(1 << 30);
    EXPECT_TRUE((slot.*mark.get)());
    EXPECT_EQ(slot.Record(), 1 << 30);
    (slot.*mark.set)(false);
    EXPECT_FALSE((slot.*mark.get)());
    EXPECT_EQ(slot.Record(), 1 << 30);

    (slot.*mark.set)(true);
    slot->m_height = 30;  // the row's own object now
    EXPECT_TRUE((slot.*mark.get)());
    EXPECT_FALSE((slot.*other.get)());
    EXPECT_EQ(slot.Record(), 1 << 30);
    EXPECT_FALSE((slot.Clone().*mark.get)());
    (slot.*mark.set)(false);
    EXPECT_FALSE(slot.get()->*mark.member);

    auto plain = std::make_unique<CORowInfo>();
    plain.get()->*mark.member = true;
    CORowInfoSlot taken(std::move(plain));
    EXPECT_TRUE((taken.*mark.get)()) << "a plain row handed over keeps its mark";
    std::unique_ptr<CORowInfo> back = ArchiveRoundTrip(*taken.get());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back.get()->*mark.member);
  }
}

TEST(RowInfoSlots, SharedRowsAreStoredAsObjectsOfTheirOwn) {
  COTableDef table("T");
  table.AddField("A", kFieldText, FALSE);
  for (int r = 0; r < 3; ++r) table.AppendRow(-1);
  table.SetRowsFiltered(2, 2, 1);
  std::unique_ptr<COTableDef> back = ArchiveRoundTrip(table);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->m_rowInfos.size(), 3u);
  EXPECT_EQ(back->IsRowFiltered(0), 0);
  EXPECT_EQ(back->IsRowFiltered(2), 1);
  back->GetRowInfo(0)->m_height = 30;
  EXPECT_EQ(back->PeekRowInfo(1)->m_height, 17);
}

}  // namespace

// Rows compared by the sort rule equal exactly where CompareCells finds their texts equal
// (ASCII case ignored, but not in the trail byte of a double-byte character), and rows
// that equal hash alike, long texts and short.
TEST(RowKeys, SortRuleTextsEqualAsCompareCellsFindsThem) {
  const std::string longText(70, 'Q');
  const std::vector<std::string> texts = {
      "R001", "r001", "R002", "", "AbC", "abc", "ABD", "@", "`", "[", "{",
      "\x81" "A", "\x81" "a", "\xB5\xA5Z", "\xB5\xA5z", "Z\x81", "z\x81", longText + "X", std::string(70, 'q') + "x",
  };
  COTableDef table;
  table.AddField("A", kFieldText, FALSE);
  for (std::size_t r = 0; r < texts.size(); ++r) {
    table.AppendRow(-1);
    table.GetField(0)->SetCellText(static_cast<int>(r), texts[r].c_str());
  }
  const CRowKeys keys({table.GetField(0)}, CellRule::sort);
  for (std::size_t a = 0; a < texts.size(); ++a) {
    for (std::size_t b = 0; b < texts.size(); ++b) {
      const int i = static_cast<int>(a), j = static_cast<int>(b);
      const bool equal = table.GetField(0)->CompareCells(i, j, static_cast<unsigned>(-1)) == 0;
      EXPECT_EQ(keys.Equal(i, keys, j), equal) << a << " " << b;
      std::uint64_t x = 0, y = 0;
      ASSERT_TRUE(keys.Hash(i, &x) && keys.Hash(j, &y));
      if (equal) EXPECT_EQ(x, y) << a << " " << b;
    }
  }
}
