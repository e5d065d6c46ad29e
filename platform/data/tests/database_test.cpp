// Opening databases: what a connection text reaches, what is refused and how.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/compact.h"
#include "platform/data/password_hash.h"
#include "platform/data/tests/test_support.h"

namespace {

TEST(Database, WrongPasswordsAreRefusedAsSuch) {
  TempFolder folder;
  CString path = folder.File("p.mdb");
  CADOXCatalog create;
  ASSERT_TRUE(create.CreateDatabase(JetText(path, "s3cret")));
  // Creating never replaces a file: even the right password does not let a second call through.
  EXPECT_FALSE(CADOXCatalog().CreateDatabase(JetText(path, "s3cret")));  // the file exists

  // No password, one that differs only in case and one that is a character short: the comparison
  // has to be exact.
  for (const char* wrong : {"", "S3cret", "s3cre"}) {
    SCOPED_TRACE(wrong);
    CADODataBase db;
    EXPECT_FALSE(db.Open(JetText(path, wrong)));
    EXPECT_EQ(db.GetLastErrorCode(), kResultAuthFailed);
    EXPECT_EQ(db.GetLastError().Find("s3cret"), -1);  // never the password in an error text
    // The prefix is 20 characters long. The message quotes connection details, which is why the
    // check above looks for the password in it.
    EXPECT_EQ(db.GetLastError().Left(20), "Connection String = ");
    CADOXCatalog catalog;
    CString code;
    EXPECT_FALSE(catalog.OpenEx(JetText(path, wrong), code));
    // The catalog hands out the same failure as text: kResultAuthFailed in lowercase hex, without
    // 0x.
    EXPECT_EQ(code, "80040e4d");
  }
  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path, "s3cret")));
  // The catalog works on the connection already open, so it asks for no password of its own.
  CADOXCatalog catalog(db.GetActiveConnection());
  EXPECT_EQ(catalog.GetTableCount(), 0);  // the password's own table is not listed
  // The password is kept only as a salted hash.
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open("SELECT * FROM osysPassword", CADORecordset::openQuery));
  CString hash;
  rs.GetFieldValueText("hash", hash);
  EXPECT_EQ(hash.Find("s3cret"), -1);
  EXPECT_EQ(hash.Left(10), "$argon2id$");
}

// The stored hash names its own cost: a file whose hash asks for more than this program
// ever writes would hold every open (and the compact tool) for minutes before a password
// is asked. It is refused as a wrong password, without hashing.
TEST(Database, AStoredHashCostlierThanTheProgramWritesRefusesEveryPassword) {
  // The first hash is made from the right password, so only its cost can be the reason for a
  // refusal. The second asks for 4294967295 passes, the largest 32-bit number, and would not
  // finish if it were computed.
  const struct {
    const char* label;
    std::string hash;
  } cases[] = {
      {"one pass more, of the right password",
       MakePasswordHashText("s3cret", kDatabaseHashPasses + 1, 8 << 20)},
      {"passes without end",
       "$argon2id$v=19$m=65536,t=4294967295,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
       "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    const CString path = folder.File("p.mdb");
    ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(path, "s3cret")));
    {
      CADODataBase db;
      ASSERT_TRUE(db.Open(JetText(path, "s3cret")));
      // The hash is swapped through a connection opened beforehand, as the new one lets nobody in.
      // The block then closes that connection before the refusals are tried.
      ASSERT_TRUE(db.Execute(CString("UPDATE osysPassword SET hash = '") + c.hash.c_str() + "'"));
    }
    // The count is taken after the setup, so that hashes computed while creating and opening the
    // file do not enter the comparison below.
    const std::uint64_t before = PasswordHashesComputed();
    CADODataBase db;
    EXPECT_FALSE(db.Open(JetText(path, "s3cret")));
    EXPECT_EQ(db.GetLastErrorCode(), kResultAuthFailed);
    CString code;
    EXPECT_FALSE(CADOXCatalog().OpenEx(JetText(path, "s3cret"), code));
    EXPECT_EQ(code, "80040e4d");
    // Compacting reports a refusal by throwing, where Open and OpenEx return false. Should it not
    // throw, ADD_FAILURE records that and lets the remaining checks and cases run.
    try {
      CompactDatabase(JetText(path, "s3cret"), JetText(folder.File("small.mdb"), "s3cret"));
      ADD_FAILURE() << "compacted";
    } catch (const CDbException& e) {
      EXPECT_EQ(e.m_code, kResultAuthFailed);
    }
    EXPECT_EQ(PasswordHashesComputed(), before) << "refused before hashing";
  }
}

TEST(Database, ADatabaseWithoutPasswordOpensWithAny) {
  TempFolder folder;
  CString path = folder.File("n.mdb");
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(path)));
  CADODataBase db;
  EXPECT_TRUE(db.Open(JetText(path, "whatever")));
}

