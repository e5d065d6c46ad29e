// File locks between the main program and the compact tool, and compacting a file that a
// crash left with its write-ahead log beside it.

#include "platform/data/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/compact.h"
#include "platform/data/data_strings.h"
#include "platform/data/tests/test_support.h"

namespace {

// A lock held through a descriptor of its own: what another process's lock looks like.
class ForeignLock {
 public:
  ForeignLock(const CString& path, int operation) : m_fd(::open(path.GetString(), O_RDONLY | O_CLOEXEC)) {
    m_locked = m_fd >= 0 && ::flock(m_fd, operation | LOCK_NB) == 0;
  }
  ~ForeignLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool locked() const { return m_locked; }

 private:
  int m_fd;
  bool m_locked = false;
};

CString MakeDatabase(const TempFolder& folder, const char* name) {
  CString path = folder.File(name);
  EXPECT_TRUE(CADOXCatalog().CreateDatabase(JetText(path)));
  return path;
}

TEST(FileLock, AnOpenDatabaseHoldsASharedLockThatKeepsTheCompactToolOut) {
  TempFolder folder;
  CString path = MakeDatabase(folder, "open.mdb");
  CDatabaseFileLock tool;
  {
    CADODataBase db;
    ASSERT_TRUE(db.Open(JetText(path)));
    EXPECT_FALSE(ForeignLock(path, LOCK_EX).locked());
    EXPECT_TRUE(ForeignLock(path, LOCK_SH).locked()) << "a second program may open it too";
    EXPECT_FALSE(tool.Lock(path.GetString(), CDatabaseFileLock::Mode::exclusive));
    EXPECT_EQ(tool.Error(), EWOULDBLOCK);
  }
  EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked()) << "closing the connection releases the file";
  ASSERT_TRUE(tool.Lock(path.GetString(), CDatabaseFileLock::Mode::exclusive));
  EXPECT_FALSE(ForeignLock(path, LOCK_SH).locked());
  {
    // The lock holder's own connections open the file; nobody else's do.
    CADODataBase own;
    EXPECT_TRUE(own.Open(JetText(path)));
  }
  EXPECT_FALSE(ForeignLock(path, LOCK_SH).locked()) << "the holder's lock outlives its connections";
  tool.Unlock();
  EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked());
}

TEST(FileLock, ADatabaseUnderCompactionIsRefusedWithAMessageNamingIt) {
  TempFolder folder;
  CString path = MakeDatabase(folder, "busy.mdb");
  ForeignLock compacting(path, LOCK_EX);
  ASSERT_TRUE(compacting.locked());
  CADODataBase db;
  EXPECT_FALSE(db.Open(JetText(path)));
  EXPECT_NE(db.GetLastError().Find(path), -1);
  EXPECT_NE(db.GetLastError().Find(LoadResString(IDS_DATA_FILE_BUSY).Left(8)), -1);
}

// Another session (a connection of the engine's own, as another program's is) holds the
// file locked: opening says so, not that the file is no database, and opens once it lets go.
TEST(FileLock, ADatabaseAnotherSessionHoldsLockedIsSaidToBeLocked) {
  const struct {
    const char* how;
    const char* sql;
  } holds[] = {
      {"an exclusive transaction", "BEGIN EXCLUSIVE"},
      {"the exclusive locking mode after a write", "PRAGMA locking_mode=EXCLUSIVE; CREATE TABLE held(x)"},
  };
  for (const auto& hold : holds) {
    SCOPED_TRACE(hold.how);
    TempFolder folder;
    CString path = MakeDatabase(folder, "held.mdb");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.GetString(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, hold.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    CADODataBase db;
    db.SetConnectionTimeout(1);
    EXPECT_FALSE(db.Open(JetText(path)));
    CString locked;
    locked.Format(LoadResString(IDS_DATA_LOCKED).GetString(), path.GetString());
    CString foreign;
    foreign.Format(LoadResString(IDS_DATA_NOT_A_DATABASE).GetString(), path.GetString());
    EXPECT_NE(db.GetLastError().Find(locked), -1) << db.GetLastError().ToUtf8();
    EXPECT_EQ(db.GetLastError().Find(foreign), -1);
    sqlite3_close_v2(other);
    EXPECT_TRUE(db.Open(JetText(path))) << "free again once the other session closes";
  }
}

TEST(FileLock, TheLockFollowsTheFileThePathNamesNow) {
  TempFolder folder;
  CString path = MakeDatabase(folder, "moved.mdb");
  CDatabaseFileLock lock;
  ASSERT_TRUE(lock.Lock(path.GetString(), CDatabaseFileLock::Mode::exclusive));
  std::filesystem::rename(path.GetString(), folder.File("backup.mdb").GetString());
  MakeDatabase(folder, "moved.mdb");
  // The new file at the old name is free; the moved one stays locked.
  EXPECT_TRUE(ForeignLock(path, LOCK_EX).locked());
  EXPECT_FALSE(ForeignLock(folder.File("backup.mdb"), LOCK_SH).locked());
  CDatabaseFileLock missing;
  EXPECT_FALSE(missing.Lock(folder.File("none.mdb").GetString(), CDatabaseFileLock::Mode::shared));
  EXPECT_EQ(missing.Error(), ENOENT);
}

TEST(Compact, ALogLeftByACrashIsTakenIntoTheFileAndNothingStaysBesideIt) {
  TempFolder folder;
  CString live = MakeDatabase(folder, "live.mdb");
  CString crashed = folder.File("crashed.mdb");
  {
    // A writer in WAL mode whose rows are still only in its log when the copy is taken.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(live.GetString(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1), (2), (3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::filesystem::copy_file(live.GetString(), crashed.GetString());
    std::filesystem::copy_file((live + "-wal").GetString(), (crashed + "-wal").GetString());
    sqlite3_close(db);
  }
  ASSERT_EQ(DatabaseSideFiles(crashed), std::vector<CString>{crashed + "-wal"});

  CString compacted = folder.File("compacted.mdb");
  CompactDatabase(JetText(crashed), JetText(compacted));
  EXPECT_TRUE(DatabaseSideFiles(crashed).empty());
  EXPECT_TRUE(DatabaseSideFiles(compacted).empty());
  for (const CString& file : {crashed, compacted}) {
    SCOPED_TRACE(file.GetString());
    CADODataBase db;
    ASSERT_TRUE(db.Open(JetText(file)));
    CADORecordset rs(&db);
    ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
    EXPECT_EQ(rs.GetRecordCount(), 3);
  }
}

}  // namespace
