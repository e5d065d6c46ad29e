#pragma once
// CODatabase: the whole database of one document (tables, relations with their cascade
// flags, navigation windows, triggers, users, departments and database-wide settings),
// and its archive form. COWorkspace: a list of databases (kept for old archives; no part
// of the program creates one).
//
// A relation is "master|detail", each end "table@field"; m_cascadeFlags runs parallel
// to m_relations (1: deleting a master row deletes the related detail rows).

#include <cstdint>
#include <memory>
#include <vector>

#include "model/definition_versions.h"
#include "model/design_links.h"
#include "model/trigger.h"
#include "model/user.h"
#include "platform/base/collections.h"
#include "platform/base/object.h"
#include "platform/base/progress.h"
#include "platform/data/ado_database.h"

class CMemberDatabase;
class COTableDef;
class COWorkspace;
struct FieldValue;

class CODatabase : public CObject {
  DECLARE_SERIAL(CODatabase)
 public:
  CODatabase();
  ~CODatabase() override;
  CODatabase(const CODatabase&) = delete;
  CODatabase& operator=(const CODatabase&) = delete;

  // The archive form of schema 9; reads schemas 0 to 9 (a schema-2 relation map, cascade
  // flags 0 for schemas before 5), removes duplicate relations and takes ownership of
  // the tables. Writes an empty table list while m_tablesInArchive is 0, then sets it to 1.
  void Serialize(CArchive& ar) override;

  // Deletes the tables, navigation windows, triggers, users and departments and empties
  // the relations, cascade flags and the three name lists. Names, the reserved texts,
  // the first table, the client-only flag, the current user and the connection stay.
  virtual void Clear();
  // The result of the table's row deletion with write-through (COTableDef::DeleteRow);
  // 0 when no table matches.
  virtual int DeleteTableRow(const CString& table, int row);

  // Clears this database and copies `source` into it (tables unless skipTables). A table
  // clone that fails ends the copy where it stands. The password, connection string,
  // current user and tables-in-archive flag are not copied. Null is ignored.
  void CopyFrom(const CODatabase* source, BOOL skipTables);
  // Becomes `source` in everything but its tables, which stay: names, summary texts,
  // relations, first table, navigation windows, triggers, users, departments and the
  // other lists move over (the ones held before go). How a database-backed document takes
  // the information another program stored. Nothing counts as changed; the current user,
  // connection and version counters stay.
  void TakeInformationFrom(CODatabase& source);
  // Ignored for an empty name.
  void SetName(const CString& name);
  const CString& GetName() const { return m_name; }

  // Tables. Pointers are owned by the database.
  int GetTableCount() const;
  COTableDef* GetTable(int index) const;  // nullptr out of range
  CString GetTableName(int index) const;  // empty out of range
  // Exact, case-sensitive name.
  BOOL HasTable(const CString& name) const;
  // The table named exactly `name` (case-sensitive); nullptr when none.
  COTableDef* FindTableExact(const CString& name) const;
  // The table named exactly `name` when there is one, else the first whose name equals
  // `name` ignoring case; nullptr for an empty name or none. Names may differ only in
  // case, and then the exact one is the table meant.
  COTableDef* FindTable(const CString& name) const;
  // The table a reader in this session finds by `name`, as FindTable (FindTableExact
  // with `exact`) finds it, but nullptr for a table closed to the current user
  // (COTableDef::IsClosedToUser): to him it is not there. Every road that resolves a
  // table named by a user, a formula or a design in order to read it asks here
  // (look-ups, candidate lists, related rows, the engines' second table); what reads as
  // that table (its own definitions, model/read_scope.h) finds it.
  COTableDef* FindTableToRead(const CString& name, bool exact = false) const;
  // The tables the current user may open, in order: every table but those closed to him
  // (COTableDef::IsClosedToUser). Every list of tables the program offers him (a dialog's
  // tables to read from, join, merge or transfer into, the relation jumps, the tables a
  // designer or the formula builder names) is made from it or from the two below.
  std::vector<COTableDef*> TablesToRead() const;
  // The names of TablesToRead(), in order.
  CStringArray TableNamesToRead() const;
  // The tables related to `table` (as GetRelatedTables finds them, every relation) that
  // are among TablesToRead(), in the database's table order.
  CStringArray RelatedTablesToRead(const CString& table) const;
  // Removes and deletes the table FindTable finds; FALSE when none.
  BOOL DeleteTable(const CString& name);
  // Every table reads its rows from the database.
  void LoadAllRows();
  // Puts `table` into the database; in a database-backed document the table also gets
  // its database table, its rows and its stored definition (database_tables.cpp). FALSE
  // when `table` is null or a table of exactly that name exists, and when the database
  // part fails (nothing of the table is left in the database then): `table` stays the
  // caller's. TRUE: the database owns the table and `table` is null. `progress` (may be
  // empty) hears of the rows written into the database table; answering false stops the
  // copy, which then fails as above.
  BOOL AddTable(std::unique_ptr<COTableDef>&& table, const OpsProgress& progress = {});
  // The first table when set; else the first table the current user may view; else empty.
  CString GetFirstTableName() const;

