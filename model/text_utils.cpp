#include "model/text_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "model/app_settings.h"
#include "model/number_text.h"
#include "platform/base/codepage.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT kIdYear = 33872;   // 年
constexpr UINT kIdMonth = 33874;  // 月
constexpr UINT kIdDay = 33876;    // 日

// Byte positions of the "|" characters of a text, stepping over two-byte characters.
std::vector<int> SeparatorPositions(const CString& text) {
  std::vector<int> positions;
  std::string_view s = text.view();
  for (std::size_t i = 0; i < s.size(); i += cp936::CharLength(s, i)) {
    if (s[i] == '|') positions.push_back(static_cast<int>(i));
  }
  return positions;
}

// First boundary character of each pinyin initial in GB2312 level 1 (pinyin order).
struct PinyinBoundary {
  unsigned int code;
  char letter;
};
constexpr PinyinBoundary kPinyinBoundaries[] = {
    {0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
    {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
    {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
    {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'},
};
constexpr unsigned int kLevel1First = 0xB0A1;
constexpr unsigned int kLevel1Last = 0xD7F9;

}  // namespace

int ToCharUnits(CString& text, BOOL allSingle) {
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size() * 2);
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    out += static_cast<char>(c);
    if (!allSingle && c >= 0x80 && i + 1 < in.size()) {
      out += in[++i];
    } else {
      out += '\0';
    }
  }
  text = CString(std::move(out));
  return text.GetLength();
}

int FromCharUnits(CString& text, BOOL allSingle) {
  const std::string& in = text.str();
  std::string out;
  out.reserve(in.size() / 2 + 1);
  for (std::size_t i = 0; i < in.size(); i += 2) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    out += static_cast<char>(c);
    // A zero second byte is the padding of a lead byte that ended the text, never a trail.
    if (!allSingle && c >= 0x80 && i + 1 < in.size() && in[i + 1] != '\0') out += in[i + 1];
  }
  text = CString(std::move(out));
  return text.GetLength();
}

std::size_t WholeCharacterPrefix(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + cp936::CharLength(text, end);
    if (next > limit) break;
    end = next;
  }
  return end;
}

CString CutToBytes(const CString& text, int limit) {
  if (limit < 0 || text.GetLength() <= limit) return text;
  return CString(text.view().substr(0, WholeCharacterPrefix(text.view(), static_cast<std::size_t>(limit))));
}

BOOL IsSameText(const CString& a, const CString& b) { return a.str() == b.str(); }

int CountListSeparators(const CString& text) { return static_cast<int>(SeparatorPositions(text).size()); }

CString GetListItem(const CString& list, int index) {
  std::vector<int> seps = SeparatorPositions(list);
  if (seps.empty()) return list;
  CString text = list;
  if (seps.front() != 0) {
    text = '|' + text;
    for (int& p : seps) ++p;
    seps.insert(seps.begin(), 0);
  }
  if (seps.back() != text.GetLength() - 1) {
    seps.push_back(text.GetLength());
    text += '|';
  }
  if (index < 1 || index >= static_cast<int>(seps.size())) return CString();
  int from = seps[index - 1] + 1;
  return text.Mid(from, seps[index] - from);
}

int FindStringInArray(const CStringArray& items, const CString& text) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == text) return static_cast<int>(i);
  }
  return -1;
}

void RemoveDuplicateStrings(CStringArray& items) {
  std::unordered_set<CString> seen;
  CStringArray kept;
  kept.reserve(items.size());
  for (CString& item : items) {
    CString key = item;
    key.MakeLower();
    if (seen.insert(key).second) kept.push_back(std::move(item));
  }
  items = std::move(kept);
}

CString PinyinInitials(const CString& text) {
  CString units = text;
  ToCharUnits(units, FALSE);
  std::string out;
  const std::string& u = units.str();
  for (std::size_t i = 0; i + 1 < u.size(); i += 2) {
    unsigned char first = static_cast<unsigned char>(u[i]);
    unsigned char second = static_cast<unsigned char>(u[i + 1]);
    if (first < 0x80 || second == 0) {  // a single-byte character (or a lone lead byte)
      out += static_cast<char>(first);
      continue;
    }
    unsigned int code = first * 256u + second;
    if (code < kLevel1First) {
      out += static_cast<char>(first);
      out += static_cast<char>(second);
    } else if (code <= kLevel1Last) {
      for (int k = static_cast<int>(std::size(kPinyinBoundaries)) - 1; k >= 0; --k) {
        if (kPinyinBoundaries[k].code <= code) {
          out += kPinyinBoundaries[k].letter;
          break;
        }
      }
    }
  }
  return CString(std::move(out));
}

