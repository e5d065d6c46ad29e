#include "model/member_database.h"

#include <set>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/member_rows.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/user_query.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/db_exception.h"
#include "platform/data/read_guard.h"
#include "platform/data/row_source_table.h"

namespace {

// 查询语句读取数据表的时候，不能为另一条查询语句准备数据表。
constexpr UINT IDS_STATEMENT_WHILE_READING = 40374;
// The engine's words for a name it does not know as a table.
constexpr char kNoSuchTable[] = "no such table: ";

// The second belt: asked for every table and column a statement reads in the private
// database, it lets through of the document's tables only those the current user may
// open and, of them, no column of a field hidden from him. A name that is no table of the
// document, or no field's column, is the statement's own (a common table expression) or
// one of the document's own columns (row information, machine ids, file check records),
// null in his table: the private database holds nothing else, and the engine's catalog is
// refused before any belt is asked.
class CMemberBelt : public CReadGuard {
 public:
  explicit CMemberBelt(CODatabase& database) : m_database(database) {}

  Verdict Read(const CString& tableName, const CString& column) override {
    COTableDef* table = m_database.FindTable(tableName);
    if (table == nullptr) return kAllow;
    if (!table->m_queryText.IsEmpty() || !table->CanView(CString())) return kRefuse;
    if (column.IsEmpty() || column.CompareNoCase("ROWID") == 0) return kAllow;
    for (int i = 0; i < table->GetFieldCount(); ++i) {
      const COField* field = table->GetField(i);
      if (field == nullptr || ColumnNameOf(field->GetName()).CompareNoCase(column) != 0) continue;
      return table->CanUserReadField(field) ? kAllow : kRefuse;
    }
    return kAllow;
  }

 private:
  CODatabase& m_database;
};

// The table of `database` a refusal "no such table: <name>" names (written with the main
// schema or without); nullptr when the reason says otherwise or names none of its tables.
// Query tables have no table in the database, for the administrator's statements neither.
COTableDef* MissingTable(CODatabase& database, const CString& reason) {
  const CString prefix(kNoSuchTable);
  if (reason.Left(prefix.GetLength()) != prefix) return nullptr;
  CString name = reason.Mid(prefix.GetLength());
  COTableDef* table = database.FindTable(name);
  if (table == nullptr && name.Left(5).CompareNoCase("main.") == 0) table = database.FindTable(name.Mid(5));
  return table != nullptr && table->m_queryText.IsEmpty() ? table : nullptr;
}

}  // namespace

CMemberDatabase::CMemberDatabase() = default;

CMemberDatabase::~CMemberDatabase() {
  // No statement of his reads a table of the document once the document goes: record sets
  // still bound to the private database find it closed, and a statement that still runs
  // there (a record set holds its connection; the document went from inside one of its
  // steps) is stopped and finds no document.
  if (m_session) m_session->database = nullptr;
  try {
    m_private.Release();
  } catch (const CDbException&) {
  }
}

bool CMemberDatabase::Prepare(CODatabase& database) {
  if (m_private.IsOpen() && m_session && m_session->database == &database &&
      m_session->user == ActingUsersKey(database))
    return true;
  m_kept.clear();
  // The statements of the database made for the user before end with it; those of the
  // new one read for the new user.
  if (m_session) m_session->database = nullptr;
  m_private.Close();
  auto session = std::make_shared<CMemberSession>();
  session->database = &database;
  session->user = ActingUsersKey(database);
  m_session = session;
  EnableRowSourceTables();
  return m_private.OpenPrivate() != FALSE;
}

void CMemberDatabase::DropChanged(CODatabase& database) {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    COTableDef* table = database.FindTableExact(it->first);
    // A table he may no longer open goes, to be told so when a statement names it again.
    bool same = table != nullptr && table->m_queryText.IsEmpty() && table->CanView(CString());
    if (same) {
      try {
        same = MemberColumns(database, *table) == it->second->Columns();
      } catch (const CDbException&) {
        same = false;
      }
    }
    if (same) {
      ++it;
      continue;
    }
    m_private.Execute("DROP TABLE IF EXISTS " + m_private.QuoteName(it->first));
    it = m_kept.erase(it);
  }
}

bool CMemberDatabase::Make(CODatabase& database, COTableDef& table) {
  m_kept.erase(table.GetName());
  if (!m_private.Execute("DROP TABLE IF EXISTS " + m_private.QuoteName(table.GetName()))) return false;
  try {
    table.GetRowCount(TRUE);  // a database-backed table reads its rows on first use
    std::vector<CMemberColumn> columns = MemberColumns(database, table);
    if (columns.empty()) return false;
    std::vector<CDbColumnSpec> definitions;
    for (const CMemberColumn& column : columns) definitions.push_back(column.definition);
    auto rows = std::make_shared<CMemberRows>(m_session, table.GetName(), std::move(columns));
    CreateRowSourceTable(*m_private.GetActiveConnection(), table.GetName(), definitions, rows);
    m_kept[table.GetName()] = std::move(rows);
    return true;
  } catch (const CDbException&) {
    return false;
  }
}

BOOL CMemberDatabase::Open(CODatabase& database, CADORecordset* rs, const CString& sql) {
  // Asked by what a reading of his table works out (a formula reading a query table), the
  // statement runs on the tables made: making or dropping one now would change the
  // database under that reading.
  const bool nested = m_session && m_session->reading > 0;
  if (nested) {
    if (!m_private.IsOpen() || m_session->database != &database ||
        m_session->user != ActingUsersKey(database)) {
      TellAfterLiftedRights(LoadResString(IDS_STATEMENT_WHILE_READING), MB_OK | MB_ICONSTOP);
      return FALSE;
    }
  } else if (!Prepare(database)) {
    TellUserQueryNotRun(CString(), TRUE);
    return FALSE;
  }
  if (!nested) DropChanged(database);
  CMemberBelt belt(database);
  // The engine names each table the statement reaches that is not there yet; each comes
  // in once, and a statement that still cannot be prepared is told why.
  std::set<CString> made;
  for (;;) {
    CString reason;
    BOOL refused = FALSE;
    if (m_private.CheckUserQuery(sql, &reason, &belt, &refused)) break;
    COTableDef* missing = refused ? nullptr : MissingTable(database, reason);
    if (missing == nullptr || made.count(missing->GetName()) != 0) {
      TellUserQueryNotRun(reason, refused);
      return FALSE;
    }
    if (!missing->CanView(CString())) {
      TellAfterLiftedRights(
          FormatString(LoadResString(IDS_NO_RIGHT_TO_OPEN_TABLE).GetString(), missing->GetName().GetString()),
          MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    if (nested) {
      TellAfterLiftedRights(LoadResString(IDS_STATEMENT_WHILE_READING), MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    made.insert(missing->GetName());
    if (!Make(database, *missing)) {
      TellUserQueryNotRun(reason, refused);
      return FALSE;
    }
  }
  // A test of the statement ends here: it prepared where it would run, and ran none of it.
  if (rs == nullptr) return TRUE;
  rs->SetConnection(m_private.GetActiveConnection());
  return rs->OpenGuarded(sql, belt);
}
