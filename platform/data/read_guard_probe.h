#pragma once
// A statement a user wrote, prepared under a read guard and let go unrun: the guard hears
// of every table and column the statement would read (read_guard.h), and nothing is read.
// Defined with CADODataBase (ado_database.cpp).

#include "platform/base/cstring.h"

class CADODataBase;
class CReadGuard;

// Prepares `sql` on the open connection of `db` under `guard` without running it. FALSE
// when the engine refused it (the guard refused a read, the statement is wrong, the
// connection is closed, or the engine cannot ask a guard); nothing is reported.
bool PrepareUnderGuard(CADODataBase& db, const CString& sql, CReadGuard& guard);
