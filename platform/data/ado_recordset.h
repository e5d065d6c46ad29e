#pragma once
// CADORecordset: the rows of a table or query on a CADODataBase's connection, with typed
// reading and writing of the current record, navigation, editing, long binary values in
// chunks, and object and file blobs (ado_recordset_blob.cpp).
//
// Rows are tied to their records by key (record_source.h): record i is the i-th record
// in the order the record set was opened, whatever happens to other records, and an
// update or delete changes exactly that record. Queries whose rows are no table's
// records (joins, groups) can only be read.
//
// Field names are code page 936 texts. Operations marked "catches" record an error
// (last error text "Query = <query>\n" + the report, last error code; a message box
// too when the show-errors flag is set) and answer FALSE; those marked "passes" throw
// CDbException.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/object.h"
#include "platform/data/ado_database.h"
#include "platform/data/read_guard.h"
#include "platform/data/variant.h"

namespace tvdb {
class RecordSource;
class Statement;
}  // namespace tvdb

class CADORecordset {
 public:
  enum OpenKind { openUnknown = 0, openQuery = 1, openTable = 2, openStoredProc = 3 };
  enum EditMode { dbEditNone = 0, dbEditNew = 1, dbEditInProgress = 2 };

  CADORecordset();
  // Bound to the connection of `db` (shared: it may be closed and opened again).
  explicit CADORecordset(CADODataBase* db);
  CADORecordset(const CADORecordset&) = delete;
  CADORecordset& operator=(const CADORecordset&) = delete;
  ~CADORecordset();

  // Closes and binds the record set anew to the connection of `db`.
  void SetConnection(CADODataBase* db);
  void SetConnection(std::shared_ptr<CDbConnection> connection);

  // Closes first; a non-empty source replaces the query text (leading white space
  // removed); kind 0 or 1 runs it as SQL, 2 opens the table of that name, 3 calls the
  // stored procedure of that name; any other kind answers FALSE without an error.
  // Catches.
  BOOL Open(const CString& source = CString(), int kind = openUnknown);
  // Runs `sql` with `params` bound to its "?" marks in order, the way to put values a
  // user typed into a query. Closes first. Catches: a value that cannot be bound
  // answers FALSE with the code kResultTypeMismatch.
  BOOL OpenQuery(const CString& sql, const std::vector<CVariant>& params);
  // Runs `sql`, a statement a user wrote, as `guard` lets it read (read_guard.h): every
  // table and column it reads is asked about before it runs; its rows cannot be changed.
  // Closes first. Catches: a refusal of the guard answers FALSE with the code
  // kResultAccessDenied and shows no box (the caller says why in its words), an engine
  // that cannot ask a guard FALSE with kResultFail.
  BOOL OpenGuarded(const CString& sql, CReadGuard& guard);
  // Runs `sql`, a statement a user wrote, on the connection as written: refused unless it
  // is one statement that only reads (CADODataBase::CheckUserQuery's rules, FALSE with
  // kResultAccessDenied). Closes first. Catches.
  BOOL OpenWritten(const CString& sql);
  // The runs of a user's statement (OpenGuarded, OpenWritten) can be stopped: one that
  // keeps the window thread away past half a second shows the progress window
  // (platform/base/work_progress.h), whose 取消 ends the open or the move under way with
  // kResultCancelled; the user asked for that, so no box says it.
  // Cancels a pending addition or edit, then closes. Passes.
  void Close();
  BOOL IsOpen() const;

  // Navigation. Passes.
  LONG GetRecordCount();
  // To the first record, then `index` records on; FALSE (standing at the end) when
  // there is no such record.
  BOOL MoveTo(LONG index);
  BOOL IsBOF();
  BOOL IsEOF();
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();
  // The current position counted from 0; -1 before the first record.
  LONG GetAbsolutePosition() const;
  // A text naming record `index` by its key, the same for that record in any record set
  // opened on the table; empty for rows that are no table's records or no such record,
  // and when the set is not open. Passes.
  std::string GetRecordKey(LONG index);

