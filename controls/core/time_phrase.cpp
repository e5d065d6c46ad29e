// The time phrases of CSmartDate: "noon", bare clock numbers ("930", "1415", "9"),
// "9 o'clock", "20 minutes from now", "10 minutes till 5", "half past 4", and the
// rewriting of "a.m."-like markers that the numeric reader does not know.

#include "controls/core/date_text.h"
#include "controls/core/smart_date.h"

namespace {

// Date values count in days, and a day has 1440 minutes: 90 minutes add 0.0625. Negative minutes
// go back in time.
COleDateTime AddMinutes(const COleDateTime& base, double minutes) { return base + COleDateTimeSpan(minutes / 1440.0); }

// Goes through the text reader, so hour 9 with "30" becomes "09:30". The minutes stay text and are
// not range-checked here.
COleDateTime ClockTime(int hour, const CString& minutes) {
  CString text;
  text.Format("%02d:%s", hour, minutes.GetString());
  return ReadDateText(text, VAR_TIMEVALUEONLY);
}

}  // namespace

// The result is in upper case even when no marker is found. "9:30 a.m. today" becomes "9:30 AM
// TODAY".
CString CSmartDate::NormalizeAmPm(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  // Where one marker begins another, the longer comes first; with "A.M" ahead of "A.M." the last
  // dot would be left in the text.
  static const struct {
    const char* marker;
    const char* replacement;
  } kMarkers[] = {{"A.M.", " AM "}, {"A M.", " AM "}, {"A M", " AM "}, {"A.M", " AM "}, {"AM.", " AM "},
                  {"P.M.", " PM "}, {"P M.", " PM "}, {"P M", " PM "}, {"P.M", " PM "}, {"PM.", " PM "}};
  for (const auto& m : kMarkers) {
    int at = upper.Find(m.marker);
    // Skips a marker that is absent (-1) and one at the very start, which has no time in front of
    // it.
    if (at <= 0) continue;
    CString before = upper.Left(at), after = upper.Mid(at + CString(m.marker).GetLength());
    before.TrimRight();
    after.TrimLeft();
    return before + m.replacement + after;
  }
  return upper;
}

// "930" is 9:30, "1415" 14:15, "9" 9:00; the hour mode decides whether a bare hour means
// the afternoon.
BOOL CSmartDate::DigitClock(const CString& t, COleDateTime& out) {
  // A minus sign makes no clock time: "-5" is not seven in the morning.
  if (t.Find('-') >= 0) return FALSE;
  enum Form { kThree, kFour, kOther } form = t.GetLength() == 3 ? kThree : t.GetLength() == 4 ? kFour : kOther;
  int hour;
  CString minutes = "00";
  if (form == kThree) {
    hour = t[0] - '0';
    minutes = t.Mid(1, 2);
  } else if (form == kFour) {
    hour = ToInt(t.Left(2));
    minutes = t.Right(2);
  } else {
    hour = ToInt(t);
  }
  const int current = Now().GetHour();
  switch (m_hourMode) {
    // "630" becomes 18:30 and "930" stays in the morning.
    case 0:
      if (hour < 7) hour += 12;
      break;
    // An hour already past moves on by twelve: at 14:00, "930" gives 21:30. Three digits hold an
    // hour of at most 9, so only the other forms need the test against 12.
    case 1:
      if (form == kThree ? hour < current : hour < 12 && hour < current) hour += 12;
      break;
    // Four digits are taken as written: with a cutoff of 7, "630" gives 18:30 but "0630" stays
    // 6:30.
    case 2:
      if (form == kThree ? hour < m_cutoffHour : form == kOther && hour < 12 && hour < m_cutoffHour) hour += 12;
      break;
    default: break;
  }
  if (hour > 23) hour = 23;
  out = ClockTime(hour, minutes);
  return TRUE;
}

// When this returns FALSE, out already holds the current time, so the result must be checked
// before out is used.
BOOL CSmartDate::TimePhraseRules(const CString& input, COleDateTime& out) {
  const CString t = NormalizeText(input, true);
  const COleDateTime now = Now();
  out = now;
  if (EqualsNoCase(t, "now")) return TRUE;
  if (EqualsNoCase(t, "noon")) return out = ReadDateText("12:00 PM", 0), TRUE;
  if (EqualsNoCase(t, "midnight")) return out = ReadDateText("12:00 AM", 0), TRUE;
  if (IsDigitsText(t)) return DigitClock(t, out);

  for (const char* word : {"OCLOCK", "O'CLOCK", "O CLOCK"}) {
    // Position 2 is the earliest that leaves room for a digit and a blank, as in "9 O'CLOCK"; a
    // word not found gives -1.
    if (t.Find(word) < 2) continue;
    int hour = ToInt(t.Left(t.Find(' ') < 0 ? t.GetLength() : t.Find(' ')));
    if (hour < 7) hour += 12;
    if (hour > 23) hour = 23;
    return out = ClockTime(hour, "00"), TRUE;
  }

  const int blank = t.Find(' ');
  const double n = ToInt(blank < 0 ? t : t.Left(blank));
  if (EndsWithNoCase(t, "MINUTES FROM NOW")) return out = AddMinutes(now, n), TRUE;
  if (EndsWithNoCase(t, "HOURS FROM NOW")) return out = AddMinutes(now, 60 * n), TRUE;
  if (EndsWithNoCase(t, "MINUTES AGO")) return out = AddMinutes(now, -n), TRUE;
  if (EndsWithNoCase(t, "HOURS AGO")) return out = AddMinutes(now, -60 * n), TRUE;

  if (FirstWordIsNumber(t)) {
    if (n < 1 || n > 58) return FALSE;
    CString rest = t.Mid(blank + 1);
    rest.Trim();
    // The sign says which side of the base time the minutes fall on: "10 minutes till 5" with 5
    // read as 17:00 gives 16:50.
    static const struct {
      const char* prefix;
      int sign;
    } kRelations[] = {{"MINUTES TILL ", -1}, {"TILL ", -1},          {"TIL ", -1},  {"MINUTES UNTIL ", -1},
                      {"UNTIL ", -1},        {"MINUTES PAST ", 1},   {"PAST ", 1},  {"MINUTES AFTER ", 1},
                      {"AFTER ", 1}};
    for (const auto& r : kRelations) {
      if (!StartsWithNoCase(rest, r.prefix)) continue;
      COleDateTime base;
      if (!ParseTimePhrase(rest.Mid(CString(r.prefix).GetLength()), base)) return FALSE;
      return out = AddMinutes(base, r.sign * n), TRUE;
    }
    return FALSE;
  }
  if (StartsWithNoCase(t, "HALF PAST ")) {
    COleDateTime base;
    // Ten is the length of "HALF PAST " with its trailing blank.
    if (!ParseTimePhrase(t.Mid(10), base)) return FALSE;
    return out = AddMinutes(base, 30), TRUE;
  }
  return FALSE;
}
