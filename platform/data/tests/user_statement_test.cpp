// A statement a user wrote is checked before any of it runs: one statement that only
// reads passes; a PRAGMA, ATTACH, a write, a transaction, a pragma function and
// load_extension are refused while the statement is prepared, so the connection keeps
// every setting it had and another connection still reads and writes the file. A refusal
// carries the engine's own reason. A private database in memory takes no pragma, nothing
// attached, no extension, even from the program's own statements or a pragma function
// running; a table made and filled there holds the values as a record set stores them.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/fs_path.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/engine_objects.h"
#include "platform/data/read_guard.h"
#include "platform/data/table_fill.h"
#include "platform/data/tests/test_support.h"

namespace {

// Lets every read through, as the private database's own guard would ask.
class AllowAll : public CReadGuard {
 public:
  Verdict Read(const CString&, const CString&) override { return kAllow; }
};

class UserStatement : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = m_folder.File("shared.mdb");
    ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(m_path)));
    ASSERT_TRUE(m_db.Open(JetText(m_path)));
    ASSERT_TRUE(m_db.Execute("CREATE TABLE t (a INTEGER)"));
    ASSERT_TRUE(m_db.Execute("INSERT INTO t VALUES (1)"));
  }

  // The settings a refused statement must leave as they were, read by the program itself.
  std::string Settings() {
    std::string out;
    for (const char* pragma : {"locking_mode", "query_only", "synchronous", "writable_schema", "journal_mode",
                               "foreign_keys", "database_list", "cache_size"}) {
      CADORecordset rs(&m_db);
      EXPECT_TRUE(rs.Open(CString("PRAGMA ") + pragma, CADORecordset::openQuery)) << pragma;
      out += pragma;
      for (; rs.IsOpen() && !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < rs.GetFieldCount(); ++i) {
          CString value;
          rs.GetFieldValueText(i, value);
          out += " " + value.str();
        }
      }
      out += ";";
    }
    return out;
  }

  // Another session on the same file, which may not wait: after this connection wrote,
  // it still reads and writes.
  void ExpectAnotherSessionWorks(const std::string& sql) {
    ASSERT_TRUE(m_db.Execute("INSERT INTO t VALUES (2)")) << sql;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ToFsName(m_path).c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(other, 0);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM t", nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    error = nullptr;
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO t VALUES (3)", nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(other);
  }

  TempFolder m_folder;
  CString m_path;
  CADODataBase m_db;
};

TEST_F(UserStatement, WhatIsRefusedIsRefusedWhilePreparedAndChangesNothing) {
  const struct {
    const char* sql;
    bool runs;
    const char* reason;  // the start of the reason of a refusal; null: any
  } cases[] = {
      {"SELECT count(*) FROM t", true, ""},
      {"WITH x AS (SELECT a FROM t) SELECT * FROM x;", true, ""},
      {"SELECT name FROM sqlite_master", true, ""},
      {"PRAGMA locking_mode=EXCLUSIVE", false, "not authorized"},
      {"pragma Query_Only = on", false, "not authorized"},
      {"PRAGMA synchronous=OFF", false, "not authorized"},
      {"PRAGMA writable_schema=1", false, "not authorized"},
      {"PRAGMA journal_mode=WAL", false, "not authorized"},
      {"PRAGMA main.cache_size=5", false, "not authorized"},
      {"PRAGMA foreign_keys", false, "not authorized"},
      {"EXPLAIN PRAGMA locking_mode=EXCLUSIVE", false, "not authorized"},
      {"EXPLAIN QUERY PLAN SELECT * FROM t", true, ""},
      {"SELECT * FROM pragma_table_info('t')", false, "not authorized: pragma_table_info"},
      {"SELECT * FROM \"PRAGMA_database_list\"", false, "not authorized: PRAGMA_database_list"},
      {"SELECT 1 FROM pragma_table_info NATURAL JOIN (SELECT 'a' AS name)", false, "not authorized"},
      {"ATTACH 'other.db' AS o", false, "not authorized"},
      {"ATTACH ':memory:' AS o", false, "not authorized"},
      {"DETACH o", false, "not authorized"},
      {"SELECT load_extension('libm')", false, "not authorized"},
      {"SELECT fts3_tokenizer('simple')", false, "not authorized"},
      {"DELETE FROM t", false, "not authorized"},
      {"INSERT INTO t VALUES (7)", false, "not authorized"},
      {"CREATE TEMP TABLE x (a)", false, "not authorized"},
      {"DROP TABLE t", false, "not authorized"},
      {"BEGIN EXCLUSIVE", false, "not authorized"},
      {"SAVEPOINT s", false, "not authorized"},
      {"ANALYZE", false, "not authorized"},
      {"VACUUM INTO 'copy.db'", false, nullptr},
      {"REINDEX", false, ""},
      {"SELECT 1; PRAGMA query_only=1", false, ""},
      {"SELECT 1; DELETE FROM t", false, ""},
      {"select * from nosuch", false, "no such table: nosuch"},
      {"SELEKT 1", false, "near \"SELEKT\": syntax error"},
  };
  const std::string before = Settings();
  for (const auto& c : cases) {
    CString reason;
    EXPECT_EQ(m_db.CheckUserQuery(c.sql, &reason) != FALSE, c.runs) << c.sql;
    if (c.reason != nullptr) {
      EXPECT_EQ(reason.Left(static_cast<int>(std::strlen(c.reason))), CString(c.reason))
          << c.sql << ": " << reason;
      if (c.reason[0] == '\0') EXPECT_TRUE(reason.IsEmpty()) << c.sql << ": " << reason;
    }
    EXPECT_EQ(Settings(), before) << c.sql;
    ExpectAnotherSessionWorks(c.sql);
  }
  for (const char* file : {"other.db", "copy.db"})
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / file)) << file;
}