BOOL ParseDateTimeText(const CString& input, double* date) {
  if (input.IsEmpty()) return FALSE;
  CString text = input;
  text.Replace(LoadResString(kIdYear).GetString(), "-");
  text.Replace(LoadResString(kIdMonth).GetString(), "-");
  text.Replace(LoadResString(kIdDay).GetString(), "");

  CString year, month, day, hour, minute, second;
  std::string_view s = text.view();
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); i += cp936::CharLength(s, i)) {
    char c = s[i];
    if (c != '-' && c != ' ' && c != ':') continue;
    CString token(std::string(s.substr(start, i - start)));
    CString* part = nullptr;
    if (c == '-') {
      part = year.IsEmpty() ? &year : (month.IsEmpty() ? &month : nullptr);
    } else if (c == ' ') {
      part = &day;
    } else {
      part = hour.IsEmpty() ? &hour : (minute.IsEmpty() ? &minute : nullptr);
    }
    if (part) {
      *part = token;
      start = i + 1;
    }
  }
  CString rest(std::string(s.substr(start)));
  if (!month.IsEmpty() && day.IsEmpty()) {
    day = rest;
  } else if (!minute.IsEmpty() && second.IsEmpty()) {
    second = rest;
  }

  if (!year.IsEmpty() && (year.GetLength() != 4 || month.IsEmpty())) return FALSE;
  if (!hour.IsEmpty() && minute.IsEmpty()) return FALSE;
  if (year.IsEmpty() && hour.IsEmpty()) return FALSE;

  COleDateTime now = COleDateTime::GetCurrentTime();
  int values[6];
  now.GetParts(values[0], values[1], values[2], values[3], values[4], values[5]);
  const CString* parts[6] = {&year, &month, &day, &hour, &minute, &second};
  for (int k = 0; k < 6; ++k) {
    double v = 0;
    if (parts[k]->IsEmpty() || TextToValue(*parts[k], &v) == 0) continue;
    if (!(std::fabs(v) < 1e9)) return FALSE;  // no date part is that large
    values[k] = static_cast<int>(v);
  }
  COleDateTime result;
  if (result.SetDateTime(values[0], values[1], values[2], values[3], values[4], values[5]) != 0) return FALSE;
  if (date) *date = result.m_dt;
  return TRUE;
}

namespace {

// What the parts of a typed date or time give: whether each is whole, and which are there.
struct TypedParts {
  bool whole = false;  // every part given is a run of digits, none missing or left over
  bool day = false;    // year, month and day are given
  bool time = false;   // hour and minute (and perhaps second) are given
};

// Reads "y-m-d", "h:m[:s]" or a date, spaces, then a time ("年" and "月" already read as
// "-", "日" gone). ParseDateTimeText takes a part that is missing or no number from the
// clock, and passes over what is left: "2024-3-" (2024年3月) or "2024-3-7-8" would be a
// day nobody typed.
TypedParts ReadTypedParts(const std::string& text) {
  const auto digits = [](const std::string& piece) {
    return !piece.empty() && piece.find_first_not_of("0123456789") == std::string::npos;
  };
  const auto pieces = [&](const std::string& token, char separator, std::size_t least, std::size_t most) {
    std::size_t count = 0, start = 0;
    for (;;) {
      const std::size_t end = token.find(separator, start);
      if (!digits(token.substr(start, end == std::string::npos ? std::string::npos : end - start)))
        return false;
      ++count;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return count >= least && count <= most;
  };
  TypedParts parts;
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) tokens.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  if (tokens.empty() || tokens.size() > 2) return parts;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::string& token = tokens[k];
    if (k == 0 && token.find(':') == std::string::npos) {
      if (!pieces(token, '-', 3, 3)) return parts;
      parts.day = true;
    } else {
      if (token.find('-') != std::string::npos || !pieces(token, ':', 2, 3)) return parts;
      parts.time = true;
    }
  }
  parts.whole = tokens.size() == 1 || (parts.day && parts.time);
  return parts;
}

