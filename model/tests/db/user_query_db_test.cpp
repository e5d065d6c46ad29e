// A statement a user wrote (a query table's SQL) reads, in a member's session, no more
// than his rights let him see: on SQLite every table and column it reads is asked about
// while it is prepared, and a table barred to him, one with a row-rights formula over him,
// a column hidden from him and every table that is not the document's are refused, however
// the statement reaches them; an ODBC source, which cannot be asked, runs none of his
// statements while anything is barred. The administrator and a user with no limits read
// as before.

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

constexpr UINT kNotReadOnly = 40115, kNoTable = 34271, kReadsBarred = 40370, kNotLimited = 40371;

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

  // What `sql` gives in `doc`'s session: the values of its first column, row by row, or
  // "told <id>" for each message it gave.
  static std::string Run(CODatabase& doc, const CString& sql) {
    CRecordingUiSink ui;
    CScopedUiSink scope(&ui);
    CADORecordset rs(&doc.m_connection);
    rs.SetShowErrors(TRUE);
    std::string out;
    if (OpenUserQuery(doc, rs, sql)) {
      for (; !rs.IsEOF(); rs.MoveNext()) {
        CString value;
        rs.GetFieldValueText(0, value);
        out += (rs.IsFieldNull(0) ? std::string("null") : value.str()) + ";";
      }
    }
    for (const CString& message : ui.Messages()) {
      bool known = false;
      for (UINT id : {kNotReadOnly, kNoTable, kReadsBarred, kNotLimited}) {
        const CString text = LoadResString(id);
        for (const char* table : {"Orders", "Clients", "Closed", "osysOther", "pragma_table_info"}) {
          if (message == text || message == FormatString(text.GetString(), table)) {
            out += "told " + std::to_string(id) + (message == text ? "" : std::string(" ") + table) + ";";
            known = true;
            break;
          }
        }
        if (known) break;
      }
      if (!known) out += "told other: " + message.str() + ";";
    }
    return out;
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
      {"SELECT * FROM \"Orders\"", "told 40370 Orders;"},
      {"SELECT \"Secret\" FROM \"Orders\"", "told 40370 Orders;"},
      {"SELECT \"Name\" FROM \"Orders\" WHERE \"Secret\" = 'hush'", "told 40370 Orders;"},
      {"SELECT \"Name\" FROM \"Orders\" ORDER BY \"Secret\"", "told 40370 Orders;"},
      {"WITH x AS (SELECT \"Secret\" AS s FROM \"Orders\") SELECT s FROM x", "told 40370 Orders;"},
      {"SELECT (SELECT max(\"Secret\") FROM \"Orders\")", "told 40370 Orders;"},
      {"SELECT \"Twice\" FROM \"Orders\"", "told 40370 Orders;"},
      {"SELECT \"Note\" FROM \"Orders\"", "told 40370 Orders;"},
      {"SELECT \"Name\" FROM \"Clients\"", "told 40370 Clients;"},
      {"SELECT count(*) FROM \"Clients\"", "told 40370 Clients;"},
      {"SELECT \"Name\" FROM \"Orders\" WHERE \"Name\" IN (SELECT \"Name\" FROM \"Clients\")",
       "told 40370 Clients;"},
      {"SELECT \"Name\" FROM \"Closed\"", "told 34271 Closed;"},
      {"SELECT count(*) FROM \"osysOther\"", "told 34271 osysOther;"},
      {"SELECT name FROM sqlite_master", "told 40115;"},
      {"SELECT name FROM pragma_table_info('Orders')", "told 34271 pragma_table_info;"},
      {"DELETE FROM \"Orders\"", "told 40115;"},
  };
  for (const auto& c : cases) {
    // The ODBC sources refuse every statement that reads, before it runs.
    const bool writes = std::string(c.sql).rfind("DELETE", 0) == 0;
    EXPECT_EQ(Run(*doc, c.sql), Guards() || writes ? c.guarded : "told 40371;") << c.sql;
  }
}

TEST_P(UserQueryDb, TheAdministratorAndAMemberWithNoLimitsReadAsWritten) {
  for (const char* user : {"Admin", "Li"}) {
    auto doc = Session(user, std::string(user) == "Li");
    EXPECT_EQ(Run(*doc, "SELECT \"Secret\" FROM \"Orders\" ORDER BY \"Name\""), "hush;hush;") << user;
    EXPECT_EQ(Run(*doc, "SELECT \"Name\" FROM \"Clients\""), "Wang;") << user;
    EXPECT_EQ(Run(*doc, "SELECT \"Name\" FROM \"Closed\""), "shut;") << user;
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
  EXPECT_EQ(ui.Messages()[0], Guards() ? FormatString(LoadResString(kReadsBarred).GetString(), "Orders")
                                       : LoadResString(kNotLimited));
}

}  // namespace
