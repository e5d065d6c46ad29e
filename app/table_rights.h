#pragma once
// The rights questions the shell asks before it lists, opens or moves a table, and the
// visibility of a favourite folder. The table checks are the data model's
// (COTableDef::CanView and COTableDef::IsOwnerWithFullRights), here null-safe.

#include "document/folder.h"
#include "model/database.h"
#include "model/table_def.h"

// May `user` (empty: the database's current user) view the table? FALSE for null.
BOOL CanViewTable(COTableDef* table, const CString& user = CString());
// Says that the current user may not view table `name` (message 34271).
void ReportNoViewRight(const CString& name);
// Is `user` the table's creator with every right on it (or the administrator)? FALSE
// for null.
BOOL IsOwnerWithFullRights(COTableDef* table, const CString& user = CString());
// Is the folder shown to `user`? Yes when neither of its rights lists names anyone, for
// the administrator, for a user named in its users list (ignoring case), and for a
// member or head of a department of its departments list.
BOOL IsFolderVisible(const CFolder& folder, const CODatabase& database, const CString& user);
