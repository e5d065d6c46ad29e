// The ODBC connection texts, against the fixture's PostgreSQL server.

#include <gtest/gtest.h>

#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"
#include "platform/data/tests/test_support.h"

namespace {

// Connects to a PostgreSQL server through ODBC and checks both the accepted texts and the way a
// refusal is reported. SetUp skips the test when no server is found, so the bodies can rely on
// m_server. Two tests vary the password or source name; the last one works in a database of its
// own and checks the limit on table names.
class OdbcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!FindPgServer(&m_server, &why)) GTEST_SKIP() << why;
  }
  PgServer m_server;
};

TEST_F(OdbcTest, TheSqlServerProviderConnectsThroughTheDriverOfTheSetting) {
  // The driver setting outlives this test, so the old value is put back at the end. The checks
  // between are EXPECTs, which carry on after a failure and still reach that line.
  CString saved = GetSqlServerOdbcDriver();
  SetSqlServerOdbcDriver("PostgreSQL ANSI");  // any driver that takes Server, Port, UID and PWD
  auto text = [&](const std::string& password) {
    return CString("Provider=SQLOLEDB.1;Data Source=127.0.0.1," + m_server.port +
                   ";Initial Catalog=postgres;User ID=" + m_server.user + "; PWD=" + password);
  };
  CADODataBase db;
  EXPECT_TRUE(db.Open(text(m_server.password))) << db.GetLastError();
  db.Close();
  EXPECT_FALSE(db.Open(text("not-" + m_server.password)));
  EXPECT_EQ(db.GetLastErrorCode(), kResultAuthFailed);
  // The wrong password contains the right one, so this one search finds either of them in the
  // message.
  EXPECT_EQ(db.GetLastError().Find(m_server.password.c_str()), -1);
  CADOXCatalog catalog;
  CString code;
  EXPECT_FALSE(catalog.OpenEx(text("wrong"), code));
  EXPECT_EQ(code, "80040e4d");
  SetSqlServerOdbcDriver(saved);
}

TEST_F(OdbcTest, ADataSourceNameOpensWithTheCredentialsGiven) {
  CADODataBase db;
  EXPECT_TRUE(db.Open("DSN=tavelin_pg", CString(m_server.user), CString(m_server.password)))
      << db.GetLastError();
  CADODataBase wrong;
  EXPECT_FALSE(wrong.Open("DSN=tavelin_pg", CString(m_server.user), "wrong"));
  EXPECT_EQ(wrong.GetLastErrorCode(), kResultAuthFailed);
  CADODataBase unknown;
  EXPECT_FALSE(unknown.Open("DSN=no_such_source"));
  EXPECT_NE(unknown.GetLastErrorCode(), 0u);
}

TEST_F(OdbcTest, NamesTheServerWouldCutAreRefused) {
  std::string skip;
  std::unique_ptr<TestDatabase> pg = TestDatabase::Make(TestDatabase::postgres, &skip);
  ASSERT_TRUE(pg) << skip;
  CADODataBase db;
  ASSERT_TRUE(db.Open(pg->Text()));
  CADOXCatalog catalog(db.GetActiveConnection());
  CString fits('t', 63);
  // In characters the name is 62 long and in its own bytes 63, both within the limit; only the
  // UTF-8 count, 64, exceeds it.
  CString tooLong = CString('t', 61) + "\xCA\xFD";  // 数: 61 + 3 bytes of UTF-8
  for (const CString& name : {fits, tooLong}) {
    CADOXTable t(&catalog);
    ASSERT_TRUE(t.Create(name));
    ASSERT_TRUE(t.AddField("A", adInteger, 0));
    EXPECT_EQ(catalog.AddTable(t), name == fits);
  }
  EXPECT_NE(catalog.GetLastError().Find("63"), -1) << catalog.GetLastError();
  EXPECT_TRUE(catalog.HasTable(fits));
  EXPECT_FALSE(catalog.HasTable(tooLong.Left(63)));
}

}  // namespace
