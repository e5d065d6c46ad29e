/*
 * Checks the model's text, list, date, file, font, geometry and desktop helpers against fixed
 * inputs and worked results. Settings shared by the whole program are replaced for a test and then
 * put back: the default charset and the desktop services by an explicit call, the clock through a
 * local object. The character kBarTrail recurs because its second byte equals the list separator,
 * so code that scans byte by byte would split it.
 */
#include "model/text_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/app_settings.h"
#include "model/desktop_services.h"
#include "model/tests/test_archives.h"
#include "platform/base/date_time.h"

namespace {

// A two-byte character whose trail byte is "|".
const CString kBarTrail("\x81\x7C", 2);

TEST(TextUtils, CharUnitsRoundTrip) {
  // Besides plain mixed text, these cover trail bytes that look like ASCII, a lead byte at the end
  // with no trail byte, and the empty text.
  const CString texts[] = {
      G("张三abc"), CString("\x81\x40x", 3), kBarTrail + "|", CString("ab\xB0", 3), CString(),
  };
  for (const CString& original : texts) {
    for (BOOL allSingle : {FALSE, TRUE}) {
      // Both conversions change the text in place, so each round starts from a fresh copy.
      CString text = original;
      int units = ToCharUnits(text, allSingle);
      EXPECT_EQ(units, text.GetLength());
      EXPECT_EQ(units % 2, 0);
      FromCharUnits(text, allSingle);
      EXPECT_TRUE(IsSameText(text, original)) << original.ToUtf8() << " " << allSingle;
    }
  }
  CString text = G("张a");
  EXPECT_EQ(ToCharUnits(text, FALSE), 4);  // one unit per character
  // The two-byte character stays as it is and the single byte is padded with a zero byte, which
  // makes 2 + 2 = 4 bytes.
  EXPECT_EQ(text, CString(G("张") + CString("a\0", 2)));
}

TEST(TextUtils, IsSameText) {
  EXPECT_TRUE(IsSameText("abc", "abc"));
  EXPECT_FALSE(IsSameText("abc", "ABC"));
  // The texts agree up to the zero byte, so the comparison must not stop there.
  EXPECT_FALSE(IsSameText(CString("a\0b", 3), "a"));
}

// Items count from 1, and a bar at either end opens no extra item. An index outside a separated
// list gives an empty text, but a text without separators is returned whole for any index tried
// here, such as 5. Two bars in a row enclose an empty item that still counts: in "|a||b|", b is
// item 3.
TEST(TextUtils, ListItems) {
  struct Case {
    CString list;
    int index;
    CString item;
  } cases[] = {
      {G("|甲|乙|"), 2, G("乙")},
      {G("|甲|乙|"), 3, ""},
      {G("|甲|乙|"), 0, ""},
      {G("|甲|乙|"), -1, ""},
      {G("甲"), 5, G("甲")},
      {G("甲|乙"), 1, G("甲")},
      {G("甲|乙"), 2, G("乙")},
      {"|a||b|", 2, ""},
      {"|a||b|", 3, "b"},
      {"|" + kBarTrail + "|b|", 1, kBarTrail},
      {"|" + kBarTrail + "|b|", 2, "b"},
      {kBarTrail, 2, kBarTrail},  // no real separator: one item
      {"x|" + kBarTrail, 2, kBarTrail},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetListItem(c.list, c.index), c.item) << c.list.ToUtf8() << " " << c.index;
  }
  // Four bytes here have the value of a bar, but one is the trail byte of kBarTrail, so 3 are
  // counted.
  EXPECT_EQ(CountListSeparators("|" + kBarTrail + "|b|"), 3);
  EXPECT_EQ(CountListSeparators(kBarTrail), 0);
}

