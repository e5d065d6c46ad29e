// A statement a user wrote (a query table's SQL) reads, in a member's session, no more
// than his rights let him see: it runs in his own private database, which holds his copy
// of the tables it names and nothing else, so a table barred to him, his barred rows, a
// column hidden from him and every table that is not the document's are simply not there;
// an ODBC source runs none of his statements. The administrator reads as written. Every
// refusal is told with the engine's own reason, after 40115 for what no statement may do
// and after 40372 for a statement that does not prepare.

#include <gtest/gtest.h>

#include "model/database_columns.h"
#include "model/field.h"
#include "model/tests/db/db_doc_support.h"
#include "model/user.h"
#include "model/user_query.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"

namespace {

constexpr UINT kFaulty = 40372, kNotLimited = 40371;

class UserQueryDb : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (m_db == nullptr) return;
    auto doc = NewDocument();
    // Orders: the member may open it; its column Secret is hidden from him.
    auto orders = std::make_unique<COTableDef>("Orders");
    orders->AddField("Name", kFieldText, FALSE);
    orders->AddField("Secret", kFieldText, FALSE);
    orders->AddField("Amount", kFieldDouble, FALSE);
    const char* names[] = {"tea", "cup"};
    for (int row = 0; row < 2; ++row) {
      orders->AppendRow(-1);
      orders->SetCellText("Name", row, names[row], 0);
      orders->SetCellText("Secret", row, "hush", 0);
      orders->SetCellDouble("Amount", row, 10 + row, 0);
    }
    // Stored results of formulas: a column formula's, and a cell formula's in one row.
    orders->AddField("Twice", kFieldDouble, FALSE);
    orders->FindField("Twice")->SetFormula("[Amount]*2");
    orders->AddField("Note", kFieldText, FALSE);
    orders->SetCellText("Note", 0, "plain", 0);
    orders->GetRowInfo(1)->SetAttribute("Note", "[Secret]");
    orders->m_allowedUsers = {"Li"};
    // Clients: his to open, with a row-rights formula.
    auto clients = std::make_unique<COTableDef>("Clients");
    clients->AddField("Name", kFieldText, FALSE);
    clients->AppendRow(-1);
    clients->SetCellText("Name", 0, "Wang", 0);
    clients->m_allowedUsers = {"Li"};
    clients->m_userFilter = "[Name]<>\"Wang\"";
    // Closed: not his to open.
    auto closed = std::make_unique<COTableDef>("Closed");
    closed->AddField("Name", kFieldText, FALSE);
    closed->AppendRow(-1);
    closed->SetCellText("Name", 0, "shut", 0);
    ASSERT_TRUE(doc->AddTable(std::move(orders)));
    ASSERT_TRUE(doc->AddTable(std::move(clients)));
    ASSERT_TRUE(doc->AddTable(std::move(closed)));
    // A table of the database that is no table of the document.
    ASSERT_TRUE(doc->EnsureConnection(FALSE));
    ASSERT_TRUE(doc->m_connection.Execute("CREATE TABLE \"osysOther\" (x VARCHAR(10))"));
  }
  bool Guards() const { return GetParam() == TestDatabase::sqlite; }

  // The session of `user` with Secret hidden from Li unless `open`.
  std::unique_ptr<CODatabase> Session(const char* user, bool open = false) {
    auto doc = ReopenSession(Text(), user);
    if (open) {
      for (const char* table : {"Orders", "Clients", "Closed"}) {
        COTableDef* def = doc->FindTable(table);
        def->m_allowedUsers = {"Li"};
        def->m_userFilter.Empty();
      }
    } else {
      doc->FindUser("Li")->m_columnRights.SetAt("Orders@Secret", kRightStarHide);
    }
    EXPECT_TRUE(doc->EnsureConnection(FALSE));
    return doc;
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, UserQueryDb,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::sqliteOdbc,
                                           TestDatabase::postgres),
                         BackendName);

