#pragma once
// COTableDef: one table of a document: its fields (each holding the texts of all rows),
// one CORowInfo per row, summary and group-statistics rows, saved views, reports, input
// and query windows, named filter conditions, print settings, appearance, grouping and
// statistics settings, the per-user row filter and the rights lists.
//
// This file declares every member and the table's construction, clearing, copying and
// archive form; the row, cell, statistics, filter, rights and member operations live in
// files of their own (named at each group below); a few in-memory basics that the
// field's sub-table cells need live in table_rows.cpp.
//
// Ownership: the table owns everything in its lists and the print settings, header font
// and business menu; the database (m_owner) and the parent table only observe.

#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "model/check_info.h"
#include "model/collect_row.h"
#include "model/database_view.h"
#include "model/db_write_unit.h"
#include "model/definitions.h"
#include "model/design_links.h"
#include "model/field.h"
#include "model/grid_print_data.h"
#include "model/row_info.h"
#include "model/table_writes.h"
#include "model/write_failures.h"
#include "platform/base/archive.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/logfont.h"
#include "platform/base/object.h"
#include "platform/base/progress.h"
#include "platform/base/string_map.h"
#include "platform/data/ado_recordset.h"

class CDbTransaction;
class CODatabase;
class COMenuItem;
class CEditingRows;
class CHeldColumnWrites;

class COTableDef : public CObject {
  DECLARE_SERIAL(COTableDef)
 public:
  static constexpr UINT kSchema = 12;
  static constexpr WORD kDefaultRowHeight = 17;
  static constexpr WORD kMaxRowHeight = 200;
  static constexpr int kHeaderFontBytes = 60;

  // Every member at its default; the print settings object is created.
  COTableDef();
  explicit COTableDef(const CString& name);
  ~COTableDef() override;
  COTableDef(const COTableDef&) = delete;
  COTableDef& operator=(const COTableDef&) = delete;

  // Writes schema 11; reads schemas 0 to 11 with the fix-ups of old schemas (see
  // table_def_archive.cpp). While m_writeCells is 0 the fields write no cells; the flag
  // and every field's flag are 1 again afterwards, also when the write fails.
  void Serialize(CArchive& ar) override;

  // Deletes the fields, rows, views, summary rows, reports, input windows, group rows,
  // business menu, print settings and header font (those three become nullptr) and
  // empties the condition, grouping, statistics, group display and rights lists; resets
  // the parent, sort text, fill formula, query text, creator, master row and pause flag.
  // Everything else keeps its value.
  void Clear();
  // A deep copy of the table (not its owner, parent, master link, query text, current
  // view or record set), owned by the caller; nullptr when memory runs out. A
  // database-backed table whose rows were never loaded loads them first.
  std::unique_ptr<COTableDef> Clone() const;
  // Clone without the rows whose entry in `remove` is non-zero (rows past its end stay),
  // as Clone and then RemoveMarkedRows leave it, with room for `room` more rows in every
  // list; only the kept rows are copied.
  std::unique_ptr<COTableDef> CloneRows(const std::vector<char>& remove, std::size_t room = 0) const;
  // Clone, and also what Clone leaves out but the archive holds (the query text and each
  // field's remembered refresh formulas, also in the sub-tables of templates and cells):
  // a copy that stores the same bytes as this table, for a save written from a copy.
  // nullptr when memory runs out.
  std::unique_ptr<COTableDef> CloneForSave() const;
  // CloneRows(remove) with what CloneForSave adds (the query text and the refresh
  // formulas, also of the kept rows' sub-tables): the rows a save of this table would
  // write but those `remove` marks. nullptr when memory runs out.
  std::unique_ptr<COTableDef> CloneRowsForSave(const std::vector<char>& remove) const;
  // Clears this table and copies `source` into it; a field clone that fails ends the
  // copy there. Nothing for nullptr or this table itself.
  void CopyFrom(const COTableDef* source);
  // CopyFrom without the name, frozen columns, rows, summary rows, reserved texts and
  // merged sub-table tables; the fields copy only their definitions.
  void CopyDefinitionFrom(const COTableDef* source);
  // Replaces the fields and rows by copies of `source`'s; the parent becomes nullptr.
  void CopyFieldsAndRowsFrom(const COTableDef* source);
  // Becomes what `source` is (its fields and rows, which move over, and every member a
  // copy or the archive takes), keeping its own identity: its parent, owner, record set
  // and held mark. How a cell's sub-table takes what a re-read of its record brings while
  // the windows showing it keep their pointer; they are told (table_holders.h). Nothing
  // for nullptr or this table itself; `source` is used up.
  void TakeContentsOf(std::unique_ptr<COTableDef> source);
  // Marks the table held by a window (CHeldTable does it): from now on it tells the table
  // holders before it goes and after TakeContentsOf. Never copied, stored or cleared.
  void MarkHeld();
  bool IsHeld() const { return m_held != Held::no; }

  // The owner database, else the parent's, up the chain of parents; nullptr when none.
  CODatabase* GetDatabase() const;
  void SetDatabase(CODatabase* database) { m_owner = database; }
  const CString& GetName() const { return m_name; }
  CString GetTableName() const { return m_name; }

  // Takes `field` (nullptr ignored) and binds it to this table. No database column.
  void AppendField(std::unique_ptr<COField> field);
  // Takes `rowInfo`; FALSE for nullptr.
  BOOL AddRowInfo(std::unique_ptr<CORowInfo> rowInfo);
  // 17 for 0 or anything above 200.
  void SetRowHeight(WORD height);
  // Whether some row holds a cell formula.
  bool HasCellFormulas() const;
  // Whether the table keeps its rows in a database (its document is database-backed),
  // so that writing through reaches records.
  bool IsDatabaseBacked() const;
  // The row information of a data row, for reading or changing it (the row gets an
  // object of its own, see CORowInfoSlot); nullptr for a negative row or one past the list.
  CORowInfo* GetRowInfo(int row);
  // The same for reading only: the row keeps sharing its information.
  const CORowInfo* PeekRowInfo(int row) const;
  // Whether data row `row` exists and holds a cell formula.
  bool RowHasCellFormulas(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_rowInfos.size() &&
           m_rowInfos[static_cast<std::size_t>(row)].HasCellFormulas();
  }
  // TRUE only when `check` is set and the row exists and has at least one cell formula.
  BOOL HasRowAttributes(int row, BOOL check);
  // The first group-statistics row with that key; nullptr when none.
  CGroupStatRowInfo* FindGroupStatRow(int key) const;
  // Stores the definition (without cells) as a "TableDef" blob in the column named like
  // the table (trailing blanks removed) of the first record of the system table Tavelin,
  // adding the column, or the record, when missing (table_db_writes.cpp). FALSE without
  // an owner database or connection (every archive document) and when a step fails; a
  // failure is listed with the database's refused writes (CODatabase::NoteDefinitionWrite).
  // The write is refused when another program wrote the definition since this one read
  // it (definition_versions.h): the user is told, and the table is listed as stale, to be
  // read again between commands (ReloadDefinition), not written again.
  BOOL SaveTableDef();
  // Reads the stored definition of a database-backed table again, with its version
  // counter, and becomes it, keeping its identity (TakeContentsOf); then its rows are read
  // again. A table without a stored definition gets its fields from its columns. FALSE,
  // changing nothing, when neither can be read. Windows showing the table must build
  // again: its fields are new objects.
  BOOL ReloadDefinition();
  // Tells the database holding this table that the table's stored definition changed
  // (what SaveTableDef writes), for a change made outside the table's own operations.
  // Nothing for a table outside a database's table list.
  void NoteDefinitionChange() const;
  // Tells the database holding this table that its rows or cells changed.
  void NoteRowsChange() const;

  // ---- in-memory row basics (table_rows.cpp) ------------------------------------------
  // The number of rows: the first field's cell count, 0 without fields. `load` asks a
  // database-backed table to read its rows first, which comes with the database rows.
  int GetRowCount(BOOL load);
  // Appends a field of that name and type with as many empty cells as there are rows.
  // FALSE for an empty name or a type outside 1 to 27; TRUE without change when the name
  // exists. A database column (`createColumn`) comes with the database rows.
  BOOL AddField(const CString& name, FieldType type, BOOL createColumn);
  // AddField for a name the caller knows no field of this table has (a CFieldNameIndex
  // keeps the names): the look through every field is left out. The new field; nullptr
  // for an empty name, a type outside 1 to 27 or a column the database refuses.
  COField* AddNewField(const CString& name, FieldType type, BOOL createColumn);
  // Appends one row in memory: a new cell in every field and a new CORowInfo.
  BOOL AppendRow(int machineId);
  // AppendRow for the row of instance `number` of the flow `flowName` (a database-backed
  // table only): its record carries the number in osysMachineID and the flow's name in
  // osysMachineName, the column added first when the table has none (the rows are then
  // read again). Instance numbers are counted per flow, so two flows on one table number
  // their rows alike; the name keeps each flow to its own (FindFlowRow). FALSE for an
  // empty name or a negative number, without a record set, when the column cannot be
  // added, or as AppendRow.
  BOOL AppendFlowRow(const CString& flowName, int number);
  // The field with exactly that name; nullptr for an empty name or none.
  COField* FindField(const CString& name) const;
  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  COField* GetField(int index) const;  // nullptr out of range

