/*
 * Converts between date serials, calendar parts and text. Calendar parts become a serial through
 * DaysFromCivil, and a serial is split again by ToParts, on which the getters and both Format
 * overloads rest. Before day 0 a serial is not linear in time, so date arithmetic goes through
 * LinearDays and SerialFromLinear. Current time comes from one replaceable clock shared by all
 * threads, while CTime holds raw seconds and borrows the date formatting. Failures show in the
 * status of the value or in a return value, not as exceptions thrown here.
 */
#include "platform/base/date_time.h"

#include <sys/time.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/base/archive.h"

namespace {

// Guards g_clock. g_clockSet repeats whether g_clock holds a function, so that reading the
// system's time needs no lock.
std::mutex g_clockMutex;
std::function<std::time_t()> g_clock;
std::atomic<bool> g_clockSet{false};

// The calendar parts as the C library's broken-down time holds them.
std::tm CalendarTm(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  // The C library counts years from 1900 and months from 0. tm_isdst stays 0 here, so a caller
  // that wants mktime to work out daylight saving must set it.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

// Half a second as a fraction of a day: 0.5 / 86400.
constexpr double kHalfSecond = 1.0 / 172800.0;
constexpr LONG kOleEpochFrom1970 = 25569;  // 1970-01-01 is OLE day 25569

const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// Month, day, dayOfWeek (Sunday is 1) and dayOfYear count from 1, so the name tables are indexed
// with one less.
struct Parts {
  int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
};

// Splits a serial into parts rounded to the nearest second. On false, p is left unset and must not
// be read.
bool ToParts(double dt, Parts& p) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(dt >= COleDateTime::kMinDate && dt <= COleDateTime::kMaxDate)) return false;
  // Rounding comes before the split so that a carry reaches the date: 1.999999 becomes about
  // 2.000005, which is day 2 at 00:00:00 and not day 1 at 23:59:59.
  double rounded = dt + (dt > 0 ? kHalfSecond : -kHalfSecond);
  LONG days = static_cast<LONG>(rounded);  // toward zero: the date part
  double absolute = std::fabs(rounded);
  // The half second is already added, so cutting off rounds: 0.5 gives 43200.5 and then 43200,
  // which is 12:00:00.
  LONG seconds = static_cast<LONG>((absolute - std::floor(absolute)) * 86400.0);
  // Keeps the hour below 24 whatever the floating-point product gives.
  if (seconds >= 86400) seconds = 86399;
  CivilFromDays(days, p.year, p.month, p.day);
  p.hour = seconds / 3600;
  p.minute = (seconds / 60) % 60;
  p.second = seconds % 60;
  // 1899-12-30 was a Saturday.
  p.dayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
  p.dayOfYear = static_cast<int>(days - DaysFromCivil(p.year, 1, 1)) + 1;
  return true;
}

void Append2(CString& out, int v, bool dropZero) {
  if (dropZero)
    out.AppendFormat("%d", v);
  else
    out.AppendFormat("%02d", v);
}

