/*
 * Keeps flow templates, running flows and the task and user lists as rows of six database tables,
 * with a whole flow serialized into one column. A lookup goes through OpenMatching; LoadMachine
 * then turns the row's blob into a flow, or WriteRow adds or edits the row. Templates also carry
 * the counter from which AllocateMachineID hands out instance numbers, by a conditional update
 * that lets several users draw from it at once. The helpers use m_database unchecked, so
 * IsConnected has to succeed before them.
 */
#include "workflow/model/flow_store.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "model/database.h"
#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"

namespace {

constexpr UINT kIdsNoDesignRight = 34007;  // 你无权进行数据表设计。

using namespace flow_columns;
constexpr char kDataColumn[] = "MachineData";
constexpr char kMaxIdColumn[] = "MaxMachineID";
constexpr char kDataTag[] = "MachineData";

// Rereads of the next number before giving up; each one means another user took a
// number in the moment between reading and claiming.
constexpr int kClaimAttempts = 1000;

struct ColumnDef {
  const char* name;
  int type;
  LONG size;
};

// The columns of each table in their order, as the tables have always been made.
const std::vector<ColumnDef>& ColumnsOf(int table) {
  static const std::vector<ColumnDef> kTemplate = {
      {kNameColumn, adWChar, 100}, {kDataColumn, adLongVarBinary, 0}, {kMaxIdColumn, adInteger, 0}};
  static const std::vector<ColumnDef> kInstance = {
      {kIdColumn, adInteger, 0}, {kNameColumn, adWChar, 50}, {kDataColumn, adLongVarBinary, 0}};
  static const std::vector<ColumnDef> kTask = {{kNameColumn, adWChar, 100}, {kIdColumn, adInteger, 0}};
  static const std::vector<ColumnDef> kList = {
      {kNameColumn, adWChar, 100}, {kIdColumn, adInteger, 0}, {kUserColumn, adWChar, 30}};
  // The cases follow the order of the names in TableName: 0 is osysMTemplate, 1 osysMInstance and
  // 2 osysTask. The three tables after them share the layout with a user column. A change to one
  // order has to be made in the other.
  switch (table) {
    case 0: return kTemplate;
    case 1: return kInstance;
    case 2: return kTask;
    default: return kList;
  }
}

int CharacterCount(const CString& text) {
  std::string_view s(text.GetString(), static_cast<std::size_t>(text.GetLength()));
  int count = 0;
  // Steps by whole characters of code page 936, so a two-byte Chinese character counts once: "A"
  // followed by one such character is three bytes but two characters. The name columns are sized
  // in wide characters, not bytes.
  for (std::size_t pos = 0; pos < s.size(); pos += cp936::CharLength(s, pos)) ++count;
  return count;
}

// How a write meets the row a recordset was opened on.
enum class RowMode { kAddOrEdit, kAddIfMissing, kEditExisting };

// Writes the row `rs` stands on, or a new one: `write` sets the fields and is told whether
// the row is new. A refused field or a database error cancels the pending row, so the
// recordset never keeps half a change. kAddIfMissing leaves an existing row as it is and
// succeeds; kEditExisting fails when there is no row. `*added` (optional) says whether a
// row was added. Returns FALSE on any failure.
BOOL WriteRow(CADORecordset& rs, RowMode mode, const std::function<bool(bool adding)>& write,
              bool* added = nullptr) {
  try {
    // EOF right after the query means that no row matched, which is what decides between adding
    // and editing. The test stands inside the try because reading the recordset's state can throw
    // too.
    const bool adding = rs.IsEOF();
    if (adding && mode == RowMode::kEditExisting) return FALSE;
    if (!adding && mode == RowMode::kAddIfMissing) return TRUE;
    if (adding) {
      rs.AddNew();
    } else {
      rs.Edit();
    }
    if (!write(adding)) {
      rs.CancelUpdate();
      return FALSE;
    }
    if (!rs.Update()) return FALSE;
    // Set only after the update went through. On a failure, or when an existing row is left alone,
    // the caller's variable keeps its value, so the caller has to initialise it to false.
    if (added) *added = adding;
    return TRUE;
  } catch (const CDbException&) {
    rs.CancelUpdate();
    return FALSE;
  }
}

}  // namespace

