#pragma once
// The registry of the program: an INI file kept by QSettings in the user's
// configuration folder (<config>/<organisation>/<application>.ini), read and written
// with the profile calls of the framework's application object.
//
// Sections and entries compare ignoring case, as registry keys and value names do: a
// value written as "settings"/"isfirstrun" is found as "Settings"/"IsFirstRun" and
// rewritten under the spelling already in the file. Texts are code page 936 in the
// program and UTF-8 in the file. Every write reaches the file at once.

#include <QString>
#include <memory>

#include "platform/base/cstring.h"

class QSettings;

class CAppProfile {
 public:
  // <config>/<organisation>/<application>.ini (organisation not empty).
  CAppProfile(const QString& organisation, const QString& application);
  // A given INI file (tests, and programs that keep their settings beside them).
  explicit CAppProfile(const QString& iniPath);
  ~CAppProfile();
  CAppProfile(const CAppProfile&) = delete;
  CAppProfile& operator=(const CAppProfile&) = delete;

  // The value as a decimal number (an optional sign, then digits); `defaultValue` when
  // the entry is missing or does not hold a number.
  int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  // The value; `defaultValue` (null meaning empty) when the entry is missing.
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const;
  // FALSE when the file cannot be written (the setting is then not kept).
  BOOL WriteProfileInt(const char* section, const char* entry, int value);
  // A null value deletes the entry; a null entry deletes the whole section.
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);

  // The file the settings live in.
  QString FileName() const;

 private:
  // The spelling the file already uses for a section (or the given one).
  QString GroupName(const char* section) const;
  // The spelling the file already uses for an entry of a section (or the given one).
  QString KeyName(const QString& group, const char* entry) const;
  BOOL Sync();

  std::unique_ptr<QSettings> m_settings;
};