  // ---- typed cell access (table_cell_access.cpp) ---------------------------------------
  // A cell is named by the field's exact name and a data row. Every operation does
  // nothing (getters leave their output untouched) for an empty name, a negative row, a
  // missing field or a type it does not accept, and setters for a row barred to the
  // current user (IsRowBarred). Setters grow the table to row + 1 rows
  // (EnsureRowCount), leave a filled cell of a lock-after-input field alone (except
  // ClearCell and SetSubTable) and store the value's text form; with `writeThrough` 1
  // (non-zero for SetCellBinary and SetSubTable) a database-backed table also writes the
  // record, while an archive document changes memory only. Getters pass their flag to
  // the field, which evaluates formulas and writes the results back.
  // Value i goes to field i; values beyond the last field are ignored.
  virtual void SetRowValues(int row, const std::vector<FieldValue>& values, int writeThrough);
  // Any type but 28, when it equals the field's type. A null value empties the cell. A
  // sub-table value hands its table to the cell (the cell then owns it) unless the value
  // is refused; a cell that holds a table keeps it, with the handed table's contents, and
  // the value's table becomes the cell's.
  virtual void SetCellValue(const CString& field, int row, FieldValue* value, int writeThrough);
  // SetCellValue with a copy of a sub-table value: the caller keeps its table, so a value
  // read from another cell never leaves two owners of one sub-table.
  void SetCellValueCopy(const CString& field, int row, const FieldValue& value, int writeThrough);
  // SetCellValue into `field` (nothing for nullptr): a field of this table, the one
  // FindField finds for its name.
  void SetFieldValue(COField* field, int row, FieldValue* value, int writeThrough);
  virtual void SetCellBinary(const CString& field, int row, const void* data, int writeThrough);  // 24
  virtual void SetCellByte(const CString& field, int row, BYTE value, int writeThrough);          // 2
  virtual void SetCellDouble(const CString& field, int row, double value, int writeThrough);      // 7, 23
  virtual void SetCellFloat(const CString& field, int row, float value, int writeThrough);        // 21
  virtual void SetCellLong(const CString& field, int row, LONG value, int writeThrough);          // 4
  virtual void SetCellShort(const CString& field, int row, short value, int writeThrough);        // 1, 3
  // Types 10, 12, 25, 26, 28 (the record of a type 28 cell is never written here).
  virtual void SetCellText(const CString& field, int row, const CString& text, int writeThrough);
  // Any type; no lock test.
  virtual void ClearCell(const CString& field, int row, int writeThrough);
  virtual void SetCellEmpty(const CString& field, int row, int writeThrough);
  // The display text (COField::FormatCellText with flag 0).
  virtual void FormatCellText(const CString& field, int row, CString* out);
  // Appends one value per field (a default value for a negative row).
  virtual void GetRowValues(int row, std::vector<FieldValue>* out, int flag);
  // COField::GetCellValue; 0 when nothing was read.
  virtual int GetCellValue(const CString& field, int row, FieldValue* out, int flag);
  virtual void GetCellByte(const CString& field, int row, BYTE* out, int flag);      // 2
  virtual void GetCellDouble(const CString& field, int row, double* out, int flag);  // 7, 23
  virtual void GetCellFloat(const CString& field, int row, float* out, int flag);    // 21
  virtual void GetCellLong(const CString& field, int row, LONG* out, int flag);      // 4
  virtual void GetCellShort(const CString& field, int row, short* out, int flag);    // 1, 3
  // The value as text with formulas evaluated (any type).
  virtual void GetCellText(const CString& field, int row, CString* out, int flag);
  virtual void* GetCellBinary(const CString& field, int row);  // 24: always nullptr
  // The cell's sub-table, owned by the cell (made on first use); nullptr otherwise.
  virtual COTableDef* GetSubTable(const CString& field, int row, int flag);
  // Gives `table` to the cell; the field's result, 0 when nothing was done.
  virtual int SetSubTable(const CString& field, int row, std::unique_ptr<COTableDef> table, int writeThrough);
  // Makes the table `count` rows long: with `writeThrough` by appending rows (which get
  // records), otherwise in memory (GrowRows).
  void EnsureRowCount(int count, int writeThrough);
  // Every field grows to `count` cells (new rows get their new-row values) and a
  // CORowInfo is appended for each new row.
  void GrowRows(int count, int writeThrough);

  // ---- the record of a cell (table_db_rows.cpp, table_db_writes.cpp) -------------------
  // The database side of the cell operations. An archive document has no records: these
  // do nothing and answer FALSE; a database-backed table reads and writes its record set.
  // Reads the cell of `row` afresh from its record; where the row-rights formula applies,
  // the whole row (LoadRowFromRecordset), so that it is judged again.
  void LoadCellFromRecordset(const CString& field, int row);
  // For a value computed from a row's cells and written to its record (a column formula's
  // result): a transaction on the table's connection in which the record is held against
  // other programs (CADORecordset::LockRecord) and the row is read again from it, so the
  // value is computed from what the file holds when it is written. The caller writes,
  // then commits. Null, reading nothing, for a table whose rows live in memory only or a
  // row without a record.
  std::unique_ptr<CDbTransaction> ReadRowForComputedWrite(int row);
  // Writes the cell's current value into its record (sub-tables as a "SubTable" blob).
  void StoreCell(const CString& field, int row);
  // Opens the record set, moves to record `row`, sets the column by the value's type
  // (the empty value for a null value) and updates the record; the edit is dropped when
  // the column cannot be set. TRUE when the record took the value.
  //
  // A write that fails is a failure the user hears of, whoever calls: the record gone
  // (another user deleted the row), the column gone (renamed or dropped by another
  // user), the file busy past the busy timeout, or any refusal of the engine is noted
  // with the database's write failures (write_failures.h), which tell it once, and fails
  // a running transaction; the cell is read again from its record where the record and
  // column are still there, so it shows what the file holds. Once the file was found busy
  // in an operation, its later writes fail at once. Nothing fails (FALSE, nothing said)
  // for a table of an archive document, a row without a record, or a type whose cells
  // the record keeps nothing of.
  BOOL WriteCellToRecord(const CString& field, int row, const FieldValue& value);
  BOOL WriteEmptyToRecord(const CString& field, int row);
  // WriteCellToRecord telling a failure apart from nothing to write: the setters change
  // a cell in memory only once its record took the value (or it has none).
  enum class RecordWrite { written, none, failed };
  RecordWrite WriteCellRecord(const CString& field, int row, const FieldValue& value);
  RecordWrite WriteEmptyRecord(const CString& field, int row);

  // ---- rows of a database-backed table (table_db_rows.cpp, table_db_writes.cpp) --------
  // A table of a database-backed document keeps its rows in the database table of its
  // name; m_owner's connection reaches it (a sub-table, whose m_owner is null, has none).
  // Each loaded or appended row's slot remembers its record (CORowInfoSlot::Record), so a
  // row moved in memory still writes its own record. In an archive document every operation
  // here finds no record set and does nothing (FALSE, -1, nullptr).
  //
  // Opens m_recordset on the table's rows in the order of their keys (a query table: its
  // SQL, which must be one read-only statement, else message 40115 or 40372 as
  // user_query.h tells). A table without the column osysMachineID gets it first. With
  // `reopen` FALSE an open record set is kept.
  BOOL OpenRecordset(BOOL reopen);
  // Sets m_rowsLoaded, then replaces the rows in memory by the records (no triggers, no
  // database writes). A query table first gets one field per usable column. A sort text
  // that is a list of the table's field names, each with an optional ASC or DESC, orders
  // the rows in memory (stable); any other sort text leaves them in record order. A
  // record set that does not open leaves the rows as they were; a failure while reading
  // keeps the rows read so far and shows the error. A query table's statement can run long
  // and be stopped by the user: stopped, the table holds no rows and nothing is said. A
  // load asked while one runs (by an event its progress window lets through) does nothing:
  // it would free the record set the running one reads.
  void LoadRows();
  // The first reading of a database-backed table's rows, as LoadRows reads them, which
  // `progress` hears every CProgressTicker::kStep rows (with the rows read of the
  // table's records) and may stop. TRUE at once when the rows are loaded already, for a
  // query table (whose statement has a stop of its own: LoadRows) and for an archive
  // table. Stopped, the table is as it was: no rows, none counted as loaded (the next
  // reader reads them), nothing said; FALSE.
  BOOL LoadRowsFirst(const OpsProgress& progress);
  // Loads the rows first when they were never loaded; the number of CORowInfo entries.
  int GetRowInfoCount();
  // Reads every field of `row` afresh from its record (blobs only for sub-tables). Where
  // the row-rights formula applies and the row's plain cells changed (another session
  // wrote them), it is applied again at once: the row may be barred now.
  void LoadRowFromRecordset(int row);
  // Writes every row's value of `field` into its record; FALSE for nullptr, no record set,
  // no records or a write that fails (the writes before it stay; the failure is told,
  // write_failures.h), and when the commit of the rows is refused (none of them stays; the
  // data layer tells the user). `progress` (may be empty) hears of the rows written;
  // answering false stops the store (FALSE, `stopped` set when given: the caller's
  // transaction undoes what was written).
  BOOL StoreColumn(COField* field, const OpsProgress& progress = {}, bool* stopped = nullptr);
  BOOL StoreColumnByName(const CString& field);  // FALSE when no field has that name
  // Writes the CORowInfo of `row` (every row for -1) as an "ORowInfo" blob, adding the
  // column when missing; a row with nothing of its own (a plain row, unfiltered) as null,
  // which reads back the same. A record the database is known to hold null for already
  // (as read, appended or stored) is not written again for such a row: showing every row
  // of a filtered table writes only the rows whose stored information changes. Every
  // row's information goes in one transaction (the command's when one runs), under the
  // progress window; stopped, none of it stays.
  BOOL StoreRowInfo(int row);
  // The row of instance `number` of the flow `flowName`: the first record whose
  // osysMachineID, truncated, is `number` and whose osysMachineName is `flowName`
  // (exactly); failing that, the first such record that names no flow, as every row did
  // before rows carried their flow's name. A record naming another flow is never it.
  // -1 when none.
  int FindFlowRow(const CString& flowName, int number);
  // Whether the records carry their flow's name (the table has osysMachineName).
  bool HasFlowRowNames();
  // Drops the column of the field (trailing blanks removed) from the database table, then
  // removes the field and saves the definition. FALSE for an empty name, and (field kept)
  // when the column cannot be dropped. TRUE also when no field has that name.
  BOOL RemoveField(const CString& name);
  BOOL RemoveFieldAt(int index);  // FALSE out of range
  // The database side of appending a row: a new record holding the new-row values of
  // the logical columns (an empty sub-table column, as the row's cell is), `machineId` in
  // osysMachineID and, when not empty, `flowName` in osysMachineName. TRUE when the record
  // was written; FALSE without a record set (archive document) or when the database
  // refused it (`refused` set, nothing written).
  BOOL AppendRecord(int machineId, const CString& flowName, bool* refused);
  // Deletes the record of `row`; FALSE when there is none or the database refuses.
  BOOL DeleteRecord(int row);
  // The sub-table stored in the record of `row` under `field` ("SubTable" blob), owned
  // by the caller; nullptr when there is none or it cannot be read.
  std::unique_ptr<COTableDef> LoadSubTableFromRecord(const CString& field, int row);
  // The record position of a data row; -1 when it has none.
  int GetRecordOfRow(int row) const;