  // Whether record `index` is still in the table, asked of the table itself: FALSE for a
  // record another session deleted meanwhile, or none at that position. Passes.
  BOOL RecordExists(LONG index);
  // Keeps other sessions from changing record `index` (LockRecord), or from writing the
  // table (LockTable), until the running transaction ends: what is read of it then is what
  // a later write of the transaction replaces. Nothing where the engine locks the whole
  // file for a writer (SQLite) or outside a transaction. Passes (kResultLocked when
  // another session holds it past the busy timeout).
  void LockRecord(LONG index);
  void LockTable();

  // Editing. AddNew passes and answers TRUE once a new record is pending; Edit makes no
  // engine call; Update catches (TRUE with nothing pending; a refused write cancels the
  // change and answers FALSE); Delete passes.
  BOOL AddNew();
  void Edit() { m_editMode = dbEditInProgress; }
  BOOL Update();
  void CancelUpdate();
  void ClearEditMode() { m_editMode = dbEditNone; }
  BOOL Delete();
  // Deletes the records at `indexes` (ascending, each once) in one go; the records after
  // each move up, and no record is current afterwards. Passes (records may be gone then:
  // run it in a transaction that is given up on failure). `goesOn`, asked for each record
  // once it went, stops it: FALSE then, the records so far gone.
  BOOL DeleteRecords(const std::vector<LONG>& indexes, const std::function<bool()>& goesOn = {});
  // Writes values[i] into `field` of the record at indexes[i] (ascending, each once), as
  // Edit, PutFieldValue and Update would write each, in as few statements as the engine
  // allows; no record is current afterwards. Passes (kResultTypeMismatch for a value the
  // column cannot take, before anything is written); `goesOn` stops it as for
  // DeleteRecords.
  BOOL UpdateRecords(const CString& field, const std::vector<LONG>& indexes,
                     const std::vector<CVariant>& values, const std::function<bool()>& goesOn = {});
  int GetEditMode() const { return m_editMode; }

  // Reading the current record (a pending change shows its new values). Each catches
  // and answers TRUE when it stored a value; a type that gives none answers FALSE with
  // the out value unchanged and no error. Field names ignore case.
  BOOL GetFieldValue(const CString& field, CVariant& value);
  BOOL GetFieldValueDouble(const CString& field, double& value);
  BOOL GetFieldValueLong(const CString& field, LONG& value);
  BOOL GetFieldValueText(const CString& field, CString& value, const CString& dateFormat = CString());
  BOOL GetFieldValueDate(const CString& field, COleDateTime& value);
  BOOL GetFieldValueBool(const CString& field, bool& value);
  // TRUE for an empty or null value; FALSE otherwise and after an error. Catches.
  BOOL IsFieldNull(const CString& field);
  // The same by the field's position (GetFieldIndex, GetFieldNames), for reading many
  // records without looking their names up again; a position out of range is reported
  // as a missing field.
  BOOL GetFieldValueDouble(int field, double& value);
  BOOL GetFieldValueText(int field, CString& value, const CString& dateFormat = CString());
  BOOL GetFieldValueDate(int field, COleDateTime& value);
  BOOL GetFieldValueBool(int field, bool& value);
  BOOL IsFieldNull(int field);

  // Writing: FALSE without writing while no addition or edit is pending. Catches.
  BOOL PutFieldValue(const CString& field, const CVariant& value);
  BOOL SetFieldEmpty(const CString& field);
  BOOL SetFieldValueText(const CString& field, const CString& value);  // empty text: null
  BOOL SetFieldValueShort(const CString& field, short value);
  BOOL SetFieldValueLong(const CString& field, LONG value);
  BOOL SetFieldValueDouble(const CString& field, double value);
  BOOL SetFieldValueDate(const CString& field, const COleDateTime& value);
  BOOL SetFieldValueBool(const CString& field, bool value);

  // Fields. Passes.
  void GetFieldNames(CStringArray& names) const;
  int GetFieldCount() const;
  BOOL HasField(const CString& field) const;      // ignoring ASCII case
  int GetFieldIndex(const CString& field) const;  // byte for byte; -1 when none
  CString GetFieldName(int index) const;          // the index must exist
  int GetFieldType(int index);                    // the ADO type code
  int GetFieldType(const CString& field);         // the name must exist
  LONG GetFieldActualSize(const CString& field);  // bytes of the current value

