/*
 * Keeps one database document in memory: its tables, relations, windows, triggers, users and
 * departments, with lookups and edits on them and the archive form that stores them. Relations are
 * plain texts split at "|" when asked about, and their cascade flags sit in a second list at the
 * same index, so both lists must change together. Edits move a change counter on and may list what
 * has to be written; a document takes that list with TakePendingWrites and reports each write back
 * through NoteDefinitionWrite. A separate stale list, filled by comparing version counters, names
 * what must be read again. Reading an archive clears the object first, then fills it in the order
 * of writing.
 */
#include "model/database.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "model/database_columns.h"
#include "model/definitions.h"
#include "model/member_database.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/string_map.h"
#include "platform/base/ui_sink.h"

// VERSIONABLE_SCHEMA lets archives with older schema numbers reach Serialize, which branches on
// the number, instead of being refused on a mismatch. A new stored member needs a higher number
// here and its own branch there.
IMPLEMENT_SERIAL(CODatabase, CObject, VERSIONABLE_SCHEMA | 9)
IMPLEMENT_SERIAL(COWorkspace, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kIdsAdministratorOnly = 34015;  // 只有管理员才有权进行此操作。

// Splits a relation text at its first "|"; false when it has none.
bool SplitRelation(const CString& relation, CString& first, CString& second) {
  // Only the first bar splits: "A@x|B@y|z" gives "A@x" and "B@y|z". When there is no bar, `first`
  // and `second` are left untouched.
  int bar = relation.Find('|');
  if (bar < 0) return false;
  first = relation.Left(bar);
  second = relation.Mid(bar + 1);
  return true;
}

bool BeginsWith(const CString& text, const CString& prefix) { return text.view().starts_with(prefix.view()); }

CString Lowered(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

// Position of `sub` in `text` ignoring ASCII case, stepping over two-byte characters.
int FindNoCase(const CString& text, const CString& sub) { return Lowered(text).Find(Lowered(sub)); }

// Removes every occurrence of `sub` ignoring ASCII case.
void RemoveAllNoCase(CString& text, const CString& sub) {
  // An empty `sub` has nothing to remove. Without this return the loop below could go on without
  // end, since deleting zero characters brings it no nearer to one.
  if (sub.IsEmpty()) return;
  CString lower = Lowered(text);
  const CString lowerSub = Lowered(sub);
  // The search runs on the lowered copy and both texts are cut at the same place, so a position in
  // one stays valid in the other. It goes on from the cut, not from the start: removing "ab" from
  // "aabb" leaves "ab", because the match formed by the joined halves begins before `pos`.
  for (int pos = lower.Find(lowerSub); pos >= 0; pos = lower.Find(lowerSub, pos)) {
    lower.Delete(pos, lowerSub.GetLength());
    text.Delete(pos, lowerSub.GetLength());
  }
}

// The field part of a relation end that belongs to `table`: the end with every
// "table@" removed, or the table name itself when nothing is left.
CString FieldOfEnd(const CString& end, const CString& table) {
  // "Orders@Id" with table "Orders" gives "Id", while "Orders@" leaves nothing and so gives
  // "Orders". The replacement respects case, unlike RemoveAllNoCase.
  CString field = end;
  field.Replace((table + "@").GetString(), "");
  return field.IsEmpty() ? table : field;
}

// Deletes the elements of an owned list from the last to the first.
template <class T>
void DeleteLastFirst(COwnedArray<T>& items) {
  while (!items.empty()) items.pop_back();
}

}  // namespace

// ---- construction and copying

CODatabase::CODatabase() = default;

CODatabase::~CODatabase() {
  // The member's statements still held somewhere let go of this database before its
  // tables go.
  m_memberDatabase.reset();
  // Named with its class because a virtual call in a destructor reaches no override of a derived
  // class anyway.
  CODatabase::Clear();
}

CMemberDatabase& CODatabase::MemberDatabase() {
  // Made on the first call and kept, so the reference stays good until the destructor resets it.
  if (!m_memberDatabase) m_memberDatabase = std::make_unique<CMemberDatabase>();
  return *m_memberDatabase;
}

LONGLONG CODatabase::GetReadVersion(const CString& name) const {
  // An unknown name answers 0, the same value FindStaleDefinitions uses for a definition the file
  // has no counter for.
  auto it = m_readVersions.find(name);
  return it == m_readVersions.end() ? 0 : it->second;
}

void CODatabase::SetReadVersion(const CString& name, LONGLONG version) { m_readVersions[name] = version; }

void CODatabase::NoteStale(const CString& table) {
  if (table.IsEmpty()) return;
  CStringArray& tables = m_stale.tables;
  // The search keeps each name in the list once, in the order first noted.
  if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
}

CODatabase::PendingWrites CODatabase::TakeStale() {
  PendingWrites stale = std::move(m_stale);
  // Moving a struct only copies its bool, so without this assignment `databaseInfo` would stay set
  // and the information would be reported stale again at the next call.
  m_stale = PendingWrites();
  return stale;
}

void CODatabase::FindStaleDefinitions() {
  if (m_connectionString.IsEmpty() || !EnsureConnection(FALSE)) return;
  DefinitionVersions stored;
  try {
    stored = ReadDefinitionVersions(m_connection);
  } catch (const CDbException&) {
    return;  // asked again at the next chance
  }
  // A name missing on either side counts as 0, so a definition neither side knows has not moved.
  // Any difference counts, not only a higher number: stored 5 against read 4 is stale, and so is
  // stored 0 against read 4.
  auto moved = [&](const CString& name) {
    auto it = stored.find(name);
    return (it == stored.end() ? 0 : it->second) != GetReadVersion(name);
  };
  for (const auto& table : m_tables) {
    // Counters are kept under the column name made from the table name, but the stale list takes
    // the table name itself.
    if (table && moved(ColumnNameOf(table->GetName()))) NoteStale(table->GetName());
  }
  if (moved(kDatabaseColumn)) NoteStaleDatabaseInfo();
}

// Counts no change by itself; CopyFrom notes one once it has refilled the object. Pointers handed
// out earlier to tables, windows, triggers, users or departments are dead after this.
void CODatabase::Clear() {
  DeleteLastFirst(m_tables);
  m_relations.clear();
  m_cascadeFlags.clear();
  DeleteLastFirst(m_navigationWindows);
  DeleteLastFirst(m_triggers);
  DeleteLastFirst(m_users);
  DeleteLastFirst(m_departments);
  m_tableDeleteUsers.clear();
  m_reservedList1.clear();
  m_reservedList2.clear();
}

void CODatabase::CopyFrom(const CODatabase* source, BOOL skipTables) {
  // Copying from itself must stop here, because Clear would empty the source before anything was
  // read from it.
  if (!source || source == this) return;
  Clear();
  m_secondText = source->m_secondText;
  m_name = source->m_name;
  std::copy(std::begin(source->m_reservedTexts), std::end(source->m_reservedTexts),
            std::begin(m_reservedTexts));
  if (!skipTables) {
    for (const auto& table : source->m_tables) {
      std::unique_ptr<COTableDef> copy = table ? table->Clone() : nullptr;
      if (!copy) return;  // out of memory: the copy ends with the tables made so far
      // The clone is tied to its new owner before it joins the list.
      copy->SetDatabase(this);
      m_tables.push_back(std::move(copy));
    }
  }
  // Relations and cascade flags are matched by index, so one is never copied without the other.
  m_relations = source->m_relations;
  m_firstTable = source->m_firstTable;
  m_cascadeFlags = source->m_cascadeFlags;
  for (const auto& window : source->m_navigationWindows) {
    // Unlike a table, a window that is missing or cannot be cloned is skipped and the rest of the
    // copy goes on.
    std::unique_ptr<CWndDesignDataBase> copy = window ? window->CloneDesign() : nullptr;
    if (copy) m_navigationWindows.push_back(std::move(copy));
  }
  m_clientOnly = source->m_clientOnly;
  for (const auto& trigger : source->m_triggers)
    m_triggers.push_back(std::make_unique<COTrigger>(trigger.get()));
  m_tableDeleteUsers = source->m_tableDeleteUsers;
  for (const auto& user : source->m_users) m_users.push_back(std::make_unique<CUser>(user.get()));
  for (const auto& department : source->m_departments) {
    m_departments.push_back(std::make_unique<CDepartmen>(department.get()));
  }
  m_reservedList1 = source->m_reservedList1;
  m_reservedList2 = source->m_reservedList2;
  NoteDatabaseInfoChange();
}

void CODatabase::TakeInformationFrom(CODatabase& source) {
  // With itself as source, the deletions below would destroy the very lists that are to be moved.
  if (&source == this) return;
  m_secondText = source.m_secondText;
  m_name = source.m_name;
  std::copy(std::begin(source.m_reservedTexts), std::end(source.m_reservedTexts),
            std::begin(m_reservedTexts));
  // Texts and plain lists are copied, so the source keeps them; the owned lists below are moved,
  // so it loses those.
  m_relations = source.m_relations;
  m_cascadeFlags = source.m_cascadeFlags;
  m_firstTable = source.m_firstTable;
  // The old windows go before the new ones move in, and the same holds for triggers, users and
  // departments. A pointer to an old element must be looked up again after this call.
  DeleteLastFirst(m_navigationWindows);
  m_navigationWindows = std::move(source.m_navigationWindows);
  source.m_navigationWindows.clear();
  m_clientOnly = source.m_clientOnly;
  DeleteLastFirst(m_triggers);
  m_triggers = std::move(source.m_triggers);
  source.m_triggers.clear();
  m_tableDeleteUsers = source.m_tableDeleteUsers;
  DeleteLastFirst(m_users);
  m_users = std::move(source.m_users);
  source.m_users.clear();
  DeleteLastFirst(m_departments);
  m_departments = std::move(source.m_departments);
  source.m_departments.clear();
  m_reservedList1 = source.m_reservedList1;
  m_reservedList2 = source.m_reservedList2;
}

void CODatabase::NoteTableDefinitionChange(const CString& table) {
  // The counter moves even when the name is empty or already listed, so a second change to a table
  // still shows as a change.
  ++m_changeGeneration;
  if (table.IsEmpty()) return;
  CStringArray& tables = m_pending.tables;
  if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
}

void CODatabase::NoteDatabaseInfoChange() {
  ++m_changeGeneration;
  m_pending.databaseInfo = true;
}

CODatabase::PendingWrites CODatabase::TakePendingWrites() {
  // Hands over the list and leaves an empty one in a single step. The refused writes in m_failed
  // are not touched.
  return std::exchange(m_pending, PendingWrites{});
}

void CODatabase::NoteDefinitionWrite(const CString& table, bool stored) {
  // What is written is no longer waiting to be: the store after the command, outside its
  // transaction, would write it again, a second commit.
  if (table.IsEmpty()) {
    // The latest result decides: a refusal sets the mark and a success removes it. After a refusal
    // the pending mark stays as it was.
    m_failed.databaseInfo = !stored;
    if (stored) m_pending.databaseInfo = false;
    return;
  }
  // With A and B pending, a refused write of A leaves both pending and lists A as failed; a later
  // write of A that goes through leaves only B pending and nothing failed.
  if (stored) {
    CStringArray& pending = m_pending.tables;
    pending.erase(std::remove(pending.begin(), pending.end(), table), pending.end());
  }
  CStringArray& tables = m_failed.tables;
  auto found = std::find(tables.begin(), tables.end(), table);
  if (stored && found != tables.end()) tables.erase(found);
  if (!stored && found == tables.end()) tables.push_back(table);
}

void CODatabase::SetName(const CString& name) {
  if (!name.IsEmpty()) m_name = name;
}

// ---- archive form

void CODatabase::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    if (m_tablesInArchive) {
      WriteObArray(ar, m_tables);
    } else {
      // A bare count of 0 takes the place of the table list, so the reader finds an empty list and
      // the values after it stay in step. The flag is then put back, which makes the omission good
      // for one store only.
      ar.WriteCount(0);
      m_tablesInArchive = 1;
    }
    ar << m_secondText << m_name;
    for (const CString& text : m_reservedTexts) ar << text;
    WriteStringArray(ar, m_relations);
    ar << m_firstTable;
    WriteDWordArray(ar, m_cascadeFlags);
    WriteObArray(ar, m_navigationWindows);
    ar << m_clientOnly;
    WriteObArray(ar, m_triggers);
    WriteStringArray(ar, m_tableDeleteUsers);
    WriteObArray(ar, m_users);
    WriteObArray(ar, m_departments);
    WriteStringArray(ar, m_reservedList1);
    WriteStringArray(ar, m_reservedList2);
    return;
  }

  // Taken before any nested object is read, since the tables and other objects in the archive
  // carry schema numbers of their own.
  const UINT schema = ar.GetObjectSchema();
  Clear();
  ReadObArray(ar, m_tables);
  ar >> m_secondText >> m_name;
  for (CString& text : m_reservedTexts) ar >> text;
  if (schema == 2) {
    // Schema 2 kept the relations as a map from the first end to the second.
    CMapStringToString map;
    // A pair with key "Orders@Id" and value "Items@OrderId" becomes the relation
    // "Orders@Id|Items@OrderId", the form later schemas store directly.
    map.Serialize(ar);
    map.ForEach(
        [this](const CString& key, const CString& value) { m_relations.push_back(key + "|" + value); });
  } else if (schema >= 3) {
    ReadStringArray(ar, m_relations);
  }
  // Each test from here on admits what came with that schema, in the order of the writes above. A
  // schema 6 archive ends after the windows, so its triggers, users and departments stay empty as
  // Clear left them.
  if (schema >= 4) ar >> m_firstTable;
  if (schema >= 5) {
    ReadDWordArray(ar, m_cascadeFlags);
  } else {
    // Needs the relations already read: three relations get three zeros, so none of them cascades
    // and the two lists stay equally long.
    m_cascadeFlags.assign(m_relations.size(), 0);
  }
  if (schema >= 6) ReadObArray(ar, m_navigationWindows);
  if (schema >= 7) ar >> m_clientOnly;
  if (schema >= 8) ReadObArray(ar, m_triggers);
  if (schema >= 9) {
    ReadStringArray(ar, m_tableDeleteUsers);
    ReadObArray(ar, m_users);
    ReadObArray(ar, m_departments);
    ReadStringArray(ar, m_reservedList1);
    ReadStringArray(ar, m_reservedList2);
  }
  // Runs only when both lists are complete, because it drops a relation together with the flag at
  // the same index.
  RemoveDuplicateRelations();
  for (auto& table : m_tables) table->SetDatabase(this);
}

