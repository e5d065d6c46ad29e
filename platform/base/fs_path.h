#pragma once
// The one conversion between a path as the program keeps it (code page 936 text, as
// every text of the program) and as the file system takes it (UTF-8 bytes). Every path
// handed to std::filesystem, the C library, the system or a library that opens files
// goes through ToFsPath or ToFsName, and every name read back from them through
// FromFsPath or FromFsName, so that a Chinese file name is found, compared and created
// like any other. Qt takes paths as QString through ToQString (platform/ui/qt_text.h),
// whose UTF-16 Qt turns into the same UTF-8 bytes.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/cstring.h"

// The file system's path of `path`.
std::filesystem::path ToFsPath(const CString& path);
// The file system's bytes of `path`, for the C library, the system and libraries.
std::string ToFsName(const CString& path);
// A path the file system gave back, as the program keeps it; characters code page 936
// cannot hold (and bytes that are not UTF-8) become "?", so such a name does not
// round-trip.
CString FromFsPath(const std::filesystem::path& path);
CString FromFsName(std::string_view name);