TEST(TextUtils, StringArrays) {
  CStringArray items = {"Abc", "x", "ABC", "abc"};
  // The search respects case and returns an index from 0, so it passes over "Abc" and finds the
  // third entry.
  EXPECT_EQ(FindStringInArray(items, "ABC"), 2);
  EXPECT_EQ(FindStringInArray(items, "aBC"), -1);
  // Removing duplicates ignores case, unlike the search, and keeps the first spelling: "ABC" and
  // "abc" go, "Abc" stays.
  RemoveDuplicateStrings(items);
  EXPECT_EQ(items, (CStringArray{"Abc", "x"}));
  CStringArray chinese = {G("表A"), G("表a"), G("表b")};
  RemoveDuplicateStrings(chinese);
  EXPECT_EQ(chinese, (CStringArray{G("表A"), G("表b")}));
}

TEST(TextUtils, PinyinInitials) {
  struct Case {
    const char* text;
    const char* initials;
  } cases[] = {
      {"张三abc", "zsabc"}, {"啊座匝压", "azzy"},  // the ends of the table
      {"12，AB", "12，AB"},                        // digits, Latin and full-width punctuation stay
      {"亍中", "z"},                               // a level-2 character is dropped
      {"北京", "bj"},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PinyinInitials(G(c.text)), G(c.initials)) << c.text;
  // A two-byte character outside the range of the table is kept whole, unlike the level-2
  // character above, which is dropped.
  EXPECT_EQ(PinyinInitials(kBarTrail + "a"), kBarTrail + "a");
}

TEST(TextUtils, Calendar) {
  // Year 0 counts as a common year here, although 0 divides by 400 just as 2000 does.
  EXPECT_EQ(DaysInMonth(0, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 7), 31);
  EXPECT_EQ(DaysInMonth(2023, 8), 31);
  EXPECT_EQ(DaysInMonth(2023, 9), 30);
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2100));
}

// The whole part of an OLE date counts days and the fraction is the time of day, so for dates from
// 1899-12-30 on the floor is midnight of that day.
double DayOf(double serial) { return std::floor(serial); }

TEST(TextUtils, ParseDateTimeText) {
  double date = -1;
  ASSERT_TRUE(ParseDateTimeText("2024-3-5 8:30:15", &date));
  EXPECT_EQ(COleDateTime(date).Format("%Y-%m-%d %H:%M:%S"), "2024-03-05 08:30:15");

  ASSERT_TRUE(ParseDateTimeText(G("2024年3月5日"), &date));
  EXPECT_EQ(DayOf(date), COleDateTime(2024, 3, 5, 0, 0, 0).m_dt);

  {
    const CFixedCalendarClock clock(CTime(2024, 3, 5, 23, 59, 59).GetTime());
    ASSERT_TRUE(ParseDateTimeText("8:30:15", &date));
  }
  EXPECT_EQ(DayOf(date), COleDateTime(2024, 3, 5, 0, 0, 0).m_dt) << "a time alone is today's";
  EXPECT_EQ(COleDateTime(date).Format("%H:%M:%S"), "08:30:15");

  // Refused are a two-digit or five-digit year, a missing day, a time without seconds, hour 24 and
  // days or months that do not exist. The output must keep its old value in each case.
  const char* refused[] = {"",          "2024-13-01 00:00:00", "24-3-5", "12:30",    "2024-3",
                           "2024-2-30", "2024-3-5 24:00:00",   "abc",    "99999-1-1"};
  for (const char* text : refused) {
    double untouched = -1;
    EXPECT_FALSE(ParseDateTimeText(text, &untouched)) << text;
    EXPECT_EQ(untouched, -1) << text;
  }
}

