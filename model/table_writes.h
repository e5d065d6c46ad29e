#pragma once
// The writes of a table that a formula or a dialog can reach. Each is checked against
// the current user's rights by the operation itself (COTableDef::MayWrite), before it
// changes anything, so a road that forgets to ask is refused all the same: the table
// right it needs (modify, delete rows, design), the user's right on the column it names,
// and the barred mark of the row it names. A sub-table answers with the rights of the
// table that holds it, the right on the column holding it and the mark of the row
// holding it. A refused write changes nothing, moves no change generation and is told
// once (COTableDef::MayWrite).
//
// The list is the one a test walks: every entry is run as a member who lacks its right.
// A new write operation takes its entry here and its check in its first line.

#include <cstddef>
#include <iterator>

#include "platform/base/cstring.h"
#include "platform/base/lifted_rights.h"

enum class TableRight { modify, deleteRows, design };

// What part of the table a write reaches, and so what besides the table right it checks.
enum class WriteReach {
  cell,       // one cell: the column's right and the row's mark
  row,        // one row (or the rows it names): the marks
  column,     // a column's definition (its formula): the column's right
  table,      // rows or fields the user reaches: barred rows and unwritable columns stay
  whole,      // replaces the whole table: refused while any row is barred or any column
              // is not his to write
  structure,  // a column's definition with its cell in every row (removing the column,
              // changing its type): the column's right, and refused while any row is
              // barred, since the cells of the barred rows would change with it
};

enum class TableWrite : int {
  SetCellValue,
  SetCellBinary,
  SetCellNumber,
  SetCellText,
  ClearCell,
  SetCellEmpty,
  SetSubTable,
  InsertRow,
  AppendRow,
  AppendRowWithValues,
  DeleteRow,
  DeleteRows,
  DeleteRowRange,
  DeleteRowsWhere,
  DeleteRowsWithEmptyField,
  DeleteFilteredRows,
  DeleteDuplicateRows,
  AddField,
  InsertField,
  RemoveField,
  ChangeFieldType,
  CopyFieldsAndRowsFrom,
  CopyFrom,
  CopyDefinitionFrom,
  ClearAllFormulas,
  ColumnFormula,
  CellFormula,
  DefaultData,
  Validation,
  CandidateList,
  ConditionFormat,
  NamedCondition,
  FillFormula,
  QueryText,
  SummaryRows,
  Label,
  ReportFormula,
  FieldList,
  SubTableSiblings,
  ViewAndFilter,
  Count
};

struct TableWriteInfo {
  TableWrite write;
  const char* name;
  TableRight right;
  WriteReach reach;
};