TEST(Database, FilesThatAreNoSqliteDatabaseAreRefusedClearly) {
  TempFolder folder;
  CString jet = folder.File("old.mdb");
  {
    std::ofstream out(jet.GetString(), std::ios::binary);
    // The length is given because the text holds zero bytes, at which a plain string write would
    // stop: 4 bytes, the 15 of the name and a closing zero make 20.
    out.write("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    out << std::string(4000, '\0');
  }
  CString junk = folder.File("junk.mdb");
  // The unnamed stream closes at the end of this statement, so the content is on disk before the
  // file is opened as a database.
  std::ofstream(junk.GetString()) << std::string(5000, 'x');

  struct Case {
    CString path;
    // The last path is never written: a missing file has to fail as well, with its name in the
    // message.
    const char* says;
  } cases[] = {{jet, "Jet"}, {junk, ""}, {folder.File("missing.mdb"), ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CADODataBase db;
    EXPECT_FALSE(db.Open(JetText(c.path)));
    EXPECT_NE(db.GetLastError().Find(c.path), -1);  // the message names the file
    EXPECT_NE(db.GetLastError().Find(c.says), -1);
  }
  // The first byte written above was 0. An emptied or deleted file would give end-of-file here,
  // and a new SQLite header would begin with a letter.
  EXPECT_EQ(std::ifstream(jet.GetString(), std::ios::binary).get(), 0);  // the file is untouched
}

TEST(Database, ReadOnlyModeRefusesWrites) {
  TempFolder folder;
  CString text = JetText(folder.File("ro.mdb"));
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(text));
    CADODataBase db;
    ASSERT_TRUE(db.Open(text));
    ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER)"));
  }
  CADODataBase db;
  // The text is the one that could write before; the mode argument alone makes this connection
  // read-only. The table therefore had to be made through an earlier connection.
  ASSERT_TRUE(db.Open(text, "", "", adModeRead));
  EXPECT_FALSE(db.Execute("INSERT INTO T VALUES (1)"));
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  ASSERT_TRUE(rs.AddNew());
  ASSERT_TRUE(rs.SetFieldValueLong("A", 1));
  // AddNew and SetFieldValueLong succeed because they only prepare the record; Update is the step
  // that writes, and so the one that is refused.
  EXPECT_FALSE(rs.Update());
}

TEST(Database, ReadOnlyQueriesAreToldApart) {
  TempFolder folder;
  CString text = JetText(folder.File("q.mdb"));
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
  CADODataBase db;
  ASSERT_TRUE(db.Open(text));
  ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER)"));
  EXPECT_TRUE(db.IsReadOnlyQuery("SELECT * FROM T;"));
  EXPECT_TRUE(db.IsReadOnlyQuery("WITH x AS (SELECT A FROM T) SELECT * FROM x"));
  // The first word does not settle it: a second statement that writes spoils a leading SELECT,
  // while the query above counts as reading although it starts with WITH.
  EXPECT_FALSE(db.IsReadOnlyQuery("SELECT * FROM T; DELETE FROM T"));
  EXPECT_FALSE(db.IsReadOnlyQuery("DELETE FROM T"));
  EXPECT_FALSE(db.IsReadOnlyQuery("PRAGMA journal_mode = DELETE"));
  // Text the engine cannot parse counts as not read-only, so a false answer does not prove that a
  // statement writes.
  EXPECT_FALSE(db.IsReadOnlyQuery("SELEKT"));
}

TEST(Compact, CopiesTheDataIntoASmallerFileUnderThePasswordOfTheDestination) {
  TempFolder folder;
  CString source = JetText(folder.File("big.mdb"), "old");
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(source));
    CADODataBase db;
    ASSERT_TRUE(db.Open(source));
    ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER, B BLOB)"));
    // 2000 rows of 1000 bytes make the file about 2 MB. Deleting all but 10 leaves the freed pages
    // inside it, because SQLite does not shrink a file on a delete by default; compacting has that
    // space to win.
    ASSERT_TRUE(
        db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                   "INSERT INTO T SELECT i, zeroblob(1000) FROM n"));
    ASSERT_TRUE(db.Execute("DELETE FROM T WHERE A > 10"));
  }
  CString target = folder.File("small.mdb");
  try {
    CompactDatabase(JetText(folder.File("big.mdb"), "wrong"), JetText(target, "new"));
    // FAIL leaves the test at once, since the checks below need a target that does not exist yet.
    FAIL() << "a wrong password compacted";
  } catch (const CDbException& e) {
    EXPECT_EQ(e.m_code, kResultAuthFailed);
  }
  EXPECT_FALSE(std::filesystem::exists(target.GetString()));
  CompactDatabase(JetText(folder.File("big.mdb"), "old"), JetText(target, "new"));
  // About 10 KB of row data is left of 2 MB, so a tenth of the source's size is a generous limit.
  EXPECT_LT(std::filesystem::file_size(target.GetString()),
            std::filesystem::file_size(folder.File("big.mdb").GetString()) / 10);
  // The target exists by now, and an existing file is refused, not overwritten.
  EXPECT_THROW(CompactDatabase(JetText(folder.File("big.mdb"), "old"), JetText(target, "new")), CDbException);

  CADODataBase db;
  // The copy answers to the password in the destination's text; the source's password does not
  // carry over.
  EXPECT_FALSE(db.Open(JetText(target, "old")));
  ASSERT_TRUE(db.Open(JetText(target, "new")));
  CADORecordset rs(&db);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable));
  EXPECT_EQ(rs.GetRecordCount(), 10);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    // Searching backwards from position 0 can match only at the start of the name, so this asks
    // whether the name begins with that prefix.
    EXPECT_EQ(entry.path().filename().string().rfind(".tv-compact", 0), std::string::npos);  // no leftovers
  }
}

}  // namespace