const char* CFlowStore::TableName(Table table) {
  static const char* const kNames[kTableCount] = {"osysMTemplate",  "osysMInstance", "osysTask",
                                                  "osysFlowNotify", "osysSubFlow",   "osysJudgedFlow"};
  return kNames[table];
}

BOOL CFlowStore::IsConnected() const { return m_database && m_database->EnsureConnection(FALSE); }

BOOL CFlowStore::IsFlowNameStorable(const CString& name) { return CharacterCount(name) <= kMaxFlowNameChars; }

// Needs a connected database. A catalog error gives the same FALSE as a missing table, so the
// answer means "not known to exist".
BOOL CFlowStore::HasTable(Table table) {
  CADOXCatalog catalog(m_database->m_connection.GetActiveConnection());
  try {
    return catalog.HasTable(TableName(table));
  } catch (const CDbException&) {
    return FALSE;
  }
}

BOOL CFlowStore::EnsureTable(Table table) {
  if (HasTable(table)) return TRUE;
  CADOXCatalog catalog(m_database->m_connection.GetActiveConnection());
  CADOXTable definition(&catalog);
  BOOL made = definition.Create(TableName(table));
  for (const ColumnDef& column : ColumnsOf(table)) {
    // After the first failure the short circuit skips the remaining columns, so the error shown
    // below is that of the step that failed. The columns are nullable because a new template row
    // is written without a counter, and AllocateMachineID reads that null as "no number taken
    // yet".
    made = made && definition.AddField(column.name, column.type, column.size) &&
           definition.SetFieldAttributes(column.name, adColNullable);
  }
  if (made && catalog.AddTable(definition)) return TRUE;
  CString error = !definition.GetLastError().IsEmpty() ? definition.GetLastError() : catalog.GetLastError();
  AfxMessageBox(error, MB_OK | MB_ICONSTOP);
  return FALSE;
}

// A null `id` or `user` leaves that column out of the filter. TRUE only means that the query ran:
// with no matching row the recordset stands at EOF, which callers must test. As a missing table
// gives FALSE, methods that may add a row call EnsureTable first.
BOOL CFlowStore::OpenMatching(CADORecordset& rs, Table table, const CString& name, const int* id,
                              const CString* user) {
  // A table nothing was ever written to holds nothing: no query, no error shown.
  if (!HasTable(table)) return FALSE;
  CADODataBase& connection = m_database->m_connection;
  CString sql = "SELECT * FROM " + connection.QuoteName(TableName(table)) + " WHERE " +
                connection.QuoteName(kNameColumn) + " = ?";
  // The parameters are bound by position, so each must be pushed in the order its question mark is
  // added: name, then number, then user.
  std::vector<CVariant> params{CVariant::FromText(name)};
  if (id) {
    sql += " AND " + connection.QuoteName(kIdColumn) + " = ?";
    params.push_back(CVariant::FromLong(*id));
  }
  if (user) {
    sql += " AND " + connection.QuoteName(kUserColumn) + " = ?";
    params.push_back(CVariant::FromText(*user));
  }
  rs.SetShowErrors(TRUE);
  return rs.OpenQuery(sql, params);
}

std::unique_ptr<CFlowMachine> CFlowStore::LoadMachine(CADORecordset& rs) {
  try {
    CString tag;
    std::unique_ptr<CObject> object = rs.LoadObject(kDataColumn, tag);
    // A blob may hold any stored object: only a flow is one.
    if (CFlowMachine* machine = DynamicDowncast<CFlowMachine>(object.get())) {
      // The downcast pointer is the same object, so the first owner has to let go before the new
      // one takes it; otherwise it would be deleted twice.
      object.release();
      return std::unique_ptr<CFlowMachine>(machine);
    }
  } catch (const CArchiveException&) {
  } catch (const CDbException&) {
  }
  // An unreadable blob, a database error and an object that is not a flow all end here, so callers
  // see one result for the three.
  return nullptr;
}

// ---- templates ------------------------------------------------------------------------------

std::unique_ptr<CFlowMachine> CFlowStore::LoadTemplate(const CString& name) {
  if (!IsConnected()) return nullptr;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTemplates, name, nullptr, nullptr)) return nullptr;
  try {
    if (rs.IsEOF()) return nullptr;
  } catch (const CDbException&) {
    return nullptr;
  }
  std::unique_ptr<CFlowMachine> machine = LoadMachine(rs);
  // Only the store is set, unlike in LoadInstance: a template's m_database stays null, and code
  // that needs the database must take it from elsewhere.
  if (machine) machine->m_store = this;
  return machine;
}