  // ---- tables the session's user makes ------------------------------------------------
  // Every road that makes a table for the document (a new table, an import, a copy, a
  // table an operation or a query computes, a merge) makes it the current user's before
  // anything of it is filled or stored: he is its creator and one of the users allowed
  // to open it (listed once; an empty name is not listed). So the write gate lets him
  // fill it, and a database-backed document stores its definition with him in it. The
  // other rights lists stay as the table was made. Nothing for null.
  void GiveToCurrentUser(COTableDef* table) const;
  // A new empty table of that name, given to the current user and bound to this database
  // but not yet in it: the caller fills it and adds it with AddNewTable. Owned by the
  // caller.
  std::unique_ptr<COTableDef> MakeTable(const CString& name);
  // AddTable for a table the current user makes: GiveToCurrentUser first, so that the
  // table is his before the database writes any of it. Answers and takes the table as
  // AddTable does. Without `progress`, a database-backed document reports the writing of
  // the rows to the program's progress window (platform/base/work_progress.h), whose 取消
  // leaves no table: FALSE then, as for any failure.
  BOOL AddNewTable(std::unique_ptr<COTableDef>&& table, const OpsProgress& progress = {});

  // FALSE for an archive document (no connection string). Otherwise opens m_connection
  // with the connection string when `reopen` is set or it is closed (a failed open is
  // recorded by the connection: GetLastError/GetLastErrorCode); TRUE when it is open.
  BOOL EnsureConnection(BOOL reopen);
  // TRUE when the connection string, lower-cased, contains ".mdb".
  BOOL IsAccessDatabase() const;

  // Relations.
  // Appends "first|second" with its cascade flag unless that text or the reversed one is
  // already listed (exact comparison).
  void AddRelation(const CString& first, const CString& second, BOOL cascade);
  // TRUE when a relation joins an end beginning with A to an end beginning with B (either
  // way round; case-sensitive), with cascadeOnly only relations whose flag is set. Each
  // matching relation is appended to `out` when given. FALSE for empty or equal names.
  BOOL AreTablesRelated(const CString& a, const CString& b, CStringArray* out, BOOL cascadeOnly) const;
  // Appends every table related to `table`; with masterCascadeOnly only tables of which
  // `table` is the master of a cascading relation.
  void GetRelatedTables(const CString& table, CStringArray& out, BOOL masterCascadeOnly) const;
  // Appends the joined field pairs of all relations between A and B whose fields exist.
  void GetRelationFields(const CString& a, const CString& b, CStringArray& fieldsA,
                         CStringArray& fieldsB) const;
  // The field of table B joined to `field` of table A; empty when none. Names compare
  // ignoring case.
  CString GetRelatedField(const CString& a, const CString& field, const CString& b) const;
  // Removes every relation equal to an earlier one ignoring case, with its flag.
  void RemoveDuplicateRelations();
  // TRUE when both ends of the relation text "T@F|T@F" name tables of this database
  // (exact names); FALSE for a text without "|" or an end without "@".
  BOOL HasRelationTables(const CString& relation) const;

  // Navigation windows, owned by the database.
  // The window (its table link cleared), nullptr out of range.
  CWndDesignDataBase* GetNavigationWindow(int index) const;
  // The first window whose name equals `name` ignoring case; nullptr for an empty name.
  CWndDesignDataBase* FindNavigationWindow(const CString& name) const;
  // Takes ownership; null is ignored.
  void AddNavigationWindow(std::unique_ptr<CWndDesignDataBase> window);
  BOOL DeleteNavigationWindow(int index);
  // A navigation window of that name, else the first input window of a table with that
  // name (tables in order), bound to its table; names compare ignoring case. When none
  // matches, `create` makes the first table create the window (COTableDef::FindInputWindow);
  // nullptr when none and nothing was created.
  CWndDesignDataBase* FindAnyInputWindow(const CString& name, BOOL create);

