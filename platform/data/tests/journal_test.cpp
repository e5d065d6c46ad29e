// A database file on disk is whole between writes: the journal mode the file has is
// kept, writes of a batch reach it together, and a database that cannot be made leaves
// no file.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/tests/test_support.h"

namespace {

// The file format bytes of the header (offsets 18 and 19): 1 for the rollback journal,
// 2 for write-ahead logging. Read from the file, not through the engine.
int JournalFormat(const CString& path) {
  std::ifstream in(path.GetString(), std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  return header[18] == header[19] ? header[18] : -1;
}

TEST(Journal, AFileKeepsItsJournalModeThroughOpenAndWrites) {
  TempFolder folder;
  struct Case {
    const char* name;
    const char* setup;  // run once before the program opens the file
    int format;
  };
  const Case cases[] = {
      {"rollback.mdb", nullptr, 1},
      {"wal.mdb", "PRAGMA journal_mode = WAL", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = folder.File(c.name);
    ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(path)));
    {
      CADODataBase db;
      ASSERT_TRUE(db.Open(JetText(path)));
      ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER)"));
      if (c.setup != nullptr) ASSERT_TRUE(db.Execute(c.setup));
    }
    CADODataBase db;
    ASSERT_TRUE(db.Open(JetText(path)));
    ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(JournalFormat(path), c.format) << "while open";
    if (c.format == 1) {
      EXPECT_FALSE(std::filesystem::exists(path.GetString() + std::string("-wal")));
      // A copy of the file alone holds the row written last.
      const CString copy = folder.File("copy.mdb");
      std::filesystem::copy_file(path.GetString(), copy.GetString());
      CADORecordset rs;
      CADODataBase copied;
      ASSERT_TRUE(copied.Open(JetText(copy)));
      rs.SetConnection(copied.GetActiveConnection());
      ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
      EXPECT_EQ(rs.GetRecordCount(), 1);
    }
    db.Close();
    EXPECT_EQ(JournalFormat(path), c.format) << "after close";
  }
}

TEST(Journal, WritesOfABatchReachTheFileTogetherOrNotAtAll) {
  TempFolder folder;
  const CString path = folder.File("batch.mdb");
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(path)));
  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path)));
  ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER UNIQUE)"));
  auto count = [&path] {
    CADODataBase other;
    CADORecordset rs;
    EXPECT_TRUE(other.Open(JetText(path)));
    rs.SetConnection(other.GetActiveConnection());
    EXPECT_TRUE(rs.Open("T", CADORecordset::openTable));
    return rs.GetRecordCount();
  };
  {
    CDbWriteBatch outer(db.GetActiveConnection().get());
    {
      CDbWriteBatch inner(db.GetActiveConnection().get());
      ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (1)"));
      EXPECT_TRUE(inner.End());
    }
    ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (2)"));
    EXPECT_EQ(count(), 0) << "nothing reaches the file before the outer batch ends";
    EXPECT_TRUE(outer.End());
  }
  EXPECT_EQ(count(), 2);
  {
    CDbWriteBatch failing(db.GetActiveConnection().get());
    ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (3)"));
    EXPECT_FALSE(db.Execute("INSERT INTO T VALUES (3)")) << "a failing write inside the batch";
    EXPECT_FALSE(failing.End()) << "fails the whole batch";
  }
  EXPECT_EQ(count(), 2) << "what was written before the failure went with it";
  {
    CDbWriteBatch unended(db.GetActiveConnection().get());
    ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (4)"));
  }
  EXPECT_EQ(count(), 2) << "a batch left without its end keeps nothing";
  ASSERT_TRUE(db.Execute("INSERT INTO T VALUES (5)"));
  EXPECT_EQ(count(), 3) << "after the batch every write reaches the file at once";
}

TEST(Journal, ADatabaseThatCannotBeWrittenLeavesNoFile) {
  TempFolder folder;
  const CString path = folder.File("full.mdb");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that takes no byte: the engine creates the file, then cannot write it.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      0, 0
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CADOXCatalog catalog;
    ::_exit(catalog.CreateDatabase(JetText(path, "pw")) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the database could not be made";
  EXPECT_FALSE(std::filesystem::exists(path.GetString())) << "and no empty file is left";
  EXPECT_FALSE(std::filesystem::exists(path.GetString() + std::string("-journal")));
}

}  // namespace