BOOL CFlowStore::SaveTemplate(CFlowMachine* machine) {
  return machine ? WriteTemplate(machine->m_name, machine) : FALSE;
}

// `rowName` finds the row, while the machine is serialized with its own m_name; the two can
// differ, as after a change of letter case only. An existing row keeps its name and counter, since
// only the blob is replaced.
BOOL CFlowStore::WriteTemplate(const CString& rowName, CFlowMachine* machine) {
  if (!machine || rowName.IsEmpty() || !IsFlowNameStorable(rowName) || !IsConnected()) return FALSE;
  if (!EnsureTable(kTemplates)) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTemplates, rowName, nullptr, nullptr)) return FALSE;
  bool added = false;
  const BOOL written = WriteRow(
      rs, RowMode::kAddOrEdit,
      [&](bool adding) {
        // The counter column is not written for a new row and stays null, so numbering starts from
        // the first number no stored flow holds.
        return (!adding || rs.SetFieldValueText(kNameColumn, rowName)) &&
               rs.SaveObject(kDataColumn, kDataTag, machine);
      },
      &added);
  if (written && added) machine->m_store = this;
  return written;
}

BOOL CFlowStore::IsTemplateNameTaken(const CString& name) {
  CStringArray names;
  GetTemplateNames(names);
  for (const CString& stored : names) {
    // Compared here rather than in the query, so the result does not hang on how the database
    // treats letter case: "Leave" and "LEAVE" are one name.
    if (stored.CompareNoCase(name) == 0) return TRUE;
  }
  return FALSE;
}

// A user who is not the administrator needs the design right on the table of the stored template
// and on that of the new design, so moving a template from one table to another takes both. An
// empty `storedName` or a null `designed` skips its half. The refusal is shown here, and callers
// just return FALSE.
bool CFlowStore::MayDesignTemplate(const CString& storedName, const CFlowMachine* designed) {
  if (m_database == nullptr || m_database->IsCurrentUserAdministrator()) return true;
  auto mayDesign = [this](const CString& tableName) {
    COTableDef* table = m_database->FindTableExact(tableName);
    // A table that cannot be found counts as a refusal, so a design has to name an existing table
    // unless the administrator saves it.
    return table != nullptr && table->CanDesign(CString()) != FALSE;
  };
  bool allowed = true;
  if (!storedName.IsEmpty()) {
    const std::unique_ptr<CFlowMachine> stored = LoadTemplate(storedName);
    allowed = stored == nullptr || mayDesign(stored->m_tableName);
  }
  if (allowed && designed != nullptr) allowed = mayDesign(designed->m_tableName);
  if (!allowed) AfxMessageBox(kIdsNoDesignRight, MB_OK | MB_ICONEXCLAMATION);
  return allowed;
}

// Has to run before the stored template is renamed or overwritten, because it compares the new
// design with the row still under `storedName`. With an empty name there is nothing to compare,
// and the current user becomes the author of every step.
void CFlowStore::AuthorSteps(const CString& storedName, CFlowMachine& designed) {
  const std::unique_ptr<CFlowMachine> stored = storedName.IsEmpty() ? nullptr : LoadTemplate(storedName);
  for (int i = 0; i < designed.GetItemCount(); ++i) {
    CFlowItem* step = designed.GetItem(i);
    if (step == nullptr) continue;
    // A step whose conditions stand as stored keeps their author; any other is the
    // current user's (model/definitions.h).
    const CFlowItem* before = stored != nullptr ? stored->FindItem(step->m_name) : nullptr;
    // Steps are matched by name, ignoring case. If step "Check" had the condition "Days>3" and now
    // has "Days>5", it gets the current user as author; so does a step given a new name, even with
    // its conditions unchanged.
    const bool same = before != nullptr && before->m_conditions == step->m_conditions;
    step->m_author = same ? before->m_author : SessionAuthor(m_database);
  }
}

