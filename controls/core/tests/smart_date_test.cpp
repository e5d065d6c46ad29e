// Date phrases read with the clock pinned, the calendar routines and the texts that must
// fail rather than give a date that does not exist.

#include "controls/core/smart_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Seconds are fixed at 0, so expected values can be written to the minute.
COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return COleDateTime(y, mo, d, h, mi, 0); }

// Pins the clock that CSmartDate reads and turns a parse into a short text to compare. The clock
// is static, shared by all CSmartDate objects, so a test pins it before reading a phrase that
// depends on today.
class SmartDateTest : public ::testing::Test {
 protected:
  void Pin(const COleDateTime& now) {
    // Captured by value: the argument is usually a temporary from At, gone before the clock is
    // read.
    CSmartDate::SetClock([now] { return now; });
  }
  // An empty function takes the pinned clock away, so that it does not reach tests outside this
  // fixture.
  void TearDown() override { CSmartDate::SetClock({}); }

  // "fail", or the parsed value as "Y-m-d H:M".
  static std::string Read(const char* text, DWORD flags = 0, int hourMode = 0, int cutoff = 7) {
    // A new object for each phrase keeps an earlier result or setting from leaking in. The default
    // arguments, mode 0 and cutoff 7, equal the defaults of the class.
    CSmartDate date;
    date.SetHourMode(hourMode);
    date.SetCutoffHour(cutoff);
    if (!date.Parse(text, flags)) {
      EXPECT_FALSE(date.IsValid()) << text;
      return "fail";
    }
    EXPECT_TRUE(date.IsValid()) << text;
    // A time without a date prints as 1899-12-30, the zero day of COleDateTime, which is how the
    // tables tell a time from a date.
    return date.GetValue().Format("%Y-%m-%d %H:%M").str();
  }
};

// With flags left at 0 a phrase may be read as a date or as a time.
struct PhraseCase {
  const char* text;
  const char* expected;
  DWORD flags = 0;
};