void WriteDatabaseObject(CArchive& ar, CODatabase* database, BOOL withTables) {
  // Serialize takes nothing but the archive, so the choice travels to it through this member.
  if (database && !withTables) database->m_tablesInArchive = 0;
  try {
    ar.WriteObject(database);
  } catch (...) {
    // The archive may throw before Serialize has put the flag back, and the next store would then
    // leave out the tables.
    if (database) database->m_tablesInArchive = 1;
    throw;
  }
}

// ---- tables

int CODatabase::GetTableCount() const { return static_cast<int>(m_tables.size()); }

COTableDef* CODatabase::GetTable(int index) const {
  if (index < 0 || index >= GetTableCount()) return nullptr;
  return m_tables[static_cast<std::size_t>(index)].get();
}

CString CODatabase::GetTableName(int index) const {
  const COTableDef* table = GetTable(index);
  return table ? table->GetName() : CString();
}

BOOL CODatabase::HasTable(const CString& name) const { return FindTableExact(name) ? TRUE : FALSE; }

COTableDef* CODatabase::FindTableExact(const CString& name) const {
  for (const auto& table : m_tables) {
    if (table->GetName() == name) return table.get();
  }
  return nullptr;
}

COTableDef* CODatabase::FindTable(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  // With tables "orders" and "Orders", the name "Orders" finds the second by its exact spelling,
  // while "ORDERS" finds the first in list order.
  if (COTableDef* exact = FindTableExact(name)) return exact;
  for (const auto& table : m_tables) {
    if (table->GetName().CompareNoCase(name) == 0) return table.get();
  }
  return nullptr;
}

