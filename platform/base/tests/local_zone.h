#pragma once
// The local time zone of a test: TZ set to a POSIX zone text for the scope, the earlier
// value (or none) again afterwards, so that times shown in local time can be checked
// whatever zone the machine is in.

#include <cstdlib>
#include <ctime>
#include <string>

class CLocalZoneScope {
 public:
  explicit CLocalZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~CLocalZoneScope() {
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  CLocalZoneScope(const CLocalZoneScope&) = delete;
  CLocalZoneScope& operator=(const CLocalZoneScope&) = delete;

 private:
  std::string m_old;
  bool m_had = false;
};