BOOL CFlowStore::DeleteTemplate(const CString& name) {
  if (!IsConnected() || !MayDesignTemplate(name, nullptr)) return FALSE;
  // The number and user are placeholders, as templates are found by name alone. Only the template
  // row goes: instances and list rows remain, which is why AllocateMachineID checks for numbers
  // still held.
  return RemoveListRow(kTemplates, name, 0, nullptr);
}

BOOL CFlowStore::RenameTemplate(const CString& oldName, const CString& newName) {
  // This must come before the name check below, which would find the template's own row and call
  // the name taken.
  if (oldName.CompareNoCase(newName) == 0) return TRUE;
  if (newName.IsEmpty() || !IsFlowNameStorable(newName) || !IsConnected()) return FALSE;
  if (IsTemplateNameTaken(newName) || !MayDesignTemplate(oldName, nullptr)) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTemplates, oldName, nullptr, nullptr)) return FALSE;
  // Only the name column changes. The serialized flow keeps its old m_name until it is saved
  // again, so FirstUnheldNumber searches under both names.
  return WriteRow(rs, RowMode::kEditExisting,
                  [&](bool) { return rs.SetFieldValueText(kNameColumn, newName); });
}

BOOL CFlowStore::GetTemplateNames(CStringArray& names) {
  names.clear();
  if (!IsConnected() || !HasTable(kTemplates)) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  rs.SetShowErrors(TRUE);
  if (!rs.Open("SELECT * FROM " + m_database->m_connection.QuoteName(TableName(kTemplates)),
               CADORecordset::openQuery)) {
    return FALSE;
  }
  try {
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString name;
      rs.GetFieldValueText(kNameColumn, name);
      names.push_back(name);
    }
  } catch (const CDbException&) {
    // The names read before the error stay in the array, so a caller that needs the full list has
    // to test the result.
    return FALSE;
  }
  return TRUE;
}

std::unique_ptr<CFlowItem> CFlowStore::CloneTemplateStep(const CString& flowName, const CString& step) {
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(flowName);
  if (!flow) return nullptr;
  CFlowItem* found = flow->FindItem(step);
  // The loaded flow dies on return and takes its steps with it, so the caller gets a clone of its
  // own.
  return found ? found->Clone() : nullptr;
}

// `exists` must not be null. It is TRUE only when the name is taken, which lets the caller tell
// that case from the other failures.
BOOL CFlowStore::SaveNewTemplate(CFlowMachine* machine, BOOL* exists) {
  *exists = FALSE;
  if (!machine || !IsConnected()) return FALSE;
  if (IsTemplateNameTaken(machine->m_name)) {
    *exists = TRUE;
    return FALSE;
  }
  if (!MayDesignTemplate(CString(), machine)) return FALSE;
  AuthorSteps(CString(), *machine);
  return SaveTemplate(machine);
}

BOOL CFlowStore::SaveRedesignedTemplate(const CString& oldName, CFlowMachine* machine, BOOL* exists) {
  *exists = FALSE;
  if (!machine || !IsConnected() || !MayDesignTemplate(oldName, machine)) return FALSE;
  // Done while the old row still stands under `oldName`; after the rename the stored conditions
  // could not be found by that name.
  AuthorSteps(oldName, *machine);
  // A name changed in letter case only stays the row's name, as any lookup of it finds
  // the template.
  if (oldName.CompareNoCase(machine->m_name) == 0) return WriteTemplate(oldName, machine);
  if (IsTemplateNameTaken(machine->m_name)) {
    *exists = TRUE;
    return FALSE;
  }
  // Saving under the new name after a failed rename would leave the design twice.
  if (!RenameTemplate(oldName, machine->m_name)) return FALSE;
  // The rename has already moved the row to the new name, so this edits that row instead of adding
  // one, and the counter goes on from where it was.
  return SaveTemplate(machine);
}

// ---- instance numbers -----------------------------------------------------------------------

int CFlowStore::GetMaxMachineID(const CString& name) {
  // A result of 0 covers a missing connection, template or counter as well as a counter that
  // really is 0.
  if (!IsConnected()) return 0;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTemplates, name, nullptr, nullptr)) return 0;
  try {
    LONG value = 0;
    if (rs.IsEOF() || !rs.GetFieldValueLong(kMaxIdColumn, value)) return 0;
    return value;
  } catch (const CDbException&) {
    return 0;
  }
}