// Wednesday 16 June 2004, 15:20.
TEST_F(SmartDateTest, PhrasesOnAWednesdayAfternoon) {
  Pin(At(2004, 6, 16, 15, 20));
  // Days counted from now keep the clock's 15:20, while named holidays and written dates start at
  // 00:00. A weekday never means today: "wednesday" on this Wednesday is the 23rd. January has
  // passed, so "1st sunday in jan" falls in 2005. For bare times the cutoff of 7 sends smaller
  // hours to the afternoon: 130 is 13:30, but 7 stays 07:00, and here a leading zero changes
  // nothing, as 0615 gives 18:15.
  const PhraseCase cases[] = {
      {"2004-12-25", "2004-12-25 00:00"},
      {"12/25/2004", "2004-12-25 00:00"},
      {"Dec 25, 2004", "2004-12-25 00:00"},
      {"25 December 2004 9:30 pm", "2004-12-25 21:30"},
      {"122504", "2004-12-25 00:00"},
      {"t", "2004-06-16 15:20"},
      {"T", "2004-06-16 15:20"},
      {"today", "2004-06-16 15:20"},
      {"xe", "2004-12-24 00:00"},
      {"9:30", "fail", VAR_DATEVALUEONLY},
      {"NM", "fail"},
      {"tomorrow", "2004-06-17 15:20"},
      {"day before yesterday", "2004-06-14 15:20"},
      {"christmas", "2004-12-25 00:00"},
      {"new years", "2005-01-01 00:00"},
      {"friday", "2004-06-18 15:20"},
      {"wednesday", "2004-06-23 15:20"},
      {"last wednesday", "2004-06-09 15:20"},
      {"this past friday", "2004-06-11 15:20"},
      {"n6", "2004-06-18 15:20"},
      {"1st sunday in jan", "2005-01-02 00:00"},
      {"1st sunday in the month of january", "2005-01-02 00:00"},
      {"2nd tuesday in march", "2005-03-08 00:00"},
      {"5th monday in february", "fail"},
      {"memorial day", "2005-05-30 00:00"},
      {"labor day", "2004-09-06 00:00"},
      {"thanksgiving", "2004-11-25 00:00"},
      {"3 days after christmas", "2004-12-28 00:00"},
      {"14 days before easter", "2005-03-13 00:00"},
      {"2 weeks before easter", "fail"},
      {"today+10", "2004-06-26 15:20"},
      {"today + 10", "2004-06-26 15:20"},
      {"10 + today", "2004-06-26 15:20"},
      {"3 - today", "2004-06-13 15:20"},
      {"today - 2 weeks", "2004-06-02 15:20"},
      {"next friday - 1", "2004-06-17 15:20"},
      {"3 weeks from now", "2004-07-07 15:20"},
      {"a week from now", "2004-06-16 15:20"},
      {"a day from now", "2004-06-17 15:20"},
      {"5 months ago", "2004-01-16 00:00"},
      {"2 years from now", "2006-06-16 00:00"},
      {"easter 2010", "2010-04-04 00:00"},
      {"good friday 2010", "2010-04-02 00:00"},
      {"next halloween", "2004-10-31 00:00"},
      {"in 3 weeks", "2004-07-07 15:20"},
      {"3 weeks", "2004-07-07 15:20"},
      {"few days", "2004-06-16 15:20"},
      {"2 sundays ago", "2004-06-06 15:20"},
      {"30 sundays ago", "fail"},
      {"xyz", "fail"},
      {"", "fail"},
      // Time phrases in the default hour mode.
      {"930", "1899-12-30 09:30"},
      {"130", "1899-12-30 13:30"},
      {"0615", "1899-12-30 18:15"},
      {"1415", "1899-12-30 14:15"},
      {"3", "1899-12-30 15:00"},
      {"7", "1899-12-30 07:00"},
      {"25", "1899-12-30 23:00"},
      {"9 o'clock", "1899-12-30 09:00"},
      {"9 oclock", "1899-12-30 09:00"},
      {"3 o clock", "1899-12-30 15:00"},
      {"o'clock", "fail"},
      {"10 minutes till 5", "1899-12-30 16:50"},
      {"59 minutes past 3", "fail"},
      {"half past 10", "1899-12-30 10:30"},
      {"9 a.m.", "1899-12-30 09:00"},
      {"9 P M.", "1899-12-30 21:00"},
      {"noon", "1899-12-30 12:00"},
      {"midnight", "1899-12-30 00:00"},
      {"90 minutes from now", "2004-06-16 16:50"},
      {"2 hours ago", "2004-06-16 13:20"},
      {"9:30", "1899-12-30 09:30", VAR_TIMEVALUEONLY},
      {"2004-12-25 9:30", "1899-12-30 09:30", VAR_TIMEVALUEONLY},
      {"2004-12-25 9:30", "2004-12-25 00:00", VAR_DATEVALUEONLY},
      // A clock reading that names no time, and counts beyond the calendar.
      {"975", "fail"},
      {"-5", "fail"},
      {"2000000000 months from now", "fail"},
      {"2000000000 years ago", "fail"},
      {"2000000000 days from now", "fail"},
      {"99999999999 weeks", "fail"},
  };
  for (const PhraseCase& c : cases) EXPECT_EQ(Read(c.text, c.flags), c.expected) << c.text;
}

TEST_F(SmartDateTest, DaysThatRollToTheNextOrLastYear) {
  // Most of these clocks stand on or near the day named. A holiday counts from midnight, so on 4
  // July at 09:00 "independence day" is already next year's, and so is "labor day" at half past
  // midnight. "christmas" on 28 December still gives the one just gone.
  struct {
    COleDateTime now;
    const char* text;
    const char* expected;
  } cases[] = {
      {At(2004, 4, 11, 10), "next easter", "2005-03-27 00:00"},
      {At(2004, 12, 24, 9), "last christmas", "2003-12-25 00:00"},
      {At(2004, 1, 1, 9), "new years", "2005-01-01 00:00"},
      {At(2004, 12, 28, 9), "christmas", "2004-12-25 00:00"},
      {At(2004, 9, 6, 0, 30), "labor day", "2005-09-05 00:00"},
      {At(2004, 5, 3, 9), "memorial day", "2004-05-31 00:00"},
      {At(2004, 7, 4, 9), "independence day", "2005-07-04 00:00"},
      {At(2004, 6, 18, 9), "friday", "2004-06-25 09:00"},
      {At(2004, 6, 18, 9), "last friday", "2004-06-11 09:00"},
      // 29 February has no day in the next or the last year.
      {At(2004, 2, 29, 9), "next year", "fail"},
      {At(2004, 2, 29, 9), "last year", "fail"},
      {At(2004, 2, 28, 9), "next year", "2005-02-28 00:00"},
  };
  for (const auto& c : cases) {
    // Replaces the clock of the case before, as each row has its own present.
    Pin(c.now);
    EXPECT_EQ(Read(c.text), c.expected) << c.text;
  }
}

