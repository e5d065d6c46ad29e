#pragma once
// CString: a text of code page 936 bytes with the framework's operations.
//
// Positions and lengths count bytes. Operations that look for characters (Find,
// ReverseFind, FindOneOf, Replace, Remove, the Trim family, MakeUpper/MakeLower) step
// over double-byte characters, so a trail byte equal to "|" or "\" is never taken for
// that character. Case operations change the ASCII letters A-Z/a-z only.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text);  // NOLINT: texts and literals convert implicitly; NULL is empty
  CString(const char* text, int length);
  CString(std::string_view text) : m_str(text) {}  // NOLINT
  CString(std::string text) : m_str(std::move(text)) {}  // NOLINT
  CString(char ch, int repeat);

  // Access
  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }
  // Byte at index; 0 when out of range.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  // Ignored when out of range.
  void SetAt(int index, char ch);
  const char* GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }
  std::string& str() { return m_str; }
  std::string_view view() const { return m_str; }

  // Concatenation
  CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
  CString& operator+=(const char* text);
  CString& operator+=(char ch) { m_str += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
  friend CString operator+(char a, const CString& b) { return CString(a, 1) + b; }

  // Comparison: byte-wise with unsigned bytes (<0, 0, >0).
  int Compare(const char* text) const;
  int Compare(const CString& other) const { return Compare(other.GetString()); }
  // Ignores the case of ASCII letters; double-byte characters compare exactly.
  int CompareNoCase(const char* text) const;
  int CompareNoCase(const CString& other) const { return CompareNoCase(other.GetString()); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
  friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
  friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
  friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

  // Extraction, counting bytes; out-of-range arguments are clamped as the framework does.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  // Leading characters that are (SpanIncluding) or are not (SpanExcluding) in `set`.
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Searching: byte index of the first (last) match, or -1. A start beyond the end gives -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int Find(const CString& sub, int start = 0) const { return Find(sub.GetString(), start); }
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  // Changing
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // reverses characters, keeping double-byte pairs in order
  CString& Trim();         // white space: space, \t, \n, \v, \f, \r
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(char ch);
  CString& TrimLeft(char ch);
  CString& TrimRight(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight(const char* set);
  // Each returns the number of replacements or removals made.
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  // Inserts before byte index (clamped to 0..length); returns the new length.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  // Deletes count bytes from index; returns the new length.
  int Delete(int index, int count = 1);

  // printf-style formatting with the C locale's rules. Pass texts as GetString().
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);

  // Loads a text of the string table; FALSE (and an empty text) when the id is unknown.
  BOOL LoadString(UINT id);

  // Conversions at the edges of the program.
  static CString FromUtf8(std::string_view utf8);
  static CString FromUtf16(std::u16string_view utf16);
  std::string ToUtf8() const;
  std::u16string ToUtf16() const;

 private:
  std::string m_str;
};

// Formats and returns a new text (a convenience over CString::Format).
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