TEST_F(UserStatement, AStatementOpenedUnderAGuardKeepsTheSameRules) {
  AllowAll guard;
  CADORecordset rs(&m_db);
  for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "SELECT * FROM pragma_table_info('t')",
                          "SELECT name FROM sqlite_master", "SELECT * FROM sqlite_schema",
                          "SELECT count(*) FROM sqlite_master NATURAL JOIN (SELECT 'table' AS type)",
                          "SELECT count(*) FROM dbstat", "SELECT 1; SELECT 2"}) {
    EXPECT_FALSE(rs.OpenGuarded(sql, guard)) << sql;
    EXPECT_EQ(rs.GetLastErrorCode(), kResultAccessDenied) << sql;
  }
  ASSERT_TRUE(rs.OpenGuarded("SELECT count(*) FROM t", guard));
  EXPECT_EQ(Settings().find("locking_mode exclusive"), std::string::npos);
}

TEST_F(UserStatement, OnlyTheEnginesOwnObjectsAreRefusedNotNamesThatBeginLikeThem) {
  ASSERT_TRUE(m_db.Execute("CREATE TABLE dbstatus (dbstatus TEXT, sqlite_note TEXT)"));
  ASSERT_TRUE(m_db.Execute("INSERT INTO dbstatus VALUES ('ok', 'n')"));
  AllowAll guard;
  const struct {
    const char* sql;
    bool guarded;  // runs under a guard (a member's statement)
    bool plain;    // runs without one (the administrator's)
  } cases[] = {
      {"SELECT 1 AS dbstatus", true, true},
      {"SELECT dbstatus FROM dbstatus", true, true},
      {"SELECT \"DBSTATUS\".sqlite_note FROM \"DBSTATUS\"", true, true},
      {"SELECT 'x' AS pragma_note", true, true},
      {"SELECT sqlite_version(), sqlite_source_id()", true, true},
      {"SELECT count(*) FROM dbstatus NATURAL JOIN (SELECT 'ok' AS dbstatus)", true, true},
      {"SELECT count(*) FROM dbstat", false, false},  // made as it is prepared: a write
      {"SELECT count(*) FROM main.\"DbStat\"", false, false},
      {"SELECT count(*) FROM sqlite_schema", false, true},
      {"SELECT count(*) FROM sqlite_temp_schema NATURAL JOIN (SELECT 1 AS x)", false, true},
      {"SELECT count(*) FROM sqlite_stat1", false, false},  // no statistics were gathered
      {"SELECT * FROM json_each('[1]')", false, false},     // made as it is prepared: a write
      {"SELECT * FROM pragma_table_info('t')", false, false},
      {"SELECT * FROM \"Pragma_Index_List\"('t')", false, false},
  };
  for (const auto& c : cases) {
    CADORecordset rs(&m_db);
    EXPECT_EQ(rs.OpenGuarded(c.sql, guard) != FALSE, c.guarded) << c.sql << ": " << rs.GetLastError();
    if (!c.guarded) {
      EXPECT_EQ(rs.GetLastErrorCode(), kResultAccessDenied) << c.sql;
    }
    CString reason;
    EXPECT_EQ(m_db.CheckUserQuery(c.sql, &reason) != FALSE, c.plain) << c.sql << ": " << reason;
  }
}

TEST(EngineObjectNames, AreTheEnginesOwnAndNoOthers) {
  const struct {
    const char* sql;
    const char* catalog;  // what is found with the catalog
    const char* plain;    // and without
  } cases[] = {
      {"SELECT * FROM pragma_table_info('t')", "pragma_table_info", "pragma_table_info"},
      {"SELECT * FROM \"PRAGMA_TABLE_INFO\"('t')", "PRAGMA_TABLE_INFO", "PRAGMA_TABLE_INFO"},
      {"SELECT * FROM [pragma_database_list]", "pragma_database_list", "pragma_database_list"},
      {"SELECT * FROM dbstat", "dbstat", ""},
      {"SELECT * FROM sqlite_master", "sqlite_master", ""},
      {"SELECT * FROM Sqlite_Sequence", "Sqlite_Sequence", ""},
      {"SELECT * FROM json_tree('{}')", "json_tree", ""},
      {"SELECT 'dbstat', 'pragma_table_info' /* sqlite_master */ -- dbstat", "", ""},
      {"SELECT 1 AS dbstatus, 'x' AS pragma_note, sqlite_version()", "", ""},
      {"SELECT * FROM pragma_nosuch, sqlite_mine, dbstats", "", ""},
      {"SELECT * FROM rtree, fts5", "", ""},  // made by CREATE VIRTUAL TABLE only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tvdb::FindEngineObjectName(c.sql, true), c.catalog) << c.sql;
    EXPECT_EQ(tvdb::FindEngineObjectName(c.sql, false), c.plain) << c.sql;
  }
}