BOOL ParseTyped(const CString& input, bool dateOnly, bool needDay, double* date) {
  CString text = input;
  text.Trim();
  // Only digits and separators: ParseDateTimeText would take the current day for a part
  // that is no number ("2024-01-1x"), a date the user did not type.
  CString bare = text;
  for (UINT id : {kIdYear, kIdMonth, kIdDay}) bare.Replace(LoadResString(id).GetString(), "");
  const std::string& chars = bare.str();
  if (chars.find_first_not_of("0123456789-/.: ") != std::string::npos) return FALSE;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (bare.GetLength() == 8 && text.GetLength() == 8 && std::all_of(chars.begin(), chars.end(), isDigit)) {
    text = text.Left(4) + "-" + text.Mid(4, 2) + "-" + text.Mid(6);
  } else {
    // Neither byte can be the trail byte of a double-byte character.
    text.Replace("/", "-");
    text.Replace(".", "-");
  }
  CString spelled = text;
  spelled.Replace(LoadResString(kIdYear).GetString(), "-");
  spelled.Replace(LoadResString(kIdMonth).GetString(), "-");
  spelled.Replace(LoadResString(kIdDay).GetString(), "");
  const TypedParts parts = ReadTypedParts(spelled.str());
  if (!parts.whole || (needDay && !parts.day)) return FALSE;
  // A time without seconds ("09:30", "2024-1-15 9:30") is that minute: ParseDateTimeText
  // takes the part after a single colon for no minute.
  const int space = text.ReverseFind(' ');
  const CString time = space >= 0 ? text.Mid(space + 1) : text;
  const int colon = time.Find(':');
  if (colon >= 0 && time.Find(':', colon + 1) < 0) text += ":00";
  double serial = 0;
  if (!ParseDateTimeText(text, &serial)) return FALSE;
  // The whole days of a date serial are its integer part also before 1899-12-30.
  if (dateOnly || (needDay && !parts.time)) serial = std::trunc(serial);
  if (date) *date = serial;
  return TRUE;
}

}  // namespace

BOOL ParseTypedDate(const CString& input, bool dateOnly, double* date) {
  return ParseTyped(input, dateOnly, false, date);
}

BOOL ParseWholeDate(const CString& input, double* date) { return ParseTyped(input, false, true, date); }

BOOL FileExists(const CString& input) {
  if (input.IsEmpty() || input.GetLength() > 260) return FALSE;
  CString path = input;
  char last = path[path.GetLength() - 1];
  if (last == '\\' || last == '/') path.Delete(path.GetLength() - 1);
  if (path.IsEmpty()) return FALSE;
  struct stat info;
  return stat(ToFsName(path).c_str(), &info) == 0 ? TRUE : FALSE;
}

BOOL CreateAppFont(LOGFONT& font, int height) {
  font = LOGFONT();
  font.lfHeight = height;
  font.lfWidth = 0;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DefaultCharset();
  font.SetFaceName(DefaultFontName());
  return TRUE;
}

float PointDistance(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

int PointDistanceInt(int x1, int y1, int x2, int y2) {
  double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

namespace {

// Direction of the ray from (x1, y1) to (x2, y2) in 0..2 pi, as the designer measures it.
double RayAngle(double x1, double y1, double x2, double y2) {
  double length = std::hypot(x2 - x1, y2 - y1);
  if (length == 0) return 0;
  double c = (x2 - x1) / length;
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  double angle = std::acos(c);
  if (y2 < y1) angle = 2 * M_PI - angle;
  return angle;
}

}  // namespace

float DistanceToSegment(float px, float py, float ax, float ay, float bx, float by) {
  double d1 = std::hypot(px - ax, py - ay);
  double d2 = std::hypot(px - bx, py - by);
  double length = std::hypot(bx - ax, by - ay);
  if (d1 == 0 || d2 == 0) return 0;
  if (length == 0) return static_cast<float>(d1);
  double nx = ax, ny = ay, ox = bx, oy = by, d = d1;
  if (d1 >= d2) {
    nx = bx;
    ny = by;
    ox = ax;
    oy = ay;
    d = d2;
  }
  double angle = std::fabs(RayAngle(nx, ny, ox, oy) - RayAngle(nx, ny, px, py));
  if (angle > M_PI) angle = 2 * M_PI - angle;
  if (angle > M_PI / 2) return static_cast<float>(d);
  return static_cast<float>(d * std::sin(angle));
}
