// One command, one transaction: the writes a connection of the document makes while a
// command runs (CCommandUnit) reach the database together when it ends, in one commit, or
// not at all when a part of it gave up; nothing is held while the user is asked
// (CUserWait); a connection that does not join commands writes at once. Seen from a
// second connection, and on SQLite also by the file's change counter, which every commit
// moves by one.

#include "platform/base/command_unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/connection_text.h"
#include "platform/data/db_connection.h"
#include "platform/data/db_transaction.h"
#include "platform/data/tests/test_support.h"

namespace {

// A sink whose message boxes run `during` while the user would be reading them.
class CAskingSink : public CRecordingUiSink {
 public:
  std::function<void()> during;
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    if (during) during();
    return CRecordingUiSink::MessageBox(text, caption, style);
  }
};

class CommandUnitTest : public ::testing::TestWithParam<TestDatabase::Kind> {
 protected:
  void SetUp() override {
    std::string skip;
    m_db = TestDatabase::Make(GetParam(), &skip);
    if (!m_db) GTEST_SKIP() << skip;
    ASSERT_TRUE(m_conn.Open(m_db->Text())) << m_conn.GetLastError();
    ASSERT_TRUE(m_conn.Execute("CREATE TABLE " + Q("T") + " (" + Q("A") + " INTEGER UNIQUE)"));
    Connection()->SetJoinsCommands(true);
  }
  CDbConnection* Connection() const { return m_conn.GetActiveConnection().get(); }
  CString Q(const CString& name) const { return m_conn.QuoteName(name); }

  bool Insert(CADODataBase& db, int a) {
    return db.Execute("INSERT INTO " + Q("T") + " VALUES (" + FormatString("%d", a) + ")") != FALSE;
  }
  bool Insert(int a) { return Insert(m_conn, a); }

  // The values of T as a second connection reads them, in order ("1 2 3").
  std::string Stored() const {
    CADODataBase reader;
    reader.SetConnectionTimeout(1);
    EXPECT_TRUE(reader.Open(m_db->Text())) << reader.GetLastError();
    CADORecordset rs(&reader);
    std::string values;
    if (!rs.Open("SELECT * FROM " + Q("T") + " ORDER BY " + Q("A"), CADORecordset::openQuery)) {
      ADD_FAILURE() << rs.GetLastError();
      return values;
    }
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString a;
      rs.GetFieldValueText(0, a);
      values += (values.empty() ? "" : " ") + a.str();
    }
    return values;
  }

  // The commits the SQLite file has seen (its change counter); -1 on other engines.
  long Commits() const {
    const ConnectionTarget target = ParseConnectionText(m_db->Text());
    if (target.kind != ConnectionTarget::Kind::sqlite) return -1;
    std::FILE* file = std::fopen(target.path.GetString(), "rb");
    unsigned char head[28] = {};
    const bool read = file != nullptr && std::fread(head, 1, sizeof head, file) == sizeof head;
    if (file != nullptr) std::fclose(file);
    EXPECT_TRUE(read);
    return (static_cast<long>(head[24]) << 24) | (head[25] << 16) | (head[26] << 8) | head[27];
  }
  // The commits since the last call (0 on other engines, whose commits nothing counts).
  long NewCommits() {
    const long now = Commits();
    const long made = now < 0 ? 0 : now - m_commits;
    m_commits = now;
    return made;
  }

  std::unique_ptr<TestDatabase> m_db;
  CADODataBase m_conn;
  long m_commits = 0;
};

