#pragma once
// Whom a read works for. In a session every formula and every read of a table reads as
// the session's user: rows his row-rights formula bars are absent (the table's barred
// marks) and columns his column rights hide are unknown. That is the default, so a road
// that forgets to ask reads as him.
//
// Reading as the table is a named scope, kept for the table's own stored definitions: a
// column formula computing the cells the table stores, a default value, a validation
// rule, the row-rights formula, a trigger, a relation's cascade and a flow's condition.
// Inside it a formula of that table reads every column of that table; another table,
// and a formula the user wrote (a cell formula read on the way), still read as the user.
// Barred rows stay absent everywhere: for the session they are not part of the table
// (the row-rights formula alone, which makes the marks, sees every row). A save
// evaluates nothing of its own: it writes the stored cells of every row, barred or not,
// and a column formula it computes on the way reads as its table.
//
//   CReadAsTable scope(table, TableRead::kColumnFormula);
//
// The scopes live on the thread that opened them and nest; the innermost decides. A scope
// reading as a table lifts the column rights: it covers one operation, no dialog opens
// while it is open, and a wait or an event loop reached meanwhile reads as the user
// (platform/base/lifted_rights.h).

#include "platform/base/cstring.h"
#include "platform/base/lifted_rights.h"

class COField;
class COTableDef;

// Why a scope reads as the table; every scope names one.
enum class TableRead {
  kColumnFormula,  // a column formula computing the cells its table stores
  kDefaultValue,   // a new row's default value
  kValidation,     // a column's validation rule
  kRowRights,      // the row-rights formula itself
  kTrigger,        // a trigger's alarm conditions
  kCascade,        // a relation's cascade finding the detail rows of a deleted row
  kFlowCondition,  // a flow step's condition choosing the next step
};

// While it lives, formulas evaluated on `table` (not owned) on this thread read every
// column of it.
class CReadAsTable {
 public:
  CReadAsTable(const COTableDef* table, TableRead why);
  ~CReadAsTable();
  CReadAsTable(const CReadAsTable&) = delete;
  CReadAsTable& operator=(const CReadAsTable&) = delete;

 private:
  CLiftedRights m_lifted;  // closes after the reader is restored
  const COTableDef* m_previous;
};

// While it lives, reads on this thread are the user's again, inside a scope that reads as
// a table: a formula he wrote (a cell formula) read while a column formula computes.
class CReadAsUser {
 public:
  CReadAsUser();
  ~CReadAsUser();
  CReadAsUser(const CReadAsUser&) = delete;
  CReadAsUser& operator=(const CReadAsUser&) = delete;

 private:
  const COTableDef* m_previous;
};

// Whether the innermost scope of this thread reads as exactly `table`; false for null.
bool ReadsAsTable(const COTableDef* table);

// Whether what runs now may read column `field` of `table`: every column inside a scope
// reading as that table that the author of the definition running (model/definitions.h)
// may read, else the columns the current user's rights, and that author's, do not hide
// (COTableDef::CanUserReadField). False for a missing field or table.
bool MayReadColumn(const COTableDef* table, const CString& field);
bool MayReadColumn(const COTableDef* table, const COField* field);
