#pragma once
// COleDateTime (an OLE automation date: days since 1899-12-30 with the time of day as
// the fraction; for dates before that day the fraction still counts forward from
// midnight, so -1.25 is 1899-12-29 06:00), COleDateTimeSpan, and CTime (32-bit seconds
// since 1970 in UTC, shown in local time).
//
// Valid dates run from 100-01-01 to 9999-12-31, as on the platform the documents come
// from. Calendar parts outside their ranges make the value invalid instead of rolling
// over.

#include <ctime>
#include <functional>

#include "platform/base/cstring.h"

class CArchive;

// The calendar clock: every reading of today's date and the time of day goes through it
// (COleDateTime::GetCurrentTime, CTime::GetCurrentTime, and so the formula engine's NOW()
// and TODAY(), the dates the program prints, names files by and writes into them):
// seconds since 1970, as std::time gives them. The program reads the system's clock; a
// test fixes the clock, so that what it computes a moment apart agrees, and the program
// never compares two of its readings where a test could not fix them.
std::time_t CalendarNow();
// Makes `clock` answer CalendarNow in every thread from now on; an empty function puts
// the system's clock back. Returns the clock it replaces (empty for the system's).
std::function<std::time_t()> SetCalendarClock(std::function<std::time_t()> clock);
// While it lives, the calendar clock stands still at `at` (for a test); then the clock it
// found is back.
class CFixedCalendarClock {
 public:
  explicit CFixedCalendarClock(std::time_t at);
  ~CFixedCalendarClock();
  CFixedCalendarClock(const CFixedCalendarClock&) = delete;
  CFixedCalendarClock& operator=(const CFixedCalendarClock&) = delete;

 private:
  std::function<std::time_t()> m_before;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
  COleDateTimeSpan() = default;
  explicit COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds);

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  LONG GetDays() const;  // whole days, toward zero
  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;

  double m_span = 0;
  DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };
  static constexpr double kMinDate = -657434.0;         // 100-01-01
  static constexpr double kMaxDate = 2958465.99999999;  // 9999-12-31 23:59:59

  COleDateTime() = default;
  COleDateTime(double serial);  // NOLINT: invalid outside the valid range
  COleDateTime(int year, int month, int day, int hour, int minute, int second);
  static COleDateTime GetCurrentTime();
  // From seconds since 1970 (UTC) shown in local time, as the platform converts.
  static COleDateTime FromTimeT(std::time_t t);
  // The local time of the moment the wall time year-month-day hour:minute:second names
  // in a zone `offsetSeconds` east of Greenwich (a time read with its zone, "+08:00");
  // invalid when the parts are no date or the moment lies outside the valid range.
  static COleDateTime FromZonedParts(int year, int month, int day, int hour, int minute, int second,
                                     int offsetSeconds);

  // 0 on success; otherwise the value becomes invalid and 1 is returned.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  bool IsValid() const { return m_status == valid; }
  operator double() const { return m_dt; }  // NOLINT

  // Calendar parts; -1 (the platform's error value) when the value is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  int GetDayOfYear() const;  // 1 .. 366
  // All parts at once; false when the value is not valid.
  bool GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

  // strftime-style: %Y %y %m %d %H %I %M %S %p %j %w %a %A %b %B %c %x %X %%, with "#"
  // after "%" dropping leading zeros (%#d). Names are the C locale's English ones. A null
  // value gives an empty text, an invalid one "Invalid DateTime".
  CString Format(const char* format) const;
  // The default display: "2024/1/5 13:04:05", without the time at midnight and without
  // the date on day 0.
  CString Format() const;

  // Parses the platform's numeric forms: a date "y-m-d", "y/m/d" or "y.m.d" (two-digit
  // years: 0-29 are 2000s, 30-99 1900s), a time "h:m[:s]" with an optional AM/PM, or
  // both separated by spaces. False (and the value invalid) when the text is none of them.
  bool ParseDateTime(const CString& text);

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTimeSpan operator-(const COleDateTime& other) const;
  friend bool operator==(const COleDateTime& a, const COleDateTime& b) {
    return a.m_status == b.m_status && a.m_dt == b.m_dt;
  }
  friend bool operator<(const COleDateTime& a, const COleDateTime& b) { return a.m_dt < b.m_dt; }

  double m_dt = 0;
  DateTimeStatus m_status = valid;
};

class CTime {
 public:
  CTime() = default;
  explicit CTime(std::int32_t t) : m_time(t) {}
  // Local time; the value becomes 0 when the parts are out of range.
  CTime(int year, int month, int day, int hour, int minute, int second);
  static CTime GetCurrentTime();

  std::int32_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  CString Format(const char* format) const;  // as COleDateTime::Format, in local time

  friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }
  friend bool operator<(const CTime& a, const CTime& b) { return a.m_time < b.m_time; }

 private:
  std::tm Local() const;
  std::int32_t m_time = 0;
};

// Archive form of CTime: one 32-bit value.
CArchive& operator<<(CArchive& ar, const CTime& t);
CArchive& operator>>(CArchive& ar, CTime& t);

// Days since 1899-12-30 of a calendar date (proleptic Gregorian); no range check.
LONG DaysFromCivil(int year, int month, int day);
// The calendar date of a day number as above.
void CivilFromDays(LONG days, int& year, int& month, int& day);
bool IsLeapYear(int year);
// 0 for a month outside 1..12; February of year 0 (no year) has 28 days.
int DaysInMonth(int year, int month);
// The date serial of the whole second `serial` shows, as COleDateTime reads it: cells keep
// a date serial to six decimals, up to 43 ms off the second it was made from, and a date
// handed outside (a database, a workbook) is the date and time the user sees. A serial
// that is not finite comes back as it is.
double RoundDateToSecond(double serial);