TEST_F(UserStatement, AReadingGoesOnWhileAnotherStatementIsChecked) {
  ASSERT_TRUE(m_db.Execute("INSERT INTO t VALUES (2)"));
  ASSERT_TRUE(m_db.Execute("INSERT INTO t VALUES (3)"));
  AllowAll guard;
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.OpenGuarded("SELECT a FROM t ORDER BY a", guard));
  std::string read;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString value;
    rs.GetFieldValueText(0, value);
    read += value.str() + ";";
    CString reason;
    EXPECT_TRUE(m_db.CheckUserQuery("SELECT count(*) FROM t", &reason)) << reason;
    EXPECT_FALSE(m_db.CheckUserQuery("PRAGMA query_only=1", &reason));
  }
  EXPECT_EQ(read, "1;2;3;");
}

TEST(PrivateDatabase, TakesNoPragmaNoAttachmentAndNoExtensionFromAnyStatement) {
  CADODataBase db;
  ASSERT_TRUE(db.OpenPrivate()) << db.GetLastError();
  EXPECT_TRUE(db.GetConnectionString().IsEmpty());
  EXPECT_TRUE(db.Execute("CREATE TABLE t (a INTEGER)"));
  // The program's own statements, which need none of these, are refused them too.
  for (const char* sql : {"PRAGMA query_only=1", "ATTACH ':memory:' AS o", "SELECT load_extension('libm')"})
    EXPECT_FALSE(db.Execute(sql)) << sql;
  // A pragma function prepares its pragma as it runs: refused then.
  CADORecordset rs(&db);
  EXPECT_FALSE(rs.Open("SELECT name FROM pragma_table_info('t')", CADORecordset::openQuery));
  EXPECT_TRUE(db.Execute("INSERT INTO t VALUES (1)")) << "the program still writes its own tables";
}

TEST(PrivateDatabase, AFilledTableHoldsTheValuesAsARecordSetStoresThem) {
  CADODataBase db;
  ASSERT_TRUE(db.OpenPrivate());
  {
    CDbTableFill fill(
        *db.GetActiveConnection(), "T \"x\"",
        {{"Name", adVarWChar, 20}, {"Day", adDate, 0}, {"Flag", adBoolean, 0}, {"N", adInteger, 0}});
    fill.Set(0, CVariant::FromText("\xD6\xD0 tea"));  // 中
    fill.Set(1, CVariant::FromDate(45000.5));
    fill.Set(2, CVariant::FromBool(true));
    fill.Set(3, CVariant::FromLong(-7));
    fill.AddRow();
    fill.AddRow();  // nothing set: nulls
    EXPECT_THROW(fill.Set(3, CVariant::FromText("seven")), CDbException);
    fill.Finish();
  }
  {
    // A fill not finished leaves no table.
    CDbTableFill fill(*db.GetActiveConnection(), "Gone", {{"A", adInteger, 0}});
    fill.Set(0, CVariant::FromLong(1));
    fill.AddRow();
  }
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open("SELECT * FROM \"T \"\"x\"\"\" ORDER BY rowid", CADORecordset::openQuery));
  CString name, day;
  bool flag = false;
  LONG n = 0;
  ASSERT_TRUE(rs.GetFieldValueText("Name", name));
  ASSERT_TRUE(rs.GetFieldValueText("Day", day));
  ASSERT_TRUE(rs.GetFieldValueBool("Flag", flag));
  ASSERT_TRUE(rs.GetFieldValueLong("N", n));
  EXPECT_EQ(name, CString("\xD6\xD0 tea"));
  EXPECT_EQ(day, CString("2023-03-15 12:00:00"));
  EXPECT_TRUE(flag);
  EXPECT_EQ(n, -7);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsFieldNull("Name"));
  EXPECT_TRUE(rs.IsFieldNull("N"));
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  // A user's statement reads it under a guard.
  AllowAll guard;
  CADORecordset user(&db);
  ASSERT_TRUE(user.OpenGuarded("SELECT \"N\" FROM \"T \"\"x\"\"\" WHERE \"N\" < 0", guard))
      << user.GetLastError();
  ASSERT_TRUE(user.GetFieldValueLong("N", n));
  EXPECT_EQ(n, -7);
  CADORecordset gone(&db);
  EXPECT_FALSE(gone.Open("SELECT * FROM \"Gone\"", CADORecordset::openQuery));
}

}  // namespace
