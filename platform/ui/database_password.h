#pragma once
// The fixed database password: the password the program gives the database files it
// writes and tries first when it opens one, and the one the compact tool tries when the
// typed one is refused. It is a setting both programs read from the same place,
// <config>/Kestrune/Shared.ini, section [Database], key FixedPassword; while the key is
// missing both use the same default of ten characters.

#include "platform/base/cstring.h"

CString FixedDatabasePassword();
