// A statement a user wrote can run without end; the user stops it. On every backend a
// never-ending statement, and one that gives rows without end, reports its run to the
// window layer until the user says stop, then ends with kResultCancelled, says nothing
// and leaves the connection as it was. While it waits for the user, its connection runs
// nothing else. The check a statement gets before it is stored runs none of it, and the
// program's own statements are never stopped.

#include <gtest/gtest.h>

#include "platform/base/string_table.h"
#include "platform/base/tests/work_stop_script.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/data_strings.h"
#include "platform/data/tests/test_support.h"

namespace {

// Counts without end, then gives one row: the statement never ends.
const char kNeverEnds[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT count(*) FROM r";
// Gives rows without end.
const char kRowsWithoutEnd[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n FROM r";
// A user who waits for three reports before he presses 取消.
constexpr int kPatience = 3;

class StatementStop : public ::testing::TestWithParam<TestDatabase::Kind> {
 protected:
  void SetUp() override {
    std::string skip;
    m_db = TestDatabase::Make(GetParam(), &skip);
    if (!m_db) GTEST_SKIP() << skip;
    ASSERT_TRUE(m_conn.Open(m_db->Text())) << m_conn.GetLastError();
    ASSERT_TRUE(m_conn.Execute("CREATE TABLE t (a INTEGER)"));
    ASSERT_TRUE(m_conn.Execute("INSERT INTO t VALUES (7)"));
  }

  // The connection still reads and writes as before: the stop left nothing behind.
  void ExpectConnectionWorks() {
    EXPECT_TRUE(m_conn.Execute("INSERT INTO t VALUES (8)")) << m_conn.GetLastError();
    CADORecordset rs(&m_conn);
    ASSERT_TRUE(rs.Open("SELECT count(*) AS n FROM t", CADORecordset::openQuery)) << rs.GetLastError();
    CString n;
    EXPECT_TRUE(rs.GetFieldValueText(0, n));
    EXPECT_EQ(n, "2");
  }

  // Opens `sql` as a statement a user wrote and reads it to its end; the code it ended
  // with (0: it ended by itself).
  DWORD ReadToTheEnd(CADORecordset& rs, const char* sql) {
    if (!rs.OpenWritten(sql)) return rs.GetLastErrorCode();
    try {
      while (!rs.IsEOF()) rs.MoveNext();
    } catch (const CDbException& e) {
      return e.m_code;
    }
    return 0;
  }

  std::unique_ptr<TestDatabase> m_db;
  CADODataBase m_conn;
  CRecordingUiSink m_ui;
  CScopedUiSink m_uiScope{&m_ui};
};

TEST_P(StatementStop, AStatementWithoutEndStopsWhenTheUserSaysSo) {
  for (const char* sql : {kNeverEnds, kRowsWithoutEnd}) {
    SCOPED_TRACE(sql);
    CWorkStopScript user(kPatience);
    CScopedWorkProgress scope(&user);
    CADORecordset rs(&m_conn);
    rs.SetShowErrors(TRUE);
    EXPECT_EQ(ReadToTheEnd(rs, sql), kResultCancelled);
    // Asked until he said stop (an engine that stops on another thread may ask on while
    // the stop takes).
    EXPECT_GE(user.m_asked, kPatience + 1);
    EXPECT_EQ(user.m_what, LoadResString(IDS_DATA_RUNNING_STATEMENT));
    EXPECT_TRUE(m_ui.Messages().empty()) << "he asked for the stop: nothing to tell";
    rs.Close();
    ExpectConnectionWorks();
    ASSERT_TRUE(m_conn.Execute("DELETE FROM t WHERE a = 8"));
  }
}

TEST_P(StatementStop, WhileItWaitsForTheUserItsConnectionRunsNothingElse) {
  // What the windows do while the progress window shows: each road to the connection.
  std::vector<std::string> heard;
  auto tryEverything = [&] {
    if (!heard.empty()) return;
    m_conn.Execute("INSERT INTO t VALUES (9)");
    heard.push_back(m_conn.GetLastError().str());
    CADORecordset other(&m_conn);
    other.Open("t", CADORecordset::openTable);
    heard.push_back(other.GetLastError().str());
    other.Open("SELECT a FROM t", CADORecordset::openQuery);
    heard.push_back(other.GetLastError().str());
  };
  CWorkStopScript user(kPatience, tryEverything);
  CScopedWorkProgress scope(&user);
  CADORecordset rs(&m_conn);
  EXPECT_EQ(ReadToTheEnd(rs, kNeverEnds), kResultCancelled);
  ASSERT_EQ(heard.size(), 3u);
  for (const std::string& error : heard)
    EXPECT_NE(error.find(LoadResString(IDS_DATA_BUSY).str()), std::string::npos) << error;
  rs.Close();
  ExpectConnectionWorks();
}

TEST_P(StatementStop, TheCheckBeforeAStatementIsKeptRunsNoneOfIt) {
  // Run, the statement would be stopped by a user this patient, and the check fail.
  CWorkStopScript user(100);
  CScopedWorkProgress scope(&user);
  CString reason;
  EXPECT_TRUE(m_conn.CheckUserQuery(kNeverEnds, &reason)) << reason;
  // What only the engine can tell is told by the check too, on every engine.
  EXPECT_FALSE(m_conn.CheckUserQuery("SELECT nothing_of_that_name FROM t", &reason));
  EXPECT_NE(reason.Find("nothing_of_that_name"), -1) << reason;
}

TEST_P(StatementStop, TheProgramsOwnStatementsAreNeverStopped) {
  CWorkStopScript user(0);  // would stop whatever asked
  CScopedWorkProgress scope(&user);
  CADORecordset rs(&m_conn);
  ASSERT_TRUE(
      rs.Open("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r WHERE n < 300000) "
              "SELECT count(*) AS n FROM r",
              CADORecordset::openQuery))
      << rs.GetLastError();
  CString n;
  EXPECT_TRUE(rs.GetFieldValueText(0, n));
  EXPECT_EQ(n, "300000");
  EXPECT_EQ(user.m_asked, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, StatementStop,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::sqliteOdbc,
                                           TestDatabase::postgres),
                         [](const ::testing::TestParamInfo<TestDatabase::Kind>& info) {
                           return std::string(KindName(info.param));
                         });

}  // namespace
