/*
 * Sets a date by calendar arithmetic or from text, which may be a written date or an English
 * phrase such as TOMORROW. Parse tries the text as a plain date or time first; if that gives
 * nothing usable, it tidies the text, expands abbreviations and hands it to the phrase rules.
 * Calls to those rules are counted by a PhraseScope, which limits their number and depth. Month
 * arithmetic runs on a single month number, and an invalid date is its sign of failure. The
 * current moment comes from one replaceable clock shared by all objects.
 */
#include "controls/core/smart_date.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "controls/core/date_text.h"

namespace {

// Grammar calls one Parse may make, and how deep phrases may nest. Real phrases use a
// handful; the limits only stop texts built to make the grammar work forever.
constexpr int kPhraseBudget = 512;
constexpr int kPhraseDepth = 24;

// Months from January of year 0: the calendar runs from 100 to 9999.
constexpr LONGLONG kFirstMonthIndex = 100LL * 12;
// March 2024, for example, is 2024 x 12 + 2 = 24290; dividing by 12 gives back the year, and the
// remainder is the month less 1.
constexpr LONGLONG kLastMonthIndex = 9999LL * 12 + 11;

// One clock for the whole program, created on first use. While it is empty, Now reads the system
// time.
CSmartDate::Clock& ClockFunction() {
  static CSmartDate::Clock clock;
  return clock;
}

struct Abbreviation {
  const char* word;
  const char* expansion;
};

// Words must be in capitals, as ExpandAbbreviations compares them exactly. The digits after N and
// L count weekdays from 1 for Sunday to 7 for Saturday.
constexpr Abbreviation kAbbreviations[] = {
    {"T", "TODAY"},          {"N", "NOW"},
    {"Y", "YESTERDAY"},      {"TM", "TOMORROW"},
    {"NW", "NEXT WEEK"},     {"NM", "NEXT MONTH"},
    {"N1", "NEXT SUNDAY"},   {"N2", "NEXT MONDAY"},
    {"N3", "NEXT TUESDAY"},  {"N4", "NEXT WEDNESDAY"},
    {"N5", "NEXT THURSDAY"}, {"N6", "NEXT FRIDAY"},
    {"N7", "NEXT SATURDAY"}, {"L1", "LAST SUNDAY"},
    {"L2", "LAST MONDAY"},   {"L3", "LAST TUESDAY"},
    {"L4", "LAST WEDNESDAY"}, {"L5", "LAST THURSDAY"},
    {"L6", "LAST FRIDAY"},   {"L7", "LAST SATURDAY"},
    {"DY", "DAY BEFORE YESTERDAY"}, {"DT", "DAY AFTER TOMORROW"},
    {"X", "CHRISTMAS"},      {"XE", "CHRISTMAS EVE"},
    {"E", "EASTER"},         {"LW", "LAST WEEK"},
    {"LM", "LAST MONTH"},    {"GF", "GOOD FRIDAY"},
    {"AW", "ASH WEDNESDAY"}, {"H", "HALLOWEEN"},
    {"NY", "NEW YEARS"},     {"NYE", "NEW YEARS EVE"},
    {"J4", "JULY 4TH"},      {"MD", "MEMORIAL DAY"},
    {"LD", "LABOR DAY"},     {"VD", "VETERANS DAY"},
    {"CD", "COLUMBUS DAY"},  {"TH", "THANKSGIVING"},
    {"PD", "PRESIDENTS DAY"},
};

// The weekday (1 Sunday..7 Saturday) of a day number (days since 1899-12-30, a Saturday).
int WeekdayOfDay(LONGLONG days) { return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1; }

COleDateTime DateOnly(int year, int month, int day) {
  COleDateTime d;
  d.SetDate(year, month, day);
  return d;
}

COleDateTime DateOfMonthIndex(LONGLONG index, int day) {
  // Callers that need an invalid date pass index -1 on purpose and end up here.
  if (index < kFirstMonthIndex || index > kLastMonthIndex) {
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    return bad;
  }
  return DateOnly(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1, day);
}

int DaysOfMonthIndex(LONGLONG index) {
  // The global function takes the year first, while the class's own DaysInMonth takes the month
  // first; swapped arguments would still compile.
  return ::DaysInMonth(static_cast<int>(index / 12), static_cast<int>(index % 12) + 1);
}

CString TrimmedRight(const CString& s) {
  CString r = s;
  r.TrimRight(' ');
  return r;
}

}  // namespace

