// A statement opened under a read guard: SQLite asks the guard for every column and table
// it reads and gives null or refuses as told; what is not a read of the database's own
// schema is refused unasked; the statement is never prepared again without the guard (a
// change of the schema ends its reading instead); an ODBC source runs none.

#include "platform/data/read_guard.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/tests/test_support.h"

namespace {

// Refuses the column "secret", reads "hidden" as null, refuses the table "closed"; notes
// every question.
class TestGuard : public CReadGuard {
 public:
  Verdict Read(const CString& table, const CString& column) override {
    asked.push_back(table.str() + "." + column.str());
    if (table == "closed" || column == "secret") return kRefuse;
    return column == "hidden" ? kAsNull : kAllow;
  }
  std::vector<std::string> asked;
};

class ReadGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip;
    m_file = TestDatabase::Make(TestDatabase::sqlite, &skip);
    ASSERT_NE(m_file, nullptr) << skip;
    ASSERT_TRUE(m_db.Open(m_file->Text())) << m_db.GetLastError().str();
    for (const char* sql :
         {"CREATE TABLE t (name TEXT, secret TEXT, hidden TEXT)", "INSERT INTO t VALUES ('a', 's1', 'h1')",
          "INSERT INTO t VALUES ('b', 's2', 'h2')", "CREATE TABLE closed (x TEXT)",
          "CREATE TEMP TABLE tmp (x TEXT)"})
      ASSERT_TRUE(m_db.Execute(sql)) << sql;
  }
  // The first column of every row `sql` gives under the guard, or "refused <code>".
  std::string Read(const char* sql) {
    CADORecordset rs(&m_db);
    if (!rs.OpenGuarded(sql, m_guard)) return "refused " + std::to_string(rs.GetLastErrorCode());
    std::string out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString value;
      out += rs.IsFieldNull(0) ? "null;" : (rs.GetFieldValueText(0, value), value.str() + ";");
    }
    return out;
  }

  std::unique_ptr<TestDatabase> m_file;
  CADODataBase m_db;
  TestGuard m_guard;
};

TEST_F(ReadGuardTest, EveryReadIsAskedAndAnsweredAsTheGuardSays) {
  const std::string denied = "refused " + std::to_string(kResultAccessDenied);
  const std::map<std::string, std::string> cases = {
      {"SELECT name FROM t ORDER BY name", "a;b;"},
      {"SELECT hidden FROM t", "null;null;"},
      {"SELECT name FROM t WHERE hidden = 'h1'", ""},
      {"SELECT count(*) FROM t", "2;"},
      {"SELECT secret FROM t", denied},
      {"SELECT * FROM t", denied},
      {"SELECT name FROM t WHERE secret > ''", denied},
      {"WITH c AS (SELECT secret FROM t) SELECT * FROM c", denied},
      {"SELECT (SELECT max(secret) FROM t)", denied},
      {"SELECT count(*) FROM closed", denied},
      {"SELECT x FROM tmp", denied},
      {"SELECT name FROM sqlite_master", denied},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(Read(sql.c_str()), expected) << sql;
  m_guard.asked.clear();
  Read("SELECT count(*) FROM t");
  EXPECT_EQ(m_guard.asked, std::vector<std::string>{"t."}) << "a table read without columns is asked too";
}

TEST_F(ReadGuardTest, AChangeOfTheSchemaEndsTheReadingInsteadOfPreparingItUnguarded) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.OpenGuarded("SELECT hidden FROM t", m_guard));
  rs.MoveLast();  // every row read: the statement is done
  ASSERT_TRUE(m_db.Execute("ALTER TABLE t ADD COLUMN more TEXT"));
  // Reading from the first row again runs the statement again: it fails rather than
  // read "h1" through a statement prepared anew without the guard.
  bool readHidden = false;
  try {
    rs.MoveFirst();
    for (int row = 0; row < 2 && !rs.IsEOF(); ++row, rs.MoveNext()) {
      CString value;
      readHidden |= rs.GetFieldValueText(0, value) && value == "h1";
    }
  } catch (const CDbException&) {
  }
  EXPECT_FALSE(readHidden);
}

TEST(ReadGuardOdbc, AnOdbcSourceRunsNoStatementUnderAGuard) {
  std::string skip;
  std::unique_ptr<TestDatabase> db = TestDatabase::Make(TestDatabase::sqliteOdbc, &skip);
  if (!db) GTEST_SKIP() << skip;
  CADODataBase connection;
  ASSERT_TRUE(connection.Open(db->Text()));
  ASSERT_TRUE(connection.Execute("CREATE TABLE t (name TEXT)"));
  EXPECT_FALSE(connection.CanGuardReads());
  CADORecordset rs(&connection);
  TestGuard guard;
  EXPECT_FALSE(rs.OpenGuarded("SELECT name FROM t", guard));
  EXPECT_EQ(rs.GetLastErrorCode(), kResultFail);
}

}  // namespace
