/*
 * Reads and writes program settings in an INI file through QSettings, taking code page 936 names
 * and texts. Each read or write first passes its section through GroupName and its entry through
 * KeyName, which find the spelling already in the file, and then uses the joined path "group/key".
 * Numbers are stored as text: WriteProfileInt goes through WriteProfileString, and GetProfileInt
 * parses the text again. Each write ends in Sync, whose result the caller gets.
 */
#include "platform/ui/app_profile.h"

#include <QSettings>
#include <cassert>
#include <cstdlib>

#include "platform/ui/qt_text.h"

namespace {

QString Name(const char* cp936) { return ToQString(CString(cp936)); }

// The decimal number at the start of the text, as the registry's integer reads do for a
// text value: leading blanks, an optional sign, digits.
bool ParseLeadingInt(const QString& text, int& out) {
  std::string s = text.toStdString();
  const char* p = s.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // strtoll gives 0 for a text without digits, which would look like a real zero, so a digit is
  // required first, directly after the sign. "12abc" gives 12; "abc" and "- 5" are refused and
  // leave `out` unchanged.
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (*digits < '0' || *digits > '9') return false;
  long long v = std::strtoll(p, nullptr, 10);
  // Values outside 32 bits are held at the nearest limit instead of wrapping: "3000000000" gives
  // 2147483647.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

CAppProfile::CAppProfile(const QString& organisation, const QString& application)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation,
                                             application)) {}

CAppProfile::CAppProfile(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

// Defined here because the header only declares QSettings, and unique_ptr needs the complete type
// to delete it.
CAppProfile::~CAppProfile() = default;

QString CAppProfile::FileName() const { return m_settings->fileName(); }

QString CAppProfile::GroupName(const char* section) const {
  QString wanted = Name(section);
  const QStringList groups = m_settings->childGroups();
  for (const QString& g : groups) {
    if (g.compare(wanted, Qt::CaseInsensitive) == 0) return g;
  }
  // A section not yet in the file keeps the caller's spelling, which a write then creates.
  return wanted;
}

QString CAppProfile::KeyName(const QString& group, const char* entry) const {
  QString wanted = Name(entry);
  // beginGroup changes the prefix of the shared QSettings object, so endGroup must follow before
  // the callers use their full "group/key" path; otherwise the group would be applied twice.
  m_settings->beginGroup(group);
  const QStringList keys = m_settings->childKeys();
  m_settings->endGroup();
  for (const QString& k : keys) {
    if (k.compare(wanted, Qt::CaseInsensitive) == 0) return k;
  }
  return wanted;
}

int CAppProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  assert(section && entry);
  QString group = GroupName(section);
  QVariant v = m_settings->value(group + '/' + KeyName(group, entry));
  int out = defaultValue;
  if (v.isValid() && ParseLeadingInt(v.toString(), out)) return out;
  return defaultValue;
}

CString CAppProfile::GetProfileString(const char* section, const char* entry,
                                      const char* defaultValue) const {
  assert(section && entry);
  QString group = GroupName(section);
  QVariant v = m_settings->value(group + '/' + KeyName(group, entry));
  if (!v.isValid()) return CString(defaultValue);
  // A text holding commas comes back from an INI file as a list; it was one text.
  if (v.typeId() == QMetaType::QStringList) return FromQString(v.toStringList().join(','));
  return FromQString(v.toString());
}

BOOL CAppProfile::WriteProfileInt(const char* section, const char* entry, int value) {
  CString text;
  text.Format("%d", value);
  return WriteProfileString(section, entry, text.GetString());
}

BOOL CAppProfile::WriteProfileString(const char* section, const char* entry, const char* value) {
  assert(section);
  QString group = GroupName(section);
  // The null entry is tested before the value, since KeyName needs an entry. An empty value is not
  // null: it is stored as an empty text and the entry stays.
  if (entry == nullptr) {
    m_settings->remove(group);
  } else if (value == nullptr) {
    m_settings->remove(group + '/' + KeyName(group, entry));
  } else {
    m_settings->setValue(group + '/' + KeyName(group, entry), ToQString(CString(value)));
  }
  return Sync();
}

BOOL CAppProfile::Sync() {
  m_settings->sync();
  // sync() returns nothing, so whether the file could be written is read from the status
  // afterwards.
  return m_settings->status() == QSettings::NoError ? TRUE : FALSE;
}