CSmartDate::CSmartDate() = default;

// Takes over the value alone; CopyFrom also brings the hour mode and the cutoff hour.
CSmartDate::CSmartDate(const CSmartDate& other) : m_value(other.m_value) {}

void CSmartDate::SetClock(Clock clock) { ClockFunction() = std::move(clock); }

COleDateTime CSmartDate::Now() {
  const Clock& clock = ClockFunction();
  return clock ? clock() : COleDateTime::GetCurrentTime();
}

void CSmartDate::CopyFrom(const CSmartDate& other) {
  m_value = other.m_value;
  m_hourMode = other.m_hourMode;
  m_cutoffHour = other.m_cutoffHour;
}

void CSmartDate::SetCutoffHour(int hour) {
  // A value outside the range is ignored and the earlier setting stays, as in SetHourMode.
  if (hour >= 1 && hour <= 11) m_cutoffHour = hour;
}

void CSmartDate::SetHourMode(int mode) {
  if (mode >= 0 && mode <= 3) m_hourMode = mode;
}

BOOL CSmartDate::IsWeekend() { return IsSaturday() || IsSunday(); }
BOOL CSmartDate::IsWeekday() { return !IsWeekend(); }
BOOL CSmartDate::IsLeapYear(int year) { return ::IsLeapYear(year); }

// Kinds 3 to 9 are Sunday to Saturday, so a weekday number from 1 to 7 becomes a kind by adding 2.
// An unknown kind holds for no day.
BOOL CSmartDate::IsDayKind(int kind) {
  switch (kind) {
    case 0: return TRUE;
    case 1: return IsWeekday();
    case 2: return IsWeekend();
    case 3: return IsSunday();
    case 4: return IsMonday();
    case 5: return IsTuesday();
    case 6: return IsWednesday();
    case 7: return IsThursday();
    case 8: return IsFriday();
    case 9: return IsSaturday();
    default: return FALSE;
  }
}

BOOL CSmartDate::SetToWeekdayOfMonth(int month, int year, int which, int kind) {
  // `which` counts from 0: 0 to 3 are the first to the fourth such day and 4 is the last. Other
  // values leave the date alone and still return TRUE.
  if (which >= 0 && which <= 3) return SetToNthDayKindOfMonth(month, year, which + 1, kind);
  if (which == 4) return SetToLastDayKindOfMonth(month, year, kind);
  return TRUE;
}

// Both walks ask the day kind through the value, as a derived class may define its own
// kinds; they stop where the calendar ends, so a kind that never holds cannot keep them
// going.
BOOL CSmartDate::SetToLastDayKindOfMonth(int month, int year, int kind) {
  COleDateTime day = DateOnly(year, month, DaysInMonth(month, year));
  if (!day.IsValid()) return TRUE;
  // IsDayKind looks at m_value, so the walk has to overwrite it; the old value comes back if no
  // day fits.
  COleDateTime old = m_value;
  for (; day.IsValid(); day = day - COleDateTimeSpan(1.0)) {
    m_value = day;
    if (IsDayKind(kind)) return TRUE;
  }
  m_value = old;
  return TRUE;
}

BOOL CSmartDate::SetToNthDayKindOfMonth(int month, int year, int n, int kind) {
  COleDateTime day = DateOnly(year, month, 1);
  if (!day.IsValid()) return TRUE;
  COleDateTime old = m_value;
  int count = 0;
  for (; day.IsValid(); day = day + COleDateTimeSpan(1.0)) {
    m_value = day;
    if (IsDayKind(kind) && ++count >= n) return TRUE;
  }
  m_value = old;
  return TRUE;
}

