/*
 * Implements the program's text class over one string of code page 936 bytes. Searches, case
 * changes and replacements walk from the front by CharLength, because only a walk from a character
 * boundary can tell a trail byte from a single-byte character. Positions, lengths and counts are
 * in bytes, so a caller that slices or inserts must pass an index on a boundary to keep pairs
 * whole. Null text arguments count as empty or as nothing to do, and indices out of range are
 * clamped or ignored.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/base/string_table.h"

namespace {

using cp936::CharLength;

// Tab through carriage return and the plain space, whatever the locale; a double-byte space is not
// white space here.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Byte index of the first occurrence of `sub` that starts on a character boundary at or
// after `start`, or npos.
std::size_t FindSub(std::string_view s, std::string_view sub, std::size_t start) {
  if (start > s.size()) return std::string_view::npos;
  // An empty `sub` is found at `start` itself, even at the very end of the text.
  if (sub.empty()) return start;
  // In the bytes 81 7C 7C a search for "|" tests positions 0 and 2, so the trail byte at 1 is no
  // hit.
  for (std::size_t i = start; i + sub.size() <= s.size(); i += CharLength(s, i)) {
    if (s.compare(i, sub.size(), sub) == 0) return i;
  }
  return std::string_view::npos;
}

// Whether the character at s[pos] (of length len) is one of the characters of `set`.
bool InSet(std::string_view set, std::string_view ch) {
  // The set is split into whole characters too, so a pair in it matches only the same pair, never
  // one of its bytes alone.
  for (std::size_t i = 0; i < set.size(); i += CharLength(set, i)) {
    if (set.substr(i, CharLength(set, i)) == ch) return true;
  }
  return false;
}

}  // namespace

CString::CString(const char* text) {
  if (text) m_str = text;
}

// Copies exactly `length` bytes, zero bytes included, so that many must be readable at `text`.
CString::CString(const char* text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
}

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return 0;
  return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) m_str[static_cast<std::size_t>(index)] = ch;
}

CString& CString::operator+=(const char* text) {
  if (text) m_str += text;
  return *this;
}

int CString::Compare(const char* text) const {
  if (!text) text = "";
  int r = std::strcmp(m_str.c_str(), text);  // strcmp compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const {
  if (!text) text = "";
  const auto* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  // While the texts agree they split into characters at the same places, so a lead byte
  // in one is a lead byte in the other; its trail byte compares exactly.
  while (true) {
    unsigned char ca = *a, cb = *b;
    // When one text is the start of the other, the shorter sorts first.
    if (ca == 0 || cb == 0) return ca == cb ? 0 : (ca < cb ? -1 : 1);
    // Folding must not touch trail bytes: 81 41 and 81 61 are different characters though 41 and
    // 61 are "A" and "a". The tests for zero keep the step of two from passing a terminator.
    if (cp936::IsLeadByte(ca) && ca == cb && a[1] != 0 && b[1] != 0) {
      if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
      a += 2;
      b += 2;
      continue;
    }
    unsigned char la = FoldLower(ca), lb = FoldLower(cb);
    // Letters compare as lower case, so "_" (5F) sorts before "A" (folded to 61), while Compare
    // puts "A" (41) first.
    if (la != lb) return la < lb ? -1 : 1;
    ++a;
    ++b;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const {
  int len = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  // Has to come before substr, which throws for a position past the end; `first` equal to the
  // length is allowed and gives an empty text.
  if (first > len) return CString();
  // Subtracting avoids the overflow that `first + count` could meet with a huge count. For
  // "abcde", first 3 and count 10 give 2.
  if (count > len - first) count = len - first;
  return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_str.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_str.substr(m_str.size() - static_cast<std::size_t>(count)));
}

// The longest start of the text made only of characters in `set`; a null set gives an empty text.
CString CString::SpanIncluding(const char* set) const {
  std::string_view s = m_str, chars = set ? set : "";
  std::size_t i = 0;
  while (i < s.size() && InSet(chars, s.substr(i, CharLength(s, i)))) i += CharLength(s, i);
  return CString(m_str.substr(0, i));
}

// Stops before the first character found in `set`; a null set stops nowhere and gives the whole
// text.
CString CString::SpanExcluding(const char* set) const {
  std::string_view s = m_str, chars = set ? set : "";
  std::size_t i = 0;
  while (i < s.size() && !InSet(chars, s.substr(i, CharLength(s, i)))) i += CharLength(s, i);
  return CString(m_str.substr(0, i));
}

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  std::string_view s = m_str;
  for (std::size_t i = static_cast<std::size_t>(start); i < s.size(); i += CharLength(s, i)) {
    // The length test keeps `ch` from matching the lead byte of a pair. `start` must be on a
    // character boundary, or the walk pairs the bytes wrongly.
    if (s[i] == ch && CharLength(s, i) == 1) return static_cast<int>(i);
  }
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  if (start < 0) start = 0;
  if (start > GetLength()) return -1;
  std::size_t pos = FindSub(m_str, sub, static_cast<std::size_t>(start));
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const {
  std::string_view s = m_str;
  int found = -1;
  // Walks forward and keeps the last hit, since going backwards a byte cannot be told to be lead
  // or trail.
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (s[i] == ch && CharLength(s, i) == 1) found = static_cast<int>(i);
  }
  return found;
}

int CString::FindOneOf(const char* set) const {
  std::string_view s = m_str, chars = set ? set : "";
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (InSet(chars, s.substr(i, CharLength(s, i)))) return static_cast<int>(i);
  }
  return -1;
}

CString& CString::MakeUpper() {
  // Stepping over pairs leaves their trail bytes alone: 81 61 would otherwise become 81 41,
  // another character.
  for (std::size_t i = 0; i < m_str.size(); i += CharLength(m_str, i)) {
    char& c = m_str[i];
    if (c >= 'a' && c <= 'z' && CharLength(m_str, i) == 1) c = static_cast<char>(c - 32);
  }
  return *this;
}

CString& CString::MakeLower() {
  for (std::size_t i = 0; i < m_str.size(); i += CharLength(m_str, i)) {
    char& c = m_str[i];
    if (c >= 'A' && c <= 'Z' && CharLength(m_str, i) == 1) c = static_cast<char>(c + 32);
  }
  return *this;
}

CString& CString::MakeReverse() {
  // Each character goes to the mirrored place at once: prepending would be quadratic.
  std::string_view s = m_str;
  std::string out(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    std::size_t len = CharLength(s, i);
    // In "a", 81 40, "b" (4 bytes) the pair at 1 goes to 4 - 1 - 2 = 1, with "b" at 0 and "a" at
    // 3. `s` views m_str, which therefore stays unchanged until the loop is done.
    out.replace(s.size() - i - len, len, s.substr(i, len));
  }
  m_str = std::move(out);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

// Going byte by byte is enough here: a lead byte is not white space, so the loop stops before it
// can enter a pair.
CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_str.size() && IsSpace(static_cast<unsigned char>(m_str[i]))) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Walk forward so that a trail byte is never taken for white space.
  std::size_t end = 0;
  for (std::size_t i = 0; i < m_str.size(); i += CharLength(m_str, i)) {
    std::size_t len = CharLength(m_str, i);
    // `end` is the place just after the last character to keep. For "a b" and two spaces it goes
    // from 1 to 3; for a text of white space alone it stays 0 and the text becomes empty.
    if (len == 2 || !IsSpace(static_cast<unsigned char>(m_str[i]))) end = i + len;
  }
  m_str.resize(end);
  return *this;
}

CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(char ch) {
  // A zero `ch` makes an empty set, so nothing is trimmed.
  char set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimRight(char ch) {
  char set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::TrimLeft(const char* set) {
  std::string_view s = m_str, chars = set ? set : "";
  std::size_t i = 0;
  while (i < s.size() && InSet(chars, s.substr(i, CharLength(s, i)))) i += CharLength(s, i);
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight(const char* set) {
  std::string_view s = m_str, chars = set ? set : "";
  std::size_t end = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    std::size_t len = CharLength(s, i);
    if (!InSet(chars, s.substr(i, len))) end = i + len;
  }
  m_str.resize(end);
  return *this;
}

int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  for (std::size_t i = 0; i < m_str.size(); i += CharLength(m_str, i)) {
    if (m_str[i] == oldCh && CharLength(m_str, i) == 1) {
      m_str[i] = newCh;
      ++n;
    }
  }
  return n;
}

int CString::Replace(const char* oldText, const char* newText) {
  // FindSub finds an empty text without advancing, so the loop below would never end.
  if (!oldText || !*oldText) return 0;
  std::string_view from = oldText, to = newText ? newText : "";
  std::string out;
  int n = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t hit = FindSub(m_str, from, pos);
    if (hit == std::string_view::npos) break;
    out.append(m_str, pos, hit - pos);
    out.append(to);
    // The search goes on in the old text behind the hit, so inserted text is not searched again:
    // replacing "aa" by "a" in "aaa" gives "aa" and returns 1.
    pos = hit + from.size();
    ++n;
  }
  if (n == 0) return 0;
  out.append(m_str, pos, std::string::npos);
  m_str = std::move(out);
  return n;
}

int CString::Remove(char ch) {
  std::string out;
  out.reserve(m_str.size());
  int n = 0;
  for (std::size_t i = 0; i < m_str.size(); i += CharLength(m_str, i)) {
    std::size_t len = CharLength(m_str, i);
    if (len == 1 && m_str[i] == ch) {
      ++n;
    } else {
      out.append(m_str, i, len);
    }
  }
  m_str = std::move(out);
  return n;
}

int CString::Insert(int index, char ch) {
  // A negative index inserts at the front, one past the end appends.
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  if (text) m_str.insert(static_cast<std::size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  int len = GetLength();
  // For "abcde", index 3 and count 9 leave 2 to erase; index 7 makes the count -2, and nothing is
  // erased.
  if (count > len - index) count = len - index;
  if (count > 0) m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  return GetLength();
}

void CString::FormatV(const char* format, va_list args) {
  // The old text goes first, so neither `format` nor an argument may point into this string.
  m_str.clear();
  if (!format) return;
  char small[256];
  va_list copy;
  // vsnprintf uses up the list it is given; the first try takes a copy so that `args` is still
  // unread for the second.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  // `n` leaves out the terminator, so 255 bytes still fit in `small` and 256 need the second pass.
  if (static_cast<std::size_t>(n) < sizeof small) {
    m_str.assign(small, static_cast<std::size_t>(n));
    return;
  }
  // One byte more for the terminator vsnprintf writes, cut off again below: 300 bytes of text take
  // 301.
  m_str.resize(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(m_str.data(), m_str.size(), format, args);
  m_str.resize(static_cast<std::size_t>(n));
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::AppendFormat(const char* format, ...) {
  // Formatting into a separate text keeps m_str intact meanwhile, so an argument may point into
  // this string.
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  m_str += tail.m_str;
}

BOOL CString::LoadString(UINT id) {
  const CString* text = StringTable::Find(id);
  if (!text) {
    // An unknown id empties the text, so a caller that ignores FALSE does not go on with the old
    // one.
    m_str.clear();
    return FALSE;
  }
  *this = *text;
  return TRUE;
}

// Characters without a code page 936 form become "?", so text brought in here may not convert back
// to what it was.
CString CString::FromUtf8(std::string_view utf8) { return CString(cp936::FromUtf8(utf8)); }
CString CString::FromUtf16(std::u16string_view utf16) { return CString(cp936::FromUtf16(utf16)); }
std::string CString::ToUtf8() const { return cp936::ToUtf8(m_str); }
std::u16string CString::ToUtf16() const { return cp936::ToUtf16(m_str); }

CString FormatString(const char* format, ...) {
  CString out;
  va_list args;
  va_start(args, format);
  out.FormatV(format, args);
  va_end(args);
  return out;
}