// Every entry, in the order of TableWrite.
inline constexpr TableWriteInfo kTableWrites[] = {
    {TableWrite::SetCellValue, "SetCellValue", TableRight::modify, WriteReach::cell},
    {TableWrite::SetCellBinary, "SetCellBinary", TableRight::modify, WriteReach::cell},
    {TableWrite::SetCellNumber, "SetCellNumber", TableRight::modify, WriteReach::cell},
    {TableWrite::SetCellText, "SetCellText", TableRight::modify, WriteReach::cell},
    {TableWrite::ClearCell, "ClearCell", TableRight::modify, WriteReach::cell},
    {TableWrite::SetCellEmpty, "SetCellEmpty", TableRight::modify, WriteReach::cell},
    {TableWrite::SetSubTable, "SetSubTable", TableRight::modify, WriteReach::cell},
    {TableWrite::InsertRow, "InsertRow", TableRight::modify, WriteReach::table},
    {TableWrite::AppendRow, "AppendRow", TableRight::modify, WriteReach::table},
    {TableWrite::AppendRowWithValues, "AppendRowWithValues", TableRight::modify, WriteReach::table},
    {TableWrite::DeleteRow, "DeleteRow", TableRight::deleteRows, WriteReach::row},
    {TableWrite::DeleteRows, "DeleteRows", TableRight::deleteRows, WriteReach::table},
    {TableWrite::DeleteRowRange, "DeleteRowRange", TableRight::deleteRows, WriteReach::table},
    {TableWrite::DeleteRowsWhere, "DeleteRowsWhere", TableRight::deleteRows, WriteReach::table},
    {TableWrite::DeleteRowsWithEmptyField, "DeleteRowsWithEmptyField", TableRight::deleteRows,
     WriteReach::table},
    {TableWrite::DeleteFilteredRows, "DeleteFilteredRows", TableRight::deleteRows, WriteReach::table},
    {TableWrite::DeleteDuplicateRows, "DeleteDuplicateRows", TableRight::deleteRows, WriteReach::table},
    {TableWrite::AddField, "AddField", TableRight::design, WriteReach::table},
    {TableWrite::InsertField, "InsertField", TableRight::design, WriteReach::table},
    {TableWrite::RemoveField, "RemoveField", TableRight::design, WriteReach::structure},
    {TableWrite::ChangeFieldType, "ChangeFieldType", TableRight::design, WriteReach::structure},
    {TableWrite::CopyFieldsAndRowsFrom, "CopyFieldsAndRowsFrom", TableRight::design, WriteReach::whole},
    {TableWrite::CopyFrom, "CopyFrom", TableRight::design, WriteReach::whole},
    {TableWrite::CopyDefinitionFrom, "CopyDefinitionFrom", TableRight::design, WriteReach::whole},
    {TableWrite::ClearAllFormulas, "ClearAllFormulas", TableRight::design, WriteReach::table},
    // A column formula's results are stored in the column's every row, the barred ones too.
    {TableWrite::ColumnFormula, "ColumnFormula", TableRight::design, WriteReach::structure},
    {TableWrite::CellFormula, "CellFormula", TableRight::design, WriteReach::cell},
    {TableWrite::DefaultData, "DefaultData", TableRight::design, WriteReach::column},
    {TableWrite::Validation, "Validation", TableRight::design, WriteReach::column},
    {TableWrite::CandidateList, "CandidateList", TableRight::design, WriteReach::column},
    {TableWrite::ConditionFormat, "ConditionFormat", TableRight::design, WriteReach::table},
    // Named conditions and summary rows are part of the table's definition.
    {TableWrite::NamedCondition, "NamedCondition", TableRight::design, WriteReach::table},
    // What a fill formula or a query yields replaces the table's every row.
    {TableWrite::FillFormula, "FillFormula", TableRight::design, WriteReach::whole},
    {TableWrite::QueryText, "QueryText", TableRight::design, WriteReach::whole},
    {TableWrite::SummaryRows, "SummaryRows", TableRight::design, WriteReach::table},
    {TableWrite::Label, "Label", TableRight::design, WriteReach::table},
    {TableWrite::ReportFormula, "ReportFormula", TableRight::design, WriteReach::table},
    {TableWrite::FieldList, "FieldList", TableRight::design, WriteReach::table},
    {TableWrite::SubTableSiblings, "SubTableSiblings", TableRight::modify, WriteReach::column},
    {TableWrite::ViewAndFilter, "ViewAndFilter", TableRight::modify, WriteReach::table},
};
static_assert(std::size(kTableWrites) == static_cast<std::size_t>(TableWrite::Count));

constexpr const TableWriteInfo& TableWriteOf(TableWrite write) {
  return kTableWrites[static_cast<std::size_t>(write)];
}

// Work a table does for its own stored definitions in anyone's session: its triggers,
// the results its column formulas store, its rows loaded from the database. While one
// is open on this thread, writes are made as the table, not checked against the current
// user's rights. Nests. It lifts the rights: no dialog opens while it is open, a wait or
// an event loop reached meanwhile writes as the user, and what the work has to tell is
// told after it closes (platform/base/lifted_rights.h).
class CWritesAsTable {
 public:
  CWritesAsTable();
  ~CWritesAsTable();
  CWritesAsTable(const CWritesAsTable&) = delete;
  CWritesAsTable& operator=(const CWritesAsTable&) = delete;
  // Whether one is open on this thread.
  static bool IsOpen();

 private:
  CLiftedRights m_lifted;  // closes after the gate is back
};

// Tells `text` as the gate tells its refusals: once per formula operation or CWriteRefusals
// scope, and only after any scope lifting the rights has closed.
void TellWriteRefusal(const CString& text);

// Refusals of writes told inside one command that makes many (a copy into many tables):
// while one is open each refusal text is told once. Nests; the outermost decides. A
// formula operation (CFormulaOperation) does the same for the writes inside it.
class CWriteRefusals {
 public:
  CWriteRefusals();
  ~CWriteRefusals();
  CWriteRefusals(const CWriteRefusals&) = delete;
  CWriteRefusals& operator=(const CWriteRefusals&) = delete;
};
