/*
 * Converts paths through the two name functions, so each direction has a single place that decides
 * the encoding.
 */
#include "platform/base/fs_path.h"

std::filesystem::path ToFsPath(const CString& path) { return std::filesystem::path(ToFsName(path)); }

std::string ToFsName(const CString& path) { return path.ToUtf8(); }

CString FromFsPath(const std::filesystem::path& path) { return FromFsName(path.native()); }

CString FromFsName(std::string_view name) { return CString::FromUtf8(name); }