COTableDef* CODatabase::FindTableToRead(const CString& name, bool exact) const {
  COTableDef* table = exact ? FindTableExact(name) : FindTable(name);
  // A missing table and one open to the user both leave here; only a table closed to him goes on
  // to the test below.
  if (table == nullptr || !table->IsClosedToUser()) return table;
  // The table's own definitions find it, unless their author may not open it.
  const CString* author = BoundingAuthor(this);
  if (ReadsAsTable(table) && (author == nullptr || !table->IsClosedToAuthor(*author))) return table;
  return nullptr;
}

std::vector<COTableDef*> CODatabase::TablesToRead() const {
  std::vector<COTableDef*> tables;
  for (const auto& table : m_tables) {
    // Stricter than FindTableToRead: the exception for a table's own definitions is not made here,
    // so a table found by name there can be absent from this list.
    if (!table->IsClosedToUser()) tables.push_back(table.get());
  }
  return tables;
}

CStringArray CODatabase::TableNamesToRead() const {
  CStringArray names;
  for (const COTableDef* table : TablesToRead()) names.push_back(table->GetName());
  return names;
}

CStringArray CODatabase::RelatedTablesToRead(const CString& table) const {
  CStringArray names;
  if (table.IsEmpty()) return names;
  for (const COTableDef* other : TablesToRead()) {
    // Every relation counts, cascading or not. `table` itself does not appear, since
    // AreTablesRelated answers FALSE for equal names.
    if (AreTablesRelated(table, other->GetName(), nullptr, FALSE)) names.push_back(other->GetName());
  }
  return names;
}