  // Long binary values. GetChunk copies the value (or its first `size` bytes when
  // 0 < size < the value's size) into `buffer`; a missing field passes, reading
  // catches. AppendChunk appends to the field of the pending change (the first chunk
  // of a change replaces the value; a change is begun when none is pending); FALSE for
  // a missing field; catches.
  BOOL GetChunk(const CString& field, void* buffer, LONG size);
  BOOL AppendChunk(const CString& field, const void* data, LONG size);

  // Object and file blobs: a framework archive that starts with a tag text.
  // SaveObject writes the tag and the object in the archive's object form (no object:
  // an empty value); the result of AppendChunk.
  BOOL SaveObject(const CString& field, const CString& tag, const CObject* object);
  // The object of the current record's blob, owned by the caller; nullptr for a
  // missing field (tag untouched), an empty value (tag emptied) or a failed read. A
  // blob that is no archive raises CArchiveException.
  std::unique_ptr<CObject> LoadObject(const CString& field, CString& tag);
  // "File", the file name without "*", the byte count and the bytes (no bytes: an empty
  // value); the result of AppendChunk.
  BOOL SaveFile(const CString& field, const CString& fileName, LONG count, const BYTE* bytes);
  // The file's bytes, owned by the caller, with its name and count; nullptr (outs
  // untouched) for a missing field or a failed read, nullptr with an empty name and
  // count 0 for an empty value. Any blob is read as a file blob; a blob that is no
  // archive raises CArchiveException.
  std::unique_ptr<BYTE[]> LoadFile(const CString& field, CString& fileName, LONG& count);
  // The tag of the blob in the FIRST record (the record set stays there); empty when
  // the field is missing, the set is empty or the tag does not end within 100 bytes.
  CString GetBlobTag(const CString& field);
  // The file name of the current record's file blob, from its first 100 bytes.
  CString GetBlobFileName(const CString& field);

  CString GetQuery() const { return m_query; }
  void SetShowErrors(BOOL show) { m_showErrors = show; }
  BOOL GetShowErrors() const { return m_showErrors; }
  CString GetLastError() const { return m_lastError; }
  DWORD GetLastErrorCode() const { return m_lastErrorCode; }
  // The engine's own words for the last error, without the report around them.
  CString GetLastErrorDescription() const { return m_lastErrorDescription; }

 private:
  void ReportComError(const CDbException& e);
  // Closes, takes `query` as the query text and lets `open` run it on the source; the
  // errors it throws are caught and recorded.
  BOOL OpenWith(const CString& query,
                const std::function<void(tvdb::RecordSource&, const std::string&)>& open);
  tvdb::RecordSource& Source() const;
  // The field of that name ignoring case; throws kResultItemNotFound.
  int FindField(const CString& field) const;
  // `field` itself when there is a field at that position; throws kResultItemNotFound.
  int CheckField(int field) const;
  // FindField, its error recorded; -1 after an error.
  int FindFieldCaught(const CString& field);
  CVariant ValueOf(int field);
  // The statement holding the stored value of the current record and the field's column
  // in it; nullptr while a change is pending (the value is then the pending one).
  tvdb::Statement* StoredRow(int field, int& column);
  // The current value's bytes (text as code page 936) handed to `use`.
  template <class F>
  void WithBytes(int field, F&& use);
  void IndexFields();
  CString HeadOfBlob(const CString& field, bool withFileName);

  std::unique_ptr<tvdb::RecordSource> m_source;
  BOOL m_showErrors = FALSE;
  int m_editMode = dbEditNone;
  CString m_lastError;
  CString m_lastErrorDescription;
  DWORD m_lastErrorCode = 0;
  CString m_query;
  CStringArray m_names;                 // field names, code page 936
  CStringArray m_upperNames;            // the same, ASCII letters upper-cased
  mutable std::size_t m_lastField = 0;  // where the last name was found
};

// The bytes CADORecordset::SaveObject stores for `object` under `tag` (none for null).
// The archive may throw CArchiveException.
std::vector<BYTE> ObjectBlob(const CString& tag, const CObject* object);
