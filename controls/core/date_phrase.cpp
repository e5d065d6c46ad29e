// The English date phrases of CSmartDate: fixed words, holidays, counts from now,
// weekdays, the n-th weekday of a month, distances from and sums with another phrase,
// holidays of a year and bare counts, tried in that order.

#include <initializer_list>
#include <vector>

#include "controls/core/date_text.h"
#include "controls/core/smart_date.h"

namespace {

using Names = std::initializer_list<const char*>;

// These lists serve both DatePhraseRules and HolidayDate, so a spelling added here works alone
// ("xmas"), with a year and after "next" or "last". Names refers to an array that lives as long as
// the list, so passing it by value copies no strings.
const Names kChristmas = {"christmas", "xmas", "x-mas", "x-mass", "xmass", "x mass"};
const Names kChristmasEve = {"christmas eve", "xmas eve", "x-mas eve", "x-mass eve", "xmass eve", "x mass eve"};
const Names kNewYears = {"new years", "new years day"};
const Names kNewYearsEve = {"new years eve", "new years eve day"};
const Names kJuly4 = {"July 4th", "July fourth", "July forth", "4th of July", "fourth of July", "forth of July",
                      "independence day"};
const Names kEaster = {"easter", "easter sunday"};
const Names kVeterans = {"veterans day", "veteran day"};
const Names kThanksgiving = {"thanksgiving", "thanksgiving day"};
const Names kPresidents = {"Washington's Birthday", "Washingtons Birthday", "Washington Birthday", "presidents day",
                           "president's day", "president day"};

// Weekdays are numbered from 1 for Sunday to 7 for Saturday, as GetDayOfWeek counts them, so a
// weekday wd is found here at wd - 1.
const char* const kWeekdayNames[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

constexpr int kMonday = 2;
constexpr int kThursday = 5;

bool IsOneOf(const CString& text, Names names) {
  for (const char* n : names)
    if (CSmartDate::EqualsNoCase(text, n)) return true;
  return false;
}

// Chosen when the list holds CStrings built at run time, such as "NEXT " + name; plain literals go
// to the overload above.
bool IsOneOf(const CString& text, std::initializer_list<CString> names) {
  for (const CString& n : names)
    if (CSmartDate::EqualsNoCase(text, n)) return true;
  return false;
}

bool EndsWithOneOf(const CString& text, std::initializer_list<CString> suffixes) {
  for (const CString& s : suffixes)
    if (CSmartDate::EndsWithNoCase(text, s)) return true;
  return false;
}

// The n-th `weekday` of a month; invalid when the month has fewer.
COleDateTime NthWeekdayOfYearMonth(int n, int weekday, int month, int year) {
  // The probe starts out invalid, so if no day is set the result still reads as invalid and not as
  // some default date.
  CSmartDate probe;
  COleDateTime none;
  none.SetStatus(COleDateTime::invalid);
  probe.SetValue(none);
  probe.SetToNthWeekdayInYearMonth(n, weekday, month, year);
  return probe.GetValue();
}

// "ONE DAY AGO", "1 DAY AGO", ... "DAYS AGO": the eight spellings of one unit.
bool IsOneUnitPhrase(const CString& text, const char* unit, const char* tail) {
  // Each count carries its own blank, so the empty one yields "DAY AGO" and "DAYS AGO", which both
  // mean one day.
  for (const char* count : {"ONE ", "1 ", "A ", ""})
    for (const char* plural : {"", "S"}) {
      CString phrase = CString(count) + unit + plural + " " + tail;
      if (CSmartDate::EqualsNoCase(text, phrase)) return true;
    }
  return false;
}

COleDateTime Date(int year, int month, int day) {
  COleDateTime d;
  d.SetDate(year, month, day);
  return d;
}

COleDateTime AddDays(const COleDateTime& base, double days) { return base + COleDateTimeSpan(days); }

// The text before the first blank, or the whole text.
CString FirstWord(const CString& text) {
  int blank = text.Find(' ');
  return blank < 0 ? text : text.Left(blank);
}

// The rest after the first blank, trimmed.
CString AfterFirstWord(const CString& text) {
  int blank = text.Find(' ');
  // A single word leaves nothing here, whereas FirstWord returns it whole: "2 WEEKS" gives
  // "WEEKS", "WEEKS" gives an empty string.
  CString rest = blank < 0 ? CString() : text.Mid(blank + 1);
  rest.Trim();
  return rest;
}

// The day of a holiday in `year`, for the names of both holiday tables.
bool HolidayDate(const CString& name, int year, COleDateTime& out) {
  // Turns away a year the date type cannot hold before any name is looked up, so the fixed dates
  // below need no check of their own.
  if (!Date(year, 1, 1).IsValid()) return false;
  // The assignment binds tighter than the comma, so these returns store the date and then return
  // true.
  if (IsOneOf(name, kChristmas)) return out = Date(year, 12, 25), true;
  if (IsOneOf(name, kChristmasEve)) return out = Date(year, 12, 24), true;
  if (IsOneOf(name, kNewYears)) return out = Date(year, 1, 1), true;
  if (IsOneOf(name, kNewYearsEve)) return out = Date(year, 12, 31), true;
  if (IsOneOf(name, {"halloween"})) return out = Date(year, 10, 31), true;
  if (IsOneOf(name, kJuly4)) return out = Date(year, 7, 4), true;
  bool easter = IsOneOf(name, kEaster), goodFriday = IsOneOf(name, {"good friday"}),
       ashWednesday = IsOneOf(name, {"ash wednesday"});
  if (easter || goodFriday || ashWednesday) {
    int month, day;
    CSmartDate::ComputeEaster(year, month, day);
    // Both fasting days are counted back from Easter Sunday: with Easter on 4 April 2010, Good
    // Friday is 2 April and Ash Wednesday 17 February.
    out = AddDays(Date(year, month, day), goodFriday ? -2 : ashWednesday ? -46 : 0);
    return true;
  }
  if (IsOneOf(name, kVeterans)) return out = Date(year, 11, 11), true;
  int n = 0, weekday = kMonday, month = 0;
  if (IsOneOf(name, {"memorial day"})) {
    // Finds the last Monday of May by trying the highest count first. May 2021 has five Mondays,
    // so count 5 gives the 31st; May 2020 has four, so 5 fails and 4 gives the 25th.
    for (int count : {6, 5, 4, 3}) {
      out = NthWeekdayOfYearMonth(count, kMonday, 5, year);
      if (out.IsValid()) return true;
    }
    return false;
  }
  if (IsOneOf(name, {"labor day"})) n = 1, month = 9;
  if (IsOneOf(name, {"columbus day"})) n = 2, month = 10;
  if (IsOneOf(name, kThanksgiving)) n = 4, weekday = kThursday, month = 11;
  if (IsOneOf(name, kPresidents)) n = 3, month = 2;
  // No name above set a month, so this is not a known holiday.
  if (month == 0) return false;
  out = NthWeekdayOfYearMonth(n, weekday, month, year);
  return out.IsValid();
}

}  // namespace

// The object's value changes only when the name is a holiday; on FALSE it stays as it was.
BOOL CSmartDate::HolidayOfYear(const CString& name, int year) {
  COleDateTime day;
  if (!HolidayDate(name, year, day)) return FALSE;
  m_value = day;
  return TRUE;
}

// The first rule that yields a date wins, so the order of the blocks is part of the grammar. After
// a FALSE, out may still hold now or a rule's leftover, so callers must go by the return value.
BOOL CSmartDate::DatePhraseRules(const CString& input, COleDateTime& out) {
  // Rules 6 and 11 search t with Find, Left and Right, which respect case and look for upper-case
  // words, unlike the NoCase helpers used elsewhere.
  const CString t = NormalizeText(input, true);
  const COleDateTime now = Now();
  const int year = now.GetYear();

  // 1. Digit dates: "122504" is 12/25/04, "12252004" is 12/25/2004.
  if (IsDigitsText(t) && (t.GetLength() == 6 || t.GetLength() == 8)) {
    CString slashed = t.Left(2) + "/" + t.Mid(2, 2) + "/" + t.Mid(4);
    COleDateTime d = ReadDateText(slashed, VAR_DATEVALUEONLY);
    // A zero date counts as unread, and the digits go on to the later rules.
    if (d.IsValid() && !IsZeroDate(d)) return out = d, TRUE;
  }

  // 2. Whole phrases. The named holidays that fall on a weekday of a month go straight on
  // to the distance rule when this year and next have no such day.
  out = now;
  bool skipToDistance = false;
  if (IsOneOf(t, {"today", "now"})) return TRUE;
  if (IsOneOf(t, {"yesterday"})) return out = AddDays(now, -1), TRUE;
  if (IsOneOf(t, {"day before yesterday"})) return out = AddDays(now, -2), TRUE;
  if (IsOneOf(t, {"tomorrow"})) return out = AddDays(now, 1), TRUE;
  if (IsOneOf(t, {"day after tomorrow"})) return out = AddDays(now, 2), TRUE;
  if (IsOneOf(t, {"next week"})) return out = AddDays(now, 7), TRUE;
  if (IsOneOf(t, {"last week"})) return out = AddDays(now, -7), TRUE;
  if (IsOneOf(t, kChristmas)) return out = Date(year, 12, 25), TRUE;
  if (IsOneOf(t, kChristmasEve)) return out = Date(year, 12, 24), TRUE;
  // New Year's Day is looked for in the coming year, while Christmas and Halloween stay in the
  // current one: on 26 December 2004 "new years" is 1 January 2005 and "christmas" is 25 December
  // 2004.
  if (IsOneOf(t, kNewYears)) return out = Date(year + 1, 1, 1), TRUE;
  if (IsOneOf(t, kNewYearsEve)) return out = Date(year, 12, 31), TRUE;
  if (IsOneOf(t, {"halloween"})) return out = Date(year, 10, 31), TRUE;
  // Rolls a fixed holiday over once it lies before now: on 10 July 2004, "July 4th" gives 4 July
  // 2005.
  auto thisOrNextYear = [&](int month, int day) {
    COleDateTime d = Date(year, month, day);
    return d < now ? Date(year + 1, month, day) : d;
  };
  if (IsOneOf(t, kJuly4)) return out = thisOrNextYear(7, 4), TRUE;
  bool goodFriday = IsOneOf(t, {"good friday"}), ashWednesday = IsOneOf(t, {"ash wednesday"});
  if (IsOneOf(t, kEaster) || goodFriday || ashWednesday) {
    int month, day;
    ComputeEaster(year, month, day);
    COleDateTime easter = Date(year, month, day);
    // The year is settled by Easter Sunday and the offset applied afterwards, so the two dependent
    // days belong to the same Easter.
    if (easter < now) {
      ComputeEaster(year + 1, month, day);
      easter = Date(year + 1, month, day);
    }
    return out = AddDays(easter, goodFriday ? -2 : ashWednesday ? -46 : 0), TRUE;
  }
  if (IsOneOf(t, kVeterans)) return out = thisOrNextYear(11, 11), TRUE;
  // Changes out only on success. The flag follows the latest attempt, so after a run of failed
  // counts it is set and rules 2 to 4 are passed over.
  auto nthOfMonth = [&](int n, int weekday, int month) {
    COleDateTime d = NextNthWeekdayOfMonth(n, weekday, month);
    if (d.IsValid()) out = d;
    skipToDistance = !d.IsValid();
    return d.IsValid();
  };
  if (IsOneOf(t, {"memorial day"})) {
    for (int count : {6, 5, 4, 3})
      if (nthOfMonth(count, kMonday, 5)) return TRUE;
  } else if (IsOneOf(t, {"labor day"})) {
    if (nthOfMonth(1, kMonday, 9)) return TRUE;
  } else if (IsOneOf(t, {"columbus day"})) {
    if (nthOfMonth(2, kMonday, 10)) return TRUE;
  } else if (IsOneOf(t, kThanksgiving)) {
    if (nthOfMonth(4, kThursday, 11)) return TRUE;
  } else if (IsOneOf(t, kPresidents)) {
    if (nthOfMonth(3, kMonday, 2)) return TRUE;
  }
  if (!skipToDistance) {
    if (IsOneOf(t, {"NEXT YEAR", "THIS NEXT YEAR"}))
      return out = Date(year + 1, now.GetMonth(), now.GetDay()), TRUE;
    if (IsOneOf(t, {"PAST YEAR", "THIS PAST YEAR", "LAST YEAR", "THIS LAST YEAR"}))
      return out = Date(year - 1, now.GetMonth(), now.GetDay()), TRUE;
    const int today = now.GetDayOfWeek();
    for (int wd = 1; wd <= 7; ++wd) {
      CString name = kWeekdayNames[wd - 1];
      if (IsOneOf(t, {"LAST " + name, "THIS PAST " + name, "PAST " + name})) {
        // Counts back to the nearest such weekday before today. On a Wednesday (4), "LAST FRIDAY"
        // (6) is (4 - 6 + 7) % 7 = 5 days back; "LAST WEDNESDAY" gives 0, which becomes a full
        // week.
        int back = (today - wd + 7) % 7;
        return out = AddDays(now, -(back == 0 ? 7 : back)), TRUE;
      }
    }
    for (int wd = 1; wd <= 7; ++wd) {
      CString name = kWeekdayNames[wd - 1];
      if (IsOneOf(t, {"NEXT " + name, name})) {
        // The mirror image, with a bare weekday name treated like "NEXT": on a Wednesday (4),
        // "FRIDAY" (6) is 2 days ahead and "WEDNESDAY" is 7.
        int ahead = (wd - today + 7) % 7;
        return out = AddDays(now, ahead == 0 ? 7 : ahead), TRUE;
      }
    }
    // Must run before the suffix tests below: "A DAY AGO" also ends in " DAY AGO", but its first
    // word counts as 0 there and would give today.
    if (IsOneUnitPhrase(t, "DAY", "AGO")) return out = AddDays(now, -1), TRUE;
    if (IsOneUnitPhrase(t, "DAY", "FROM NOW")) return out = AddDays(now, 1), TRUE;

    // 3. Counts from now; N is the first word's number (0 for a word).
    const LONGLONG n = ToInt(FirstWord(t));
    const bool numbered = FirstWordIsNumber(t);
    if (EndsWithOneOf(t, {" DAYS AGO", " DAY AGO"})) return out = AddDays(now, -double(n)), TRUE;
    if (EndsWithOneOf(t, {" DAYS FROM NOW", " DAY FROM NOW"})) return out = AddDays(now, double(n)), TRUE;
    if (EndsWithOneOf(t, {"WEEKS AGO", "WEEK AGO"})) return out = AddDays(now, -7.0 * n), TRUE;
    if (EndsWithOneOf(t, {"WEEKS FROM NOW", "WEEK FROM NOW"})) return out = AddDays(now, 7.0 * n), TRUE;
    if (IsOneUnitPhrase(t, "MONTH", "AGO")) return out = SubtractMonths(1, now), TRUE;
    if (IsOneUnitPhrase(t, "MONTH", "FROM NOW")) return out = AddMonths(1, now), TRUE;
    // Months and years also require a leading number; without one, the phrase falls through to the
    // later rules.
    if (numbered && EndsWithNoCase(t, " MONTHS AGO")) return out = SubtractMonths(n, now), TRUE;
    if (numbered && EndsWithNoCase(t, " MONTHS FROM NOW")) return out = AddMonths(n, now), TRUE;
    if (IsOneUnitPhrase(t, "YEAR", "AGO")) return out = SubtractMonths(12, now), TRUE;
    if (IsOneUnitPhrase(t, "YEAR", "FROM NOW")) return out = AddMonths(12, now), TRUE;
    // Years are counted as months, so "3 YEARS AGO" goes back 36 months.
    if (numbered && EndsWithNoCase(t, " YEARS AGO")) return out = SubtractMonths(12 * n, now), TRUE;
    if (numbered && EndsWithNoCase(t, " YEARS FROM NOW")) return out = AddMonths(12 * n, now), TRUE;

    // 4. The n-th weekday of a month: "2ND TUESDAY IN MARCH"; the month is the last word.
    static const struct {
      int count;
      std::vector<const char*> forms;
    } kOrdinals[] = {{1, {"1ST", "1", "FIRST"}},
                     {2, {"2ND", "2", "SECOND"}},
                     {3, {"3RD", "3", "THIRD"}},
                     {4, {"4TH", "4", "FOURTH", "FORTH"}},
                     {5, {"5TH", "5", "FIFTH"}}};
    // Once an ordinal and a weekday fit, no other pair can, so the flag ends all the loops. If the
    // month is unknown or yields no such day, the text passes on to rule 5.
    bool matched = false;
    for (int wd = 1; wd <= 7 && !matched; ++wd)
      for (const auto& ordinal : kOrdinals) {
        for (const char* form : ordinal.forms) {
          if (!StartsWithNoCase(t, CString(form) + " " + kWeekdayNames[wd - 1] + " IN ")) continue;
          matched = true;
          // For "2ND TUESDAY IN MARCH" the count is 2, wd is 3 and the word after the last blank
          // gives month 3.
          int month = MonthFromName(t.Mid(t.ReverseFind(' ') + 1));
          if (month != 0) {
            COleDateTime d = NextNthWeekdayOfMonth(ordinal.count, wd, month);
            if (d.IsValid()) return out = d, TRUE;
          }
          break;
        }
        if (matched) break;
      }
  }

  // 5. Distance from another phrase: "3 DAYS AFTER CHRISTMAS".
  if (FirstWordIsNumber(t)) {
    const LONGLONG n = ToInt(FirstWord(t));
    const CString rest = AfterFirstWord(t);
    enum Unit { kDays, kMonths };
    // sign is the direction and per the size in the base unit: weeks are 7 days, years 12 months.
    // A new phrase needs just a row here, with the trailing blank that separates it from the base.
    static const struct {
      const char* prefix;
      Unit unit;
      int sign;
      int per;
    } kDistances[] = {
        {"DAYS FROM ", kDays, 1, 1},       {"DAYS AFTER ", kDays, 1, 1},     {"DAYS BEFORE ", kDays, -1, 1},
        {"WEEKS FROM ", kDays, 1, 7},      {"WEEKS AFTER ", kDays, 1, 7},    {"MONTHS BEFORE ", kMonths, -1, 1},
        {"MONTHS FROM ", kMonths, 1, 1},   {"MONTHS AFTER ", kMonths, 1, 1}, {"YEARS BEFORE ", kMonths, -1, 12},
        {"YEARS FROM ", kMonths, 1, 12},   {"YEARS AFTER ", kMonths, 1, 12},
    };
    for (const auto& d : kDistances) {
      if (!StartsWithNoCase(rest, d.prefix)) continue;
      COleDateTime base;
      // "3 DAYS AFTER CHRISTMAS" leaves "CHRISTMAS" for ParsePhrase, and 1 * 1 * 3 days are added
      // to 25 December, giving the 28th.
      if (ParsePhrase(rest.Mid(CString(d.prefix).GetLength()), base)) {
        if (d.unit == kDays) return out = AddDays(base, double(d.sign) * d.per * n), TRUE;
        return out = d.sign > 0 ? AddMonths(d.per * n, base) : SubtractMonths(d.per * n, base), TRUE;
      }
      // The prefixes exclude one another, so when the base cannot be read no other row is worth
      // trying.
      break;
    }
  }

  // 6. Sums and differences: "TODAY+10", "10 + TODAY", "TODAY - 2 WEEKS".
  {
    CString separator;
    int sign = 1;
    // Takes the first candidate found. The spaced forms are listed before the bare sign, so the
    // blanks belong to the separator and do not cling to the operands.
    auto firstPresent = [&](Names candidates) {
      for (const char* c : candidates)
        if (t.Find(c) >= 0) return separator = c, true;
      return false;
    };
    // Plus is looked for before minus, so in "X-MAS+3" the hyphen is left alone: the parts are
    // "X-MAS" and "3", which gives 28 December.
    if (t.Find('+') >= 0) {
      firstPresent({" + ", " +", "+ ", "+"});
    } else if (t.Find(" PLUS ") >= 0) {
      separator = " PLUS ";
    } else if (firstPresent({" - ", "- ", " -", "-", " MINUS "})) {
      sign = -1;
    }
    if (!separator.IsEmpty()) {
      int at = t.Find(separator);
      CString left = t.Left(at), right = t.Mid(at + separator.GetLength());
      LONGLONG n = 0;
      CString base;
      auto unitCount = [&](const CString& part, const char* unit, int per) {
        if (!FirstWordIsNumber(part) || !EqualsNoCase(AfterFirstWord(part), unit)) return false;
        n = LONGLONG{per} * ToInt(FirstWord(part));
        return true;
      };
      // Finds which side is the count; the other becomes the base. For "TODAY - 2 WEEKS" the right
      // side gives n = 14, the base is "TODAY" and the result lies 14 days back.
      if (IsDigitsText(left)) {
        n = ToInt(left), base = right;
      } else if (IsDigitsText(right)) {
        n = ToInt(right), base = left;
      } else if (unitCount(left, "DAYS", 1) || unitCount(left, "WEEKS", 7)) {
        base = right;
      } else if (unitCount(right, "DAYS", 1) || unitCount(right, "WEEKS", 7)) {
        base = left;
      }
      COleDateTime baseDate;
      // With no count on either side the base stays empty, and the later rules get their turn.
      if (!base.IsEmpty() && ParsePhrase(base, baseDate)) return out = AddDays(baseDate, double(sign * n)), TRUE;
    }
  }

  // 7. and 8. N weekdays ago or ahead.
  if (FirstWordIsNumber(t)) {
    const int n = ToInt(FirstWord(t));
    for (int wd = 1; wd <= 7; ++wd) {
      if (!EndsWithNoCase(t, CString(kWeekdayNames[wd - 1]) + "S AGO")) continue;
      if (NthWeekdayBack(n, wd, out)) return TRUE;
      // No weekday name ends in another, so after one match the rest need no test.
      break;
    }
    for (int wd = 1; wd <= 7; ++wd) {
      CString days = CString(kWeekdayNames[wd - 1]) + "S FROM ";
      if (!EndsWithOneOf(t, {days + "NOW", days + "TODAY"})) continue;
      if (NthWeekdayForward(n, wd, out)) return TRUE;
      break;
    }
  }

  // 9. Next or last holiday.
  {
    static const struct {
      const char* prefix;
      bool forward;
    } kDirections[] = {{"NEXT ", true},  {"THIS NEXT ", true},  {"LAST ", false},
                       {"PAST ", false}, {"THIS LAST ", false}, {"THIS PAST ", false}};
    for (const auto& d : kDirections) {
      if (!StartsWithNoCase(t, d.prefix)) continue;
      CString name = t.Mid(CString(d.prefix).GetLength());
      name.Trim();
      COleDateTime day;
      // A prefix followed by something other than a holiday ends this rule without a result.
      if (!HolidayDate(name, year, day)) break;
      // The holiday must lie strictly on the wanted side of now, or the neighbouring year is used.
      // On 10 July 2004, "NEXT HALLOWEEN" is 31 October 2004 and "LAST HALLOWEEN" is 31 October
      // 2003.
      if (d.forward && !(now < day)) HolidayDate(name, year + 1, day);
      if (!d.forward && !(day < now)) HolidayDate(name, year - 1, day);
      return out = day, TRUE;
    }
  }

  // 10. Holiday of a year: "EASTER 2010".
  if (LastWordIsNumber(t)) {
    int blank = t.ReverseFind(' ');
    CString name = t.Left(blank);
    name.Trim();
    COleDateTime day;
    // The year is passed on as typed, with no century added: "EASTER 2010" asks for 2010, "EASTER
    // 10" for year 10.
    if (HolidayDate(name, ToInt(t.Mid(blank + 1)), day)) return out = day, TRUE;
  }

  // 11. Bare counts: "IN 5 DAYS", "3 WEEKS".
  auto count = [&]() {
    CString s = t.Left(3) == "IN " ? t.Mid(3) : t;
    return LONGLONG{ToInt(FirstWord(s))};
  };
  if (t.Right(5) == " DAYS") return out = AddDays(now, double(count())), TRUE;
  if (t.Right(6) == " WEEKS") return out = AddDays(now, 7.0 * count()), TRUE;
  if (t.Right(7) == " MONTHS") return out = AddMonths(count(), now), TRUE;
  if (t.Right(6) == " YEARS") return out = AddMonths(12 * count(), now), TRUE;
  return FALSE;
}