BOOL CODatabase::DeleteTable(const CString& name) {
  COTableDef* table = FindTable(name);
  if (!table) return FALSE;
  // Searches by address, not by name, so that a table whose name differs only in case cannot be
  // removed by mistake.
  auto it =
      std::find_if(m_tables.begin(), m_tables.end(), [table](const auto& t) { return t.get() == table; });
  m_tables.erase(it);
  // Only the counter moves here. The relations and triggers that name the table are left in their
  // lists.
  NoteChange();
  return TRUE;
}

BOOL CODatabase::IsAccessDatabase() const {
  return Lowered(m_connectionString).Find(".mdb") >= 0 ? TRUE : FALSE;
}

// ---- relations

void CODatabase::AddRelation(const CString& first, const CString& second, BOOL cascade) {
  const CString forward = first + "|" + second;
  const CString backward = second + "|" + first;
  for (const CString& relation : m_relations) {
    // A relation already listed, either way round, keeps its flag: adding it again with another
    // `cascade` alters nothing and counts no change.
    if (relation == forward || relation == backward) return;
  }
  m_relations.push_back(forward);
  // Pushed right after the relation so that both land at the same index.
  m_cascadeFlags.push_back(cascade ? 1 : 0);
  NoteDatabaseInfoChange();
}

void CODatabase::RemoveDuplicateRelations() {
  // Only entries that have both a text and a flag are compared: with three relations and two
  // flags, the first two.
  const std::size_t compared = std::min(m_relations.size(), m_cascadeFlags.size());
  std::unordered_set<CString> seen;
  CStringArray relations;
  CDWordArray flags;
  for (std::size_t i = 0; i < compared; ++i) {
    // The first of equal texts wins and keeps its own flag: "A@x|B@y" with 0 followed by "a@x|b@y"
    // with 1 leaves the first with 0. A reversed text is not equal here, although AddRelation
    // treats it as the same relation.
    if (!seen.insert(Lowered(m_relations[i])).second) continue;
    relations.push_back(std::move(m_relations[i]));
    flags.push_back(m_cascadeFlags[i]);
  }
  // Entries past the shorter list are kept as they are.
  for (std::size_t i = compared; i < m_relations.size(); ++i) relations.push_back(std::move(m_relations[i]));
  for (std::size_t i = compared; i < m_cascadeFlags.size(); ++i) flags.push_back(m_cascadeFlags[i]);
  m_relations = std::move(relations);
  m_cascadeFlags = std::move(flags);
}

