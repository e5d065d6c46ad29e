#pragma once
// The edge between the program's code page 936 text and Qt's UTF-16 strings. Every
// CString that reaches a widget, and every QString that comes back, passes here.

#include <QString>
#include <string_view>

#include "platform/base/cstring.h"

// The text as Qt shows it; bytes that are not valid code page 936 become "?".
inline QString ToQString(const CString& text) {
  std::u16string u = text.ToUtf16();
  return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

// The text as the program keeps it; characters that code page 936 cannot hold become "?".
inline CString FromQString(const QString& text) {
  return CString::FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}