  // Triggers, owned by the database.
  // Only the administrator stores, changes or removes a trigger (a member is told and
  // nothing changes); each returns whether it did. A null trigger is ignored.
  BOOL AddTrigger(std::unique_ptr<COTrigger> trigger);
  COTrigger* GetTrigger(int index) const;  // nullptr out of range
  // Puts a copy of `trigger` in the place of the one at `index`.
  BOOL ReplaceTrigger(int index, const COTrigger& trigger);
  BOOL DeleteTrigger(int index);
  // Appends the active field of every trigger of `kind` on `table` (exact); returns the
  // list's new size.
  int GetTriggerFields(short kind, const CString& table, CStringArray& out) const;
  // The first trigger of `kind` on that table and field (exact); nullptr when none.
  COTrigger* FindTrigger(short kind, const CString& table, const CString& field) const;
  BOOL HasTrigger(const CString& table) const;
  // Runs the deletion triggers for a row about to be deleted: for every field of the
  // table that a deletion trigger watches, the first such trigger with the row's value
  // of that field and the first related row of its passive table. FALSE when no table
  // has exactly that name, TRUE otherwise (also for a row outside the table).
  BOOL FireTriggers(const CString& table, int row);

  // Users and departments. An empty user name stands for the current user.
  // Whether the current user is the administrator, and no definition another stored runs
  // bounded by its author now (model/definitions.h).
  BOOL IsCurrentUserAdministrator() const;
  BOOL HasUser(const CString& name) const;
  // Appends a user with that name and the hash of `password`; nothing for an empty or
  // existing name.
  void AddUser(const CString& name, const CString& password);
  BOOL HasDepartment(const CString& name) const;
  // Nothing for an empty or existing name.
  void AddDepartment(const CString& name);
  CUser* FindUser(const CString& name) const;
  // An empty name finds nothing.
  CDepartmen* FindDepartment(const CString& name) const;
  // The department named by the user's department field; nullptr when either is missing.
  CDepartmen* GetUserDepartment(const CString& name) const;
  void GetUserNames(CStringArray& out) const;
  // Whether `name` (empty: the current user) may delete tables: the administrator, and
  // the names in the list of users who may delete tables (ignoring case).
  BOOL CanDeleteTables(const CString& name) const;
  // Stores `right` (kRightModify removes the entry) as `user`'s right on the column `key`
  // ("table@field"). The administrator, or anyone in a database without users, sets any
  // right; any other user may only tighten (Modify, then ReadOnly, then StarHide) the
  // right of a user who is neither himself nor the administrator: no one lifts his own
  // limits or changes the administrator's. Refused, nothing changes, he is told 34257
  // and the result is false; true otherwise (also when the right was already that).
  bool SetUserColumnRight(CUser& user, const CString& key, const CString& right);

  // ---- what changed since the document was opened or stored --------------------------
  // A count that every change of what the document stores moves on (cells, rows, table
  // definitions, the database's own information); an operation that changes nothing
  // leaves it. The document compares it with the count of its last open or save.
  std::uint64_t GetChangeGeneration() const { return m_changeGeneration; }
  // A change of rows or cells (a database-backed table writes its records itself).
  void NoteChange() { ++m_changeGeneration; }
  // An edit refused after its value was written and put back changed nothing: the count
  // returns to `before` (taken before the write) when putting the value back moved it by
  // as much as writing it did (`written` was taken between the two), that is when
  // nothing else changed meanwhile.
  void ForgetPutBackWrite(std::uint64_t before, std::uint64_t written) {
    if (written >= before && m_changeGeneration - written == written - before) m_changeGeneration = before;
  }
  // A change of the stored definition of the table named exactly `table`: counted, and
  // listed for a database-backed document to write to its system table.
  void NoteTableDefinitionChange(const CString& table);
  // A change of what the database object itself stores (triggers, relations, navigation
  // windows, users, departments and their rights and menus): counted, and listed for a
  // database-backed document to write.
  void NoteDatabaseInfoChange();
  // What changed since the last call: the tables whose definitions changed (each once, in
  // the order first noted) and whether the database information did. The lists empty.
  struct PendingWrites {
    CStringArray tables;
    bool databaseInfo = false;
  };
  PendingWrites TakePendingWrites();
  // A write of a table's definition (`table`) or of the database information (empty
  // `table`) that the database refused, or one that went through: the refused ones are
  // listed apart from the new changes until a write of the same goes through, so that the
  // document can say so, try again when it chooses and ask before it closes. One that went
  // through is no longer a change waiting to be written (TakePendingWrites).
  void NoteDefinitionWrite(const CString& table, bool stored);
  // The refused writes still listed (tables in the order first refused).
  const PendingWrites& GetFailedWrites() const { return m_failed; }
  bool HasFailedWrites() const { return !m_failed.tables.empty() || m_failed.databaseInfo; }