// Writes the value whatever the counter holds at that moment, so a number claimed meanwhile can be
// overwritten. Drawing numbers is the work of AllocateMachineID, which checks for that. Fails if
// the template has no row.
BOOL CFlowStore::SetMaxMachineID(const CString& name, int value) {
  if (!IsConnected()) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTemplates, name, nullptr, nullptr)) return FALSE;
  return WriteRow(rs, RowMode::kEditExisting,
                  [&](bool) { return rs.SetFieldValueLong(kMaxIdColumn, value); });
}

// Claims a number without a lock: it reads the counter, then updates it only if it still holds the
// value read, and starts over if it does not. With a counter of 5 and 7 as the largest number
// held, `unheld` is 8, so the counter becomes 9 and `id` is 8. `id` is set only on success.
BOOL CFlowStore::AllocateMachineID(const CString& name, int& id) {
  if (!IsConnected()) return FALSE;
  CADODataBase& connection = m_database->m_connection;
  // The counter starts again with a template made again, while flows of the old one
  // still hold their numbers: taking one of those would tie two flows to one row.
  const LONG unheld = FirstUnheldNumber(name);
  // A negative value means the database could not tell which numbers are held. INT_MAX leaves no
  // room, since the counter has to store one more than the number taken.
  if (unheld < 0 || unheld == INT_MAX) return FALSE;
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    LONG current = 0;
    bool empty = false;
    {
      CADORecordset rs(&connection);
      if (!OpenMatching(rs, kTemplates, name, nullptr, nullptr)) return FALSE;
      try {
        if (rs.IsEOF()) return FALSE;
        empty = rs.IsFieldNull(kMaxIdColumn);
        if (!empty && !rs.GetFieldValueLong(kMaxIdColumn, current)) return FALSE;
      } catch (const CDbException&) {
        return FALSE;
      }
    }  // the read ends here, so the claim does not wait on it
    // A negative number is one an old 16-bit write wrapped: no row can be tied to it.
    if (current < 0 || current == INT_MAX) return FALSE;
    // The counter may lag behind the numbers held, or run ahead of them after numbers were taken
    // and not used; the larger of the two is free by both measures.
    const LONG taken = std::max(current, unheld);
    if (m_beforeClaimForTests) m_beforeClaimForTests();
    const CString column = connection.QuoteName(kMaxIdColumn);
    CString sql = "UPDATE " + connection.QuoteName(TableName(kTemplates)) + " SET " + column + " = ? WHERE " +
                  connection.QuoteName(kNameColumn) + " = ? AND ";
    std::vector<CVariant> params{CVariant::FromLong(taken + 1), CVariant::FromText(name)};
    // A null needs its own test, because in SQL a comparison with NULL by "=" matches no row and
    // the first claim on a new template would never succeed.
    if (empty) {
      sql += column + " IS NULL";
    } else {
      sql += column + " = ?";
      // The value read, not `taken`: if held numbers pushed `taken` up from 5 to 8, the row still
      // holds 5.
      params.push_back(CVariant::FromLong(current));
    }
    LONG changed = 0;
    if (!connection.Execute(sql, &changed, params)) {
      AfxMessageBox(connection.GetLastError(), MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    // No changed row means that the counter moved, or that the row was renamed or deleted. The
    // next pass reads again and gives up if the row is gone.
    if (changed > 0) {
      id = static_cast<int>(taken);
      return TRUE;
    }
  }
  return FALSE;
}

// Returns one more than the largest number held, 0 when none is held, INT_MAX when there is no
// room above, and -1 when a query failed. A largest number of 7 gives 8.
LONG CFlowStore::FirstUnheldNumber(const CString& name) {
  CADODataBase& connection = m_database->m_connection;
  // The largest number of `sql`'s one column (bound to `params`) into `largest`; false
  // when the database could not tell.
  auto raise = [&connection](const CString& sql, const std::vector<CVariant>& params, double& largest) {
    CADORecordset rs(&connection);
    rs.SetShowErrors(TRUE);
    if (!rs.OpenQuery(sql, params)) return false;
    try {
      double value = 0;
      // MAX over no rows still yields one row, holding null; `largest` then keeps its value, and
      // the query counts as answered.
      if (!rs.IsEOF() && !rs.IsFieldNull(0) && rs.GetFieldValueDouble(0, value))
        largest = std::max(largest, value);
    } catch (const CDbException&) {
      return false;
    }
    return true;
  };
  std::unique_ptr<CFlowMachine> flow = LoadTemplate(name);
  // The instances are stored under the template's own name, which a renamed row keeps.
  std::vector<CVariant> names{CVariant::FromText(name), CVariant::FromText(flow ? flow->m_name : name)};
  // Starts below zero because 0 is a valid number: a held 0 leads to 1, while nothing held leads
  // to 0.
  double largest = -1;
  if (HasTable(kInstances)) {
    const CString sql = "SELECT MAX(" + connection.QuoteName(kIdColumn) + ") FROM " +
                        connection.QuoteName(TableName(kInstances)) + " WHERE " +
                        connection.QuoteName(kNameColumn) + " = ? OR " + connection.QuoteName(kNameColumn) +
                        " = ?";
    if (!raise(sql, names, largest)) return -1;
  }
  // A row taken for a flow never submitted has no instance: its table still holds it.
  COTableDef* table =
      flow && !flow->m_tableName.IsEmpty() ? m_database->FindTable(flow->m_tableName) : nullptr;
  if (table != nullptr && table->m_queryText.IsEmpty() && table->HasFlowRowNames()) {
    const CString sql = "SELECT MAX(" + connection.QuoteName(kMachineIdColumn) + ") FROM " +
                        connection.QuoteName(table->GetName()) + " WHERE " +
                        connection.QuoteName(kMachineNameColumn) + " = ? OR " +
                        connection.QuoteName(kMachineNameColumn) + " = ?";
    if (!raise(sql, names, largest)) return -1;
  }
  if (largest >= static_cast<double>(INT_MAX)) return INT_MAX;
  return largest < 0 ? 0 : static_cast<LONG>(largest) + 1;
}

// Undoes a claim if it was the latest. After number 8 was taken the counter is 9, and this sets it
// back to 8; if someone has since taken 9, the counter is 10, no row matches, and 8 stays unused.
// INT_MAX is turned away because `id + 1` would overflow.
void CFlowStore::ReturnMachineID(const CString& name, int id) {
  if (id < 0 || id == INT_MAX || !HasTable(kTemplates)) return;
  CADODataBase& connection = m_database->m_connection;
  const CString column = connection.QuoteName(kMaxIdColumn);
  // Only while the template's next number is still the one after it: a number taken
  // since by someone else keeps every number before it used.
  const CString sql = "UPDATE " + connection.QuoteName(TableName(kTemplates)) + " SET " + column +
                      " = ? WHERE " + connection.QuoteName(kNameColumn) + " = ? AND " + column + " = ?";
  connection.Execute(sql, nullptr,
                     {CVariant::FromLong(id), CVariant::FromText(name), CVariant::FromLong(id + 1)});
}

// ---- instances, tasks and lists -------------------------------------------------------------

std::unique_ptr<CFlowMachine> CFlowStore::LoadInstance(const CString& name, int id) {
  if (!IsConnected()) return nullptr;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kInstances, name, &id, nullptr)) return nullptr;
  try {
    if (rs.IsEOF()) return nullptr;
  } catch (const CDbException&) {
    return nullptr;
  }
  std::unique_ptr<CFlowMachine> machine = LoadMachine(rs);
  if (machine) {
    // Both are run-time links that the archive does not hold. IsJudgeOf passes the flow's
    // m_database to ResolveHandler, which gives an empty name without one.
    machine->m_store = this;
    machine->m_database = m_database;
  }
  return machine;
}