// A typed date gives each part it names and takes none from the clock; only a time alone
// is today's, where typing into a cell allows it and a type change (a whole day) does not.
TEST(TextUtils, TypedDatesTakeNoPartFromTheClock) {
  // Today is a day of its own, so that a part taken from it shows.
  const CFixedCalendarClock clock(CTime(2025, 11, 20, 23, 59, 59).GetTime());
  const double day = COleDateTime(2024, 3, 7, 0, 0, 0).m_dt;
  const double at930 = COleDateTime(2024, 3, 7, 9, 30, 0).m_dt;
  // Both marks are negative, far from the serials of 2024 and 2025, so they cannot be confused
  // with an expected date.
  const double today = -2, none = -1;
  const struct {
    const char* text;
    double typed;  // today: ParseTypedDate reads it as today's; else it reads what ParseWholeDate does
    double whole;  // ParseWholeDate; none when refused
  } cases[] = {
      {"2024-3-7", none, day},
      {"2024年3月7日", none, day},
      {"20240307", none, day},
      {" 2024.03.07 ", none, day},
      {"2024/3/7 9:30", at930, at930},
      {"2024年3月7日 9:30", at930, at930},
      {"9:30", today, none},
      {"2024年3月", none, none},
      {"2024/3/7/8", none, none},
      {"2024-3", none, none},
      {"2024--3-7", none, none},
      {"2024-3-7 9", none, none},
      {"2024-3-7 9:30:15:1", none, none},
      {"9:30 2024-3-7", none, none},
      {"2024-3-7 9:30 1", none, none},
      {"2024-3-x", none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CString text = G(c.text);
    double got = -1;
    EXPECT_EQ(ParseWholeDate(text, &got) != FALSE, c.whole != none);
    // 9:30 is 9.5/24 of a day, which has no exact binary form, hence the tolerance.
    if (c.whole != none) EXPECT_NEAR(got, c.whole, 1e-9);
    // Typed into a cell that shows no time, a date is its day; a time alone is today's.
    got = -1;
    const bool typed = ParseTypedDate(text, true, &got) != FALSE;
    // Typing accepts whatever ParseWholeDate accepts and also a time alone: "9:30" is refused
    // above but passes here.
    EXPECT_EQ(typed, c.typed != none || c.whole != none);
    if (c.typed == today) {
      EXPECT_EQ(got, COleDateTime(2025, 11, 20, 0, 0, 0).m_dt);
    } else if (typed) {
      // The argument `true` drops the time, so "2024/3/7 9:30" gives midnight of 7 March, not the
      // 9:30 of the table.
      EXPECT_EQ(got, std::floor(c.whole));
    }
  }
}

TEST(TextUtils, FileExists) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "tv_model_file_exists";
  std::filesystem::create_directories(dir);
  CString path(dir.string());
  // A folder counts as existing, with or without a trailing separator of either kind.
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(FileExists(path + "\\"));
  EXPECT_TRUE(FileExists(path + "/"));
  EXPECT_FALSE(FileExists(path + "/missing.txt"));
  EXPECT_FALSE(FileExists(""));
  // One character more than the 260 of MAX_PATH on Windows.
  EXPECT_FALSE(FileExists(CString('a', 261)));
  std::filesystem::remove_all(dir);
}

TEST(TextUtils, AppFontUsesProgramSettings) {
  BYTE savedCharset = DefaultCharset();
  SetDefaultCharset(136);
  LOGFONT font;
  // Set beforehand so that the 0 expected below proves the field was overwritten.
  font.lfItalic = 1;
  EXPECT_TRUE(CreateAppFont(font, -12));
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfCharSet, 136);
  EXPECT_EQ(font.GetFaceName(), G("宋体"));
  // The charset is shared by the whole process; without this, later tests would run with 136.
  SetDefaultCharset(savedCharset);
}

TEST(TextUtils, Geometry) {
  EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5);
  // The true distance is about 1.41; the integer form gives 1.
  EXPECT_EQ(PointDistanceInt(0, 0, 1, 1), 1);
  EXPECT_FLOAT_EQ(DistanceToSegment(5, 3, 0, 0, 10, 0), 3);   // above the middle
  // The nearest point is the end (10, 0), so the distance comes from the offsets 3 and 4, not from
  // the height 4 above the line.
  EXPECT_FLOAT_EQ(DistanceToSegment(13, 4, 0, 0, 10, 0), 5);  // beyond an end
  EXPECT_FLOAT_EQ(DistanceToSegment(-3, -4, 0, 0, 10, 0), 5);
  EXPECT_NEAR(DistanceToSegment(4, 4, 0, 0, 10, 10), 0, 1e-4);  // on the segment
  EXPECT_FLOAT_EQ(DistanceToSegment(0, 0, 0, 0, 10, 0), 0);
  // A segment of length zero is a point: the offsets 2 and 3 give the root of 13, with no division
  // by the length.
  EXPECT_FLOAT_EQ(DistanceToSegment(3, 4, 1, 1, 1, 1), std::sqrt(13.0f));
  EXPECT_FLOAT_EQ(DistanceToSegment(2, 5, 0, 10, 0, 0), 2);  // a vertical segment

  struct Rect {
    int left, top, right, bottom;
  } r{10, 20, 0, 5};
  // The edges are swapped in place and the same pointer comes back: left 10 and right 0 become 0
  // and 10.
  EXPECT_EQ(NormalizeRect(&r), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.bottom, 20);
}