  static constexpr int kReservedTexts = 9;

  COWorkspace* m_workspace = nullptr;  // not owned; set when a workspace reads the database
  CString m_name;
  CString m_secondText;
  CString m_password;          // the password the document opened its database with; not stored
  int m_tablesInArchive = 1;   // 0: the next store writes no tables
  CString m_connectionString;  // empty for an archive document
  CADODataBase m_connection;   // the document's connection; tables' record sets share it
  CStringArray m_relations;
  CDWordArray m_cascadeFlags;
  CString m_firstTable;
  COwnedArray<COTableDef> m_tables;
  // The summary texts: author, keywords, manager, comments, category, subject, title,
  // company, hyperlink base.
  CString m_reservedTexts[kReservedTexts];
  CString m_currentUser;
  CString m_currentUserNavigationWindow;
  COwnedArray<CWndDesignDataBase> m_navigationWindows;
  int m_clientOnly = 0;
  COwnedArray<COTrigger> m_triggers;
  CStringArray m_tableDeleteUsers;  // users who may delete tables
  COwnedArray<CUser> m_users;       // the first user is the administrator
  COwnedArray<CDepartmen> m_departments;
  CStringArray m_reservedList1;
  CStringArray m_reservedList2;

  // The private database the current member's SQL runs in (member_database.h), made on
  // first use; it lives as long as this database object.
  CMemberDatabase& MemberDatabase();

  // ---- several programs on one database file -------------------------------------------
  // The version counter of the stored definition `name` (a table's column in Tavelin, or
  // ODatabase for the database's information) as this program last read or wrote it
  // (definition_versions.h); 0 when it knows none.
  LONGLONG GetReadVersion(const CString& name) const;
  void SetReadVersion(const CString& name, LONGLONG version);
  void SetReadVersions(DefinitionVersions versions) { m_readVersions = std::move(versions); }
  // What another program changed since this one read it (a write of it was refused as
  // stale, or its counter moved): read again at the next safe point, between commands
  // (COTableDef::ReloadDefinition; the document reads the information). Tables by name;
  // `databaseInfo` for the information.
  void NoteStale(const CString& table);
  void NoteStaleDatabaseInfo() { m_stale.databaseInfo = true; }
  PendingWrites TakeStale();
  bool HasStale() const { return !m_stale.tables.empty() || m_stale.databaseInfo; }
  // Asks the file which stored definitions another program wrote since this one read
  // them and lists them as stale: for each table of this database whose counter moved,
  // and the information when its counter did. Nothing for an archive document or a file
  // that cannot be read now.
  void FindStaleDefinitions();

 private:
  std::unique_ptr<CMemberDatabase> m_memberDatabase;
  DefinitionVersions m_readVersions;
  PendingWrites m_stale;
  std::uint64_t m_changeGeneration = 0;
  PendingWrites m_pending;
  PendingWrites m_failed;
};

// Writes `database` as an object reference (null allowed). With `withTables` FALSE its
// table list is written empty (the metadata of a database-backed document). Afterwards
// m_tablesInArchive is 1 also when the archive throws, so the next store writes the
// tables again.
void WriteDatabaseObject(CArchive& ar, CODatabase* database, BOOL withTables);

class COWorkspace : public CObject {
  DECLARE_SERIAL(COWorkspace)
 public:
  COWorkspace() = default;
  ~COWorkspace() override;
  COWorkspace(const COWorkspace&) = delete;
  COWorkspace& operator=(const COWorkspace&) = delete;

  // The databases, then the name; reading sets each database's workspace to this one.
  void Serialize(CArchive& ar) override;

  // Deletes the databases, last first.
  virtual void Clear();
  // The text of a cell; FALSE (text untouched) when the database or table is missing, and
  // for now always, until the table's typed cell access exists.
  virtual BOOL GetCellText(const CString& database, const CString& table, const CString& field, int row,
                           CString& text);
  // The database's DeleteTableRow; 0 when no database matches.
  virtual int DeleteTableRow(const CString& database, const CString& table, int row);

  // The first database whose name equals `name` ignoring case; nullptr for an empty name.
  CODatabase* FindDatabase(const CString& name) const;

  COwnedArray<CODatabase> m_databases;
  CString m_name;
};