TEST_P(UserQueryDb, AMembersStatementReadsOnlyWhatHeMaySee) {
  auto doc = Session("Li");
  const struct {
    const char* sql;
    const char* guarded;  // on SQLite; ODBC sources refuse every one (40371)
  } cases[] = {
      {"SELECT \"Name\", \"Amount\" FROM \"Orders\" ORDER BY \"Name\"", "cup;tea;"},
      {"SELECT count(*) FROM \"Orders\"", "2;"},
      // The document's own columns read as null.
      {"SELECT \"ORowInfo\" FROM \"Orders\" WHERE \"Name\" = 'tea'", "null;"},
      {"SELECT * FROM \"Orders\"", "tea;cup;"},
      // His copy has no column Secret, however the statement reaches for it.
      {"SELECT \"Secret\" FROM \"Orders\"", "told 40372: 列“Secret”不存在。;"},
      {"SELECT \"Name\" FROM \"Orders\" WHERE \"Secret\" = 'hush'", "told 40372: 列“Secret”不存在。;"},
      {"SELECT \"Name\" FROM \"Orders\" ORDER BY \"Secret\"", "told 40372: 列“Secret”不存在。;"},
      {"WITH x AS (SELECT \"Secret\" AS s FROM \"Orders\") SELECT s FROM x",
       "told 40372: 列“Secret”不存在。;"},
      {"SELECT (SELECT max(\"Secret\") FROM \"Orders\")", "told 40372: 列“Secret”不存在。;"},
      {"SELECT count(*) FROM \"Orders\" NATURAL JOIN (SELECT 'hush' AS \"Secret\")", "2;"},
      // The cell formula reading the hidden column gives him nothing.
      {"SELECT \"Note\" FROM \"Orders\"", "plain;null;"},
      // Without the formula engine the row-rights formula bars every row: no row is his.
      {"SELECT \"Name\" FROM \"Clients\"", ""},
      {"SELECT count(*) FROM \"Clients\"", "0;"},
      {"SELECT \"Name\" FROM \"Orders\" WHERE \"Name\" IN (SELECT \"Name\" FROM \"Clients\")", ""},
      {"SELECT \"Name\" FROM \"Closed\"", "told 34271 Closed;"},
      {"SELECT count(*) FROM \"osysOther\"", "told 40372: 数据表“osysOther”不存在。;"},
      {"SELECT name FROM sqlite_master", "told 40115: 不允许读取“sqlite_master”。;"},
      {"SELECT name FROM pragma_table_info('Orders')", "told 40115: 不允许读取“pragma_table_info”。;"},
      {"DELETE FROM \"Orders\"", "told 40115: 不允许执行这条语句。;"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunUserQuery(*doc, c.sql), Guards() ? c.guarded : "told 40371;") << c.sql;
}

TEST_P(UserQueryDb, TheAdministratorReadsAsWrittenAndAMemberWithNoLimitsReadsHisCopy) {
  for (const char* user : {"Admin", "Li"}) {
    auto doc = Session(user, std::string(user) == "Li");
    // An ODBC source runs no member's statement, however little is barred to him.
    const bool runs = Guards() || std::string(user) == "Admin";
    EXPECT_EQ(RunUserQuery(*doc, "SELECT \"Secret\" FROM \"Orders\" ORDER BY \"Name\""),
              runs ? "hush;hush;" : "told 40371;")
        << user;
    EXPECT_EQ(RunUserQuery(*doc, "SELECT \"Name\" FROM \"Clients\""), runs ? "Wang;" : "told 40371;") << user;
    EXPECT_EQ(RunUserQuery(*doc, "SELECT \"Name\" FROM \"Closed\""), runs ? "shut;" : "told 40371;") << user;
  }
}

TEST_P(UserQueryDb, AMembersQueryTableLoadsThroughTheGate) {
  auto doc = Session("Li");
  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  COTableDef query("Q");
  query.m_owner = doc.get();
  query.m_queryText = "SELECT \"Name\", \"Secret\" FROM \"Orders\"";
  EXPECT_EQ(query.GetRowCount(TRUE), 0);
  EXPECT_EQ(query.FindField("Secret"), nullptr);
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0], Guards()
                                  ? LoadResString(kFaulty) + "\n" + CString::FromUtf8("列“Secret”不存在。")
                                  : LoadResString(kNotLimited));
  // His statement that reads what he may see loads his rows into the query table.
  ui.Clear();
  query.m_queryText = "SELECT \"Name\" FROM \"Orders\" ORDER BY \"Name\"";
  query.LoadRows();
  if (!Guards()) return;
  EXPECT_TRUE(ui.Messages().empty());
  ASSERT_EQ(query.GetRowCount(FALSE), 2);
  EXPECT_EQ(CellOf(query, "Name", 0), "cup");
}

}  // namespace
