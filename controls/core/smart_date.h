#pragma once
// CSmartDate: the date value behind every typed date, with a parser that reads what the
// numeric date reader (date_text.h) reads plus English phrases: "tomorrow", "next
// friday", "3 weeks from now", "2nd tuesday in march", "christmas", "labor day 2010",
// "today+10", "half past 4".
//
// The current moment comes from a replaceable clock (SetClock), so that tests can pin
// "today". A successful Parse always leaves a valid value: a phrase that names no real
// day (29 February of a year without one, a clock time such as "975", a date beyond
// 9999) is a failed parse.

#include <functional>

#include "platform/base/cstring.h"
#include "platform/base/date_time.h"
#include "platform/base/types.h"

// Parse flags, as the platform's date reader takes them.
constexpr DWORD VAR_TIMEVALUEONLY = 1;
constexpr DWORD VAR_DATEVALUEONLY = 2;
constexpr DWORD LANG_USER_DEFAULT = 0x0400;

class CSmartDate {
 public:
  // Day kinds of the day-kind operations.
  enum DayKind {
    kAnyDay = 0,
    kWeekday = 1,
    kWeekendDay = 2,
    kSunday = 3,  // 3..9: Sunday..Saturday
    kSaturday = 9,
  };

  CSmartDate();
  // Copies the value only; hour mode and cutoff hour start at their defaults.
  CSmartDate(const CSmartDate& other);
  CSmartDate& operator=(const CSmartDate& other) = default;

  // The clock every phrase reads "now" from; an empty function restores the system
  // clock. Process-wide: tests set it and restore it.
  using Clock = std::function<COleDateTime()>;
  static void SetClock(Clock clock);
  static COleDateTime Now();

  virtual ~CSmartDate() = default;
  // Sets the value to the which-th (0..3: first..fourth; 4: last) day of `kind` in the
  // month; any other `which` changes nothing and answers TRUE.
  virtual BOOL SetToWeekdayOfMonth(int month, int year, int which, int kind);
  // The last day of `kind` in the month. TRUE; the value is unchanged when the month is
  // not a valid one or no such day exists.
  virtual BOOL SetToLastDayKindOfMonth(int month, int year, int kind);
  // The n-th day of `kind` counted from the 1st of the month (the count may run past the
  // month's end). TRUE; the value is unchanged when no such day lies within the calendar.
  virtual BOOL SetToNthDayKindOfMonth(int month, int year, int n, int kind);
  virtual BOOL AlwaysTrue(int, int) { return TRUE; }
  virtual void SetValue(const COleDateTime& value) { m_value = value; }
  virtual void CopyFrom(const CSmartDate& other);
  virtual BOOL IsDayKind(int kind);
  // Reads `text` (flags 0 date and/or time, VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY; the
  // locale is accepted for the callers' sake and not used). TRUE with the new value; on
  // failure FALSE, the status invalid and the old number kept.
  virtual BOOL Parse(const CString& text, DWORD flags = 0, DWORD locale = LANG_USER_DEFAULT);
  virtual int GetCutoffHour() { return m_cutoffHour; }
  virtual void SetCutoffHour(int hour);  // 1..11; other values are ignored
  virtual int GetHourMode() { return m_hourMode; }
  virtual void SetHourMode(int mode);  // 0..3; other values are ignored
  virtual BOOL IsWeekend();
  virtual BOOL IsWeekday();
  virtual BOOL IsSunday() { return DayOfWeek() == 1; }
  virtual BOOL IsMonday() { return DayOfWeek() == 2; }
  virtual BOOL IsTuesday() { return DayOfWeek() == 3; }
  virtual BOOL IsWednesday() { return DayOfWeek() == 4; }
  virtual BOOL IsThursday() { return DayOfWeek() == 5; }
  virtual BOOL IsFriday() { return DayOfWeek() == 6; }
  virtual BOOL IsSaturday() { return DayOfWeek() == 7; }
  virtual BOOL IsJanuary() { return Month() == 1; }
  virtual BOOL IsFebruary() { return Month() == 2; }
  virtual BOOL IsMarch() { return Month() == 3; }
  virtual BOOL IsApril() { return Month() == 4; }
  virtual BOOL IsMay() { return Month() == 5; }
  virtual BOOL IsJune() { return Month() == 6; }
  virtual BOOL IsJuly() { return Month() == 7; }
  virtual BOOL IsAugust() { return Month() == 8; }
  virtual BOOL IsSeptember() { return Month() == 9; }
  virtual BOOL IsOctober() { return Month() == 10; }
  virtual BOOL IsNovember() { return Month() == 11; }
  virtual BOOL IsDecember() { return Month() == 12; }
  virtual BOOL IsLeapYear() { return IsLeapYear(m_value.GetYear()); }
  virtual BOOL IsLeapYear(int year);
  virtual BOOL IsValid() { return m_value.GetStatus() == COleDateTime::valid; }