TEST_P(CommandUnitTest, ACommandsWritesLandTogetherAtItsEndOrNotAtAll) {
  const bool counted = Commits() >= 0;
  NewCommits();
  {
    const CCommandUnit command;
    ASSERT_TRUE(Insert(1));
    {
      const CCommandUnit inner;  // a command the command sends is part of it
      CDbTransaction operation(Connection());
      ASSERT_TRUE(Insert(2));
      EXPECT_TRUE(operation.Commit());
    }
    EXPECT_EQ(Stored(), "") << "nothing reaches the database before the command ends";
  }
  EXPECT_EQ(Stored(), "1 2");
  if (counted) {
    EXPECT_EQ(NewCommits(), 1) << "one commit for the command";
  }

  int reloads = 0;
  {
    const CCommandUnit command;
    ASSERT_TRUE(Insert(3));
    Connection()->AfterUndo("T", [&reloads] { ++reloads; });
    Connection()->AfterUndo("T", [&reloads] { ++reloads; });
    CDbTransaction refused(Connection());
    ASSERT_TRUE(Insert(4));
    // never committed: a part of the command gave up
  }
  EXPECT_EQ(Stored(), "1 2");
  EXPECT_EQ(reloads, 1) << "what mirrors the writes hears once that they were undone";

  {
    const CCommandUnit command;
    ASSERT_TRUE(Insert(5));
    CRecordingUiSink quiet;
    const CScopedUiSink scope(&quiet);
    EXPECT_FALSE(Insert(5)) << "a write that fails";
  }
  EXPECT_EQ(Stored(), "1 2") << "takes the whole command with it";

  {
    const CCommandUnit command;
    Connection()->AfterUndo("T", [&reloads] { ++reloads; });
  }
  EXPECT_EQ(reloads, 1) << "kept writes leave the mirrors alone";
  if (counted) {
    EXPECT_EQ(NewCommits(), 0) << "a command that writes nothing commits nothing";
  }

  Connection()->SetJoinsCommands(false);
  {
    const CCommandUnit command;
    ASSERT_TRUE(Insert(6));
    EXPECT_EQ(Stored(), "1 2 6") << "a connection that joins no command writes at once";
  }
}

TEST_P(CommandUnitTest, NoTransactionStaysOpenWhileTheUserIsAsked) {
  CADODataBase other;
  other.SetConnectionTimeout(1);
  ASSERT_TRUE(other.Open(m_db->Text())) << other.GetLastError();
  CAskingSink sink;
  const CScopedUiSink scope(&sink);
  sink.during = [&] {
    EXPECT_EQ(Stored(), "1") << "what the command wrote before the question is kept";
    EXPECT_TRUE(Insert(other, 10)) << "and the database is free for other writers";
    EXPECT_TRUE(Insert(20)) << "a write while the user is asked is its own";
    EXPECT_EQ(Stored(), "1 10 20");
  };
  {
    const CCommandUnit command;
    CDbTransaction operation(Connection());  // an operation whose question waits mid-way
    ASSERT_TRUE(Insert(1));
    AfxMessageBox("?", MB_YESNO);
    ASSERT_TRUE(Insert(2));
    EXPECT_TRUE(operation.Commit());
    EXPECT_EQ(Stored(), "1 10 20") << "after the question the command's writes wait for its end again";
  }
  EXPECT_EQ(Stored(), "1 2 10 20");

  sink.during = nullptr;
  {
    const CCommandUnit command;
    ASSERT_TRUE(Insert(3));
    AfxMessageBox("?", MB_OK);
    ASSERT_TRUE(Insert(4));
    CDbTransaction refused(Connection());
  }
  EXPECT_EQ(Stored(), "1 2 3 10 20") << "a part given up after the question undoes what followed it";
}

// A record set left on a record (a search that found its row and returned) reads on
// SQLite through a statement that holds the file's shared lock, under which no other
// program can commit. Nothing of it outlasts the command that read, nor is held while the
// user is asked.
TEST_P(CommandUnitTest, ARecordSetLeftOnARecordHoldsTheFileNeitherPastItsCommandNorWhileTheUserIsAsked) {
  for (int a = 1; a <= 3; ++a) ASSERT_TRUE(Insert(a));
  CADODataBase other;
  other.SetConnectionTimeout(1);
  ASSERT_TRUE(other.Open(m_db->Text())) << other.GetLastError();
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(rs.Open("T", CADORecordset::openTable)) << rs.GetLastError();
  CRecordingUiSink quiet;
  const CScopedUiSink scope(&quiet);
  int next = 10;
  auto othersCommit = [&] { EXPECT_TRUE(Insert(other, next++)) << "another program commits"; };
  // Each case reads record 1 inside a command and leaves the record set on it; `asked`:
  // the user is asked before the command ends.
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "while the user is asked" : "after the command that read");
    {
      const CCommandUnit command;
      ASSERT_TRUE(rs.MoveTo(1));
      CString a;
      ASSERT_TRUE(rs.GetFieldValueText(0, a));
      EXPECT_EQ(a, "2");
      if (asked) {
        CAskingSink asking;
        asking.during = othersCommit;
        const CScopedUiSink ask(&asking);
        AfxMessageBox("?", MB_OK);
      }
    }
    othersCommit();
    CString a;
    EXPECT_TRUE(rs.GetFieldValueText(0, a)) << "and the record set reads on where it was";
    EXPECT_EQ(a, "2");
  }
}

std::string KindNamed(const ::testing::TestParamInfo<TestDatabase::Kind>& info) {
  return KindName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Backends, CommandUnitTest,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::postgres), KindNamed);

}  // namespace