// The row is found by `name` and `id`, not by the machine's own fields, so the caller must pass
// the pair the flow belongs to. Both columns are written only for a new row; an existing one gets
// a new blob.
BOOL CFlowStore::SaveInstance(const CString& name, int id, CFlowMachine* machine) {
  if (!machine || !IsConnected() || !EnsureTable(kInstances)) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kInstances, name, &id, nullptr)) return FALSE;
  return WriteRow(rs, RowMode::kAddOrEdit, [&](bool adding) {
    return (!adding || (rs.SetFieldValueText(kNameColumn, name) && rs.SetFieldValueLong(kIdColumn, id))) &&
           rs.SaveObject(kDataColumn, kDataTag, machine);
  });
}

BOOL CFlowStore::AddListRow(Table table, const CString& name, int id, const CString* user) {
  if (!IsConnected() || !EnsureTable(table)) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, table, name, &id, user)) return FALSE;
  // Adding an entry that is already there succeeds and changes nothing, so repeating a call does
  // not list a flow twice. Tasks pass a null user, as their table has no user column.
  return WriteRow(rs, RowMode::kAddIfMissing, [&](bool) {
    return rs.SetFieldValueText(kNameColumn, name) && rs.SetFieldValueLong(kIdColumn, id) &&
           (!user || rs.SetFieldValueText(kUserColumn, *user));
  });
}