  const COleDateTime& GetValue() const { return m_value; }
  operator COleDateTime() const { return m_value; }  // NOLINT

  // ---- calendar routines of the phrase grammars (no state of their own) ----
  // 28/29 for February, 30 or 31 for the others, 0 outside 1..12.
  int DaysInMonth(int month, int year);
  // Easter by the fixed rule the documents were made with (no late-date correction).
  static void ComputeEaster(int year, int& month, int& day);
  // The base date moved by n months, at 00:00. A day that the target month lacks moves
  // on into the following month (31 January + 1 month is 3 March, or 2 March in a leap
  // year); going back, such a month is passed over (31 March - 1 month is 31 January).
  // Invalid when the result lies outside the calendar.
  COleDateTime AddMonths(LONGLONG n, const COleDateTime& base);
  COleDateTime SubtractMonths(LONGLONG n, const COleDateTime& base);
  // The n-th `weekday` (1 Sunday..7 Saturday) of `month` in the current year, or in the
  // next year when this year's has passed; invalid when the month has no such day.
  COleDateTime NextNthWeekdayOfMonth(int n, int weekday, int month);
  // The n-th `weekday` counted back from yesterday (forward from tomorrow), looking at
  // most 200 days; FALSE and `out` untouched when it lies further.
  BOOL NthWeekdayBack(int n, int weekday, COleDateTime& out);
  BOOL NthWeekdayForward(int n, int weekday, COleDateTime& out);
  // Sets the value to the n-th `weekday` of that month when the month has one. TRUE.
  BOOL SetToNthWeekdayInYearMonth(int n, int weekday, int month, int year);
  static bool IsZeroDate(const COleDateTime& date);

  // ---- text routines (ASCII case ignored, trailing blanks of both sides dropped) ----
  static bool EqualsNoCase(const CString& a, const CString& b);
  static bool StartsWithNoCase(const CString& text, const CString& prefix);
  static bool EndsWithNoCase(const CString& text, const CString& suffix);
  static CString NormalizeText(const CString& text, bool upper);
  // At least one character, each a digit or "-".
  static bool IsDigitsText(const CString& text);
  static bool FirstWordIsNumber(const CString& text);
  static bool LastWordIsNumber(const CString& text);
  // The leading number as atoi reads it, limited to the int range.
  static int ToInt(const CString& text);
  // Each word (run of letters and digits) found in the abbreviation table replaced by
  // its expansion ("N1" -> "NEXT SUNDAY"); the text must be upper case.
  static CString ExpandAbbreviations(const CString& text);
  // 1..12 for an English month name or its three-letter form, else 0.
  static int MonthFromName(const CString& word);

  // ---- the grammars ----
  // Rewrites the first "A.M."-like or "P.M."-like marker after the first character as
  // " AM " / " PM "; the text comes back upper-cased.
  static CString NormalizeAmPm(const CString& text);
  // Date phrases (rules of the date grammar) and time phrases; TRUE with a valid `out`.
  BOOL ParseDatePhrase(const CString& text, COleDateTime& out);
  BOOL ParseTimePhrase(const CString& text, COleDateTime& out);
  // The holiday `name` in `year` at 00:00 into the value; FALSE for an unknown name or a
  // year outside the calendar.
  BOOL HolidayOfYear(const CString& name, int year);

 private:
  // The date grammar, then the time grammar, for the base of a distance or a sum.
  BOOL ParsePhrase(const CString& text, COleDateTime& out);
  BOOL DatePhraseRules(const CString& text, COleDateTime& out);
  BOOL TimePhraseRules(const CString& text, COleDateTime& out);
  BOOL DigitClock(const CString& text, COleDateTime& out);
  int DayOfWeek() const { return m_value.GetDayOfWeek(); }
  int Month() const { return m_value.GetMonth(); }
  // Limits the grammar calls of one outermost phrase: a phrase can nest another ("3 days
  // after 2 days before ..."), and each level may try two readings of its base.
  class PhraseScope;

  COleDateTime m_value;
  int m_hourMode = 0;
  int m_cutoffHour = 7;
  mutable int m_phraseBudget = 0;
  int m_phraseDepth = 0;
};