// Records what it was asked for, and fills in icon 1 or 2 so that a test can tell which of the two
// lookups wrote last.
class CFakeDesktop : public IDesktopServices {
 public:
  int OpenWithShell(const CString& path) override {
    opened = path;
    return 42;
  }
  BOOL GetFileIcon(const CString& path, SHFILEINFO* info) override {
    fileAsked = path;
    info->iIcon = 1;
    return fileIconExists;
  }
  BOOL GetExtensionIcon(const CString& extension, SHFILEINFO* info) override {
    extensionAsked = extension;
    info->iIcon = 2;
    return TRUE;
  }
  int IsKeyDown(int key) override { return key == 16 ? 0x8000 : 0; }
  long ReadRegistryDefault(const CString&, const CString&, CString& out) override {
    // Longer than the 259 characters that the caller is expected to keep, so the cut can be
    // tested.
    out = CString('v', 300);
    return kRegistryOk;
  }
  CString opened, fileAsked, extensionAsked;
  BOOL fileIconExists = FALSE;
};

TEST(TextUtils, DesktopServices) {
  SHFILEINFO info;
  EXPECT_EQ(OpenWithShell("x"), 31);  // the default opens nothing
  EXPECT_FALSE(GetFileSmallIcon("a.txt", &info));
  EXPECT_EQ(IsKeyDown(16), 0);
  CString value = "kept";
  EXPECT_EQ(ReadRegistryDefault(".htm", "", value), kRegistryNotFound);
  EXPECT_EQ(value, "kept");

  CFakeDesktop fake;
  // The fake is a local object, so it must be uninstalled before the test ends; the call with
  // nullptr below does that and brings the default back.
  SetDesktopServices(&fake);
  EXPECT_EQ(OpenWithShell("doc.txt"), 42);
  EXPECT_EQ(fake.opened, "doc.txt");
  EXPECT_NE(IsKeyDown(16), 0);
  EXPECT_EQ(ReadRegistryDefault(".htm", "", value), kRegistryOk);
  EXPECT_EQ(value.GetLength(), 259);

  // A name without an extension gives no icon, and neither does a missing record.
  EXPECT_FALSE(GetFileSmallIcon("ab", &info));
  EXPECT_FALSE(GetFileSmallIcon("a.txt", nullptr));
  info.szDisplayName = "stale";
  EXPECT_TRUE(GetFileSmallIcon("Readme.TXT", &info));
  // The extension is passed on in lower case and without its dot.
  EXPECT_EQ(fake.extensionAsked, "txt");
  EXPECT_EQ(info.iIcon, 2);
  EXPECT_EQ(info.szDisplayName, "");  // the record was cleared
  EXPECT_TRUE(GetFileSmallIcon("tool.EXE", &info));
  EXPECT_EQ(fake.fileAsked, "tool.EXE");  // the file's own icon first, then its kind
  EXPECT_EQ(fake.extensionAsked, "exe");
  fake.fileIconExists = TRUE;
  // Emptied because the previous call left "exe" here; it stays empty only if the file's own icon
  // ends the search.
  fake.extensionAsked.Empty();
  EXPECT_TRUE(GetFileSmallIcon("tool.exe", &info));
  EXPECT_EQ(fake.extensionAsked, "");
  SetDesktopServices(nullptr);
  EXPECT_EQ(OpenWithShell("x"), 31);
}

}  // namespace
