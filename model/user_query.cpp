#include "model/user_query.h"

#include "model/database.h"
#include "model/member_database.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"

namespace {

constexpr UINT IDS_QUERY_NOT_LIMITED = 40371;  // 这个数据库不能按你的权限限制查询语句...

// Opens `rs` on `sql` for the current user, or with `rs` null only checks it (OpenUserQuery
// and TestUserQuery).
BOOL ReachUserQuery(CODatabase& database, CADORecordset* rs, const CString& sql) {
  CADODataBase& connection = database.m_connection;
  if (database.IsCurrentUserAdministrator()) {
    CString reason;
    if (!connection.CheckUserQuery(sql, &reason)) {
      CString text = LoadResString(IDS_DATA_NOT_READ_ONLY_QUERY);
      if (!reason.IsEmpty()) text += "\n" + reason;
      AfxMessageBox(text, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    return rs == nullptr || rs->OpenWritten(sql);
  }
  // A member's statement never runs on the document's file, whatever his rights: the
  // engine resolves some names without asking any guard (a natural join, USING), so only
  // a database that holds nothing but his copy keeps the rest from him. The private
  // database speaks SQLite's SQL, so a document on another engine runs none of his.
  if (!connection.CanGuardReads()) {
    AfxMessageBox(LoadResString(IDS_QUERY_NOT_LIMITED), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  return database.MemberDatabase().Open(database, rs, sql);
}

}  // namespace

BOOL OpenUserQuery(CODatabase& database, CADORecordset& rs, const CString& sql) {
  return ReachUserQuery(database, &rs, sql);
}

BOOL TestUserQuery(CODatabase& database, const CString& sql) {
  return ReachUserQuery(database, nullptr, sql);
}
