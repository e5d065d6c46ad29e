/*
 * Checks the date classes against serials, calendar parts and texts worked out beforehand. A
 * serial counts days from 1899-12-30, its fraction being the time of day, and below zero that
 * fraction still counts forward, which several tests probe. Tests that depend on local time set a
 * zone before they build or read a time. The clock tests nest scoped objects that fix the current
 * time and give the former clock back when they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/base/archive.h"
#include "platform/base/date_time.h"
#include "platform/base/tests/local_zone.h"

TEST(OleDateTime, SerialsOfKnownDates) {
  struct Case {
    int y, mo, d, h, mi, s;
    double serial;
  };
  // For -1.25 the whole part is the day before day zero, 1899-12-29, and the .25 is added as
  // 06:00; it is not a quarter of a day further back.
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},       {1900, 1, 1, 0, 0, 0, 2.0},
      {1899, 12, 29, 6, 0, 0, -1.25},     {2000, 1, 1, 12, 0, 0, 36526.5},
      {100, 1, 1, 0, 0, 0, -657434.0},    {9999, 12, 31, 0, 0, 0, 2958465.0},
      {2024, 2, 29, 18, 0, 0, 45351.75},
  };
  for (const Case& c : cases) {
    COleDateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_TRUE(d.IsValid());
    EXPECT_DOUBLE_EQ(d.m_dt, c.serial) << c.y << "-" << c.mo << "-" << c.d;
    COleDateTime back(c.serial);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetMonth(), c.mo);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
  }
}

TEST(OleDateTime, OutOfRangePartsAreInvalid) {
  // Each row breaks one part only; the years 99 and 10000 lie just outside the accepted range of
  // 100 to 9999.
  const int bad[][6] = {{99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},
                        {2024, 13, 1, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0}};
  for (const auto& p : bad) {
    COleDateTime d(p[0], p[1], p[2], p[3], p[4], p[5]);
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << p[0] << "-" << p[1] << "-" << p[2];
    EXPECT_EQ(d.GetYear(), -1);
  }
  // The last day, 9999-12-31, has the serial 2958465, so three million lies past it.
  EXPECT_FALSE(COleDateTime(3e6).IsValid());
}

TEST(OleDateTime, FormatAndDayOfWeek) {
  COleDateTime d(2024, 1, 5, 13, 4, 5);  // a Friday
  // Days of the week count from 1 for Sunday, which makes Friday 6.
  EXPECT_EQ(d.GetDayOfWeek(), 6);
  EXPECT_EQ(d.GetDayOfYear(), 5);
  EXPECT_EQ(d.Format("%Y-%m-%d %H:%M:%S"), "2024-01-05 13:04:05");
  // The "#" flag drops leading zeros: "%#m/%#d" gives 1/5 where "%m/%d" would give 01/05.
  EXPECT_EQ(d.Format("%#m/%#d %I%p %a %B %j %y %%"), "1/5 01PM Fri January 005 24 %");
  EXPECT_EQ(d.Format(), "2024/1/5 13:04:05");
  // Without a format, a time of exactly midnight is left out.
  EXPECT_EQ(COleDateTime(2024, 1, 5, 0, 0, 0).Format(), "2024/1/5");
  COleDateTime invalid(2024, 2, 30, 0, 0, 0);
  EXPECT_EQ(invalid.Format("%Y"), "Invalid DateTime");
  COleDateTime nothing;
  nothing.SetStatus(COleDateTime::null);
  EXPECT_EQ(nothing.Format("%Y"), "");
}

TEST(OleDateTime, Parse) {
  struct Case {
    const char* text;
    bool ok;
    double serial;
  };
  // A text with only a time lands on day zero, so 6:00 PM is 18/24 = 0.75. Text left over after a
  // date makes the whole parse fail.
  const Case cases[] = {
      {"2000-01-01", true, 36526.0},       {"2000/1/1 12:00", true, 36526.5},
      {"1/1/2000", true, 36526.0},         {"00-1-1", true, 36526.0},
      {"12:00:00", true, 0.5},             {"6:00 PM", true, 0.75},
      {"2000.1.1 6:00:00", true, 36526.25}, {"2000-02-30", false, 0},
      {"yesterday", false, 0},             {"", false, 0},
      {"2000-01-01 x", false, 0},
  };
  for (const Case& c : cases) {
    COleDateTime d;
    EXPECT_EQ(d.ParseDateTime(c.text), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d.m_dt, c.serial) << c.text;
    }
  }
}

TEST(OleDateTime, ArithmeticAcrossDayZero) {
  COleDateTime d(1899, 12, 30, 3, 0, 0);
  // Plain subtraction gives 0.125 - 0.25 = -0.125, which as a serial reads 03:00 on day zero. The
  // right moment has the serial -1.875, so the sum must be done on a continuous count of days and
  // then turned back.
  COleDateTime earlier = d - COleDateTimeSpan(0.25);  // 1899-12-29 21:00
  EXPECT_EQ(earlier.GetDay(), 29);
  EXPECT_EQ(earlier.GetHour(), 21);
  // The raw serials 0.125 and -1.875 lie 2 apart, which would be 48 hours instead of 6.
  EXPECT_DOUBLE_EQ((d - earlier).GetTotalHours(), 6.0);
  COleDateTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
}

TEST(CTime, LocalPartsAndArchiveForm) {
  setenv("TZ", "Asia/Shanghai", 1);
  // The C library takes up the changed TZ here, before the local parts are turned into a time.
  tzset();
  CTime t(2024, 3, 1, 8, 30, 0);
  EXPECT_EQ(t.GetTime(), 1709253000);
  EXPECT_EQ(t.GetHour(), 8);
  EXPECT_EQ(t.GetDayOfWeek(), 6);
  EXPECT_EQ(t.Format("%Y%m%d %H%M"), "20240301 0830");
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << t;
  }
  EXPECT_EQ(file.GetLength(), 4u);
  // Storing left the position after the four bytes, so loading has to start again from the front.
  file.Seek(0, CFile::begin);
  CArchive ar(&file, CArchive::load);
  CTime back;
  ar >> back;
  EXPECT_EQ(back, t);
}

// A wall time read with its zone is the moment it names, in local time.
TEST(OleDateTime, ZonedPartsGiveTheLocalTimeOfTheirMoment) {
  const CLocalZoneScope zone("TST-3");  // three hours east of Greenwich
  // Offsets are seconds east of Greenwich. In the first row 10:20:30 less 8 hours is 02:20:30 UTC,
  // and 3 hours more give 05:20:30 local; in the third, 23:00 plus 3:30 is 02:30 UTC the next day,
  // so 05:30 on 1 January.
  const struct {
    int parts[6];
    int offset;
    double local;  // 0: invalid
  } cases[] = {
      {{2024, 3, 7, 10, 20, 30}, 8 * 3600, COleDateTime(2024, 3, 7, 5, 20, 30)},
      {{2024, 3, 7, 10, 20, 30}, 0, COleDateTime(2024, 3, 7, 13, 20, 30)},
      {{2024, 12, 31, 23, 0, 0}, -(3 * 3600 + 1800), COleDateTime(2025, 1, 1, 5, 30, 0)},
      {{1900, 1, 1, 0, 0, 0}, 5 * 3600 + 53 * 60 + 28, COleDateTime(1899, 12, 31, 21, 6, 32)},
      {{2024, 2, 30, 0, 0, 0}, 0, 0},
      {{9999, 12, 31, 23, 0, 0}, -8 * 3600, 0},  // past the last day in local time
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parts[0]);
    const COleDateTime t = COleDateTime::FromZonedParts(c.parts[0], c.parts[1], c.parts[2], c.parts[3],
                                                        c.parts[4], c.parts[5], c.offset);
    // Zero can mark the invalid rows because no valid row falls on 1899-12-30 00:00, the moment
    // whose serial is 0.
    EXPECT_EQ(t.IsValid(), c.local != 0);
    if (c.local != 0) {
      // A millionth of a day is about 0.09 seconds: room for rounding, yet an error of one second
      // fails.
      EXPECT_NEAR(double(t), c.local, 1e-6);
    }
  }
}

// Every reading of today's date and time goes through the calendar clock, so a test that
// fixes it reads one moment however long its work takes; the system's clock is back after.
TEST(CalendarClock, AFixedClockIsWhatEveryReadingGives) {
  const CLocalZoneScope zone("TST-3");
  const std::time_t at = 1709253000;  // 2024-03-01 00:30 UTC, 03:30 here
  {
    const CFixedCalendarClock fixed(at);
    EXPECT_EQ(CalendarNow(), at);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), at);
    EXPECT_EQ(double(COleDateTime::GetCurrentTime()), double(COleDateTime(2024, 3, 1, 3, 30, 0)));
    {
      const CFixedCalendarClock later(at + 86400);
      EXPECT_EQ(COleDateTime::GetCurrentTime().GetDay(), 2);
    }
    EXPECT_EQ(CalendarNow(), at) << "an inner clock gives the outer one back";
  }
  // Holds as long as the machine's own clock stands later than the fixed moment.
  EXPECT_GT(CalendarNow(), at) << "the system's clock again";
}

// A serial kept to six decimals, as a cell keeps it, comes back to the whole second it
// shows; a serial already on a second, a day, or no number at all stays.
TEST(OleDateTime, RoundToTheSecondItShows) {
  const double typed = COleDateTime(2024, 3, 5, 10, 11, 12).m_dt;
  // Six decimals are steps of 0.0864 seconds, so the kept value is off by at most about 0.04
  // seconds and the nearest whole second is still the typed one.
  const double kept = std::round(typed * 1e6) / 1e6;  // what a cell's text keeps
  // If rounding had changed nothing, the first case below would prove nothing.
  ASSERT_NE(kept, typed);
  const struct {
    const char* what;
    double serial;
    double expected;
  } cases[] = {
      {"six decimals of 10:11:12", kept, typed},
      {"on the second", typed, typed},
      {"a day", 45356.0, 45356.0},
      {"half a second before midnight", 45356.0 + 86399.6 / 86400.0, 45357.0},
      {"before 1899-12-30: the time counts forward", COleDateTime(1899, 12, 29, 6, 0, 1).m_dt - 1e-7,
       COleDateTime(1899, 12, 29, 6, 0, 1).m_dt},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundDateToSecond(c.serial), c.expected) << c.what;
  EXPECT_TRUE(std::isnan(RoundDateToSecond(std::nan(""))));
  int year, month, day, hour, minute, second;
  // Stops the test on failure, so that second is not read without having been set.
  ASSERT_TRUE(COleDateTime(RoundDateToSecond(kept)).GetParts(year, month, day, hour, minute, second));
  EXPECT_EQ(second, 12);
}