BOOL CODatabase::HasRelationTables(const CString& relation) const {
  CString first, second;
  if (!SplitRelation(relation, first, second)) return FALSE;
  for (const CString* end : {&first, &second}) {
    const int at = end->ReverseFind('@');
    // ReverseFind gives -1 without an "@" and 0 when nothing stands before it, and both are
    // refused. The last "@" divides the end, so a table name may contain one itself. The field is
    // not checked.
    if (at <= 0 || !FindTableExact(end->Left(at))) return FALSE;
  }
  return TRUE;
}

BOOL CODatabase::AreTablesRelated(const CString& a, const CString& b, CStringArray* out,
                                  BOOL cascadeOnly) const {
  if (a.IsEmpty() || b.IsEmpty() || a == b) return FALSE;
  BOOL related = FALSE;
  for (std::size_t i = 0; i < m_relations.size(); ++i) {
    CString first, second;
    if (!SplitRelation(m_relations[i], first, second)) continue;
    bool joins =
        (BeginsWith(first, a) && BeginsWith(second, b)) || (BeginsWith(first, b) && BeginsWith(second, a));
    if (!joins) continue;
    // A relation without a flag of its own counts as not cascading.
    if (cascadeOnly && (i >= m_cascadeFlags.size() || m_cascadeFlags[i] == 0)) continue;
    related = TRUE;
    if (out) out->push_back(first + "|" + second);
  }
  return related;
}

