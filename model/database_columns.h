#pragma once
// How fields meet the columns of database tables: the column a field gets, the value of
// a cell as a column holds it and back. Shared by the code that creates database tables
// (CODatabase::AddTable, ExportDatabaseToAccess), adds and drops columns, and reads and
// writes the records of a database-backed table.

#include <optional>

#include "model/field.h"
#include "model/field_value.h"
#include "platform/base/cstring.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"

// Hidden columns of every table of a database-backed document.
inline constexpr char kRowInfoColumn[] = "ORowInfo";
inline constexpr char kMachineIdColumn[] = "osysMachineID";
// The flow a row's osysMachineID numbers an instance of; made when a table first gets a
// flow's row (COTableDef::AppendFlowRow).
inline constexpr char kMachineNameColumn[] = "osysMachineName";
// The system table of a database-backed document and its metadata column.
inline constexpr char kSystemTable[] = "Tavelin";
inline constexpr char kDatabaseColumn[] = "ODatabase";
// Blob tags.
inline constexpr char kTableDefTag[] = "TableDef";
inline constexpr char kRowInfoTag[] = "ORowInfo";
inline constexpr char kSubTableTag[] = "SubTable";
inline constexpr char kCheckInfoTag[] = "sysCheckInfo";

// The column of a field: its name without trailing white space, so a field whose name
// ends in blanks still finds the column made for it.
CString ColumnNameOf(const CString& fieldName);
// The open record set's name for `column` (names compare ignoring case); empty when none.
CString FindColumn(CADORecordset& rs, const CString& column);
// "osys" followed by the field's number: the column of its files' check records.
CString CheckInfoColumnOf(const COField& field);

// The column a new database table gives a field.
struct FieldColumn {
  bool exists = false;  // false: the field gets no column
  int adoType = 0;
  LONG size = 0;
  bool nullable = true;
};
// Logical fields get a boolean column (not null), integers and long integers 32-bit (an
// integer cell holds 32 bits), bytes decimal, doubles and floats 8-byte reals, texts, external files and
// pictures wide text of the field's text width (a width below 2 is first replaced, in the field, by its
// suggested width), memos long text, dates dates, binaries binary, sub-tables and internal files long binary;
// other types none. With `fitTexts` the text column is widened to the longest text the field holds, so the
// rows copied into it fit.
FieldColumn NewTableColumnOf(COField& field, bool fitTexts);

class CADOXTable;
class COTableDef;

// Adds to the new table definition `created` one column per field of `table` that gets
// one (NewTableColumnOf), then the hidden ORowInfo and osysMachineID, all nullable but
// logical columns. False when the database layer refuses a column.
bool DefineTableColumns(CADOXTable& created, COTableDef& table, bool fitTexts);

// The field a column of ADO type `adoType` becomes when a table is made from columns:
// numbers double, character texts character, long texts memo, booleans logical with a
// check box (`editStyle` 2), dates date/time with a date-time control (3; times of day
// also `dateStyle` 9), long binaries sub-table; 0 for any other type. `editStyle` and
// `dateStyle` are -1 when the field keeps its own.
FieldType FieldTypeOfColumn(int adoType, short* editStyle, short* dateStyle);

// The value of the cell of `row` as a new database table is filled with it: empty cells
// as the empty value (logical cells as false), numbers by type, texts (cut to `textLimit`
// bytes, whole characters only, when it is above 0), dates, sub-tables as "SubTable"
// blobs (the empty value for a cell that holds none, as WriteSubTableCell writes it);
// nothing for binary and internal-file cells, which are not written.
std::optional<CVariant> NewTableCellValue(COField& field, int row, LONG textLimit);
// Writes NewTableCellValue into the pending change of `rs`. The column setter's result
// (TRUE when nothing was to be written).
BOOL WriteNewTableCell(CADORecordset& rs, const CString& column, COField& field, int row, LONG textLimit);

// Writes the sub-table `row`'s cell of `field` holds as a "SubTable" blob, or the empty
// value when the cell holds none: a cell never made is no table of its row's, and the
// template's copy it would be made from reads back as data (a merge of the column's
// sub-tables would count its empty rows). Makes no sub-table. The setter's result.
BOOL WriteSubTableCell(CADORecordset& rs, const CString& column, const COField& field, int row);

// Sets `column` of the pending change from a typed value: 1 boolean, 2 16-bit, 3 and 4
// 32-bit, 7 and 21 double, 23 date, texts (the empty value for an empty text), 27 the
// sub-table as a "SubTable" blob; a null value as the empty value. *written is false for
// the types no column takes (24, 28 and unknown codes); then nothing is set and the
// result is TRUE.
BOOL PutValueInColumn(CADORecordset& rs, const CString& column, const FieldValue& value, bool* written);
// The value PutValueInColumn sets for `value` of any type but a sub-table (nullopt, as for
// the types no column takes, *written then false).
std::optional<CVariant> ColumnValueOf(const FieldValue& value, bool* written);

// Adds a nullable column to the existing database table `table` through the catalog on
// `db`'s connection. TRUE when the column was added or was there already (names compared
// ignoring case); FALSE when the table is missing or the database refuses the column.
BOOL AddColumnToTable(CADODataBase& db, const CString& table, const CString& column, int adoType, LONG size);
