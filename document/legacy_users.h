#pragma once
// Documents older than version 2011 kept users and roles as COUser records, with table
// rights as keyword texts. Reading such a document turns them into the users,
// departments and per-table rights lists of the database.

#include "model/database.h"
#include "model/user.h"
#include "platform/base/collections.h"

// The first user named exactly `name`; with `followRole` and a non-empty role name in that
// user, the first role of that name when one exists, else the user. nullptr when no user
// has the name. The answer belongs to the arrays.
COUser* FindUserRole(const COwnedArray<COUser>& users, const COwnedArray<COUser>& roles, const CString& name,
                     BOOL followRole);

// Each role becomes a department of its name (its navigation window and a copy of its
// menu); each user becomes a user with its password hash, navigation window, column
// rights and the role name as department; the table rights of the user's role (or the
// user's own when it names no known role) become entries of the tables' rights lists.
void ConvertLegacyUsers(CODatabase& database, const COwnedArray<COUser>& users,
                        const COwnedArray<COUser>& roles);
