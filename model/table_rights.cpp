// The permission checks of a table. Until the rights of tables, departments and users
// are checked here, every user may change every table's rows.

#include "model/table_def.h"

BOOL COTableDef::CanModify(const CString& /*user*/) { return TRUE; }