void CODatabase::GetRelatedTables(const CString& table, CStringArray& out, BOOL masterCascadeOnly) const {
  if (table.IsEmpty()) return;
  for (const auto& other : m_tables) {
    const CString& name = other->GetName();
    // A fresh list for each table, so that its front is a relation joining this pair and not one
    // left from an earlier table.
    CStringArray listed;
    if (!AreTablesRelated(table, name, &listed, masterCascadeOnly)) continue;
    if (masterCascadeOnly) {
      CString first, second;
      if (listed.empty() || !SplitRelation(listed.front(), first, second) || first.Find(table) < 0) continue;
    }
    out.push_back(name);
  }
}

void CODatabase::GetRelationFields(const CString& a, const CString& b, CStringArray& fieldsA,
                                   CStringArray& fieldsB) const {
  if (a.IsEmpty() || b.IsEmpty()) return;
  // The tables with exactly these names: another table may match one ignoring case.
  const COTableDef* tableA = FindTableExact(a);
  const COTableDef* tableB = FindTableExact(b);
  if (!tableA || !tableB) return;
  for (const CString& relation : m_relations) {
    if (relation.Find(a) < 0 || relation.Find(b) < 0) continue;
    CString first, second;
    if (!SplitRelation(relation, first, second)) continue;
    CString fieldA, fieldB;
    // Decides which end belongs to `a`. For "Orders@Id|Items@OrderId" with a "Items" and b
    // "Orders", the first end lacks "Items", so fieldA is "OrderId" and fieldB is "Id".
    if (first.Find(a) < 0) {
      fieldA = FieldOfEnd(second, a);
      fieldB = FieldOfEnd(first, b);
    } else {
      fieldA = FieldOfEnd(first, a);
      fieldB = FieldOfEnd(second, b);
    }
    // A pair goes in whole or not at all, so entry i of one list always joins entry i of the other
    // among those added here.
    if (!tableA->FindField(fieldA) || !tableB->FindField(fieldB)) continue;
    fieldsA.push_back(fieldA);
    fieldsB.push_back(fieldB);
  }
}

CString CODatabase::GetRelatedField(const CString& a, const CString& field, const CString& b) const {
  if (a.IsEmpty() || field.IsEmpty()) return CString();
  // Names are compared ignoring case throughout: the key is lower-cased, so a relation
  // stored with capitals must still be found.
  const CString key = a + "@" + field;
  for (const CString& relation : m_relations) {
    if (FindNoCase(relation, key) < 0) continue;
    // For "Orders@Id|Items@OrderId", table "Orders" and field "Id", removing the key leaves
    // "|Items@OrderId", removing the bar leaves "Items@OrderId", and removing "Items@" for table b
    // gives "OrderId". The work is done on a copy, and the answer keeps its stored capitals.
    CString rest = relation;
    RemoveAllNoCase(rest, key);
    rest.Remove('|');
    if (FindNoCase(rest, b) < 0) continue;
    RemoveAllNoCase(rest, b + "@");
    return rest;
  }
  return CString();
}

// ---- navigation windows

