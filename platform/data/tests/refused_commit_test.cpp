// A commit the database refuses: another connection still reading a SQLite file, or a
// PostgreSQL server whose deferred check fails at the commit. The writes are rolled back
// whole, the user is told, and the connection writes at once again afterwards instead of
// keeping every later write in a transaction that never ends.

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/backend.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_transaction.h"
#include "platform/data/tests/test_support.h"

namespace {

// The headline every refused commit shows, up to the database's name.
CString NotKeptHeadline() {
  CString text = LoadResString(IDS_DATA_NOT_KEPT);
  return text.Left(text.Find("%s"));
}

bool ToldNotKept(const CRecordingUiSink& sink) {
  for (const CString& message : sink.Messages()) {
    if (message.Find(NotKeptHeadline()) == 0) return true;
  }
  return false;
}

// The rows of T in A's order as "A:B" texts, read by a connection of its own.
std::vector<std::string> Rows(const CString& text, const CString& order = "\"A\"") {
  CADODataBase reader;
  reader.SetConnectionTimeout(1);
  EXPECT_TRUE(reader.Open(text)) << reader.GetLastError();
  CADORecordset rs(&reader);
  std::vector<std::string> rows;
  if (!rs.Open("SELECT * FROM \"T\" ORDER BY " + order, CADORecordset::openQuery)) {
    ADD_FAILURE() << rs.GetLastError();
    return rows;
  }
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString a, b;
    rs.GetFieldValueText("A", a);
    rs.GetFieldValueText("B", b);
    rows.push_back(std::string(a.GetString()) + ":" + b.GetString());
  }
  return rows;
}

TEST(RefusedCommit, AReadOnAnotherConnectionRollsTheWritesBackWhole) {
  TempFolder folder;
  const CString text = JetText(folder.File("shared.mdb"));
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
  CADODataBase writer;
  writer.SetConnectionTimeout(1);  // how long a commit waits for the reader
  ASSERT_TRUE(writer.Open(text));
  ASSERT_TRUE(writer.Execute("CREATE TABLE \"T\" (\"A\" INTEGER, \"B\" TEXT)"));
  ASSERT_TRUE(writer.Execute("CREATE INDEX \"TB\" ON \"T\" (\"B\")"));
  ASSERT_TRUE(writer.Execute("INSERT INTO \"T\" VALUES (1, 'x')"));
  ASSERT_TRUE(writer.Execute("INSERT INTO \"T\" VALUES (2, 'y')"));
  CDbConnection* connection = writer.GetActiveConnection().get();
  auto insert = [&](const char* values) {
    return writer.Execute("INSERT INTO \"T\" VALUES " + CString(values));
  };

  struct Case {
    const char* what;
    std::function<bool()> write;  // true when the write says it was kept
    bool told;                    // the data layer itself tells the user
  };
  const Case cases[] = {
      {"a transaction",
       [&] {
         CDbTransaction transaction(connection);
         return transaction.Started() && insert("(3, 'z')") && transaction.Commit();
       },
       true},
      {"a write batch",
       [&] {
         CDbWriteBatch batch(connection);
         return insert("(3, 'z')") && batch.End();
       },
       true},
      {"a batch inside a transaction",
       [&] {
         CDbTransaction transaction(connection);
         CDbWriteBatch batch(connection);
         return insert("(3, 'z')") && batch.End() && transaction.Commit();
       },
       true},
      {"a column's new type (the table is copied)",
       [&] {
         CADOXCatalog catalog(writer.GetActiveConnection());
         CADOXTable table(&catalog, "T");
         return table.AlterField("A", adVarWChar, 20) != FALSE;
       },
       false},
      {"a column an index names dropped (the table is copied)",
       [&] {
         CADOXCatalog catalog(writer.GetActiveConnection());
         CADOXTable table(&catalog, "T");
         return table.DeleteField("B") != FALSE;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    {
      CADODataBase other;
      ASSERT_TRUE(other.Open(text));
      CADORecordset reading(&other);
      ASSERT_TRUE(reading.Open("T", CADORecordset::openTable));  // its first row read, the rest pending
      EXPECT_FALSE(c.write()) << "refused while the other connection reads";
      if (c.told) EXPECT_TRUE(ToldNotKept(sink));
      EXPECT_EQ(Rows(text), (std::vector<std::string>{"1:x", "2:y"})) << "a third connection reads meanwhile";
    }
    // Nothing of the refused write stayed, and the next write reaches the file at once.
    ASSERT_TRUE(insert("(9, 'w')"));
    EXPECT_EQ(Rows(text), (std::vector<std::string>{"1:x", "2:y", "9:w"}));
    EXPECT_EQ(writer.GetActiveConnection()->Engine().InTransaction(), false);
    ASSERT_TRUE(writer.Execute("DELETE FROM \"T\" WHERE \"A\" = 9"));
    CADOXCatalog catalog(writer.GetActiveConnection());
    CADOXTable table(&catalog, "T");
    EXPECT_EQ(table.GetFieldType(0), adInteger) << "the column kept its type";
  }
}

TEST(RefusedCommit, TransactionsAndBatchesNestAroundAnUndonePart) {
  TempFolder folder;
  const CString text = JetText(folder.File("nested.mdb"));
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
  CADODataBase db;
  ASSERT_TRUE(db.Open(text));
  ASSERT_TRUE(db.Execute("CREATE TABLE \"T\" (\"A\" INTEGER, \"B\" TEXT)"));
  CDbConnection* connection = db.GetActiveConnection().get();
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  {
    // A transaction given up inside a batch undoes the whole batch.
    CDbWriteBatch batch(connection);
    ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (1, 'undone')"));
    {
      CDbTransaction undone(connection);
      ASSERT_TRUE(undone.Started());
      ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (2, 'undone')"));
    }
    ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (3, 'undone')"));
    EXPECT_FALSE(batch.End());
  }
  {
    CDbWriteBatch batch(connection);
    ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (1, 'kept')"));
    {
      CDbTransaction inner(connection);
      ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (3, 'kept')"));
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(batch.End());
  }
  {
    // A batch inside a transaction waits for the transaction's end.
    CDbTransaction transaction(connection);
    {
      CDbWriteBatch batch(connection);
      ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (4, 'undone')"));
      EXPECT_TRUE(batch.End());
    }
    transaction.Rollback();
  }
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"1:kept", "3:kept"}));
  EXPECT_FALSE(connection->Engine().InTransaction());
  EXPECT_TRUE(sink.Messages().empty());
}

