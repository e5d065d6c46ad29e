#pragma once
// Renaming fields of a table, and with them every place of the document that names them:
// the formulas of every kind (column, cell, validation, default, refresh, fill, row-right,
// filter, conditional-format and summary-row formulas, named conditions, alarms, and the
// formulas of every other table that look the fields up as [table@field] or by name), the
// texts that name a field as "table@field" (relations, column rights, candidate lists),
// the lists of field names (group statistics, views, sort orders, triggers) and the
// designs that bind fields (business windows, reports). A rename that left any of them
// behind would leave a formula computing nothing and the document storing what it
// computed.

#include <functional>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"

class CODatabase;
class COField;
class COTableDef;

// Fields of one table that take new names together (a swap of two names is one rename).
struct FieldRenames {
  COTableDef* table = nullptr;  // the table whose fields are renamed
  // When `table` is the template of a sub-table field, or a sub-table held in one of its
  // cells: the table holding that field, and the field. Formulas of the holder name the
  // sub-tables' fields through it.
  const COTableDef* holder = nullptr;
  CString holderField;
  CODatabase* database = nullptr;                  // the document's database; null for none
  std::vector<std::pair<CString, CString>> names;  // old name, new name

  // The new name of field `name` of the renamed table; null when it keeps its name.
  const CString* NewNameOf(const CString& name) const;
  // Whether `table` is the renamed table.
  bool Renames(const COTableDef* table) const { return table != nullptr && table == this->table; }
  // Whether the sub-tables of field `field` of `table` are the renamed table.
  bool RenamesSubTablesOf(const COTableDef* table, const CString& field) const {
    return holder != nullptr && holder == table && holderField == field;
  }
};

// `formula`, as a formula evaluated on `formulaTable` (null when that table is not known:
// then only references naming their table are rewritten), with every reference to a
// renamed field written with its new name; the rest of the text is kept byte for byte.
// The text unchanged when it names no renamed field, does not read as a formula, or no
// formula engine is installed.
CString RenameFieldsInFormula(const CString& formula, const COTableDef* formulaTable,
                              const FieldRenames& renames);

// The gate every road that renames fields of a table passes (the table design dialog, for
// archive and database-backed tables and for sub-table templates): gives each field of
// `table` in `names` its new name and rewrites every reference to it that the document
// holds, noting each changed table definition (and the database's own information when
// it changed) so that the document counts the change and a database-backed document
// writes it. `holder` and `holderField` name the sub-table field when `table` is its
// template (a sub-table in a cell finds its holder itself; null otherwise). Fields the
// table does not hold, and names that are empty or unchanged, are left out. A sub-table
// in a cell has only its own formulas rewritten: what names its field from outside goes
// with the template. The database columns are the caller's: this changes the document's
// objects only.
void RenameFields(COTableDef* table, const std::vector<std::pair<COField*, CString>>& names,
                  COTableDef* holder = nullptr, const CString& holderField = CString());

// What lies outside the data model and names fields (the workflow's stored flows): the
// program installs an observer, told after each rename; null removes it.
using FieldRenameObserver = std::function<void(const FieldRenames&)>;
void SetFieldRenameObserver(FieldRenameObserver observer);
