// Check records of files kept in internal-file fields: one "sysCheckInfo" blob per cell
// in the hidden column "osys<fieldId>" of the table's database table, made on the first
// write.

#include "model/check_info.h"
#include "model/database.h"
#include "model/database_columns.h"
#include "model/table_def.h"

namespace {

// The check-record column of `field` in `table`'s open record set, added to the database
// table when missing; empty when the table has no record set, no such field, or the
// column cannot be made.
CString PrepareCheckColumn(COTableDef& table, const CString& field, bool create) {
  if (!table.m_owner || field.IsEmpty() || !table.OpenRecordset(FALSE)) return CString();
  COField* f = table.FindField(field);
  if (!f) return CString();
  const CString column = CheckInfoColumnOf(*f);
  if (table.m_recordset.HasField(column)) return column;
  if (!create) return CString();
  table.m_recordset.Close();
  if (!AddColumnToTable(table.m_owner->m_connection, table.m_name, column, adLongVarBinary, 0))
    return CString();
  if (!table.OpenRecordset(TRUE) || !table.m_recordset.HasField(column)) return CString();
  return column;
}

std::unique_ptr<CCheckInfo> ReadCheckInfo(CADORecordset& rs, const CString& column) {
  CString tag;
  std::unique_ptr<CObject> object;
  try {
    object = rs.LoadObject(column, tag);
  } catch (const CArchiveException&) {
    return nullptr;  // a damaged record counts as none
  }
  if (!DynamicDowncast<CCheckInfo>(object.get())) return nullptr;
  return std::unique_ptr<CCheckInfo>(static_cast<CCheckInfo*>(object.release()));
}

bool WriteCheckInfo(CADORecordset& rs, const CString& column, const CCheckInfo& info) {
  rs.Edit();
  if (rs.SaveObject(column, kCheckInfoTag, &info) && rs.Update()) return true;
  rs.CancelUpdate();
  return false;
}

}  // namespace

std::unique_ptr<CCheckInfo> COTableDef::LoadCheckInfo(const CString& field, int row) {
  const CString column = PrepareCheckColumn(*this, field, false);
  const int record = GetRecordOfRow(row);
  if (column.IsEmpty() || record < 0) return nullptr;
  try {
    if (!m_recordset.MoveTo(record)) return nullptr;
    return ReadCheckInfo(m_recordset, column);
  } catch (const CDbException&) {
  }
  return nullptr;
}

void COTableDef::StoreCheckInfo(const CString& field, int row, const CCheckInfo* info) {
  if (!info || GetRecordOfRow(row) < 0) return;
  const CString column = PrepareCheckColumn(*this, field, true);
  if (column.IsEmpty()) return;
  try {
    if (m_recordset.MoveTo(GetRecordOfRow(row))) WriteCheckInfo(m_recordset, column, *info);
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  }
}

void COTableDef::ClearCheckInfo(const CString& field, int row) {
  const int record = GetRecordOfRow(row);
  const CString column = PrepareCheckColumn(*this, field, false);
  if (column.IsEmpty() || record < 0) return;
  try {
    if (!m_recordset.MoveTo(record)) return;
    m_recordset.Edit();
    if (m_recordset.SaveObject(column, kCheckInfoTag, nullptr) && m_recordset.Update()) return;
    m_recordset.CancelUpdate();
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  }
}

void COTableDef::UpdateCheckInfo(const CString& field, int row, std::unique_ptr<CCheckHistory> history,
                                 BOOL keepCheckedOut, const CString& path, const CString& remark) {
  if (!history || GetRecordOfRow(row) < 0) return;
  CString cleanRemark(remark);
  cleanRemark.Remove('*');  // the mark of a held file in a displayed name never gets stored
  const CString column = PrepareCheckColumn(*this, field, true);
  if (column.IsEmpty()) return;
  try {
    if (!m_recordset.MoveTo(GetRecordOfRow(row))) return;
    std::unique_ptr<CCheckInfo> info = ReadCheckInfo(m_recordset, column);
    if (!info) info = std::make_unique<CCheckInfo>();
    info->AddHistory(std::move(history));
    if (keepCheckedOut) {
      info->m_holder = m_owner->m_currentUser;
      info->m_time = CTime::GetCurrentTime();
      info->m_localPath = path;
      info->m_remark = cleanRemark;
    } else {
      info->m_holder.Empty();
      info->m_localPath.Empty();
      info->m_remark.Empty();
    }
    WriteCheckInfo(m_recordset, column, *info);
  } catch (const CDbException&) {
    m_recordset.CancelUpdate();
  }
}
