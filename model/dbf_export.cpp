// The export of a table into a dBASE file (COTableDef::ExportToDbf) through the writer of
// dbf_file.h.

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "model/dbf_file.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/atomic_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/fs_path.h"

namespace {

// How one field goes into the file.
struct Column {
  COField* field = nullptr;
  FIELD_REC descriptor{};
  bool valueListText = false;  // a logical field written as its display texts
  bool timeText = false;       // a date-time field shown as a time of day
};

void SetName(FIELD_REC& descriptor, const CString& name) {
  const std::size_t length = WholeCharacterPrefix(name.view(), sizeof descriptor.name);
  std::memset(descriptor.name, 0, sizeof descriptor.name);
  std::memcpy(descriptor.name, name.GetString(), length);
}

// The column of `field`, or false for a field that gets none.
bool Describe(COField* field, Column& column) {
  column.field = field;
  FIELD_REC& d = column.descriptor;
  std::memset(&d, 0, sizeof d);
  SetName(d, field->GetName());
  d.flags = 2;
  auto set = [&d](char type, int length, int decimals) {
    d.type = type;
    d.length = static_cast<BYTE>(length);
    d.decimals = static_cast<BYTE>(decimals);
  };
  switch (field->GetType()) {
    case kFieldLogical:
      column.valueListText = field->m_valueList.size() >= 2;
      if (column.valueListText)
        set('C', 8, 0);
      else
        set('L', 1, 0);
      return true;
    case kFieldByte: set('N', 3, 0); return true;
    case kFieldInteger: set('N', 6, 0); return true;
    case kFieldLong: set('N', 11, 0); return true;
    case kFieldDouble:
    case kFieldFloat: set('F', 20, 6); return true;
    case kFieldText:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: set('C', 100, 0); return true;
    case kFieldMemo: set('C', 200, 0); return true;
    case kFieldDateTime:
      column.timeText = field->m_dateStyle == 9;
      if (column.timeText)
        set('C', 8, 0);
      else
        set('T', 8, 0);
      return true;
    default: return false;
  }
}

CDBFValue ValueOf(const Column& column, int row) {
  COField* field = column.field;
  FieldValue value;
  field->GetCellValue(row, &value, 0);
  switch (field->GetType()) {
    case kFieldLogical:
      if (column.valueListText) return CDBFValue::Text(field->m_valueList[value.m_logical ? 0 : 1]);
      return CDBFValue::Boolean(value.m_logical != 0);
    case kFieldDateTime:
      if (column.timeText) return CDBFValue::Text(field->FormatCellText(row, 0));
      return value.m_null ? CDBFValue::Empty() : CDBFValue::Date(value.m_dateSerial);
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture:
    case kFieldInternalFile: return CDBFValue::Text(value.m_text);
    default: return value.m_null ? CDBFValue::Empty() : CDBFValue::Number(value.ToDouble());
  }
}

}  // namespace

BOOL COTableDef::ExportToDbf(const CString& path, const OpsProgress& progress, CString* error) {
  if (path.IsEmpty()) return FALSE;
  const int rows = GetRowCount(TRUE);
  UpdateBarredRows();
  std::vector<Column> columns;
  for (int i = 0; i < GetFieldCount(); ++i) {
    Column column;
    COField* field = GetField(i);
    // A column hidden from the current user is not his to export.
    if (CanUserReadField(field) && Describe(field, column)) columns.push_back(column);
  }
  auto fail = [&](const CFileException& e) {
    if (error) *error = FileErrorText(e, path);
    return FALSE;
  };
  const CFileException unwritable(CFileException::genericException, 0, path);

  // Written under a temporary name in the chosen folder and put at the chosen name only
  // whole: a regular file there is replaced, a link is not followed.
  std::unique_ptr<CAtomicFile> file;
  try {
    file = std::make_unique<CAtomicFile>(path);
  } catch (const CFileException& e) {
    return fail(e);
  }
  const CString temporary = FromFsName(file->TemporaryPath());
  bool ok = true;
  {
    CDBFTableDef definition;
    if (!definition.CreateTable(temporary)) return fail(unwritable);
    for (const Column& column : columns) ok = ok && definition.AddField(&column.descriptor);
    ok = ok && definition.UpdateTable();
    definition.Close();
  }
  bool stopped = false;
  if (ok) {
    CDBFRecordset records(nullptr);
    ok = records.Open(temporary, CFile::modeReadWrite | CFile::shareDenyNone);
    CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows));
    for (int row = 0; ok && row < rows; ++row) {
      if (IsRowBarred(row)) continue;
      stopped = !ticker.Tick(static_cast<std::uint64_t>(row));
      ok = !stopped && records.AddNew();
      for (std::size_t c = 0; ok && c < columns.size(); ++c) {
        ok = records.SetFieldValue(static_cast<int>(c), ValueOf(columns[c], row));
      }
      ok = ok && records.Update();
    }
    ok = records.Close() && ok;
  }
  if (stopped) return FALSE;
  if (!ok) {
    // The writer keeps the system's reason to itself: a write where it wrote tells it.
    const int err = file->ProbeWriteError();
    return fail(err != 0 ? CFileException(CFileException::CauseFromErrno(err), err, path) : unwritable);
  }
  try {
    file->Commit();
  } catch (const CFileException& e) {
    return fail(e);
  }
  return TRUE;
}
