#pragma once
// The edge between the program's code page 936 text and Qt's UTF-16 strings. Every
// CString that reaches a widget, and every QString that comes back, passes here.

#include <QString>
#include <string_view>

#include "platform/base/codepage.h"
#include "platform/base/cstring.h"

// The text as Qt shows it; bytes that are not valid code page 936 become "?".
inline QString ToQString(const CString& text) {
  // Decoded straight into the string's buffer: large texts (clipboard copies of whole
  // tables) cost one pass and one allocation.
  QString out(static_cast<qsizetype>(text.GetLength()), Qt::Uninitialized);
  out.resize(static_cast<qsizetype>(cp936::ToUtf16(text.view(), reinterpret_cast<char16_t*>(out.data()))));
  return out;
}

// The text as the program keeps it; characters that code page 936 cannot hold become "?".
inline CString FromQString(const QString& text) {
  return CString::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}
