#include "model/user_query.h"

#include "model/database.h"
#include "model/member_database.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"

namespace {

constexpr UINT IDS_QUERY_NOT_LIMITED = 40371;  // 这个数据库不能按你的权限限制查询语句...
constexpr UINT IDS_QUERY_FAULTY = 40372;       // SQL语句有错误。

}  // namespace

void TellUserQueryNotRun(const CString& reason, BOOL refused) {
  CString text = LoadResString(refused ? IDS_DATA_NOT_READ_ONLY_QUERY : IDS_QUERY_FAULTY);
  if (!reason.IsEmpty()) text += "\n" + ExplainEngineReason(reason);
  // A query table's rows may be read for a formula, under a scope that lifts a rule.
  TellAfterLiftedRights(text, MB_OK | MB_ICONSTOP);
}

namespace {

// Opens `rs` on `sql` for the current user, or with `rs` null only checks it (OpenUserQuery
// and TestUserQuery).
BOOL ReachUserQuery(CODatabase& database, CADORecordset* rs, const CString& sql) {
  CADODataBase& connection = database.m_connection;
  if (database.IsCurrentUserAdministrator()) {
    CString reason;
    BOOL refused = FALSE;
    if (!connection.CheckUserQuery(sql, &reason, nullptr, &refused)) {
      TellUserQueryNotRun(reason, refused);
      return FALSE;
    }
    return rs == nullptr || rs->OpenWritten(sql);
  }
  // A member's statement never runs on the document's file, whatever his rights: the
  // engine resolves some names without asking any guard (a natural join, USING), so only
  // a database that holds nothing but his copy keeps the rest from him. The private
  // database speaks SQLite's SQL, so a document on another engine runs none of his.
  if (!connection.CanGuardReads()) {
    TellAfterLiftedRights(LoadResString(IDS_QUERY_NOT_LIMITED), MB_OK | MB_ICONSTOP);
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