  // ---- check records of files kept in fields (table_check_info.cpp) --------------------
  // The record of an internal-file cell lives in the column "osys<fieldId>" as a
  // "sysCheckInfo" blob. Each operation does nothing (nullptr) without a record set, for
  // an empty or unknown field name or a row without a record.
  // The cell's check record, owned by the caller; nullptr when it has none.
  std::unique_ptr<CCheckInfo> LoadCheckInfo(const CString& field, int row);
  // Writes `info` (kept by the caller) into the cell's column, adding the column first.
  void StoreCheckInfo(const CString& field, int row, const CCheckInfo* info);
  // Appends `history` to the cell's record (made when there is none) and checks the file
  // out to the current user (path, remark) or, without keepCheckedOut, checks it in; the
  // remark loses every "*". Nothing without a history entry.
  void UpdateCheckInfo(const CString& field, int row, std::unique_ptr<CCheckHistory> history,
                       BOOL keepCheckedOut, const CString& path, const CString& remark);

  // ---- files kept in internal-file fields (table_internal_files.cpp) ------------------
  // Each works on the cell of `field` (exact name, type 28) in data row `row` of a
  // database-backed table and does nothing, silently, in an archive document, for another
  // field type or a row out of range. They ask the user through InternalFileUi(), tell
  // failures in message boxes, and keep working copies in the check-out folder
  // (GetCheckOutFolder). The cell text is the stored file name, with "*" in front while
  // the current user holds the file checked out.
  // Picks a file, stores it zipped with a first history entry ("生成"); returns the new
  // cell text ("" when nothing was stored).
  CString InsertInternalFile(const CString& field, int row);
  // Opens the holder's own working copy, else a read-only copy, or checks out and opens.
  void EditInternalFile(const CString& field, int row);
  // Extracts the stored file into the check-out folder and marks it held by the user.
  void CheckOutInternalFile(const CString& field, int row);
  // Stores the working copy as a new version ("入库"); the file stays held when asked.
  void CheckInInternalFile(const CString& field, int row);
  // Releases the file without storing it; the local copy becomes read-only.
  void UndoCheckOutInternalFile(const CString& field, int row);
  // Extracts the stored version into the check-out folder, nothing else.
  void GetLatestInternalFile(const CString& field, int row);
  // The history dialog, or message 34352 without a record.
  void ShowInternalFileHistory(const CString& field, int row);
  // Clears the file, its check record and the text (after a question).
  void DeleteInternalFile(const CString& field, int row);
  // Stores the file under a new name.
  void RenameInternalFile(const CString& field, int row);

  // ---- rights (table_rights.cpp) -------------------------------------------------------
  // Who may do what with the table. A table outside any database passes every check; an
  // empty name stands for the database's current user; names compare ignoring case.
  // The administrator (the first user, or anyone while there are no users) passes every
  // check except CanDeleteRows, which first refuses a name among the users barred from
  // deleting rows. Departments named in a list that no longer exist decide nothing.
  // View: refused to the users barred from viewing, then granted to the allowed users
  // and to members and leaders of the allowed departments; FALSE for a name the database
  // has no user of.
  BOOL CanView(const CString& user);
  // Refused to the users and to members of the departments barred from modifying; else
  // CanView.
  BOOL CanModify(const CString& user);
  // Refused to the users and to members of the departments barred from deleting rows;
  // else CanView.
  BOOL CanDeleteRows(const CString& user);
  // Refused to the users barred from design; else CanView.
  BOOL CanDesign(const CString& user);
  // The creator (or the administrator) when CanView, CanDesign, CanModify and
  // CanDeleteRows all hold for the name.
  BOOL IsOwnerWithFullRights(const CString& user);
  // Whether the table is closed to the current user: a table of the database (or a
  // sub-table or template below one) that CanView refuses him. In his session such a
  // table has no rows and no columns for every reader, however it reached the table: every
  // row is barred to him (IsRowBarred) and his right on every column is "StarHide"
  // (GetFieldRight). False for the administrator, outside a database and for a table
  // bound to a database without being one of its tables (a copy, a result being made).
  bool IsClosedToUser() const;
  // The same for the session's user alone (no definition's author), and for the author
  // `author` of a definition alone (false for one who bounds nothing, IsBoundingAuthor).
  bool IsClosedToSessionUser() const;
  bool IsClosedToAuthor(const CString& author) const;
  // Makes `change`, which replaces this table's rights lists (the allowed departments and
  // users, the users barred from viewing and design, the departments and users barred from
  // modifying and from deleting rows, the user views), when the current user may. The
  // administrator (or anyone in a database without users) and a table outside any database
  // may make any. Anyone else only narrows what others may do, judged by name: he adds no
  // name to an allowed list and takes none off a barred list (CTableRightLists::kLists),
  // whether or not a user or a member bears the name today, and his own rights and the
  // administrator's stay as they were. A refused change is undone
  // (the lists as they were), told with 34257 "只有管理员才可以进行权限设置。", and the
  // result is false; true when made.
  bool ChangeRightLists(const std::function<void()>& change);
  // Whether the current user may see what the cells of `field` (a sub-table or memo
  // column of this table) hold: not when his right on it is "StarHide", nor when the
  // column's content-viewer lists refuse him (COField::CanViewContent), nor when the
  // contents of this table are not his to see (MayViewContents). Outside a database
  // only the first and last apply. FALSE for null.
  bool MayViewFieldContent(const COField* field) const;
  // Whether the current user may see the rows of this table: always for a table of the
  // database or one outside any; a sub-table only when the column holding it (the cell's
  // column, else the column whose template it is) passes MayViewFieldContent of the
  // table holding it, level by level up. A sub-table whose column cannot be found is
  // refused. Every window that shows a table's rows asks it when it binds the table.
  bool MayViewContents() const;
  // The saved view stored for the user `user`: the one stored under exactly that name,
  // else the first whose name equals it ignoring ASCII case (a user logs in under his
  // name in any case); empty when none (an empty name is not the current user here).
  CString GetUserView(const CString& user) const;

  // ---- the write gate (table_write_gate.cpp, the list in table_writes.h) -------------
  // Whether the current user may make `write` now. The administrator (CanDeleteRows
  // aside), a table outside any database and writes made as the table (CWritesAsTable)
  // always may. Anyone else needs the write's table right, his right to write `field`
  // (when given; "ReadOnly" and "StarHide" refuse) and `row` (when 0 or above) not
  // barred to him; a whole-table write needs every row and column his. A sub-table
  // answers with the rights of the table holding it, and needs the column and the row
  // holding it writable too. A refusal is told through the UI sink ("你无权修改数据！",
  // "你无权删除记录。", "你无权进行数据表设计。"), once per formula operation or
  // CWriteRefusals scope, so that a refused write repeated row by row says it once.
  bool MayWrite(TableWrite write, const COField* field = nullptr, int row = -1);
  // MayWrite without telling anyone: for dialogs that grey what the gate would refuse,
  // and for roads that pass over what they may not write.
  bool WouldAllowWrite(TableWrite write, const COField* field = nullptr, int row = -1);
  // MayWrite for storing `formula` into a definition of this table (a column or cell
  // formula, a condition, a new-row value), and the formula names no column hidden
  // from the user: neither as a column of this table or another, nor inside a text (a
  // condition or a field name handed to a built-in). While a column of this table is
  // hidden from him, a definition but a cell formula (which reads as him) may besides
  // take no name computed while it runs (FindComputedNameInFormula): one computed as the
  // table would read that column. A refused formula is told with "公式有误！" and the
  // column's or the built-in's name. An empty formula only needs MayWrite.
  bool MayStoreFormula(TableWrite write, const COField* field, int row, const CString& formula);
  // Whether the current user's column rights hide a column of this table from him.
  bool HidesColumnFromUser() const;
  // The sub-tables a change made on `shown`, a sub-table of this table's sub-table
  // column `field`, follows into, as the column's sub-tables share one structure: the
  // column's other sub-tables, row by row (those that exist; with `makeMissing` every
  // row's, made from the template when missing), then the column's template (made empty
  // when missing), which new rows' sub-tables copy; each with its row (-1 for the
  // template). Left out: sub-tables of rows barred to the user, those whose column
  // `column` (when not empty: the sub-table column the change is made to) he may not
  // write, and the template unless he may design this table. Empty, after the gate has
  // told him, when he may not write `field` itself, or `column` of `shown`.
  struct FollowingSubTable {
    COTableDef* table;
    int row;
  };
  std::vector<FollowingSubTable> SubTablesFollowing(COField* field, COTableDef* shown, const CString& column,
                                                    bool makeMissing = false);
  // Stores `formula` into `slot`, a formula one of this table's designs keeps (`write`:
  // the formula of an input window's label, a report's expression or print condition),
  // when MayStoreFormula allows it; FALSE, `slot` untouched, when not. The same text
  // passes.
  BOOL StoreDesignFormula(TableWrite write, CString& slot, const CString& formula);
  // The table whose rights a sub-table takes: the one at the top of its parents (this
  // table for a table of the database or one outside any).
  COTableDef* RightsTable();
  const COTableDef* RightsTable() const;
  // The column and row of m_parentTable whose cell holds this sub-table; false when
  // none does (a template, a copy).
  bool FindHoldingCell(COField*& field, int& row) const;
  // Tells FindHoldingCell where to look first (it checks the row before it trusts it):
  // COField::GetSubTable, which hands the sub-table of a row to windows, names the row.
  void SetHoldingRowHint(int row) const { m_holdingRowHint = row; }
  // Makes this table, when it is pending in the cell of its parent, and every pending
  // table above it the cells' own: a write into a sub-table brings it, and the tables
  // holding it, into being (MayWrite). Nothing for tables no cell holds.
  void KeepPendingTables();