CWndDesignDataBase* CODatabase::GetNavigationWindow(int index) const {
  if (index < 0 || index >= static_cast<int>(m_navigationWindows.size())) return nullptr;
  CWndDesignDataBase* window = m_navigationWindows[static_cast<std::size_t>(index)].get();
  // Changes the window although the method is const. FindNavigationWindow hands a window out with
  // its link as it stands.
  if (window) window->SetTable(nullptr);
  return window;
}

CWndDesignDataBase* CODatabase::FindNavigationWindow(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  for (const auto& window : m_navigationWindows) {
    if (window && window->GetName().CompareNoCase(name) == 0) return window.get();
  }
  return nullptr;
}

void CODatabase::AddNavigationWindow(std::unique_ptr<CWndDesignDataBase> window) {
  if (!window) return;
  m_navigationWindows.push_back(std::move(window));
  NoteDatabaseInfoChange();
}

BOOL CODatabase::DeleteNavigationWindow(int index) {
  if (index < 0 || index >= static_cast<int>(m_navigationWindows.size())) return FALSE;
  // Destroys the window, and those after it move down by one index.
  m_navigationWindows.erase(m_navigationWindows.begin() + index);
  NoteDatabaseInfoChange();
  return TRUE;
}

// ---- triggers

BOOL CODatabase::AddTrigger(std::unique_ptr<COTrigger> trigger) {
  if (!trigger) return FALSE;
  // A trigger writes its passive table as that table, in anyone's session: only the
  // administrator, who may write every row, stores one.
  if (!IsCurrentUserAdministrator()) {
    // The trigger was passed by value, so a refusal destroys it along with the parameter.
    AfxMessageBox(kIdsAdministratorOnly, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_triggers.push_back(std::move(trigger));
  NoteDatabaseInfoChange();
  return TRUE;
}

// Assigns into the object already in the list, so a pointer from GetTrigger stays valid and the
// trigger keeps its place, which matters because FindTrigger returns the first match.
BOOL CODatabase::ReplaceTrigger(int index, const COTrigger& trigger) {
  if (index < 0 || index >= static_cast<int>(m_triggers.size())) return FALSE;
  // A changed trigger writes as much as a new one.
  if (!IsCurrentUserAdministrator()) {
    AfxMessageBox(kIdsAdministratorOnly, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  *m_triggers[static_cast<std::size_t>(index)] = COTrigger(&trigger);
  NoteDatabaseInfoChange();
  return TRUE;
}

COTrigger* CODatabase::GetTrigger(int index) const {
  if (index < 0 || index >= static_cast<int>(m_triggers.size())) return nullptr;
  return m_triggers[static_cast<std::size_t>(index)].get();
}

BOOL CODatabase::DeleteTrigger(int index) {
  if (index < 0 || index >= static_cast<int>(m_triggers.size())) return FALSE;
  if (!IsCurrentUserAdministrator()) {
    AfxMessageBox(kIdsAdministratorOnly, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Later triggers move down by one, and a pointer to the removed one is dead.
  m_triggers.erase(m_triggers.begin() + index);
  NoteDatabaseInfoChange();
  return TRUE;
}

int CODatabase::GetTriggerFields(short kind, const CString& table, CStringArray& out) const {
  for (const auto& trigger : m_triggers) {
    if (trigger->m_kind == kind && trigger->m_activeTable == table) out.push_back(trigger->m_activeField);
  }
  // `out` is not emptied first, so the result counts what it held before: two entries and three
  // matches give 5. A field watched by two triggers of this kind is listed twice.
  return static_cast<int>(out.size());
}

COTrigger* CODatabase::FindTrigger(short kind, const CString& table, const CString& field) const {
  for (const auto& trigger : m_triggers) {
    if (trigger->m_kind == kind && trigger->m_activeTable == table && trigger->m_activeField == field) {
      return trigger.get();
    }
  }
  return nullptr;
}

BOOL CODatabase::HasTrigger(const CString& table) const {
  for (const auto& trigger : m_triggers) {
    if (trigger->m_activeTable == table) return TRUE;
  }
  return FALSE;
}

// ---- users and departments

BOOL CODatabase::IsCurrentUserAdministrator() const {
  // A definition a member stored runs with no more than he may, in anyone's session.
  return IsAdministrator(&m_users, m_currentUser) && BoundingAuthor(this) == nullptr;
}

BOOL CODatabase::HasUser(const CString& name) const { return FindUser(name) ? TRUE : FALSE; }

void CODatabase::AddUser(const CString& name, const CString& password) {
  if (name.IsEmpty() || FindUserInList(&m_users, name)) return;
  auto user = std::make_unique<CUser>();
  user->m_name = name;
  user->SetPassword(password);
  // The place in the list matters: the first user is the administrator, so the first one added to
  // an empty list takes that role.
  m_users.push_back(std::move(user));
  NoteDatabaseInfoChange();
}

namespace {

constexpr UINT kIdsRightsAdministratorOnly = 34257;  // 只有管理员才可以进行权限设置。

// How far a column right restricts: Modify (or none), ReadOnly, StarHide.
int Tightness(const CString& right) {
  // The numbers rise with the restriction so that SetUserColumnRight can compare two rights. Any
  // text other than these two, the empty one included, counts as 0.
  if (right == kRightStarHide) return 2;
  if (right == kRightReadOnly) return 1;
  return 0;
}

}  // namespace

bool CODatabase::SetUserColumnRight(CUser& user, const CString& key, const CString& right) {
  const CString before = user.GetColumnRight(key);
  if (!IsCurrentUserAdministrator()) {
    // A designer of the table may set it for the others, but never to his own gain.
    const bool administrator = !m_users.empty() && m_users.front().get() == &user;
    const bool himself = user.m_name.CompareNoCase(m_currentUser) == 0;
    // Going from ReadOnly (1) to StarHide (2) passes, and so does keeping ReadOnly; going back to
    // Modify (0) is refused.
    if (administrator || himself || Tightness(right) < Tightness(before)) {
      AfxMessageBox(kIdsRightsAdministratorOnly, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  // Full rights are kept as the absence of an entry, so Modify and an empty text both remove it.
  if (right == kRightModify || right.IsEmpty()) {
    user.RemoveColumnRight(key);
  } else {
    user.SetColumnRight(key, right);
  }
  return true;
}

BOOL CODatabase::HasDepartment(const CString& name) const { return FindDepartment(name) ? TRUE : FALSE; }

void CODatabase::AddDepartment(const CString& name) {
  if (name.IsEmpty() || FindDepartment(name)) return;
  auto department = std::make_unique<CDepartmen>();
  department->m_name = name;
  m_departments.push_back(std::move(department));
  NoteDatabaseInfoChange();
}

CUser* CODatabase::FindUser(const CString& name) const {
  return FindUserInList(&m_users, name.IsEmpty() ? m_currentUser : name);
}

CDepartmen* CODatabase::FindDepartment(const CString& name) const {
  return FindDepartmentInList(&m_departments, name);
}

CDepartmen* CODatabase::GetUserDepartment(const CString& name) const {
  // An empty name stands for the current user here too, through FindUser.
  const CUser* user = FindUser(name);
  return user ? FindDepartment(user->m_department) : nullptr;
}

void CODatabase::GetUserNames(CStringArray& out) const {
  for (const auto& user : m_users) out.push_back(user->m_name);
}

// ---- COWorkspace

COWorkspace::~COWorkspace() { COWorkspace::Clear(); }

void COWorkspace::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteObArray(ar, m_databases);
    ar << m_name;
    return;
  }
  Clear();
  ReadObArray(ar, m_databases);
  ar >> m_name;
  // The back pointer does not own the workspace. It is set after reading because the archive form
  // of a database does not contain it.
  for (auto& database : m_databases) database->m_workspace = this;
}

void COWorkspace::Clear() { DeleteLastFirst(m_databases); }

CODatabase* COWorkspace::FindDatabase(const CString& name) const {
  if (name.IsEmpty()) return nullptr;
  for (const auto& database : m_databases) {
    if (database->m_name.CompareNoCase(name) == 0) return database.get();
  }
  return nullptr;
}

int COWorkspace::DeleteTableRow(const CString& database, const CString& table, int row) {
  CODatabase* found = FindDatabase(database);
  // 0 stands for a missing database as well as a missing table, so a caller cannot tell the two
  // apart.
  return found ? found->DeleteTableRow(table, row) : 0;
}
