/*
 * Holds the charset, font name and two folder paths for the whole process, the strings in
 * function-local statics so that each gets its starting value at its first use, be that a read or
 * a set.
 */
#include "model/app_settings.h"

#include <cstdlib>
#include <string>

#include "platform/base/fs_path.h"
#include "platform/base/logfont.h"
#include "platform/base/string_table.h"

namespace {

BYTE g_charset = GB2312_CHARSET;

CString& FontName() {
  // Loaded once, at the first get or set; string resources switched later do not change the name.
  static CString name = LoadResString(34122);
  return name;
}

CString& AppFolder() {
  static CString folder;
  return folder;
}

CString& DocumentsFolder() {
  static CString folder = [] {
    const char* home = std::getenv("HOME");
    // A null HOME must not reach std::string, so it counts as empty and the result is
    // "/Documents/".
    return FromFsName(std::string(home ? home : "") + "/Documents/");
  }();
  return folder;
}

}  // namespace

BYTE DefaultCharset() { return g_charset; }
void SetDefaultCharset(BYTE charset) { g_charset = charset; }

const CString& DefaultFontName() { return FontName(); }
void SetDefaultFontName(const CString& name) { FontName() = name; }

const CString& GetAppFolder() { return AppFolder(); }
void SetAppFolder(const CString& folder) { AppFolder() = folder; }

const CString& GetDocumentsFolder() { return DocumentsFolder(); }
void SetDocumentsFolder(const CString& folder) { DocumentsFolder() = folder; }
