#pragma once
// INI files with the semantics of the Windows profile functions.
//
// Sections and keys compare ignoring ASCII case; values are code page 936 bytes, with
// white space around them and one pair of enclosing quotation marks removed on reading.
// Writing a key rewrites only that line and keeps every other line of the file as it
// was; a null value deletes the key, a null key deletes the section. Files are replaced
// atomically. Paths are code page 936 like every other text.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"

// The value of key in section, or `defaultValue` (with trailing blanks removed) when the
// file, section or key is missing. At most `bufferSize - 1` bytes are returned, as a
// caller's buffer of that size would hold.
CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const CString& path, int bufferSize = 1024);
// The leading decimal number of the value (an optional sign, then digits); the default
// when the key is missing or does not start with a number.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const CString& path);
// Section names, in file order.
std::vector<CString> GetPrivateProfileSectionNames(const CString& path);
// Key names of a section, in file order.
std::vector<CString> GetPrivateProfileKeys(const char* section, const CString& path);
// Sets key to value (creating the file, the section and the key as needed). A null
// value deletes the key; a null key deletes the whole section. FALSE when the file
// cannot be written; the file is then unchanged.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const CString& path);

// An INI file read once, looked up and changed in memory, and written at once: for a
// reader of many keys or a writer of many, which the functions above would make read
// (and replace) the whole file once a key. A look-up takes constant time. The answers
// are those of the functions above on the file as read and changed since.
class CProfileFile {
 public:
  // Reads the file; a missing or unreadable file reads as an empty one.
  explicit CProfileFile(const CString& path);
  ~CProfileFile();
  CProfileFile(const CProfileFile&) = delete;
  CProfileFile& operator=(const CProfileFile&) = delete;

  CString GetString(const char* section, const char* key, const char* defaultValue,
                    int bufferSize = 1024) const;
  int GetInt(const char* section, const char* key, int defaultValue) const;
  std::vector<CString> GetSectionNames() const;
  std::vector<CString> GetKeys(const char* section) const;
  // As WritePrivateProfileString, in memory only; false when nothing changed (a key or
  // section to delete that is not there).
  bool WriteString(const char* section, const char* key, const char* value);
  // Replaces the file with what it holds now (atomically); FALSE when it cannot be
  // written, the file then unchanged.
  BOOL Save() const;

 private:
  struct Contents;
  CString m_path;
  std::unique_ptr<Contents> m_contents;
};