// Walks the format once, copying plain characters and expanding conversions. %x, %X and %c call
// the function again with a fixed format, so a "#" has no effect on them. A null format gives an
// empty text.
CString FormatParts(const Parts& p, const char* format) {
  CString out;
  if (!format) return out;
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      out += *f;
      continue;
    }
    ++f;
    bool dropZero = false;
    if (*f == '#') {
      dropZero = true;
      ++f;
    }
    // Hours 0 and 12 both show as 12 on the 12-hour clock; 13 shows as 1.
    int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    switch (*f) {
      // The format ended after "%" or "%#". Returning here keeps the loop's ++f from stepping past
      // the terminator.
      case 0: return out;
      case 'Y': out.AppendFormat("%d", p.year); break;
      case 'y': Append2(out, p.year % 100, dropZero); break;
      case 'm': Append2(out, p.month, dropZero); break;
      case 'd': Append2(out, p.day, dropZero); break;
      case 'H': Append2(out, p.hour, dropZero); break;
      case 'I': Append2(out, hour12, dropZero); break;
      case 'M': Append2(out, p.minute, dropZero); break;
      case 'S': Append2(out, p.second, dropZero); break;
      case 'p': out += p.hour < 12 ? "AM" : "PM"; break;
      case 'j':
        if (dropZero)
          out.AppendFormat("%d", p.dayOfYear);
        else
          out.AppendFormat("%03d", p.dayOfYear);
        break;
      case 'w': out.AppendFormat("%d", p.dayOfWeek - 1); break;
      case 'a': out += CString(kDayNames[p.dayOfWeek - 1]).Left(3); break;
      case 'A': out += kDayNames[p.dayOfWeek - 1]; break;
      case 'b': out += CString(kMonthNames[p.month - 1]).Left(3); break;
      case 'B': out += kMonthNames[p.month - 1]; break;
      case 'x': out += FormatParts(p, "%m/%d/%y"); break;
      case 'X': out += FormatParts(p, "%H:%M:%S"); break;
      case 'c': out += FormatParts(p, "%m/%d/%y %H:%M:%S"); break;
      case '%': out += '%'; break;
      default: break;  // unknown conversions print nothing
    }
  }
  return out;
}

// Negative serials count their fraction forward from midnight; arithmetic on dates runs
// on a linear day count and maps back.
double LinearDays(double serial) {
  double d = std::trunc(serial);
  return serial >= 0 ? serial : d - (serial - d);
}

// The inverse: floor(-0.75) is -1, the time of day is 0.25, and the serial is -1 - 0.25 = -1.25.
double SerialFromLinear(double linear) {
  double d = std::floor(linear);
  return d >= 0 ? linear : d - (linear - d);
}