TEST_F(SmartDateTest, HourModesDecideMorningOrAfternoon) {
  Pin(At(2004, 6, 16, 14, 5));
  // Mode 1 moves morning hours to the afternoon whatever the cutoff, 930 to 21:30, and leaves 1630
  // alone. Mode 2 applies the cutoff unless the hour has a leading zero: with cutoff 9, 830 is
  // 20:30 but 0830 stays 08:30. Mode 3 leaves a bare 3 in the morning, while "3 o'clock" still
  // goes by the cutoff and becomes 15:00.
  struct {
    const char* text;
    int mode;
    int cutoff;
    const char* expected;
  } cases[] = {
      {"930", 1, 7, "1899-12-30 21:30"},  {"1015", 1, 7, "1899-12-30 22:15"},
      {"1630", 1, 7, "1899-12-30 16:30"}, {"830", 2, 9, "1899-12-30 20:30"},
      {"0830", 2, 9, "1899-12-30 08:30"}, {"8", 2, 9, "1899-12-30 20:00"},
      {"3", 3, 7, "1899-12-30 03:00"},    {"3 o'clock", 3, 7, "1899-12-30 15:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.text, 0, c.mode, c.cutoff), c.expected) << c.text;
}

TEST_F(SmartDateTest, FailedParseKeepsTheNumberAndMarksItInvalid) {
  Pin(At(2004, 6, 16, 15, 20));
  CSmartDate date;
  ASSERT_TRUE(date.Parse("2004-12-25"));
  // Holds the raw number, so the comparison after the failed parse does not involve the validity
  // status, which has changed by then.
  double before = date.GetValue().m_dt;
  EXPECT_FALSE(date.Parse("no such day"));
  EXPECT_FALSE(date.IsValid());
  EXPECT_EQ(date.GetValue().m_dt, before);
}

TEST_F(SmartDateTest, NestedPhrasesEndQuickly) {
  Pin(At(2004, 6, 16, 15, 20));
  // Two levels are within the limit: 16 June plus one day twice is the 18th.
  EXPECT_EQ(Read("1 days after 1 days after today"), "2004-06-18 15:20");
  std::string deep, sum = "today";
  // Built from pieces that can be read on their own and ended with "today", so only the depth of
  // 300 can make the phrase fail.
  for (int i = 0; i < 300; ++i) deep += "1 days after ";
  deep += "today";
  for (int i = 0; i < 300; ++i) sum += " + 1";
  EXPECT_EQ(Read(deep.c_str()), "fail");
  EXPECT_EQ(Read(sum.c_str()), "fail");
  std::string branches;
  // Each piece can be split at "before" or at the minus sign. A reader that tried both at every
  // level would double its work 40 times, about 10 to the 12th attempts. No timer checks this;
  // such a reader would simply not return.
  for (int i = 0; i < 40; ++i) branches += "1 days before 2 - ";
  branches += "x";
  EXPECT_EQ(Read(branches.c_str()), "fail");
}

TEST_F(SmartDateTest, Easter) {
  struct {
    int year, month, day;
  } cases[] = {{2004, 4, 11}, {2008, 3, 23}, {1981, 4, 26}, {2005, 3, 27}, {2010, 4, 4}};
  for (const auto& c : cases) {
    int month = 0, day = 0;
    CSmartDate::ComputeEaster(c.year, month, day);
    // Packs month and day into one number, 411 for 11 April, so that a failure shows both.
    EXPECT_EQ(month * 100 + day, c.month * 100 + c.day) << c.year;
  }
}

// The month steps as the loops of the original reading went, one month at a time; the
// routines must give the same dates without walking.
COleDateTime AddMonthsByLoop(int n, const COleDateTime& base) {
  int y = base.GetYear(), m = base.GetMonth(), d = base.GetDay();
  for (int i = 0; i < n; ++i) {
    if (++m > 12) m = 1, ++y;
    // The free function takes year then month; the member of the same name, tested at the end,
    // takes month then year.
    int days = DaysInMonth(y, m);
    // Days beyond a short month run on into the one after: 31 January 2005 plus one month is 3
    // March. The smaller day is kept for the following steps, so two months give 3 April, and a
    // single jump of n months would not match.
    if (d > days) {
      d -= days;
      if (++m > 12) m = 1, ++y;
    }
  }
  COleDateTime r;
  r.SetDate(y, m, d);
  return r;
}

COleDateTime SubtractMonthsByLoop(int n, const COleDateTime& base) {
  int y = base.GetYear(), m = base.GetMonth(), d = base.GetDay();
  for (int i = 0; i < n; ++i) {
    if (--m < 1) m = 12, --y;
    // Here the day is kept and the short month skipped: 31 May less one month is 31 March. One
    // skip is enough, since the month before any short month has 31 days.
    if (d > DaysInMonth(y, m))
      if (--m < 1) m = 12, --y;
  }
  COleDateTime r;
  r.SetDate(y, m, d);
  return r;
}

TEST_F(SmartDateTest, MonthStepsMatchTheStepByStepWalk) {
  CSmartDate date;
  // Leap years and the years just before them, so that walks meet February with 28 and with 29
  // days.
  for (int year : {1999, 2000, 2003, 2004}) {
    for (int month = 1; month <= 12; ++month)
      for (int day : {1, 28, 29, 30, 31}) {
        COleDateTime base;
        // SetDate returns nonzero for a day the month does not have, such as 30 February, and the
        // combination is passed over.
        if (base.SetDate(year, month, day) != 0) continue;
        for (int n = 0; n <= 30; ++n) {
          EXPECT_EQ(date.AddMonths(n, base), AddMonthsByLoop(n, base)) << year << "-" << month << "-" << day << " +" << n;
          EXPECT_EQ(date.SubtractMonths(n, base), SubtractMonthsByLoop(n, base))
              << year << "-" << month << "-" << day << " -" << n;
        }
        // From a 31st each step lands on one of the seven long months of a year, so 1000 steps
        // reach back about 142 years, past the zero day in 1899.
        EXPECT_EQ(date.SubtractMonths(1000, base), SubtractMonthsByLoop(1000, base));
      }
  }
  EXPECT_NE(date.AddMonths(1, At(2005, 1, 31)).GetMonth(), 2);
  EXPECT_EQ(date.SubtractMonths(1, At(2004, 5, 31)), At(2004, 3, 31));
  EXPECT_EQ(date.SubtractMonths(1, At(2004, 3, 31)), At(2004, 1, 31));
  // COleDateTime covers the years 100 to 9999. 8000 years on from 2004 and 2000 years back both
  // leave that range and must give an invalid date.
  EXPECT_FALSE(date.AddMonths(12LL * 8000, At(2004, 1, 1)).IsValid());
  EXPECT_FALSE(date.SubtractMonths(12LL * 2000, At(2004, 1, 31)).IsValid());
}

TEST_F(SmartDateTest, WeekdayWalks) {
  Pin(At(2004, 6, 16, 15, 20));  // a Wednesday
  CSmartDate date;
  COleDateTime out = At(1999, 1, 1);
  // Too large a count is refused, and the output must keep the value it had.
  EXPECT_FALSE(date.NthWeekdayBack(30, 1, out));
  EXPECT_EQ(out, At(1999, 1, 1));
  ASSERT_TRUE(date.NthWeekdayBack(0, 1, out));
  // The walk back starts at yesterday, so with a count of 0 the result is the 15th, a Tuesday,
  // whatever weekday was asked for.
  EXPECT_EQ(out, At(2004, 6, 15, 15, 20));
  ASSERT_TRUE(date.NthWeekdayForward(2, 4, out));  // the second Wednesday after today
  EXPECT_EQ(out, At(2004, 6, 30, 15, 20));

  // The n-th and last day of a kind in a month; a kind that never holds leaves the value.
  struct {
    int which, kind;
    COleDateTime expected;
  } cases[] = {
      {0, CSmartDate::kWeekday, At(2004, 5, 3)},   {1, CSmartDate::kWeekendDay, At(2004, 5, 2)},
      {3, 8, At(2004, 5, 28)},                      {4, 8, At(2004, 5, 28)},
      {4, CSmartDate::kWeekday, At(2004, 5, 31)},  {4, CSmartDate::kSaturday, At(2004, 5, 29)},
      {0, CSmartDate::kAnyDay, At(2004, 5, 1)},     {4, 42, At(1999, 1, 1)},
      {2, 42, At(1999, 1, 1)},                      {5, 8, At(1999, 1, 1)},
  };
  for (const auto& c : cases) {
    // A date outside the month serves as a mark: the call returns TRUE even when no day fits, so
    // an unchanged value is the only sign of that.
    date.SetValue(At(1999, 1, 1));
    EXPECT_TRUE(date.SetToWeekdayOfMonth(5, 2004, c.which, c.kind));
    EXPECT_EQ(date.GetValue(), c.expected) << c.which << " " << c.kind;
  }
  date.SetValue(At(1999, 1, 1));
  // No month has that many days, so the value must stay as it was.
  date.SetToNthDayKindOfMonth(5, 2004, 2000000000, CSmartDate::kAnyDay);
  EXPECT_EQ(date.GetValue(), At(1999, 1, 1));
}

TEST_F(SmartDateTest, SettingsOutsideTheirRangesAreIgnored) {
  CSmartDate date;
  // 12 and 4 lie just beyond the limits and leave the defaults 7 and 0; 11 and 3 below are the
  // largest values taken.
  date.SetCutoffHour(12);
  date.SetHourMode(4);
  EXPECT_EQ(date.GetCutoffHour(), 7);
  EXPECT_EQ(date.GetHourMode(), 0);
  date.SetCutoffHour(11);
  date.SetHourMode(3);
  CSmartDate copy(date);
  EXPECT_EQ(copy.GetHourMode(), 0);  // the copy constructor copies the value only
  copy.CopyFrom(date);
  EXPECT_EQ(copy.GetHourMode(), 3);
  EXPECT_EQ(copy.GetCutoffHour(), 11);
}

TEST_F(SmartDateTest, TextRoutines) {
  EXPECT_TRUE(CSmartDate::EqualsNoCase("Today  ", "TODAY"));
  EXPECT_TRUE(CSmartDate::StartsWithNoCase("days from now", "DAYS FROM "));
  EXPECT_TRUE(CSmartDate::EndsWithNoCase("3 Days Ago", " DAYS AGO"));
  EXPECT_TRUE(CSmartDate::IsDigitsText("12-25"));
  EXPECT_FALSE(CSmartDate::IsDigitsText("1 2"));
  EXPECT_FALSE(CSmartDate::IsDigitsText(""));
  EXPECT_TRUE(CSmartDate::FirstWordIsNumber("3 DAYS"));
  // A number alone does not count: another word has to follow it.
  EXPECT_FALSE(CSmartDate::FirstWordIsNumber("3"));
  EXPECT_TRUE(CSmartDate::LastWordIsNumber("EASTER 2010"));
  EXPECT_EQ(CSmartDate::ToInt("12ab"), 12);
  EXPECT_EQ(CSmartDate::ToInt("A"), 0);
  // Stops at the largest int instead of wrapping, so a huge count cannot turn into a small or
  // negative one.
  EXPECT_EQ(CSmartDate::ToInt("99999999999"), 2147483647);
  EXPECT_EQ(CSmartDate::ExpandAbbreviations("N1, DT+X"), "NEXT SUNDAY, DAY AFTER TOMORROW+CHRISTMAS");
  // With no number before it the mark is only put in capitals. After a number its dots go, the
  // spaces shrink to one, and a space parts it from what follows.
  EXPECT_EQ(CSmartDate::NormalizeAmPm("a.m. 9"), "A.M. 9");
  EXPECT_EQ(CSmartDate::NormalizeAmPm("9  p.m.x"), "9 PM X");
  EXPECT_EQ(CSmartDate::MonthFromName(" sep "), 9);
  EXPECT_EQ(CSmartDate::MonthFromName("sept"), 0);
  CSmartDate date;
  // 1900 is no leap year, being divisible by 100 but not by 400; 2000 is one. A month outside the
  // year has 0 days.
  EXPECT_EQ(date.DaysInMonth(2, 1900), 28);
  EXPECT_EQ(date.DaysInMonth(2, 2000), 29);
  EXPECT_EQ(date.DaysInMonth(13, 2000), 0);
}

}  // namespace
