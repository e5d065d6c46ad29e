#pragma once
// A table's structure as the table design dialog edits it: one entry per field, in the
// new order, and ApplyFieldList, which turns the list into the table's fields and, for a
// table of a database-backed document, into the columns of its database table.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/field_value.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class COField;
class COTableDef;
class CFieldListPlan;
struct CFieldTypeChange;

// One line of the design dialog's field list.
struct FieldDesignItem {
  COField* field = nullptr;  // the field it stands for; nullptr for a field added in the dialog
  CString oldName;           // the field's name when the dialog opened; empty for a new field
  CString name;
  FieldType type = kFieldText;
  CString formula;
  CString validation;
  CString defaultData;
  int required = 0;
  int displayMode = 1;  // picture and file fields: 0 none, 1 an icon, 2 the picture
  int multiLine = 0;
  int size = 50;
};

// The entry of an existing field, filled from it.
FieldDesignItem MakeFieldDesignItem(COField* field);

// Gives `table` the fields of `items`, in their order: existing fields (found again by
// their old names) are renamed, retyped (cells converted) and given the entry's settings,
// entries without a field become new fields with one cell per row, and fields no entry
// names are deleted. A field the current user may not write ("ReadOnly", or "StarHide"
// and so never listed to him) keeps its type and cells whatever its entry says (a new
// name it takes), and stays, after the others, when no entry names it. The new list is built aside and
// swapped in whole.
//
// A table of a database-backed document changes its database table first, through the
// catalog, in one transaction: dropped columns go first (so a field deleted and added
// again under its name in one pass gets its new column), then renames, type changes and
// new columns; each converted column is written back. A change the database refuses
// leaves its field as it was (a new field is not created, a field that could not be
// dropped is kept at the end) and is written back into its entry, so a later pass over
// the same list sees what was applied; the refused fields are reported once, in one
// message, and their names returned. Archive tables and sub-tables change in memory only.
// Renamed fields take their new names through RenameFields (model/field_rename.h), so
// that what names them in the document follows; `holder` and `holderField` name the
// sub-table field when `table` is that field's template.
// A type change that would empty filled cells (texts the new type cannot hold, see
// COField::ChangeType) is made only when the user agrees to ConfirmCellsLost, asked
// here unless `lossConfirmed` says the caller asked already; refused, those fields keep
// their types (written back into their entries) and the rest of the list is applied.
// The caller stores the definition. Nothing for a null table or an empty list, and
// nothing (the user told) when the table's write gate refuses its design to the user.
// Each formula an entry gives (column formula, validation, new-row value) is checked
// there too: one the user may not store (on a column he may only read, or reading a
// column hidden from him) leaves the field's own. A type change or a removal reaches the
// field's cell in every row, so one the write gate refuses the user (ChangeFieldType,
// RemoveField: while a row is barred to him) is not made: the field keeps its type
// (written back into its entry) or stays, after the others; he is told once.
// `plan` (PrepareFieldList, may be null) gives the type changes worked out beforehand;
// a field it has none for (or whose cells changed since) is converted here.
//
// In a database-backed document the pass is one transaction, from the reading to the
// last converted cell written and the definition stored: the table is held against the
// other programs' writes, its rows are read again from the file and the type changes
// worked out from them (not from what this program read before, which another program
// may have changed since; `plan` is of no use then), the columns change, the converted
// columns are written back and the definition is stored (SaveTableDef), or none of it
// is. `progress` (may be empty) hears of the rows converted and written; answering false
// stops the pass, which then leaves the table and the file as they were and sets
// `stopped` (when given). A definition another program changed since this one read it is
// not changed: nothing is, the user is told, and the table is listed to be read again
// (CODatabase::NoteStale).
CStringArray ApplyFieldList(COTableDef* table, std::vector<FieldDesignItem>& items,
                            COTableDef* holder = nullptr, const CString& holderField = CString(),
                            bool lossConfirmed = false, CFieldListPlan* plan = nullptr,
                            const OpsProgress& progress = {}, bool* stopped = nullptr);

// The cell conversions of a field list's type changes, worked out before anything
// changes: converting a large column takes seconds, which a progress can then show and
// stop with nothing changed. Owns what it worked out.
class CFieldListPlan {
 public:
  CFieldListPlan();
  ~CFieldListPlan();
  CFieldListPlan(const CFieldListPlan&) = delete;
  CFieldListPlan& operator=(const CFieldListPlan&) = delete;

  // What was worked out for `field`; null when nothing was.
  CFieldTypeChange* Find(const COField* field);
  // The filled cells the changes empty, as CountCellsLostByFieldList counts them; the
  // names of the fields concerned are appended to `fields` (each once) when not null.
  int CountLost(CStringArray* fields) const;
  void Add(const COField* field, std::unique_ptr<CFieldTypeChange> change);

 private:
  std::vector<std::pair<const COField*, std::unique_ptr<CFieldTypeChange>>> m_changes;
};

// Works out into `plan` the type changes `items` ask of `table`'s fields (resolved as
// ApplyFieldList resolves them; a field the current user may not write, or whose change
// the write gate refuses him, is left out), `progress` (may be empty) hearing of the
// rows converted of all of them. Changes nothing. FALSE when the progress stopped it.
bool PrepareFieldList(COTableDef* table, const std::vector<FieldDesignItem>& items, CFieldListPlan& plan,
                      const OpsProgress& progress = {});

// The rows the type changes of `items` convert in `table` (as PrepareFieldList counts
// them): what a progress over several tables' changes adds up.
std::uint64_t CountRowsConverted(COTableDef* table, const std::vector<FieldDesignItem>& items);

// How many filled cells of `table` the type changes of `items` would empty, with the
// entries resolved as ApplyFieldList resolves them (by old name; a field the current
// user may not write, or whose type change the write gate refuses him, keeps its type); the names of the
// fields concerned are appended to `fields` (each once) when it is not null.
int CountCellsLostByFieldList(COTableDef* table, const std::vector<FieldDesignItem>& items,
                              CStringArray* fields = nullptr);

// Asks (Yes/No, through the UI sink) whether `count` cells of the fields named may be
// emptied by a type change; true without asking when `count` is 0.
bool ConfirmCellsLost(int count, const CStringArray& fields);

// The declaration a column of the field type and size gets: "char (50) null",
// "int null" (GetSqlServerColumnType with "%s (%d) null" or "%s null").
CString BuildColumnDeclaration(short fieldType, int size);
