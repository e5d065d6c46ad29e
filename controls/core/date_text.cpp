/*
 * Turns typed text into a date, a time or both. The text first goes to ParseDateTime; if that
 * refuses it, a scanner reads a date with a month name, and whatever follows must be a time. The
 * scanner's position links the two steps: a failed date rewinds it, so the whole text is then
 * tried as a time. At the end the flags cut away the date or the time part.
 */
#include "controls/core/date_text.h"

#include <cctype>
#include <cmath>
#include <string>

#include "controls/core/smart_date.h"

namespace {

struct Scanner {
  const std::string& s;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos >= s.size();
  }
  // A run of up to 9 digits.
  bool Number(int& value, int& digits) {
    SkipBlanks();
    value = 0;
    digits = 0;
    // Nine digits at most keep value within a 32-bit int.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && digits < 9) {
      value = value * 10 + (s[pos] - '0');
      ++pos;
      ++digits;
    }
    return digits > 0;
  }
  // A run of letters, upper-cased.
  std::string Word() {
    SkipBlanks();
    std::string w;
    while (pos < s.size() && std::isalpha(static_cast<unsigned char>(s[pos])))
      w += static_cast<char>(std::toupper(static_cast<unsigned char>(s[pos++])));
    return w;
  }
  bool Skip(char c) {
    SkipBlanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
};

int ExpandYear(int year, int digits) {
  // Goes by the digits typed, not the value: "29" is 2029, "30" is 1930, but "0029" stays year 29.
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// "Dec 25, 2004", "December 25 2004", "25 Dec 2004", "25 December, 2004". On success the
// scanner stands after the year.
bool ReadNamedDate(Scanner& sc, int& year, int& month, int& day) {
  size_t start = sc.pos;
  int a, da;
  if (sc.Number(a, da)) {
    month = CSmartDate::MonthFromName(CString(sc.Word()));
    sc.Skip('.');
    day = a;
  } else {
    month = CSmartDate::MonthFromName(CString(sc.Word()));
    sc.Skip('.');
    if (!sc.Number(day, da)) month = 0;
  }
  sc.Skip(',');
  int y, dy;
  // A day of more than two digits is refused, so "2004 Dec 25" does not pass for a date.
  if (month == 0 || da > 2 || !sc.Number(y, dy)) {
    sc.pos = start;
    return false;
  }
  year = ExpandYear(y, dy);
  return true;
}

// A time of day alone: "9 AM", "9:30", "9:30:15 pm". Seconds since midnight, or -1.
int ReadTime(const std::string& rest) {
  Scanner sc{rest};
  int h, dh;
  if (!sc.Number(h, dh)) return -1;
  if (dh <= 2) {
    size_t afterHour = sc.pos;
    std::string w = sc.Word();
    if ((w == "AM" || w == "PM") && sc.AtEnd()) {
      if (h < 1 || h > 12) return -1;
      // The remainder puts 12 at the start of its half: "12 AM" is 0 seconds, "12 PM" 43200.
      return (h % 12 + (w == "PM" ? 12 : 0)) * 3600;
    }
    sc.pos = afterHour;
  }
  COleDateTime t;
  // A nonzero whole part means the text held a date, which is not allowed here.
  if (!t.ParseDateTime(CString(rest)) || std::floor(t.m_dt) != 0) return -1;
  return static_cast<int>(std::lround(t.m_dt * 86400.0));
}

COleDateTime Read(const CString& text) {
  COleDateTime result;
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    result.SetStatus(COleDateTime::invalid);
    return result;
  }
  if (result.ParseDateTime(trimmed)) return result;

  const std::string& s = trimmed.str();
  Scanner sc{s};
  int year = 1899, month = 12, day = 30;
  bool haveDate = ReadNamedDate(sc, year, month, day);
  int seconds = 0;
  if (!sc.AtEnd()) {
    seconds = ReadTime(s.substr(sc.pos));
    if (seconds < 0) {
      result.m_dt = 0;
      result.SetStatus(COleDateTime::invalid);
      return result;
    }
  } else if (!haveDate) {
    result.SetStatus(COleDateTime::invalid);
    return result;
  }
  if (!haveDate) {
    // A time alone is a fraction of day zero: 9 AM is 32400 / 86400 = 0.375.
    result.m_dt = seconds / 86400.0;
    result.SetStatus(COleDateTime::valid);
    return result;
  }
  result.SetDateTime(year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  return result;
}

}  // namespace

COleDateTime ReadDateText(const CString& text, DWORD flags) {
  COleDateTime value = Read(text);
  if (!value.IsValid()) return value;
  // Before 30 December 1899 the value is negative but its fraction still counts the time forwards:
  // -1.25 is 6:00 on the 29th. Hence trunc, which gives -1, and fabs, which gives 0.25.
  double date = std::trunc(value.m_dt);
  if (flags & VAR_TIMEVALUEONLY) {
    value.m_dt = std::fabs(value.m_dt - date);
  } else if (flags & VAR_DATEVALUEONLY) {
    value.m_dt = date;
  }
  return value;
}
