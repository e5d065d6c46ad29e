// A query table whose statement never ends, or gives rows without end, opened by the
// administrator (on every backend) or by a member (in his own database, where a member's
// statements run: SQLite), reports its run until the user stops it; a load asked
// meanwhile leaves the running one alone. The table then holds no rows (neither of the
// stopped result nor of the one before), nothing is said, the document and its database
// are as they were, and the table runs its statement again when it next loads. The SQL
// dialog's test of such a statement runs none of it.

#include <gtest/gtest.h>

#include "model/database_export.h"
#include "model/tests/db/db_doc_support.h"
#include "model/user_query.h"
#include "platform/base/tests/work_stop_script.h"
#include "platform/base/ui_sink.h"

namespace {

// Both name a table of the document, which a member's own database takes in first.
const char kNeverEnds[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT count(*) FROM r, \"Items\"";
const char kRowsWithoutEnd[] =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT n, \"Name\" FROM r, \"Items\"";
constexpr int kPatience = 3;

class StoppedQueryDb : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (m_db == nullptr) return;
    auto doc = NewDocument();
    auto items = std::make_unique<COTableDef>("Items");
    items->AddField("Name", kFieldText, FALSE);
    const char* names[] = {"tea", "cup"};
    for (int row = 0; row < 2; ++row) {
      items->AppendRow(-1);
      items->SetCellText("Name", row, names[row], 0);
    }
    items->m_allowedUsers = {"Li"};
    ASSERT_TRUE(doc->AddTable(std::move(items)));
  }
  // Whose statements run here: a member's only where his own database can hold them.
  std::vector<const char*> Users() const {
    if (GetParam() == TestDatabase::sqlite) return {"Admin", "Li"};
    return {"Admin"};
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, StoppedQueryDb,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::sqliteOdbc,
                                           TestDatabase::postgres),
                         BackendName);

TEST_P(StoppedQueryDb, AQueryTableWithoutEndIsStoppedAndHoldsNoRows) {
  for (const char* user : Users()) {
    for (const char* sql : {kNeverEnds, kRowsWithoutEnd}) {
      SCOPED_TRACE(std::string(user) + ": " + sql);
      auto doc = ReopenSession(Text(), user);
      COTableDef query("Q");
      query.m_owner = doc.get();
      // It showed a whole result before.
      query.m_queryText = "SELECT \"Name\" FROM \"Items\" ORDER BY \"Name\"";
      ASSERT_EQ(query.GetRowCount(TRUE), 2);
      query.m_queryText = sql;
      const std::uint64_t generation = doc->GetChangeGeneration();
      CRecordingUiSink ui;
      // What the windows do while the progress window shows: the table asked to load
      // again (a refresh of its grid), which must leave the running load alone.
      CWorkStopScript stopper(kPatience, [&query] { query.LoadRows(); });
      {
        CScopedUiSink uiScope(&ui);
        CScopedWorkProgress scope(&stopper);
        query.LoadRows();
        EXPECT_EQ(query.GetRowCount(FALSE), 0) << "no part of a stopped result, nor the one before";
      }
      EXPECT_GT(stopper.m_asked, kPatience);
      EXPECT_TRUE(ui.Messages().empty()) << ui.Messages().front().str();
      EXPECT_EQ(doc->GetChangeGeneration(), generation);
      EXPECT_EQ(RunUserQuery(*doc, "SELECT \"Name\" FROM \"Items\" ORDER BY \"Name\""), "cup;tea;");
      // Loaded again, it runs its statement again: one that ends fills it.
      query.m_queryText = "SELECT \"Name\" FROM \"Items\" ORDER BY \"Name\"";
      query.LoadRows();
      ASSERT_EQ(query.GetRowCount(FALSE), 2);
      EXPECT_EQ(CellOf(query, "Name", 0), "cup");
    }
  }
}

// The export of the document into a new database file writes the query table's statement
// (its definition) and no rows: a user this impatient would stop its run at once, and the
// export would then hold no rows of it either, but nothing runs it.
TEST_P(StoppedQueryDb, AnExportWritesAQueryTablesStatementAndRunsNoneOfIt) {
  auto doc = ReopenSession(Text(), "Admin");
  auto query = std::make_unique<COTableDef>("Q");
  query->AddField("n", kFieldDouble, FALSE);
  query->m_queryText = kNeverEnds;
  ASSERT_TRUE(doc->AddTable(std::move(query)));
  TempFolder folder;
  const CString target = JetText(folder.File("exported.mdb"), "pw");
  CRecordingUiSink ui;
  CScopedUiSink uiScope(&ui);
  CWorkStopScript stopper(0);
  {
    CScopedWorkProgress scope(&stopper);
    ASSERT_EQ(ExportDatabaseToAccess(target, 2012, 134, doc.get(), "", "", nullptr), 1);
  }
  EXPECT_EQ(stopper.m_asked, 0) << "the statement ran";
  EXPECT_TRUE(ui.Messages().empty());
  auto exported = OpenDocumentUnread(target);
  COTableDef* copy = exported->FindTable("Q");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_queryText, kNeverEnds);
  ASSERT_TRUE(exported->EnsureConnection(FALSE));
  EXPECT_EQ(RunUserQuery(*exported, "SELECT count(*) FROM \"Q\""), "0;");
  EXPECT_EQ(RunUserQuery(*exported, "SELECT count(*) FROM \"Items\""), "2;");
}

TEST_P(StoppedQueryDb, TheTestOfAStatementRunsNoneOfIt) {
  for (const char* user : Users()) {
    SCOPED_TRACE(user);
    auto doc = ReopenSession(Text(), user);
    CRecordingUiSink ui;
    CScopedUiSink uiScope(&ui);
    // Run, the statement would be stopped by a user this patient, and the test fail.
    CWorkStopScript stopper(100);
    CScopedWorkProgress scope(&stopper);
    EXPECT_TRUE(TestUserQuery(*doc, kNeverEnds));
    EXPECT_TRUE(ui.Messages().empty());
    // What the engine alone can tell is told as the open would tell it.
    EXPECT_FALSE(TestUserQuery(*doc, "SELECT nothing_here FROM \"Items\""));
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].Find("nothing_here"), -1) << ui.Messages()[0].str();
  }
}

}  // namespace