  // ---- row insertion, deletion and ordering (table_row_ops.cpp, table_row_order.cpp) ---
  // Row numbers: 0 and above data rows, -2 to -99 summary rows (by their key), -100 and
  // below group-statistics rows, which nothing here deletes; -1 is no row. Every
  // operation keeps the fields' cell counts and the row information equal. Out-of-range
  // rows, missing fields and empty conditions do nothing. A row barred to the current user
  // is never deleted (its deletion answers FALSE, as a refused one does), matches no
  // condition and repeats no row; a row whose cascade would reach a barred detail row is
  // refused as one whose detail rows the user may not delete.
  //
  // Inserts a row at `row` (negative: 0) whose cells hold the new-row values of fields
  // with a default value (or of a detail table shown for a master row). At or past the
  // end, and always in a database-backed table, appends instead (AppendRow(-1)), so a
  // database table never gets a row in the middle. `writeThrough` has no other effect.
  void InsertRow(int row, int writeThrough);
  // Appends a row holding value i in field i (for i below both sizes); without
  // `allowDuplicate` FALSE (nothing appended) when HasRowWithValues. A database-backed
  // table writes the values into the new record. A sub-table value is copied: the
  // caller keeps its table. FALSE also when the append fails, and (nothing appended,
  // 40802 told) when the current user's row-rights formula bars the row; inside a
  // CAddingRows of the table the row is that operation's to judge.
  BOOL AppendRowWithValues(const CStringArray* fields, const std::vector<FieldValue>* values,
                           BOOL allowDuplicate);
  // TRUE when every one of the first k = min(sizes) values is null (also for k = 0), or
  // some row holds in each field i a value equal to value i (FieldValue::IsEqual:
  // texts byte for byte, case counts). FALSE for null arrays.
  BOOL HasRowWithValues(const CStringArray* fields, const std::vector<FieldValue>* values);
  // Deletes a data row: the table's deletion triggers run first (a refusal keeps the
  // row, FALSE), then the related rows of the tables it is master of are deleted
  // (cascade), then, with `writeThrough` non-zero, the row's record (a database refusal
  // keeps the row, FALSE), then the cells and row information. A row whose deletion is
  // already under way (a cascade that comes back round a cycle of relations) is not
  // deleted again (FALSE). -99 to -2 deletes the summary rows of that key (TRUE); below
  // -99 TRUE and nothing deleted; -1 and rows past the end FALSE.
  BOOL DeleteRow(int row, int writeThrough);
  // DeleteRow(rows[i], TRUE) from the last entry to the first, each number counting in
  // the table as the deletions before it left it; the result of the first entry's
  // deletion (FALSE for an empty or null list).
  BOOL DeleteRows(const CDWordArray* rows);
  // With write-through: rows `to` down to `from` (from >= 0, to >= from); every data row
  // from the last down to `from` and then the summary rows `to` down to -8 (from >= 0,
  // to < 0; summary rows only when to >= -8); summary rows `from` down to `to` (from <=
  // -2, -8 <= to <= from). Anything else deletes nothing.
  void DeleteRowRange(int from, int to);
  // Every data row, with write-through.
  void DeleteAllRows();
  // Deletes, with write-through, every row where `condition` holds (filtered-out rows
  // only with `includeFiltered`), walking from the first row. Each row is judged on the
  // table as it was when the walk began; the condition is parsed once.
  void DeleteRowsWhere(const CString& condition, BOOL includeFiltered);
  // Deletes, with write-through, every row whose cell of `field` is empty (null, or an
  // empty text of a text type).
  void DeleteRowsWithEmptyField(const CString& field);
  // Deletes, with write-through, every row flagged filtered-out.
  void DeleteFilteredRows();
  // Keeps the first of every set of equal rows (RowsEqual) and deletes the others with
  // write-through; a refused deletion keeps that row. TRUE when any duplicate was found.
  BOOL DeleteDuplicateRows();
  // TRUE when both are data rows and every field's CompareCells(a, b, -1) is 0.
  BOOL RowsEqual(int a, int b);
  // Deletes every summary row of that key.
  void DeleteSummaryRows(int key);
  // Whether a summary row's key lies in high .. low (high >= low).
  bool FindSummaryRowIn(int high, int low) const;
  // Exchanges two different data rows (cells, sub-table cells and row information, so
  // each keeps its record), neither barred to the current user. Memory only.
  void SwapRows(int a, int b);
  // Orders rows `first` to `last` (-1: the last row) by `field` in the order of
  // COField::CompareCells, stable: rows that compare equal keep their order. Cells,
  // sub-table cells and row information move together, so each row keeps its record.
  // Memory only. Nothing for a missing field, a bound outside the data rows, or
  // first >= last. A sort by several keys is a sort by each, the least significant first.
  // Rows barred to the current user keep their places; his rows are sorted among theirs.
  void SortRows(const CString& field, int first, int last, BOOL ascending);
  // Sorts each run of consecutive rows whose `groupField` cells compare equal by
  // `sortField`. Nothing for a missing group field or fewer than 2 rows.
  void SortWithinGroups(const CString& groupField, const CString& sortField, BOOL ascending);

  // ---- statistics and condition formulas (table_statistics.cpp) ------------------------
  // A row range: `last` negative or past the end means the last row, `first` negative
  // or past the end the first; an empty range (or table) gives 0 (-1 for a row search).
  // `includeFiltered` FALSE skips rows flagged filtered-out; the condition operations
  // visit every row of the range. A condition holds on a row when it evaluates there
  // without failure to the number exactly 1; it is parsed once per operation. A missing
  // field gives 0.
  // The sum of the cells' numbers (formulas evaluated, texts read as numbers).
  double SumColumn(const CString& field, int first, int last, BOOL includeFiltered);
  // The number of rows (empty cells count).
  int CountRows(const CString& field, int first, int last, BOOL includeFiltered);
  // SumColumn / CountRows without filtered-out rows; 0 when no row counts.
  double AverageColumn(const CString& field, int first, int last);
  // The least (greatest) number among the non-empty cells; 0 when there is none.
  double MinColumn(const CString& field, int first, int last, BOOL includeFiltered);
  double MaxColumn(const CString& field, int first, int last, BOOL includeFiltered);
  // The product of the cells' numbers, empty cells included; 0 for an empty range.
  double ProductColumn(const CString& field, int first, int last, BOOL includeFiltered);
  // The first row where the condition holds; -1 when none.
  int FindFirstRowWhere(const CString& condition, int first, int last);
  int CountRowsWhere(const CString& condition, int first, int last);
  // The statistic of `field` over the rows where the condition holds. Numbers are read
  // from fields of types 1, 2, 3, 4, 7, 21 and 23; cells of other types count as 0.
  // Sum, average, max and min give 0 when no row holds; the product gives 1. Max and
  // min skip empty cells.
  double SumWhere(const CString& condition, const CString& field, int first, int last);
  double AverageWhere(const CString& condition, const CString& field, int first, int last);
  double MaxWhere(const CString& condition, const CString& field, int first, int last);
  double MinWhere(const CString& condition, const CString& field, int first, int last);
  double ProductWhere(const CString& condition, const CString& field, int first, int last);
  // The number of empty cells (COField::IsCellEmpty) of the field.
  int CountEmptyCells(const CString& field);
  // The number of different non-empty display texts of the field (case counts).
  int CountDistinctValues(const CString& field);
  // Statistics of `column` over the sub-tables held in the cells of the sub-table field
  // `subField` (every row of every sub-table, filtered-out rows included; rows whose
  // cell holds no sub-table are skipped). 0 for a missing field.
  double SubTableSum(const CString& column, const CString& subField);
  int SubTableRowCount(const CString& subField);
  // SubTableSum / SubTableRowCount; 0 when there are no sub-table rows.
  double SubTableAverage(const CString& column, const CString& subField);
  // The greatest (least) non-empty cell of all the sub-tables; 0 when there is none.
  double SubTableMax(const CString& column, const CString& subField);
  double SubTableMin(const CString& column, const CString& subField);
  // The product of every sub-table's ProductColumn; 1 when no row has a sub-table.
  double SubTableProduct(const CString& column, const CString& subField);
  // The first row of the sub-table in `row`'s cell of the sub-table field where the
  // condition holds; -1 when none, or for a field that is no sub-table field.
  int FindRowInSubTable(const CString& subField, int row, const CString& condition);
  // Evaluates the column formulas of `row` and writes their results through.
  void RecalcRow(int row);
  // Removes every column formula (cell formulas stay).
  void ClearAllFormulas();
  // Evaluates the column and cell formulas of every row flagged filtered-out.
  void EvaluateHiddenRowFormulas();

  // ---- filters, searches and visible rows (table_filters.cpp) --------------------------
  // Comparison kinds of texts: 1 equal, 2 greater, 3 less, 4 not equal, 5 not greater,
  // 6 not less (ignoring case), 7 contains, 8 does not contain (case counts), 14 the
  // text as a condition formula holds on the row, 16 (searches) the pinyin initials of
  // the cell contain the text. Of numbers: 1 to 6 as above, and for filters 10 same
  // year, 11 same quarter, 12 same month, 13 same week (Sunday first, from the value's
  // day and time), 15 same day. Other kinds let every row pass a filter and match no
  // row in a search. Filters and searches pass over the rows barred to the current user
  // (their flags stay as they are), and a comparison on a column hidden from him (a
  // condition aside) filters nothing and finds nothing.
  //
  // Flag (pick) of every row from `first` to `last`; nothing unless both are data rows.
  void SetRowsFiltered(int first, int last, int value);
  int IsRowFiltered(int row) const;  // 0 outside the data rows
  // Every row's flag becomes 0 (`show`) or 1; the number of row-information entries.
  int ShowAllRows(BOOL show);
  void SetRowsPicked(int first, int last, int value);
  int IsRowPicked(int row) const;  // 0 outside the data rows
  int PickAllRows(int value);
  // A formula's view and filter of a table (DFILTERFILL): SelectView(view), then
  // FilterRowsByCondition(condition, TRUE). Both stay with the table when it is saved,
  // so they are a change of it: FALSE, nothing changed, when the write gate refuses it.
  BOOL ShowViewFiltered(const CString& view, const CString& condition);
  // Shows the rows where the condition holds and hides the others; rows already hidden
  // are examined only with `includeFiltered`. FALSE for an empty condition or when no
  // examined row passed.
  BOOL FilterRowsByCondition(const CString& condition, BOOL includeFiltered);
  // Hides every visible row whose value text (number) does not pass the comparison, so
  // filters applied one after the other narrow the visible rows.
  void FilterRowsByText(const CString& field, const CString& text, short kind);
  void FilterRowsByNumber(const CString& field, double value, short kind);
  // The first row from `start` (negative: 0) whose display text (displayed number) passes
  // the comparison; filtered-out rows only with `includeFiltered`. -1 when none or for a
  // missing field.
  int FindRowByText(const CString& field, const CString& text, short kind, int start, BOOL includeFiltered);
  int FindRowByNumber(const CString& field, double value, short kind, int start, BOOL includeFiltered);
  // The first row from `start` whose cell of `field` equals the value (FieldValue::IsEqual);
  // -1 when none, for a missing field (an empty name included) or no value.
  int FindRowWithValue(const FieldValue* value, const CString& field, int start);
  // Removes from both arrays every pair whose field does not exist, then gives the first
  // row from `start` whose cells equal all remaining values; -1 when no pair remains or
  // no row matches.
  int FindRowWithValues(std::vector<FieldValue>* values, CStringArray* fields, int start);
  // The `nth` (from 1; below 1 counts as 1) row of `otherTable` whose relation fields
  // hold this row's values in the related fields; -1 when there is none, the table or
  // the other table is in no database, the two are not related, the row is barred to the
  // session or a joined column is one what runs now may not read (MayFollowRelation).
  int FindRelatedRow(const CString& otherTable, int row, int nth);
  // The same for a trigger acting on the row it was handed (an added, changed or deleted
  // row, which may have become barred by the change): its own definition, which asks no
  // right.
  int FindRelatedRowOfTrigger(const CString& otherTable, int row, int nth);
  // Walking the rows the current user sees. With a user filter (for anyone but the
  // administrator) rows barred to the user or flagged filtered-out are stepped over and
  // -1 means none; without one every row counts: first 0 (-1 when empty), last count - 1,
  // next row + 1 (at most the last), previous row - 1 (at least 0).
  int GetFirstVisibleRow();
  int GetLastVisibleRow();
  int GetNextVisibleRow(int row);
  int GetPrevVisibleRow(int row);