int CSmartDate::DaysInMonth(int month, int year) {
  if (month == 2) return IsLeapYear(year) ? 29 : 28;
  // February is dealt with above and the other months have the same length each year, so any year
  // will do here.
  return ::DaysInMonth(2000, month);
}

void CSmartDate::ComputeEaster(int year, int& month, int& day) {
  unsigned y16 = static_cast<unsigned>(year) & 0xFFFF;
  int c = y16 < 1700 ? 4 : y16 < 1800 ? 5 : y16 < 1900 ? 6 : y16 < 2100 ? 0 : y16 < 2200 ? 1
        : y16 < 2300 ? 2 : y16 < 2500 ? 3 : 0;
  int d = (19 * (year % 19) + 24) % 30;
  int e = (c + 2 * (year % 4) + 4 * (year % 7) + 6 * d + 5) % 7;
  day = 22 + d + e;
  month = 3;
  // `day` counts on from the start of March, so values above 31 fall in April. For 2025, d is 23
  // and e is 6, which makes 51 and so April 20.
  if (day >= 32) {
    month = 4;
    day -= 31;
  }
}

// Month steps on a month index (year x 12 + month - 1), never on dates, so that a count
// of two thousand million months costs what one month costs and ends invalid.
COleDateTime CSmartDate::AddMonths(LONGLONG n, const COleDateTime& base) {
  int year, month, day, h, m, s;
  if (!base.GetParts(year, month, day, h, m, s)) return DateOfMonthIndex(-1, 1);
  LONGLONG index = LONGLONG{year} * 12 + month - 1;
  // Zero or a negative count gives the base date back without its time of day.
  if (n <= 0) return DateOfMonthIndex(index, day);
  // Such a count leaves the calendar from any start, and stopping here keeps the sums below small.
  if (n > kLastMonthIndex) return DateOfMonthIndex(-1, 1);
  // The first step that lands in a month too short for the day moves one month further,
  // with the days left over; after that the day fits every month. Such a month comes
  // within two years for any day above 28.
  for (LONGLONG k = 1; k <= n && k <= 24; ++k) {
    int days = DaysOfMonthIndex(index + k);
    // January 31, 2023 plus one month meets February with 28 days and gives March 3; plus two
    // gives April 3, as the extra month is added only once.
    if (day > days) return DateOfMonthIndex(index + n + 1, day - days);
  }
  return DateOfMonthIndex(index + n, day);
}

COleDateTime CSmartDate::SubtractMonths(LONGLONG n, const COleDateTime& base) {
  int year, month, day, h, m, s;
  if (!base.GetParts(year, month, day, h, m, s)) return DateOfMonthIndex(-1, 1);
  LONGLONG index = LONGLONG{year} * 12 + month - 1;
  if (n <= 0) return DateOfMonthIndex(index, day);
  if (n > kLastMonthIndex) return DateOfMonthIndex(-1, 1);
  if (day <= 28) return DateOfMonthIndex(index - n, day);
  // A month too short for the day is passed over, so each step lands on the previous
  // month that has the day: count those, a whole year at a time where possible.
  auto longMonthsOfYear = [day](LONGLONG y) {
    // A day of 31 finds 7 months in each year, a day of 30 finds 11, and a day of 29 finds 11 or,
    // in leap years, 12.
    int count = 0;
    for (int mo = 1; mo <= 12; ++mo) count += ::DaysInMonth(static_cast<int>(y), mo) >= day;
    return count;
  };
  LONGLONG left = n;
  // Goes back to January first, so that the next loop can take off whole calendar years. May 31,
  // 2023 less 20 months counts March and January here, which leaves 18.
  while (left > 0 && index % 12 != 0) {
    --index;
    if (DaysOfMonthIndex(index) >= day) --left;
  }
  while (left > 0 && index >= kFirstMonthIndex) {
    // Looks at the year before the January reached. In the example 2022 and 2021 take 7 each and
    // leave 4; as 2020 has 7, the loop stops at January 2021.
    int whole = longMonthsOfYear(index / 12 - 1);
    if (left <= whole) break;
    left -= whole;
    index -= 12;
  }
  // The last steps go month by month, so the walk ends on a month that has the day: December,
  // October, August and then July 31, 2020.
  while (left > 0 && index >= kFirstMonthIndex) {
    --index;
    if (DaysOfMonthIndex(index) >= day) --left;
  }
  return DateOfMonthIndex(index, day);
}