// Goes by the digits typed, not the value: "29" gives 2029, "30" gives 1930, while "0029" stays
// year 29.
int ExpandYear(int y, int digits) {
  if (digits > 2) return y;
  return y < 30 ? 2000 + y : 1900 + y;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Also keeps the table index below within its bounds.
  if (month < 1 || month > 12) return 0;
  // Year 0 stands for "no year" in date entry: February then has 28 days.
  return month == 2 && year != 0 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

double RoundDateToSecond(double serial) {
  if (!std::isfinite(serial)) return serial;
  // The time of day counts forward from midnight also before 1899-12-30 (negative days).
  double days = std::trunc(serial);
  // The fraction of a negative serial is negative, hence the absolute value before rounding.
  double seconds = std::round(std::fabs(serial - days) * 86400.0);
  // Rounding can reach a full day: 1.9999999 gives 86400 seconds, which becomes 0 seconds on day
  // 2.
  if (seconds >= 86400.0) {
    seconds -= 86400.0;
    days += serial < 0 ? -1 : 1;
  }
  // The second condition covers serials between -1 and 0, where days is zero and no longer shows
  // the sign: -0.25 stays -0.25.
  return days < 0 || (days == 0 && serial < 0) ? days - seconds / 86400.0 : days + seconds / 86400.0;
}

LONG DaysFromCivil(int year, int month, int day) {
  // Days from 1970-01-01 in the proleptic Gregorian calendar, then shifted to OLE days.
  int y = year - (month <= 2 ? 1 : 0);
  // Floors to the 400-year block; plain integer division would round negative years toward zero.
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  // Months count from March (0) to February (11), and January and February belong to the year
  // before, so a leap day falls at the end of the year and shifts no other month.
  int mp = (month + 9) % 12;
  int doy = (153 * mp + 2) / 5 + day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and 4 * 146097 +
  // 135080 - 719468 = 0, leaving 25569.
  return static_cast<LONG>(era * 146097 + doe - 719468) + kOleEpochFrom1970;
}

// Reverses DaysFromCivil step by step: 25569 gives z 719468, era 4, doe 135080, yoe 369, doy 306
// and mp 10, which is 1970-01-01.
void CivilFromDays(LONG oleDays, int& year, int& month, int& day) {
  LONG z = oleDays - kOleEpochFrom1970 + 719468;
  LONG era = (z >= 0 ? z : z - 146096) / 146097;
  LONG doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on the final day of a
  // block: doe 146096 gives 145999 / 365 = 399, where without it the result would be 400.
  LONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  LONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  LONG mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// ---- COleDateTimeSpan ---------------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(days + (hours + (minutes + seconds / 60.0) / 60.0) / 24.0) {}

LONG COleDateTimeSpan::GetDays() const { return static_cast<LONG>(m_span); }
// Hours, minutes and seconds come from the absolute fraction, with half a second added against
// floating-point error. They are therefore never negative: a span of -1.25 has -1 days and 6
// hours.
int COleDateTimeSpan::GetHours() const {
  double s = std::fabs(m_span - GetDays()) * 86400 + 0.5;
  return static_cast<int>(s / 3600) % 24;
}
int COleDateTimeSpan::GetMinutes() const {
  double s = std::fabs(m_span - GetDays()) * 86400 + 0.5;
  return static_cast<int>(s / 60) % 60;
}
int COleDateTimeSpan::GetSeconds() const {
  double s = std::fabs(m_span - GetDays()) * 86400 + 0.5;
  return static_cast<int>(s) % 60;
}

// ---- COleDateTime -------------------------------------------------------------------

COleDateTime::COleDateTime(double serial) : m_dt(serial) {
  // The negated test also catches NaN. m_dt keeps the number it was given; only the status marks
  // it invalid.
  if (!(serial >= kMinDate && serial <= kMaxDate)) m_status = invalid;
}

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // Nothing rolls over: February 30 is refused, not turned into March. Year 100 is the lower
  // limit, matching kMinDate.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  LONG days = DaysFromCivil(year, month, day);
  double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before day 0 the time is subtracted, because the fraction counts forward from midnight: 06:00
  // on day -1 is -1 - 0.25 = -1.25.
  m_dt = days >= 0 ? days + time : days - time;
  m_status = valid;
  return 0;
}

COleDateTime COleDateTime::FromTimeT(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return COleDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime COleDateTime::FromZonedParts(int year, int month, int day, int hour, int minute, int second,
                                          int offsetSeconds) {
  COleDateTime wall;
  // The check must come before timegm, which would quietly normalize parts such as month 13 into
  // another date.
  if (wall.SetDateTime(year, month, day, hour, minute, second) != 0) return wall;
  std::tm utc = CalendarTm(year, month, day, hour, minute, second);
  // The zone's wall time less its offset is the moment in UTC.
  return FromTimeT(timegm(&utc) - offsetSeconds);
}

std::time_t CalendarNow() {
  if (g_clockSet.load(std::memory_order_acquire)) {
    std::function<std::time_t()> clock;
    {
      std::lock_guard lock(g_clockMutex);
      // Copies the function under the lock and calls it after release, so a clock may itself call
      // SetCalendarClock without deadlock, and a concurrent replacement cannot destroy it during
      // the call.
      clock = g_clock;
    }
    // The clock may have been removed between the flag test and the lock; the system's time then
    // answers.
    if (clock) return clock();
  }
  return std::time(nullptr);
}

std::function<std::time_t()> SetCalendarClock(std::function<std::time_t()> clock) {
  std::lock_guard lock(g_clockMutex);
  std::function<std::time_t()> before = std::exchange(g_clock, std::move(clock));
  // Stored while the lock is held, so that concurrent setters cannot leave the flag disagreeing
  // with the function.
  g_clockSet.store(static_cast<bool>(g_clock), std::memory_order_release);
  return before;
}

CFixedCalendarClock::CFixedCalendarClock(std::time_t at) : m_before(SetCalendarClock([at] { return at; })) {}

// Puts back whatever was found at construction, so nested fixed clocks must end in reverse order
// of creation.
CFixedCalendarClock::~CFixedCalendarClock() { SetCalendarClock(std::move(m_before)); }

COleDateTime COleDateTime::GetCurrentTime() { return FromTimeT(CalendarNow()); }

bool COleDateTime::GetParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  Parts p;
  // Both tests are needed: SetStatus and the public m_dt can pair a valid status with a serial out
  // of range. On false the output arguments are unchanged.
  if (m_status != valid || !ToParts(m_dt, p)) return false;
  year = p.year;
  month = p.month;
  day = p.day;
  hour = p.hour;
  minute = p.minute;
  second = p.second;
  return true;
}

// Each generated getter splits the serial anew, so GetParts is cheaper when several parts are
// wanted.
#define OLE_PART(name, field)                              \
  int COleDateTime::name() const {                         \
    Parts p;                                               \
    if (m_status != valid || !ToParts(m_dt, p)) return -1; \
    return p.field;                                        \
  }
OLE_PART(GetYear, year)
OLE_PART(GetMonth, month)
OLE_PART(GetDay, day)
OLE_PART(GetHour, hour)
OLE_PART(GetMinute, minute)
OLE_PART(GetSecond, second)
OLE_PART(GetDayOfWeek, dayOfWeek)
OLE_PART(GetDayOfYear, dayOfYear)
#undef OLE_PART

CString COleDateTime::Format(const char* format) const {
  if (m_status == null) return CString();
  Parts p;
  if (m_status != valid || !ToParts(m_dt, p)) return CString("Invalid DateTime");
  return FormatParts(p, format);
}

CString COleDateTime::Format() const {
  if (m_status == null) return CString();
  Parts p;
  if (m_status != valid || !ToParts(m_dt, p)) return CString("Invalid DateTime");
  bool hasDate = static_cast<LONG>(m_dt) != 0;
  bool hasTime = p.hour || p.minute || p.second;
  CString out;
  // Serial 0 has neither a date nor a time to show; the second condition prints its date,
  // "1899/12/30", instead of an empty text. 0.5 prints only "12:00:00".
  if (hasDate || !hasTime) out.Format("%d/%d/%d", p.year, p.month, p.day);
  if (hasTime) {
    if (!out.IsEmpty()) out += ' ';
    out.AppendFormat("%d:%02d:%02d", p.hour, p.minute, p.second);
  }
  return out;
}

// Reads number groups from left to right, and the separator after the first number decides between
// date and time. At most one of each is accepted, in either order.
bool COleDateTime::ParseDateTime(const CString& text) {
  const char* s = text.GetString();
  auto skipSpace = [&] {
    while (*s == ' ' || *s == '\t') ++s;
  };
  auto number = [&](int& value, int& digits) {
    value = 0;
    digits = 0;
    // Nine digits always fit an int. A tenth stays unread and then fails as an unexpected
    // separator.
    while (*s >= '0' && *s <= '9' && digits < 9) {
      value = value * 10 + (*s - '0');
      ++s;
      ++digits;
    }
    return digits > 0;
  };
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool haveDate = false, haveTime = false;
  skipSpace();
  while (*s) {
    const char* start = s;
    int a, da;
    if (!number(a, da)) break;
    if ((*s == '-' || *s == '/' || *s == '.') && !haveDate) {
      char sep = *s++;
      int b, db, c, dc;
      if (!number(b, db) || *s != sep) return (m_status = invalid, m_dt = 0, false);
      ++s;
      if (!number(c, dc)) return (m_status = invalid, m_dt = 0, false);
      // "2024/1/5" and "24-1-5" read as year first, "1/5/2024" as month, day, year. Ranges are not
      // checked here but by SetDateTime at the end.
      if (da >= 3 || sep == '-' || sep == '.') {
        year = ExpandYear(a, da), month = b, day = c;  // year first
      } else {
        month = a, day = b, year = ExpandYear(c, dc);  // the platform's m/d/y
      }
      haveDate = true;
    } else if (*s == ':' && !haveTime) {
      ++s;
      int b, db;
      if (!number(b, db)) return (m_status = invalid, m_dt = 0, false);
      hour = a, minute = b;
      if (*s == ':') {
        ++s;
        int c, dc;
        if (!number(c, dc)) return (m_status = invalid, m_dt = 0, false);
        second = c;
      }
      skipSpace();
      if ((s[0] == 'A' || s[0] == 'a' || s[0] == 'P' || s[0] == 'p') && (s[1] == 'M' || s[1] == 'm')) {
        bool pm = s[0] == 'P' || s[0] == 'p';
        if (hour < 1 || hour > 12) return (m_status = invalid, m_dt = 0, false);
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        hour = hour % 12 + (pm ? 12 : 0);
        s += 2;
      }
      haveTime = true;
    } else {
      // Going back to the number leaves *s nonzero, so the test after the loop refuses the text.
      // Otherwise "2024-1-5 7" would end at the terminator and pass as a date.
      s = start;
      break;
    }
    skipSpace();
  }
  if (*s || (!haveDate && !haveTime)) {
    m_status = invalid;
    m_dt = 0;
    return false;
  }
  if (!haveDate) {
    // A time alone is a time on day 0, which lies outside the calendar check's range.
    if (hour > 23 || minute > 59 || second > 59) return (m_status = invalid, m_dt = 0, false);
    m_dt = (hour * 3600 + minute * 60 + second) / 86400.0;
    m_status = valid;
    return true;
  }
  return SetDateTime(year, month, day, hour, minute, second) == 0;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  // Adds on the linear scale: -1.25 plus 0.5 is -0.75 + 0.5 = -0.25, which maps back to -1.75,
  // 18:00 on the same day. The constructor marks a result outside the range invalid.
  COleDateTime r(SerialFromLinear(LinearDays(m_dt) + span.m_span));
  // An invalid or null operand passes its status on, even if the sum falls within the range.
  if (m_status != valid) r.m_status = m_status;
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
  return *this + COleDateTimeSpan(-span.m_span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  // From -1.25 to 0.25 is 0.25 + 0.75 = 1 day; subtracting the serials directly would give 1.5.
  return COleDateTimeSpan(LinearDays(m_dt) - LinearDays(other.m_dt));
}

// ---- CTime --------------------------------------------------------------------------

CTime::CTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm = CalendarTm(year, month, day, hour, minute, second);
  // A negative value lets mktime decide whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // Tested on the wider time_t before narrowing. Since mktime reports failure as -1, the second
  // just before 1970 also becomes 0.
  m_time = (t == static_cast<std::time_t>(-1) || t < INT32_MIN || t > INT32_MAX)
               ? 0
               : static_cast<std::int32_t>(t);
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<std::int32_t>(CalendarNow())); }

std::tm CTime::Local() const {
  std::time_t t = m_time;
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

int CTime::GetYear() const { return Local().tm_year + 1900; }
int CTime::GetMonth() const { return Local().tm_mon + 1; }
int CTime::GetDay() const { return Local().tm_mday; }
int CTime::GetHour() const { return Local().tm_hour; }
int CTime::GetMinute() const { return Local().tm_min; }
int CTime::GetSecond() const { return Local().tm_sec; }
int CTime::GetDayOfWeek() const { return Local().tm_wday + 1; }

CString CTime::Format(const char* format) const {
  std::tm tm = Local();
  // Goes through COleDateTime so that both classes share the same conversions, including "#".
  COleDateTime d(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return d.Format(format);
}

// Writes the stored seconds rather than local parts, so the archived value does not depend on the
// time zone.
CArchive& operator<<(CArchive& ar, const CTime& t) { return ar << static_cast<int>(t.GetTime()); }
CArchive& operator>>(CArchive& ar, CTime& t) {
  int v;
  ar >> v;
  t = CTime(v);
  return ar;
}
