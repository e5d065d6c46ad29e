#pragma once
// Version counters of what a database-backed document keeps in its system table: one for
// each stored table definition (named like its column of Tavelin) and one for the
// database's information (named ODatabase). A program remembers the counters of what it
// read; a write of a definition moves the stored counter on from the remembered one in
// the same transaction as the write, and is refused when the stored counter moved
// meanwhile: another program wrote since, and this one's copy is stale.
//
// The counters live in a table of their own, osysVersion ("Name" text, "Version"
// number), beside Tavelin rather than in it: a reader of Tavelin takes every column of its
// first record as a stored definition, and the table's name keeps it out of the
// document's tables ("sys"). A file without the table (written before the counters, or by
// another program) reads as every counter 0; the table is made by the first write.

#include <map>

#include "platform/base/cstring.h"
#include "platform/data/ado_database.h"

constexpr char kVersionTable[] = "osysVersion";

using DefinitionVersions = std::map<CString, LONGLONG>;

// Every stored counter (none when the table is missing). Throws CDbException.
DefinitionVersions ReadDefinitionVersions(CADODataBase& connection);
// The stored counter of `name`; 0 when there is none. Throws CDbException.
LONGLONG ReadDefinitionVersion(CADODataBase& connection, const CString& name);
// Moves the stored counter of `name` from `expected` to `expected` + 1, making the table
// or the counter when missing (a missing counter counts as 0). False, changing nothing,
// when the stored counter is not `expected`. Run inside the transaction of the write it
// guards: the counter stays locked against other programs until that transaction ends.
// Throws CDbException (kResultLocked while another program holds it).
bool BumpDefinitionVersion(CADODataBase& connection, const CString& name, LONGLONG expected);