COleDateTime CSmartDate::NextNthWeekdayOfMonth(int n, int weekday, int month) {
  COleDateTime now = Now();
  COleDateTime notFound = DateOfMonthIndex(-1, 1);
  int year = now.GetYear();
  // Tries this year and then the next. A month without an n-th such weekday ends the search at
  // once with an invalid date.
  for (int attempt = 0; attempt < 2; ++attempt, ++year) {
    COleDateTime first = DateOnly(year, month, 1);
    if (!first.IsValid()) return notFound;
    // A date at midnight is a whole number of days since 1899-12-30, so the cast is exact and
    // weekdays follow from plain integer arithmetic.
    LONG firstDay = static_cast<LONG>(first.m_dt);
    // With n at 0 or below, the first of the month itself is the answer and the loop does not run.
    COleDateTime found = n <= 0 ? first : notFound;
    for (int i = 0, count = 0, days = DaysInMonth(month, year); i < days && !found.IsValid(); ++i) {
      if (WeekdayOfDay(firstDay + i) == weekday && ++count == n)
        found = COleDateTime(static_cast<double>(firstDay + i));
    }
    // `found` stands at midnight and `now` includes the time of day, so a date counts as past once
    // its day has begun.
    if (!found.IsValid() || !(found < now)) return found;
  }
  return notFound;
}