BOOL CFlowStore::RemoveListRow(Table table, const CString& name, int id, const CString* user) {
  if (!IsConnected()) return FALSE;
  CADORecordset rs(&m_database->m_connection);
  // Templates are found by name alone.
  if (!OpenMatching(rs, table, name, table == kTemplates ? nullptr : &id, user)) return FALSE;
  try {
    // Unlike adding, removing an entry that is not there fails; CloseTask exists for callers to
    // whom a missing row is no error.
    if (rs.IsEOF()) return FALSE;
    return rs.Delete();
  } catch (const CDbException&) {
    return FALSE;
  }
}

// Deletes by number without regard to the user, so the flow leaves everybody's lists; the template
// stays. It stops at the first failure with the earlier tables already emptied of the flow, unless
// the caller's transaction takes that back.
BOOL CFlowStore::DeleteInstanceRows(const CString& name, int id) {
  CADODataBase& connection = m_database->m_connection;
  for (Table table : {kInstances, kTasks, kNotified, kSubmitted, kJudged}) {
    if (!HasTable(table)) continue;
    const CString sql = "DELETE FROM " + connection.QuoteName(TableName(table)) + " WHERE " +
                        connection.QuoteName(kNameColumn) + " = ? AND " + connection.QuoteName(kIdColumn) + " = ?";
    if (!connection.Execute(sql, nullptr, {CVariant::FromText(name), CVariant::FromLong(id)})) return FALSE;
  }
  return TRUE;
}

BOOL CFlowStore::AddTask(const CString& name, int id) { return AddListRow(kTasks, name, id, nullptr); }
BOOL CFlowStore::RemoveTask(const CString& name, int id) { return RemoveListRow(kTasks, name, id, nullptr); }
BOOL CFlowStore::CloseTask(const CString& name, int id) {
  if (!IsConnected()) return FALSE;
  if (!HasTable(kTasks)) return TRUE;  // nothing was ever listed
  CADORecordset rs(&m_database->m_connection);
  if (!OpenMatching(rs, kTasks, name, &id, nullptr)) return FALSE;
  try {
    // A task that is already gone counts as closed, so FALSE is left for real failures: no
    // connection, a query that did not run or a refused delete.
    return rs.IsEOF() || rs.Delete() ? TRUE : FALSE;
  } catch (const CDbException& e) {
    // Said as the data layer says a refused write: which database, and why.
    AfxMessageBox(BuildUserErrorText(IDS_DATA_FAILED_ON, m_database->m_connectionString, e.m_description,
                                     BuildErrorReport("CADORecordset", e)),
                  MB_OK | MB_ICONSTOP);
    return FALSE;
  }
}
// The user is part of the key in this and the next two lists, so one flow can stand in several
// people's lists, and removing it for one leaves the others.
BOOL CFlowStore::AddNotify(const CString& name, int id, const CString& user) {
  return AddListRow(kNotified, name, id, &user);
}
BOOL CFlowStore::RemoveNotify(const CString& name, int id, const CString& user) {
  return RemoveListRow(kNotified, name, id, &user);
}
BOOL CFlowStore::AddSubmitted(const CString& name, int id, const CString& user) {
  return AddListRow(kSubmitted, name, id, &user);
}
BOOL CFlowStore::RemoveSubmitted(const CString& name, int id, const CString& user) {
  return RemoveListRow(kSubmitted, name, id, &user);
}
BOOL CFlowStore::AddJudged(const CString& name, int id, const CString& user) {
  return AddListRow(kJudged, name, id, &user);
}
BOOL CFlowStore::RemoveJudged(const CString& name, int id, const CString& user) {
  return RemoveListRow(kJudged, name, id, &user);
}