  // ---- rows and columns barred to the current user (table_barred_rows.cpp) -------------
  // The row-rights formula bars rows to every user but the administrator. For that user,
  // in this session, a barred row is not part of the table: the model's row operations
  // (statistics, searches, filters, deletions, setters) and the table engines above it
  // pass over it, and no filter's "show all" brings it back. The marks live beside the
  // filter marks, never in them, and are never stored. A column the user's right makes
  // "StarHide" is never read for him, and neither it nor a "ReadOnly" one is written by
  // his commands (CanUserWriteField).
  //
  // Whether rows may be barred to the current user: the table is in a database, he is not
  // the administrator, and the row-rights formula is not empty or the table is closed to
  // him (IsClosedToUser).
  bool RowRightsApply() const;
  // Whether rows may be barred to what runs now: RowRightsApply, or a definition runs
  // whose author (model/definitions.h) the formula or a closed table bars rows to. Every
  // judgement of rows a write makes (new rows, edited rows) asks it.
  bool RowsMayBeBarred() const;
  // Applies the row-rights formula to the current user now: a formula calling the row
  // functions (HideRow, LockRow and the others) is evaluated once, for row 0: the rows
  // they hide are barred, and the rows they lock (LOCKALL, LOCKROW, UNLOCKROW) stay his
  // to see, locked against his edits (IsRowLocked); any other formula is a condition
  // naming the rows to show, and the rows failing it are barred. The formula reads as
  // the table (model/read_scope.h). A faulty formula (one that does not parse, or a
  // condition it applies that does not, or one naming a column the table lacks) bars
  // every row. The filter marks and the picks stay as they were. Without a formula,
  // outside a database or for the administrator (his name matched ignoring case, as every
  // user check does) no row is barred or locked. A table closed to him bars every row
  // without running the formula; reading as the table (model/read_scope.h) and the writes
  // the table makes for itself (CWritesAsTable, a trigger keeping it in step) find its
  // rows all the same, as its own definitions.
  void ApplyUserFilter();
  // Whether `formula`, as this table's row-rights formula, would be faulty and so bar
  // every row (see ApplyUserFilter): it is run over the rows for the check, the filter
  // and barred marks staying as they are. False for an empty formula.
  bool IsRowRightsFormulaFaulty(const CString& formula);
  // ApplyUserFilter when the marks may be stale: never applied, or since then the
  // user, the formula, the row count or the database's change generation changed. Inside
  // one formula operation the formula is applied at most once, so a look-up per row costs
  // nothing more. Every operation that passes over barred rows calls it first.
  void UpdateBarredRows();
  // The mark as last applied, in constant time; FALSE outside the data rows.
  bool IsRowBarred(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size()) return false;
    if (m_closedRows) return BarsEveryRow();
    const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(row)];
    if (AuthorBarsApply() && (m_authorBars.closed || slot.AuthorBarred())) return true;
    return m_barredRows > 0 && slot.Barred();
  }
  // Whether the grids keep the user from editing `row`: its pick is set, or the
  // row-rights formula locks it for him (applied first when the marks may be stale, as
  // UpdateBarredRows does). A lock of the formula is kept apart from the pick, so neither
  // his formulas' LOCKROW and UNLOCKROW nor a filter lift it. False outside the data rows.
  bool IsRowLocked(int row);
  // Whether the last application barred any row.
  bool HasBarredRows() const {
    return m_barredRows > 0 || (m_closedRows && !m_rowInfos.empty() && BarsEveryRow()) ||
           (!m_rowInfos.empty() && AuthorBarsApply());
  }
  // A row a window has just appended for its user stays his while he fills it in: the
  // formula does not bar it, whatever it says of its empty values, so the window neither
  // leaves it nor loses his writes to it. Marks `row` as added by `owner` (a window; only
  // compared, never used) until EndRowsAddedBy; nothing outside the data rows. The mark
  // goes with the row (sorted, deleted) and is never stored; a reading of the rows again
  // (LoadRows) finds it again on the row's record.
  void MarkRowAdded(int row, const void* owner);
  // The one road by which a window adds a row for its user: appended when `before` is
  // negative or past the end, or the table is database-backed, else inserted before
  // `before` (InsertRow); under the row-rights formula marked as added by `owner`
  // (MarkRowAdded). The new row; -1 when the table refused it (MayWrite, the database).
  int AddRowFor(const void* owner, int before);
  // `count` rows added by AddRowFor, in one transaction of a database-backed table (the
  // command's when one runs), under the progress window. The last row added; -1 when the
  // table refused the first, or the user stopped the work (no row stays then).
  int AddRowsFor(const void* owner, int before, int count);
  // What his leaving row `row`, which `owner` added, comes to.
  enum class AddedRowLeaving {
    kNotAdded,   // not a row `owner` holds: nothing done
    kKept,       // the formula does not bar its values: the mark ends, the row is his
    kAbandoned,  // the formula bars it and it holds what it held when added
    kRefused,    // the formula bars the values he gave it: told with 40802, marked still
  };
  // His leaving row `row` that `owner` added, as the formula applied now judges its
  // values. A row he abandons is withdrawn at once (WithdrawAddedRow) with `withdraw`;
  // without, it is only noted as left, for WithdrawLeftRows once the window stands
  // elsewhere (it stays shown meanwhile).
  AddedRowLeaving LeaveAddedRow(int row, const void* owner, bool withdraw);
  // Withdraws every row `owner` added and left abandoned (LeaveAddedRow without
  // `withdraw`) that still holds what it held when added and that the formula still
  // bars, but `keep`. The row `keep` is at afterwards (-1 for -1).
  int WithdrawLeftRows(const void* owner, int keep);
  // Ends every mark `owner` holds, as the window lets go of its rows (it closes, or shows
  // another table): a row whose values the formula bars is withdrawn, whatever he gave
  // it, as an insert that fails its row check is not made; the others are judged by the
  // formula again.
  void EndRowsAddedBy(const void* owner);
  // EndRowsAddedBy for every window's rows, as the document closes: a window that closes
  // after it finds its rows gone.
  void EndEveryRowAdded();
  // Who holds row's added mark; nullptr for none or outside the data rows.
  const void* RowAddedBy(int row) const;
  // Whether `row` is one `owner` is adding (MarkRowAdded) and still holds what it held
  // when marked: nobody filled it in.
  bool IsAddedRowAsAdded(int row, const void* owner) const;
  // Whether the formula, applied now, bars `row` by its values: for a row being added,
  // what it would say were the row not his yet. False when no formula applies.
  bool RowRightsBarByValues(int row);
  // Takes a row being added out of the table with its record, as if it had never been
  // added: no trigger, no cascade, no right asked (the row is the adder's own, and no
  // other row could have come to depend on it). False (nothing done) for a row not being
  // added or a record the database would not delete.
  bool WithdrawAddedRow(int row);
  // One entry per row, 1 for a row being added whose values the formula, applied now,
  // bars: not the table's yet, so a save of the document leaves it out. Empty when
  // there is none.
  std::vector<char> BarredAddedRows();
  // The rows being added (for `owner`, or for anyone with nullptr) that the user filled
  // in with values the formula, applied now, bars: rows a save leaves out and a close
  // withdraws, which he is to be told of before he loses what he typed. In row order.
  std::vector<int> FilledBarredAddedRows(const void* owner);
  // Withdraws every row being added for `owner` (WithdrawAddedRow, all at once, for any
  // owner with nullptr); the number withdrawn. A record the database refuses to delete
  // keeps its row.
  int WithdrawRowsAddedBy(const void* owner);
  // Every row appended for the current user under the row-rights formula, outside the
  // writes a table makes as itself, is a row being added from its first cell (the rows'
  // growth marks it). A window claims it (MarkRowAdded) and an operation adding many
  // holds them (CAddingRows, model/adding_rows.h): the formula does not bar their empty
  // values while they are written. One nobody claims is marked for this owner: the
  // formula bars it like any other row, and the save leaves it out and the close
  // withdraws it while it does, so a road that forgets to judge its rows stores none
  // that he may not see.
  static const void* UnclaimedRowsOwner();
  // How the current user's row-rights formula would judge rows before they are written,
  // as a row policy checks an insert: for each row `rows` lists of `values`, a new row of
  // this table (its new-row values) whose fields take the value of the field of the same
  // name and type in `values` (only those `names` lists, when not empty). One entry per
  // listed row, 1 for a row the formula would bar; every entry 0 when it does not apply
  // (RowRightsApply). A formula that cannot be used bars every row. The rows are judged
  // in a table of their own: nothing of this table, or of `values`, changes.
  std::vector<char> RowsBarredAsNew(COTableDef* values, const CStringArray& names,
                                    const std::vector<int>& rows);
  // The same for rows given as values: row k's field `fields`[i] takes `rows`[k][i] (a
  // field this table lacks, or a sub-table value, takes nothing).
  std::vector<char> RowsBarredAsNew(const CStringArray& fields,
                                    const std::vector<std::vector<FieldValue>>& rows);
  // The same for one new row (none of the values for null lists): true when the formula
  // would bar it. False when the formula does not apply.
  bool RowBarredAsNew(const CStringArray* fields, const std::vector<FieldValue>* values);
  // How the current user's row-rights formula judges existing rows once changed, as a
  // row policy checks an update: rows `rows` lists as they stand, each in a table of
  // their own, with `change` (may be empty) made there as the table's own to the trial
  // row k standing for rows[k]. One entry per listed row, 1 for a row the formula would
  // bar; every entry 0 when it does not apply. Nothing of this table changes.
  std::vector<char> RowsBarredAsEdited(const std::vector<int>& rows,
                                       const std::function<void(COTableDef&)>& change);
  // Whether the current user's write of the cell of `field` in `row` leaves the row his:
  // `write` makes the same write in a one-row table standing for the row (row 0, field
  // of the same name) before this one is written. False, 40802 told, when his row-rights
  // formula would bar the row so changed. Inside a CEditingRows of the table the cell is
  // noted for it to judge (true). True for a row being added (its adder judges it), a
  // row past the end, a sub-table or kept-file cell, and where the formula does not
  // apply or the table writes as itself. Every cell setter asks it after MayWrite.
  bool MayEditCell(COField* field, int row, const std::function<void(COTableDef&)>& write);
  // Whether a data row takes part in an operation of the current user: it exists, is not
  // barred, and is not filtered out unless `includeFiltered`.
  bool IsRowInScope(int row, BOOL includeFiltered) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rowInfos.size()) return false;
    if (m_closedRows && BarsEveryRow()) return false;
    const bool author = AuthorBarsApply();
    if (author && m_authorBars.closed) return false;
    // Most tables bar nothing: a walk that takes every row reads no row's slot.
    if (includeFiltered && m_barredRows == 0 && !author) return true;
    const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(row)];
    return !(m_barredRows > 0 && slot.Barred()) && !(author && slot.AuthorBarred()) &&
           (includeFiltered || !slot.Filtered());
  }
  // Calls visit(row) for each row of first .. last that IsRowInScope admits, in order. The
  // rows are gathered a block at a time without a jump per row, so a walk passing over
  // the rows barred to the user (often every other one) pays for the rows it reads, not
  // for guessing which it skips. The marks are read as they stand: call UpdateBarredRows
  // first where they may be stale.
  template <class Visit>
  void ForEachRowInScope(int first, int last, BOOL includeFiltered, Visit visit) const {
    if (first < 0) first = 0;
    if (static_cast<std::size_t>(last) >= m_rowInfos.size()) last = static_cast<int>(m_rowInfos.size()) - 1;
    if (m_closedRows && BarsEveryRow()) return;
    const bool author = AuthorBarsApply();
    if (author && m_authorBars.closed) return;
    if (includeFiltered && m_barredRows == 0 && !author) {
      for (int row = first; row <= last; ++row) visit(row);
      return;
    }
    const bool barring = m_barredRows > 0, filtered = !includeFiltered;
    constexpr int kGather = 256;
    int rows[kGather];
    for (int row = first; row <= last;) {
      const int end = last - row + 1 < kGather ? last + 1 : row + kGather;
      int count = 0;
      for (int r = row; r < end; ++r) {
        const CORowInfoSlot& slot = m_rowInfos[static_cast<std::size_t>(r)];
        // Bitwise, not short-circuit: no jump depends on the row.
        const bool out =
            (barring & slot.Barred()) | (filtered & slot.Filtered()) | (author & slot.AuthorBarred());
        rows[count] = r;
        count += out ? 0 : 1;
      }
      for (int i = 0; i < count; ++i) visit(rows[i]);
      row = end;
    }
  }
  // The current user's number of data row `row` (from 0): the rows barred to him are not
  // part of his table, so it counts only the rows before `row` he may see; `row` itself,
  // unchecked, when none is barred (the administrator's numbers are the rows'). Else -1 for
  // a barred row or one outside the table. The barred rows are kept in a sorted list built once per
  // application of the marks, so a call costs a binary search, never a walk of the rows.
  int UserRecordNumber(int row);
  // The data row the current user numbers `number` (from 0), the inverse of
  // UserRecordNumber: `number` itself when none is barred, else -1 for a number below 0 or
  // beyond his rows.
  int RowOfUserRecordNumber(int number);
  // How many rows the current user may see (filtered ones included).
  int UserRowCount();
  // One entry per row, 1 for a barred one (for CloneRows and RemoveMarkedRows); every
  // entry 0 when none is barred.
  std::vector<char> BarredRowMarks() const;
  // Whether the current user may read the column (its right is not "StarHide"); FALSE
  // for a missing field.
  bool CanUserReadField(const CString& field) const;
  // Whether the current user's commands may write the column: it exists and his right
  // on it is "Modify" (neither "ReadOnly" nor "StarHide").
  bool CanUserWriteField(const CString& field) const;
  // The same for a field of this table (not looked up by name: a walk over the fields
  // asks each in constant time); FALSE for nullptr.
  bool CanUserReadField(const COField* field) const;
  // Whether the author a definition running now is bounded by (model/definitions.h) may
  // read the column, whatever the session's user may: the table's own definitions read
  // as the table no further. True when no author bounds the run.
  bool CanAuthorReadField(const CString& field) const;
  bool CanUserWriteField(const COField* field) const;

  // ---- export into a dBASE file (dbf_export.cpp) ---------------------------------------
  // Writes every row the current user may see (a database-backed table loads its rows
  // first; rows barred to him and columns hidden from him are left out) into the dBASE file
  // `path` (code page 936), replacing it. One column per field, in field order, named by
  // the first 11 bytes of the field's name (never cutting a two-byte character; names
  // that agree in those bytes give equal column names):
  //   logical              "L", or "C" 8 holding the first or second text of its value
  //                        list when the list has two texts;
  //   byte, integer, long  "N" 3, 6 and 11 without decimals;
  //   double, float        "F" 20 with 6 decimals;
  //   texts and files      "C" 100 (memo "C" 200), a longer text cut at the last whole
  //                        character that fits;
  //   date-time            "T", or "C" 8 holding the display text of a time-of-day field.
  // Binary and sub-table fields hold nothing a dBASE reader can take and get no column.
  // Empty number and date cells stay empty. The file is written beside `path` and renamed
  // over it, so a failed export leaves `path` as it was. FALSE (and no message) when the
  // file cannot be written or the table has more columns than a dBASE file holds; the
  // caller reports it, with the reason `error` (when given) receives (a link at `path`
  // named as one). `progress` (may be empty) hears of the rows written every
  // CProgressTicker::kStep rows; answering false stops the export (FALSE, no file left,
  // `error` untouched).
  BOOL ExportToDbf(const CString& path, const OpsProgress& progress = {}, CString* error = nullptr);

  // ---- fields, settings, views, reports, windows, conditions (table_members.cpp) -------
  // Field names compare exactly; view and input-window names ignoring case (a view is
  // deleted by its exact name). Lists own their members: removing one deletes it.
  BOOL HasField(const CString& name) const;
  CString GetFieldName(int index) const;              // "" out of range
  int GetFieldIndex(const CString& name) const;       // -1 when none
  FieldType GetFieldType(const CString& name) const;  // 0 when none
  FieldType GetFieldTypeAt(int index) const;          // 0 out of range
  // Inserts a new field with one empty cell per row (new-row values filled) at the
  // position, clamped to 0 .. field count; memory only. FALSE for an empty name or a type
  // outside 1 to 27; TRUE without change when the name exists. The last argument has no
  // effect.
  BOOL InsertField(int position, const CString& name, FieldType type, int unused);
  // The current user's right on the column: "Modify", "ReadOnly" or "StarHide";
  // "Modify" outside a database or for a user the database does not know; "StarHide" for
  // every column of a table closed to him (IsClosedToUser).
  CString GetFieldRight(const CString& field) const;
  // Ignores an empty name while the table belongs to a database.
  void SetTableName(const CString& name);
  CString GetDescription() const;
  void SetDefaultInputWnd(const CString& name);
  CString GetDefaultInputWnd() const;
  // Copies the font into the table's header font; nullptr frees it.
  void SetFont(const LOGFONT* font);
  void AddSummaryRow(std::unique_ptr<CCollectRow> row);  // nullptr ignored
  CCollectRow* GetSummaryRow(int index) const;           // nullptr out of range
  CCollectRow* FindSummaryRow(int key) const;            // the last with that key
  void DeleteAllSummaryRows();
  void AddReport(std::unique_ptr<CReporterDataBase> report);  // nullptr ignored
  CReporterDataBase* GetReport(int index) const;
  CReporterDataBase* FindReport(const CString& name) const;  // exact name
  // Deletes the report when it is one of the table's; others are ignored.
  void DeleteReport(const CReporterDataBase* report);
  void DeleteAllReports();
  void AddView(std::unique_ptr<CDatabaseView> view);  // nullptr ignored
  CDatabaseView* GetView(int index) const;
  void GetViewNames(CStringArray& out) const;  // appends
  CDatabaseView* FindView(const CString& name) const;
  void DeleteView(const CString& name);
  void DeleteAllViews();
  // Records the name as current and shows exactly the view's columns; all fields for an
  // empty name, the original view (33892) or a name no view has.
  void SelectView(const CString& name);
  // Clears every hidden flag; a column the user may not see stays hidden by its right.
  void ShowAllFields();
  // The input window of that name (each window's table link set on the way); with
  // `create` a new one is appended when none matches. nullptr for an empty name, or when
  // the program has no business-window library to create one.
  CWndDesignDataBase* FindInputWindow(const CString& name, BOOL create);
  // The window at `index`; with `createDefault`, index 0 and no window yet, a new default
  // window first.
  CWndDesignDataBase* GetInputWindow(int index, BOOL createDefault);
  void AddInputWindow(std::unique_ptr<CWndDesignDataBase> window);  // nullptr ignored
  BOOL DeleteInputWindow(int index);                                // FALSE out of range
  void DeleteAllInputWindows();
  // Stores the condition when both texts are non-empty, replacing an earlier one; nothing
  // when the write gate refuses it (MayStoreFormula: the design right, no hidden column).
  // Part of the table's definition, it is removed through the same gate (FALSE, kept,
  // when refused, and for a name it does not hold).
  void SetNamedCondition(const CString& name, const CString& condition);
  CString GetNamedCondition(const CString& name) const;  // "" when none
  BOOL RemoveNamedCondition(const CString& name);
  // The condition `oldName` names takes `name` and `condition` (another condition of
  // that name goes), whole or not at all: FALSE, both as they were, when the gate refuses
  // it. An unchanged text keeps its author, renamed or not.
  BOOL ReplaceNamedCondition(const CString& oldName, const CString& name, const CString& condition);
  // Filters the rows by the named condition (a row it holds on is shown, every other of
  // the user's rows hidden), the condition judging with no more than its author may: a
  // row barred to him is one it does not hold on. FALSE when there is no such condition.
  BOOL FilterByNamedCondition(const CString& name);
  // The fill formula and the query text, stored through the write gate (FillFormula,
  // QueryText: the design right over the whole table, since what they yield replaces
  // its rows); FALSE, nothing changed, when refused. The same text passes.
  BOOL SetFillFormula(const CString& formula);
  // Evaluates the fill formula, as a grid showing the table does before it shows it, with
  // no more than its author may (model/definitions.h): the table a DFILTERFILL yields, or
  // nullptr (no formula, another value, a failure).
  COTableDef* RunFillFormula();
  BOOL SetQueryText(const CString& text);

  // The authors of the table's own definitions (model/definitions.h), by what they
  // define: the fill formula, the query text, the summary rows and each named condition
  // (NamedConditionAuthorKey). Empty for the administrator's, as every definition of an
  // older file is. The fields keep their own (COField::GetAuthor), the rows their cell
  // formulas' (CORowInfo::GetFormulaAuthor), windows and reports theirs.
  static constexpr const char* kFillAuthor = "fill";
  static constexpr const char* kQueryAuthor = "query";
  static constexpr const char* kSummaryAuthor = "summary";
  static CString NamedConditionAuthorKey(const CString& name) { return "named\x1f" + name; }
  CString GetDefinitionAuthor(const CString& key) const;
  void SetDefinitionAuthor(const CString& key, const CString& author);
  // Every definition the table holds (its own, its fields', its cells', its windows' and
  // reports', its sub-tables') made `author`'s, an empty author changing nothing: a
  // table a member brings in (an import, a copy, a result) holds nothing another stored.
  void ReAuthor(const CString& author);
  // The author of the formula of the cell of `field` in `row` (empty outside the rows).
  CString CellFormulaAuthor(const CString& field, int row) const;

  CODatabase* m_owner = nullptr;  // not owned
  COwnedArray<COField> m_fields;
  CString m_name;
  CRowInfoList m_rowInfos;  // one per data row
  int m_frozenColumns = 0;
  short m_displayMode = 0;              // 0 normal, 1 merged cells, 2 group statistics
  int m_hideZero = 0;                   // formula cells whose result is 0 show empty
  CString m_sortText;                   // row order when read from a database
  COTableDef* m_parentTable = nullptr;  // for a sub-table: the table whose cell holds it
  // A sub-table made for an empty cell that nothing has written into yet: pending in its
  // cell (COCell::GetPendingTable), no value of it. Identity, never copied or stored.
  bool m_pendingInCell = false;
  int m_writeCells = 1;        // 0: the next store writes no cell values
  CADORecordset m_recordset;   // the rows of a database-backed table; never copied
  int m_rowsLoaded = 0;        // set when the rows were first read from the database
  bool m_loadingRows = false;  // LoadRows runs
  // Per record of the record set: 1 when the database holds no row information for it
  // (null), as read, appended or stored; records past the end are unknown. Never copied.
  std::vector<char> m_recordsWithoutInfo;
  COwnedArray<CReporterDataBase> m_reports;
  COwnedArray<CCollectRow> m_summaryRows;  // rows -2 to -99
  CStringArray m_reservedTexts;            // the related tables shown beside the current record
  COwnedArray<CDatabaseView> m_views;
  CString m_currentView;  // string 33892
  WORD m_rowHeight = kDefaultRowHeight;
  CMapStringToString m_namedConditions{10};  // name -> condition formula
  std::unique_ptr<CGridPrintData> m_printData;
  CString m_description;
  int m_showDescription = 1;
  COwnedArray<CWndDesignDataBase> m_inputWindows;
  CString m_defaultInputWindow;
  short m_gridLines = 3;  // 3 both, 1 horizontal, 2 vertical, 0 none
  COLORREF m_alternateRowColour = RGB(255, 255, 255);
  COLORREF m_summaryRowColour = RGB(255, 255, 255);
  COLORREF m_backgroundColour = RGB(255, 255, 255);
  std::unique_ptr<LOGFONT> m_headerFont;  // nullptr: the grid's default
  int m_fontSize = 105;                   // tenths of a point
  COLORREF m_groupRowColour = RGB(0, 255, 255);
  int m_groupSort = 1;      // 1 ascending, 0 descending, -1 not sorted
  CString m_totalLabel;     // string 33871
  CString m_subtotalLabel;  // string 33870
  CStringArray m_groupFields;
  CIntArray m_dateUnits;  // 0 day, 1 week, 2 month, 3 quarter, 4 year
  CStringArray m_statFields;
  CStringArray m_statKinds;  // "SUM", "AVERAGE", "MAX", "MIN", "COUNT", "FIRSTVALUE", "LASTVALUE"
  COwnedArray<CGroupStatRowInfo> m_groupStatRows;  // rows -100 and below; never stored
  CStringArray m_groupDisplayFields;
  CIntArray m_groupDisplayOptions;  // one digit 0 to 9 per group display field
  int m_autoShowSubTable = 1;
  int m_autoShowRecord = 0;
  int m_autoShowPicture = 0;
  int m_autoShowMemo = 0;
  int m_autoShowInputWindow = 0;
  CString m_fillFormula;
  CMapStringToString m_definitionAuthors{10};  // definition -> author (GetDefinitionAuthor)
  CStringArray m_mergedSubTables;
  CString m_queryText;  // SQL; not empty: a query table
  std::unique_ptr<COMenuItem> m_businessMenu;
  CString m_masterTable;  // not stored
  int m_masterRow = -1;   // not stored
  CString m_userFilter;   // the row-right formula
  CString m_creator;
  CStringArray m_allowedDepartments;
  CStringArray m_allowedUsers;
  CMapStringToString m_userViews{10};  // user name -> view name
  CStringArray m_barredViewUsers;
  CStringArray m_barredModifyUsers;
  CStringArray m_barredModifyDepartments;
  CStringArray m_barredDeleteUsers;
  CStringArray m_barredDeleteDepartments;
  CStringArray m_barredDesignUsers;
  int m_pauseCalculation = 0;

 private:
  // AppendRow and AppendFlowRow: the record carries `flowName` when it is not empty.
  BOOL AppendNumberedRow(int machineId, const CString& flowName);

  // What the barred marks were applied for (UpdateBarredRows); m_barredRows is how many
  // rows that application barred.
  struct BarredRowsStamp {
    bool applied = false;
    bool applying = false;
    CString user;
    CString formula;
    std::uint64_t generation = 0;
    std::size_t rows = 0;
    unsigned operation = 0;
    // The local calendar day the formula was applied on, as the first second of it and
    // of the next: a formula reading TODAY() or NOW() is applied again on a new day.
    std::time_t dayFirst = 0;
    std::time_t dayNext = 0;
    // A formula that reads only its row's stored cells (FormulaReadsOnlyItsRow): the
    // columns it reads and their cells' stamps when it was applied. While those stand,
    // what is stored elsewhere changes no verdict, and the marks hold.
    // A column's type and date style say what its texts read as: kept with the stamp.
    struct ColumnRead {
      CString name;
      std::uint64_t stamp = 0;
      FieldType type = kFieldInteger;
      short dateStyle = 0;
    };
    bool ownRow = false;
    std::vector<ColumnRead> reads;
  };
  // Whether the marks still hold although something was stored since they were applied:
  // the formula reads only its rows' stored cells, and none of them changed.
  bool BarredRowsStillHold();
  BarredRowsStamp m_barredStamp;
  int m_barredRows = 0;
  // How many rows that application locked (CORowInfo::m_rightsLocked).
  int m_lockedRows = 0;
  // The last application found the table closed to the user: every row is barred to
  // him (the marks stay clear), but to a read as the table or a write the table makes
  // for itself (BarsEveryRow). Forgetting the marks keeps it until they are applied again.
  bool m_closedRows = false;
  // Whether a table found closed bars every row to what runs now on this thread.
  bool BarsEveryRow() const;
  // The rows the row-rights formula bars to the author of a definition running in the
  // session (model/definitions.h), for an author other than the administrator: kept in
  // the row slots' author marks, apart from the session user's, so that the session's
  // reads and the definition's take turns without applying the formula again. An
  // operation reading rows while a definition runs counts both (IsRowBarred).
  struct AuthorBars {
    int author = 0;       // BoundingAuthorId of the author applied for; 0: none
    bool closed = false;  // the table is closed to him: every row barred, the marks clear
    bool applying = false;
    int rows = 0;  // how many rows the marks bar
    CString formula;
    std::uint64_t generation = 0;
    std::size_t rowCount = 0;
    unsigned operation = 0;
    std::time_t dayFirst = 0;
    std::time_t dayNext = 0;
  };
  AuthorBars m_authorBars;
  // Whether the author's marks count for what runs now on this thread.
  bool AuthorBarsApply() const {
    return m_authorBars.author != 0 && (m_authorBars.rows > 0 || m_authorBars.closed) &&
           m_authorBars.author == BoundingAuthorId();
  }
  // Applies the formula for the bounding author of the run now (UpdateBarredRows asks it)
  // when his marks may be stale; nothing when no author bounds the run.
  void UpdateAuthorBarredRows();
  void ApplyAuthorFilter(const CString& author, int id);
  void ClearAuthorBars();
  // Notes the marks as applied now, for the current user of `database`, inside the
  // formula operation `operation`.
  void StampBarredRows(const CODatabase& database, unsigned operation);
  // The barred rows in ascending order, for numbering the user's rows; valid while
  // m_barredListRows equals the row count (-1: to be gathered from the marks again).
  std::vector<int> m_barredList;
  std::ptrdiff_t m_barredListRows = -1;
  int m_barredListAuthor = 0;  // the author whose marks the list holds too, 0: none
  // Whether every row is barred to what runs now: the table is closed to the session's
  // user (but to the table's own definitions) or to the running definition's author.
  bool BarsAllRows() const;
  // UpdateBarredRows for the session's user alone.
  void UpdateSessionBarredRows();
  // Gathers m_barredList when it is stale (UpdateBarredRows first).
  const std::vector<int>& BarredList();
  // Whether a window held the table, and whether it was a sub-table then
  // (HeldSubTableCount); see table_holders.h.
  enum class Held : unsigned char { no, yes, asSubTable };
  Held m_held = Held::no;
  // Tells the holders that a held table goes (table_holders.cpp); nothing when none held it.
  void TellHoldersGoing();
  // The members CopyFrom and TakeContentsOf take from `source` besides its fields and rows.
  void CopyHeadFrom(const COTableDef& source);
  void CopyTailFrom(const COTableDef& source);
  // The row of the parent whose cell held this sub-table when last looked for.
  mutable int m_holdingRowHint = -1;
  // Whether the current user's writes pass; the answer without the message.
  bool CheckWrite(TableWrite write, const COField* field, int row, UINT* refusal);
  // Clears every barred mark.
  void ClearBarredRows();
  // Marks rows `first` .. `end` - 1, just made, as being added for the current user
  // (UnclaimedRowsOwner, or the operation holding the table's new rows) where the
  // row-rights formula applies and the table does not write as itself.
  void ClaimNewRows(int first, int end);
  // A table of this one's definition, no part of the database, holding `count` new rows
  // with their new-row values: rows to judge before they are written (RowsBarredAsNew).
  std::unique_ptr<COTableDef> MakeTrialOfNewRows(int count);
  // The current user's row-rights formula run over the rows of `trial`: 1 for each row
  // it bars, every row for a formula that cannot be used.
  std::vector<char> JudgeTrialRows(COTableDef& trial);
  // Who holds the rows appended now (CAddingRows); nullptr for nobody.
  friend class CAddingRows;
  const void* m_addingOwner = nullptr;
  // The operation whose changed cells are judged together (CEditingRows); nullptr for none.
  friend class CEditingRows;
  CEditingRows* m_editing = nullptr;
  // The writes of one column held to be written together (CHeldColumnWrites); nullptr
  // for none. Written before the record set is next opened for anything.
  friend class CHeldColumnWrites;
  CHeldColumnWrites* m_heldWrites = nullptr;
  // A digest of what row's cells hold (their stored texts, and the rows of the sub-tables
  // made for them; no computed value: a column or cell formula's), to tell a row being
  // added as it came from one its adder filled in.
  std::size_t RowCellsDigest(int row) const;
  // The marks of the rows being added, taken with their records' keys before the rows
  // are read again, and put back on the rows of the same records after (LoadRows). A
  // row whose record has no key loses its mark.
  struct AddedRowMark {
    std::string key;
    const void* owner = nullptr;
    std::size_t cells = 0;
    bool left = false;
  };
  std::vector<AddedRowMark> TakeAddedMarks();
  // Ends the marks of `owner`'s rows, or of every row being added for nullptr (see
  // EndRowsAddedBy).
  void EndRowsAdded(const void* owner);
  void PutBackAddedMarks(const std::vector<AddedRowMark>& marks);
  // For code that replaces the rows wholesale: the marks are applied afresh when next asked.
  void ForgetBarredRows();
  // Runs `formula` as the row-rights formula over every row as it stands, reading as the
  // table: `hidden` gets one entry per row, 1 for each row it hides, and `locked` (when
  // given) 1 for each row its LOCKALL, LOCKROW or UNLOCKROW locks. The filter marks and
  // the picks are as before afterwards. False when the formula is faulty (see
  // ApplyUserFilter).
  bool RunRowRightsFormula(const CString& formula, std::vector<char>& hidden,
                           std::vector<char>* locked = nullptr);
  // The setters' test: whether `row` is barred, the formula applied first when it never
  // was for this user and formula (a write alone never applies it again: a loop of writes
  // would apply it once per write). A write through to the database (`writeThrough` 1)
  // first reads the row again (RereadRowForWrite), so another session's change that bars
  // it now refuses the write.
  bool IsRowBarredForWrite(int row, int writeThrough = 0);
  // For a database-backed table whose row-rights formula applies: the row's record read
  // again (LoadRowFromRecordset, which judges it again when another session changed it).
  void RereadRowForWrite(int row);
  // CopyFrom, leaving out the rows `remove` marks (when given) and keeping room for
  // `room` more rows (see CloneRows).
  void CopyFrom(const COTableDef* source, const std::vector<char>* remove, std::size_t room);
  // Why a write of `column` of `record` failed with the engine's `code`: the file asked
  // whether the column and the record are still there.
  WriteFailure WhyWriteFailed(DWORD code, const CString& column, int record);
  // The records of the table whose column of `field` holds `text`. Throws CDbException.
  int CountRecordsHolding(const COField& field, const CString& text);
  // After AppendNumberedRow gave `row` its new-row values: a code of one of the `coded`
  // fields (MakesCodes) that another record of the file holds too is made again from the
  // table as the file holds it (another program added records this one has not read).
  void KeepCodesUnique(int row, const std::vector<COField*>& coded);
  // Notes that a write of the table's records (of `field`, when one) failed for `why`.
  void NoteRecordWriteFailure(const COField* field, WriteFailure why, const CString& detail);
  // Notes the failure of a cell's write and reads the cell again from its record where
  // the record and column are there (`column` empty: not known). Answers failed.
  RecordWrite FailCellWrite(COField* field, int row, int record, const CString& column, WriteFailure why,
                            const CString& detail);
  // SaveTableDef's write, in a database-backed document, with the move of the
  // definition's version counter (definition_versions.h); `stale` is set when another
  // program wrote the definition since this one read it (nothing is written then).
  BOOL WriteTableDef(bool* stale);
  // Rows whose deletion is under way. Deletions nest (triggers and cascades delete rows
  // of other tables, and of this one round a cycle of relations); rows only leave memory
  // when the outermost deletion ends, so row numbers stay put meanwhile.
  struct RowDeletion {
    int depth = 0;
    std::vector<char> marked;  // one entry per row at the start; later rows are unmarked
    // The records it deletes (and its triggers and cascades write), kept together and
    // ended once the rows left memory; stopped by the user, the deletion ends there and
    // nothing of it stays.
    std::unique_ptr<CDbWriteUnit> writes;
    // Marked rows whose records go when the outermost deletion ends, all in one pass.
    std::vector<char> recorded;
  };
  std::unique_ptr<RowDeletion> m_deletion;
  // Opens (nests) a deletion; the matching EndRowDeletion of the outermost one removes
  // the marked rows from memory in one pass.
  void BeginRowDeletion();
  void EndRowDeletion();
  // Deletes one data row inside a deletion: triggers, cascade, record; marks it.
  BOOL DeleteDataRow(int row, int writeThrough);
  // Whether row `row` is marked for deletion by a deletion under way.
  bool IsRowBeingDeleted(int row) const;
  // Whether the user stopped the deletion under way (its rows stay, every one).
  bool DeletionStopped() const;
  // Deletes the records of the rows `rows` marks in one pass and moves the records of the
  // other rows up past them, reporting to `writes`; FALSE when the database refused or the
  // user stopped the work (the deletion's transaction then undoes it all).
  bool DeleteMarkedRecords(const std::vector<char>& rows, CDbWriteUnit& writes);
  // The rows of the statistics' range; false when it is empty.
  bool ClampRange(int& first, int& last);
  // The field a cell operation names, or nullptr for an empty name, a negative row or no
  // such field.
  COField* CellField(const CString& field, int row) const;
  // Files kept in fields (table_internal_files.cpp): the field of an operation's cell, or
  // nullptr when the operation does nothing (among others for a row barred to the user, a
  // column hidden from him and, when the operation changes the cell, `write`, a column
  // he may only read); the zip archive of a cell written into (an
  // empty one makes the column null) and read from its record (each false on failure);
  // the stored file extracted into the check-out folder under the cell's name, through
  // the temporary archive: the working path, or empty after message 34301.
  COField* InternalFileCell(const CString& field, int row, bool write);
  bool StoreInternalFileBytes(const CString& field, int row, const CString& name,
                              const std::vector<BYTE>& bytes);
  bool LoadInternalFileBytes(const CString& field, int row, std::vector<BYTE>& bytes);
  CString ExtractInternalFile(const CString& field, int row);
  // Makes the cell's check-record column null (table_check_info.cpp).
  void ClearCheckInfo(const CString& field, int row);
  // The field SetCellValue writes a value of `type` into, or nullptr when it refuses it.
  COField* ValueField(const CString& field, int row, FieldType type) const;
  // Whether `field` (not null) takes a value of `type` into row `row` (not a locked cell).
  static bool AcceptsValue(const COField* field, int row, FieldType type);
  // The database whose table list holds this very table; nullptr for a sub-table, a copy
  // kept in a cell and any table outside a database.
  CODatabase* OwningDatabase() const;
  // The lock test (when asked) and the growth every setter starts with; false when the
  // cell may not be written.
  bool PrepareCellWrite(COField* field, int row, int writeThrough, bool lockTest);
  // The setters that store FormatNumber of a number for the listed field types.
  void SetCellNumberText(const CString& field, int row, double number, int writeThrough,
                         std::initializer_list<FieldType> types, bool writeRecord);
  void WriteTo(CArchive& ar);
  void ReadFrom(CArchive& ar);
  // The members CopyFrom and CopyDefinitionFrom share, after the fields.
  void CopySettingsFrom(const COTableDef& source);
  // Loading rows (table_db_rows.cpp): the fields of a query table from its columns; the
  // rows in the order of the sort text; every field and the row information cut or grown
  // to `rows` after a read that failed in the middle of a record.
  void AddQueryFields();
  // LoadRows, `progress` (may be empty) asked as LoadRowsFirst says; false when it stopped
  // the reading, which leaves no rows and none loaded.
  bool ReadRows(const OpsProgress& progress);
  void SortLoadedRows();
  void EqualizeLoadedRows(int rows);
  void ReserveRows(LONG rows);
  // The database column of a new field (table_db_writes.cpp); TRUE without a database
  // table to add it to.
  BOOL AddFieldColumn(const CString& name, FieldType type);
};

// Whether the current user of `database`, and the author a definition running now is
// bounded by (model/definitions.h), may see into the sub-table or memo column `field`
// (COField::CanViewContent).
bool MayUsersViewContent(const CODatabase& database, const COField& field);

// Reads one COTableDef object (the null object gives nullptr) for callers that hold
// tables by pointer, such as fields storing sub-tables.
std::unique_ptr<COTableDef> ReadTableDef(CArchive& ar);