namespace {

// The n-th `weekday` met walking one day at a time from the current moment's neighbour
// day in `step`'s direction, within 200 days.
BOOL NthWeekdayFromNow(int n, int weekday, double step, COleDateTime& out) {
  // Starts a day away, so today is not counted, and the current time of day stays in the result.
  // An n of 0 means this neighbouring day whatever its weekday.
  COleDateTime day = CSmartDate::Now() + COleDateTimeSpan(step);
  if (n == 0) {
    out = day;
    return TRUE;
  }
  int count = 0;
  // 200 days hold at least 28 of each weekday, so a larger n may fail, and a negative n finds
  // nothing.
  for (int i = 0; i < 200 && day.IsValid(); ++i, day = day + COleDateTimeSpan(step)) {
    if (day.GetDayOfWeek() == weekday && ++count == n) {
      out = day;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

BOOL CSmartDate::NthWeekdayBack(int n, int weekday, COleDateTime& out) {
  return NthWeekdayFromNow(n, weekday, -1.0, out);
}

BOOL CSmartDate::NthWeekdayForward(int n, int weekday, COleDateTime& out) {
  return NthWeekdayFromNow(n, weekday, 1.0, out);
}

BOOL CSmartDate::SetToNthWeekdayInYearMonth(int n, int weekday, int month, int year) {
  COleDateTime first = DateOnly(year, month, 1);
  if (!first.IsValid()) return TRUE;
  LONG firstDay = static_cast<LONG>(first.m_dt);
  int count = 0;
  // Stays inside the month: if it has no n-th such weekday, m_value is unchanged, and the result
  // is TRUE all the same.
  for (int i = 0, days = DaysInMonth(month, year); i < days; ++i) {
    if (WeekdayOfDay(firstDay + i) == weekday && ++count == n) {
      m_value = COleDateTime(static_cast<double>(firstDay + i));
      return TRUE;
    }
  }
  return TRUE;
}

bool CSmartDate::IsZeroDate(const COleDateTime& date) {
  // This is day 0 of the date type, the date that a value with only a time of day carries.
  return date.GetYear() == 1899 && date.GetMonth() == 12 && date.GetDay() == 30;
}

// ---- text routines ------------------------------------------------------------------

bool CSmartDate::EqualsNoCase(const CString& a, const CString& b) {
  // Blanks at the end do not count but blanks at the start do: "MAY " equals "may", while " MAY"
  // does not.
  return strcasecmp(TrimmedRight(a).GetString(), TrimmedRight(b).GetString()) == 0;
}

bool CSmartDate::StartsWithNoCase(const CString& text, const CString& prefix) {
  CString t = TrimmedRight(text), p = TrimmedRight(prefix);
  // An empty prefix fits any text; the same goes for a suffix in EndsWithNoCase.
  return t.GetLength() >= p.GetLength() && strncasecmp(t.GetString(), p.GetString(), p.GetLength()) == 0;
}

bool CSmartDate::EndsWithNoCase(const CString& text, const CString& suffix) {
  CString t = TrimmedRight(text), s = TrimmedRight(suffix);
  return t.GetLength() >= s.GetLength() && strcasecmp(t.Right(s.GetLength()).GetString(), s.GetString()) == 0;
}

CString CSmartDate::NormalizeText(const CString& text, bool upper) {
  CString r = text;
  r.Trim();
  if (upper) r.MakeUpper();
  return r;
}

// A minus is accepted at any place, so "12-31" passes as well as "-5"; ToInt would read the first
// as 12.
bool CSmartDate::IsDigitsText(const CString& text) {
  if (text.IsEmpty()) return false;
  for (char c : text.view())
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') return false;
  return true;
}

bool CSmartDate::FirstWordIsNumber(const CString& text) {
  int blank = text.Find(' ');
  // A single word does not count, even if it is a number: a blank must separate it from something.
  if (blank < 0) return false;
  CString first = text.Left(blank);
  first.Trim();
  return IsDigitsText(first);
}

bool CSmartDate::LastWordIsNumber(const CString& text) {
  int blank = text.ReverseFind(' ');
  if (blank < 0) return false;
  CString last = text.Mid(blank + 1);
  last.Trim();
  return IsDigitsText(last);
}

int CSmartDate::ToInt(const CString& text) {
  errno = 0;
  // Reads the leading digits and stops at the first other character, so "4TH" gives 4 and a text
  // without digits 0. Larger numbers are held at the limits of int.
  long long v = std::strtoll(text.GetString(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

CString CSmartDate::ExpandAbbreviations(const CString& text) {
  CString out;
  const std::string& s = text.str();
  size_t i = 0;
  while (i < s.size()) {
    if (!std::isalnum(static_cast<unsigned char>(s[i]))) {
      out += s[i++];
      continue;
    }
    size_t end = i;
    while (end < s.size() && std::isalnum(static_cast<unsigned char>(s[end]))) ++end;
    // Only whole runs of letters and digits are looked up: "T+3" becomes "TODAY+3", but "4TH" is
    // one word and stays. Expansions are not expanded again.
    std::string word = s.substr(i, end - i);
    const char* replacement = nullptr;
    for (const Abbreviation& a : kAbbreviations)
      if (word == a.word) replacement = a.expansion;
    out += replacement ? CString(replacement) : CString(word);
    i = end;
  }
  return out;
}

int CSmartDate::MonthFromName(const CString& word) {
  static const char* const kNames[12][2] = {
      {"JANUARY", "JAN"}, {"FEBRUARY", "FEB"}, {"MARCH", "MAR"},     {"APRIL", "APR"},
      {"MAY", "MAY"},     {"JUNE", "JUN"},     {"JULY", "JUL"},      {"AUGUST", "AUG"},
      {"SEPTEMBER", "SEP"}, {"OCTOBER", "OCT"}, {"NOVEMBER", "NOV"}, {"DECEMBER", "DEC"}};
  CString w = word;
  w.Trim();
  // Accepts the full name or its first three letters, so "SEPT" gives 0, the answer for no month.
  for (int i = 0; i < 12; ++i)
    if (EqualsNoCase(w, kNames[i][0]) || EqualsNoCase(w, kNames[i][1])) return i + 1;
  return 0;
}

// ---- the pipeline -------------------------------------------------------------------

// Counts grammar calls from the outermost one on.
class CSmartDate::PhraseScope {
 public:
  explicit PhraseScope(CSmartDate& date) : m_date(date) {
    // Only the outermost call refills the budget, and nested calls share it. When Parse tries a
    // date and then a time, each attempt is outermost and starts with a full budget.
    if (m_date.m_phraseDepth++ == 0) m_date.m_phraseBudget = kPhraseBudget;
  }
  ~PhraseScope() { --m_date.m_phraseDepth; }
  // Spends one call each time it is asked, so a scope should ask once. A call that is too deep is
  // refused without spending any.
  bool Allowed() const { return m_date.m_phraseDepth <= kPhraseDepth && m_date.m_phraseBudget-- > 0; }

 private:
  CSmartDate& m_date;
};

BOOL CSmartDate::Parse(const CString& text, DWORD flags, DWORD /*locale*/) {
  CString copy = text;
  if (flags == 0 || flags == VAR_TIMEVALUEONLY) copy = NormalizeAmPm(copy);
  COleDateTime result = ReadDateText(copy, flags);
  // When only a date is wanted, day 0 means that the text held no date, so the phrase rules get
  // their turn.
  if (result.IsValid() && !(flags == VAR_DATEVALUEONLY && IsZeroDate(result))) {
    m_value = result;
    return TRUE;
  }

  CString phrase = NormalizeText(copy, true);
  CString collapsed;
  for (char c : phrase.view()) {
    // Runs of blanks shrink to one, so the rules can rely on single blanks between words.
    if (c == ' ' && !collapsed.IsEmpty() && collapsed[collapsed.GetLength() - 1] == ' ') continue;
    collapsed += c;
  }
  // Has to follow the change to capitals, because the abbreviations are matched by exact case.
  phrase = ExpandAbbreviations(collapsed);

  BOOL ok;
  if (flags == VAR_DATEVALUEONLY)
    ok = ParseDatePhrase(phrase, result);
  else if (flags == VAR_TIMEVALUEONLY)
    ok = ParseTimePhrase(phrase, result);
  else
    ok = ParseDatePhrase(phrase, result) || ParseTimePhrase(phrase, result);
  if (!ok) {
    // Failure marks the value invalid, so the date held before the call is not kept as a usable
    // value.
    m_value.SetStatus(COleDateTime::invalid);
    return FALSE;
  }
  m_value = result;
  return TRUE;
}

BOOL CSmartDate::ParsePhrase(const CString& text, COleDateTime& out) {
  // The date reading wins if a text fits both. `out` is written only on success, so a failed first
  // attempt leaves nothing behind for the second.
  return ParseDatePhrase(text, out) || ParseTimePhrase(text, out);
}

BOOL CSmartDate::ParseDatePhrase(const CString& text, COleDateTime& out) {
  PhraseScope scope(*this);
  if (!scope.Allowed()) return FALSE;
  COleDateTime result;
  // Rules may match and still compute a date outside the calendar; that counts as no match, and
  // `out` keeps its old content.
  if (!DatePhraseRules(text, result) || !result.IsValid()) return FALSE;
  out = result;
  return TRUE;
}

BOOL CSmartDate::ParseTimePhrase(const CString& text, COleDateTime& out) {
  PhraseScope scope(*this);
  if (!scope.Allowed()) return FALSE;
  COleDateTime result;
  if (!TimePhraseRules(text, result) || !result.IsValid()) return FALSE;
  out = result;
  return TRUE;
}
