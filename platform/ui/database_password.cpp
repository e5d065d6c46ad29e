#include "platform/ui/database_password.h"

#include "platform/ui/app_profile.h"

namespace {
// Shared with the compact tool; change both together.
constexpr char kDefaultFixedPassword[] = "Kt2#vQ9mWx";
}  // namespace

CString FixedDatabasePassword() {
  CAppProfile shared(QStringLiteral("Kestrune"), QStringLiteral("Shared"));
  return shared.GetProfileString("Database", "FixedPassword", kDefaultFixedPassword);
}