TEST(RefusedCommit, AServerThatRefusesTheCommitLeavesNothingAndTheConnectionWrites) {
  std::string skip;
  std::unique_ptr<TestDatabase> database = TestDatabase::Make(TestDatabase::postgres, &skip);
  if (!database) GTEST_SKIP() << skip;
  const CString text = database->Text();
  CADODataBase db;
  ASSERT_TRUE(db.Open(text)) << db.GetLastError();
  ASSERT_TRUE(db.Execute("CREATE TABLE \"T\" (\"A\" integer, \"B\" text)")) << db.GetLastError();
  // The check runs at the commit: the statements themselves all succeed.
  ASSERT_TRUE(
      db.Execute("CREATE FUNCTION tv_refuse() RETURNS trigger AS $$ BEGIN IF NEW.\"B\" = 'no' THEN "
                 "RAISE EXCEPTION 'refused at commit'; END IF; RETURN NULL; END $$ LANGUAGE plpgsql"))
      << db.GetLastError();
  ASSERT_TRUE(
      db.Execute("CREATE CONSTRAINT TRIGGER tv_refuse AFTER INSERT ON \"T\" DEFERRABLE INITIALLY "
                 "DEFERRED FOR EACH ROW EXECUTE FUNCTION tv_refuse()"))
      << db.GetLastError();
  CDbConnection* connection = db.GetActiveConnection().get();
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  {
    CDbTransaction transaction(connection);
    ASSERT_TRUE(transaction.Started());
    ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (1, 'yes')"));
    ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (2, 'no')"));
    EXPECT_FALSE(transaction.Commit());
  }
  EXPECT_TRUE(ToldNotKept(sink));
  EXPECT_FALSE(connection->Engine().InTransaction());
  EXPECT_TRUE(Rows(text).empty()) << "the row the check let pass went with the other";
  ASSERT_TRUE(db.Execute("INSERT INTO \"T\" VALUES (3, 'yes')")) << db.GetLastError();
  EXPECT_EQ(Rows(text), (std::vector<std::string>{"3:yes"})) << "written at once";
}

}  // namespace
