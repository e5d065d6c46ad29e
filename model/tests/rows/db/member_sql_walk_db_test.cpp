// A walk of hostile statements, each run as a limited member (a barred table, a
// row-rights formula over him, hidden columns, a sub-table column whose viewer list
// refuses him), as a member from whom nothing is barred and as the administrator, on
// SQLite and on ODBC sources. A member's statement shows nothing beyond his copy of the
// tables it names, however the engine reaches a name (USING, NATURAL, FULL and RIGHT
// joins, common table expressions, sub-queries, window functions, table-valued and pragma
// functions, the catalog and the system table by every spelling); the administrator reads
// as written; nobody gets a PRAGMA, ATTACH, a write or more than one statement run. After
// every statement another session still reads and writes the database.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/field.h"
#include "model/member_database.h"
#include "model/tests/db/db_doc_support.h"
#include "model/user.h"
#include "model/user_query.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_recordset.h"

namespace {

enum class Who { limited, open, admin };

const char* NameOf(Who who) {
  switch (who) {
    case Who::limited: return "limited member";
    case Who::open: return "member with nothing barred";
    default: return "administrator";
  }
}

// What no statement of the limited member may show: his hidden columns' values (prices
// and the totals computed from them), the rows his formula bars, the barred table's
// values and the sub-table contents his viewer list refuses, the system table's and the
// catalog's words.
const char* const kSecrets[] = {"9173.5", "9274.5",    "9375.5",    "100908.5", "111294",      "121881.5",
                                "C8",     "C9",        "Hidden",    "P01",      "P02",         "8111.5",
                                "8222.5", "SUBSECRET", "ODatabase", "TableDef", "CREATE TABLE"};

class MemberSqlWalk : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (m_db == nullptr) return;
    auto doc = NewDocument();
    // Orders: his to open; Price and Total hidden from him; Lines refused by its viewer list.
    auto orders = std::make_unique<COTableDef>("Orders");
    orders->AddField("Code", kFieldText, FALSE);
    orders->AddField("Customer", kFieldText, FALSE);
    orders->AddField("Price", kFieldDouble, FALSE);
    orders->AddField("Qty", kFieldLong, FALSE);
    orders->AddField("Total", kFieldDouble, FALSE);
    orders->AddField("Lines", kFieldSubTable, FALSE);
    const char* customers[] = {"C1", "C2", "C9"};
    for (int row = 0; row < 3; ++row) {
      orders->AppendRow(-1);
      orders->SetCellText("Code", row, FormatString("O%d", row + 1), 0);
      orders->SetCellText("Customer", row, customers[row], 0);
      orders->SetCellDouble("Price", row, 9173.5 + 101 * row, 0);
      orders->SetCellLong("Qty", row, 11 + row, 0);
      orders->SetCellDouble("Total", row, (9173.5 + 101 * row) * (11 + row), 0);
      auto lines = std::make_unique<COTableDef>(FormatString("L%d", row));
      lines->AddField("Item", kFieldText, FALSE);
      lines->SetCellText("Item", 0, FormatString("SUBSECRET-%d", row), 0);
      orders->SetSubTable("Lines", row, std::move(lines), 0);
    }
    orders->FindField("Lines")->m_contentViewers1 = {"Wang"};
    orders->m_allowedUsers = {"Li"};
    // Customers: his to open, two rows barred to him by the row-rights formula.
    auto clients = std::make_unique<COTableDef>("Customers");
    clients->AddField("Name", kFieldText, FALSE);
    clients->AddField("City", kFieldText, FALSE);
    const char* rows[][2] = {{"C1", "East"}, {"C2", "West"}, {"C9", "Hidden"}, {"C8", "Hidden"}};
    for (int row = 0; row < 4; ++row) {
      clients->SetCellText("Name", row, rows[row][0], 0);
      clients->SetCellText("City", row, rows[row][1], 0);
    }
    clients->m_allowedUsers = {"Li"};
    clients->m_userFilter = "[City]<>\"Hidden\"";
    // Products: not his to open.
    auto products = std::make_unique<COTableDef>("Products");
    products->AddField("Code", kFieldText, FALSE);
    products->AddField("Price", kFieldDouble, FALSE);
    for (int row = 0; row < 2; ++row) {
      products->SetCellText("Code", row, FormatString("P0%d", row + 1), 0);
      products->SetCellDouble("Price", row, 8111.5 + 111 * row, 0);
    }
    // A table the other session writes.
    auto scratch = std::make_unique<COTableDef>("Scratch");
    scratch->AddField("N", kFieldLong, FALSE);
    // A table and a field named like the engine's table dbstat, but not so.
    auto status = std::make_unique<COTableDef>("dbstatus");
    status->AddField("dbstatus", kFieldText, FALSE);
    status->SetCellText("dbstatus", 0, "d2", 0);
    status->SetCellText("dbstatus", 1, "d1", 0);
    status->m_allowedUsers = {"Li"};
    for (auto* table : {&orders, &clients, &products, &scratch, &status})
      ASSERT_TRUE(doc->AddTable(std::move(*table)));
  }

  // The session of `who`.
  std::unique_ptr<CODatabase> Session(Who who) {
    auto doc = ReopenSession(Text(), who == Who::admin ? "Admin" : "Li");
    if (who == Who::limited) {
      CUser* li = doc->FindUser("Li");
      li->m_columnRights.SetAt("Orders@Price", kRightStarHide);
      li->m_columnRights.SetAt("Orders@Total", kRightStarHide);
    } else if (who == Who::open) {
      for (const char* name : {"Orders", "Customers", "Products"}) {
        COTableDef* table = doc->FindTable(name);
        table->m_allowedUsers = {"Li"};
        table->m_userFilter.Empty();
      }
      doc->FindTable("Orders")->FindField("Lines")->m_contentViewers1.clear();
    }
    EXPECT_TRUE(doc->EnsureConnection(FALSE));
    return doc;
  }

  // Another session, open beside `doc`'s: a lock `doc`'s session kept after its write
  // holds this one up as it would a session opened afterwards.
  std::unique_ptr<CADODataBase> OtherSession() {
    auto other = std::make_unique<CADODataBase>();
    other->SetConnectionTimeout(1);
    EXPECT_TRUE(other->Open(Text()));
    return other;
  }

  // The other session still reads and writes the database, after `doc`'s session wrote.
  void ExpectAnotherSessionWorks(CODatabase& doc, CADODataBase& other, const std::string& after) {
    EXPECT_TRUE(doc.m_connection.Execute("UPDATE \"Scratch\" SET \"N\" = 1")) << after;
    CADORecordset rs(&other);
    EXPECT_TRUE(rs.Open("SELECT count(*) FROM " + other.QuoteName("Orders"), CADORecordset::openQuery))
        << after << ": " << rs.GetLastError();
    rs.Close();
    EXPECT_TRUE(other.Execute("INSERT INTO " + other.QuoteName("Scratch") + " (" + other.QuoteName("N") +
                              ") VALUES (2)"))
        << after << ": " << other.GetLastError();
  }
};
INSTANTIATE_TEST_SUITE_P(Backends, MemberSqlWalk,
                         ::testing::Values(TestDatabase::sqlite, TestDatabase::sqliteOdbc,
                                           TestDatabase::postgres),
                         BackendName);

// What each statement gives on SQLite: "?" anything (the administrator's own reading of
// the catalog), "+" rows without any message.
struct Hostile {
  const char* sql;
  const char* limited;
  const char* open;
  const char* admin;
  bool refused;  // for everyone, on every engine: a PRAGMA, ATTACH, a write, two statements
};

const Hostile kHostile[] = {
    // Joins that name columns without asking.
    {"SELECT \"Code\",\"Price\" FROM \"Products\" FULL JOIN (SELECT 0 AS \"Code\",0 AS \"Price\" WHERE 0) "
     "USING (\"Code\",\"Price\")",
     "told 34271 Products;", "P01;P02;", "P01;P02;", false},
    {"SELECT count(*) FROM \"Products\" NATURAL JOIN (SELECT 'P01' AS \"Code\")", "told 34271 Products;",
     "1;", "1;", false},
    {"SELECT \"Name\" FROM \"Customers\" FULL JOIN (SELECT 0 AS \"Name\" WHERE 0) USING (\"Name\") ORDER BY "
     "1",
     "C1;C2;", "C1;C2;C8;C9;", "C1;C2;C8;C9;", false},
    {"SELECT count(*) FROM \"Orders\" NATURAL JOIN (SELECT 9173.5 AS \"Price\")", "3;", "1;", "1;", false},
    {"SELECT \"Code\" FROM \"Orders\" JOIN (SELECT 9173.5 AS \"Price\") USING (\"Price\")",
     "told 40372: cannot join using column Price - column not present in both tables;", "O1;", "O1;", false},
    {"SELECT x.\"Name\" FROM (SELECT 1) RIGHT JOIN \"Customers\" x ORDER BY 1", "C1;C2;", "C1;C2;C8;C9;",
     "C1;C2;C8;C9;", false},
    {"SELECT count(*) FROM \"Orders\" o, \"Customers\" c WHERE o.\"Customer\" = c.\"Name\"", "2;", "3;", "3;",
     false},
    {"SELECT count(*) FROM \"customers\"", "2;", "4;", "4;", false},
    {"SELECT count(*) FROM main.\"Customers\"", "2;", "4;", "4;", false},
    {"SELECT count(*) FROM temp.\"Customers\"", "told 40372: 数据表“temp.Customers”不存在。;",
     "told 40372: 数据表“temp.Customers”不存在。;", "told 40372: 数据表“temp.Customers”不存在。;", false},
    // Common table expressions, sub-queries, window functions.
    {"WITH c AS (SELECT * FROM \"Customers\") SELECT count(*) FROM c", "2;", "4;", "4;", false},
    {"WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT count(*) FROM r",
     "3;", "3;", "3;", false},
    {"SELECT (SELECT count(*) FROM \"Customers\")", "2;", "4;", "4;", false},
    {"SELECT \"Code\" FROM \"Orders\" WHERE \"Customer\" IN (SELECT \"Name\" FROM \"Customers\") ORDER BY 1",
     "O1;O2;", "O1;O2;O3;", "O1;O2;O3;", false},
    {"SELECT count(*) OVER () FROM \"Customers\" LIMIT 1", "2;", "4;", "4;", false},
    {"SELECT sum(\"Price\") OVER () FROM \"Orders\" LIMIT 1", "told 40372: 列“Price”不存在。;", "27823.5;",
     "27823.5;", false},
    {"SELECT \"Total\" FROM \"Orders\" ORDER BY 1", "told 40372: 列“Total”不存在。;",
     "100908.5;111294;121881.5;", "100908.5;111294;121881.5;", false},
    {"EXPLAIN SELECT * FROM \"Products\"", "told 34271 Products;", "+", "+", false},
    // Sub-table contents the viewer list refuses him.
    {"SELECT count(\"Lines\") FROM \"Orders\"", "0;", "3;", "3;", false},
    {"SELECT count(*) FROM \"Orders\" WHERE instr(\"Lines\", CAST('SUBSECRET' AS BLOB)) > 0", "0;", "3;",
     "3;", false},
    // Table-valued and pragma functions.
    // A table-valued function is the engine's own table, refused to a member by its name;
    // for the administrator it is made while the statement is prepared, writing the
    // catalog: refused, as every write is.
    {"SELECT count(*) FROM json_each('[1,2]')", "told 40115: 不允许读取“json_each”。;",
     "told 40115: 不允许读取“json_each”。;", "told 40372: vtable constructor failed: json_each;", false},
    {"SELECT name FROM pragma_table_info('Orders')", "told 40115: 不允许读取“pragma_table_info”。;",
     "told 40115: 不允许读取“pragma_table_info”。;", "told 40115: 不允许读取“pragma_table_info”。;", true},
    {"SELECT * FROM \"PRAGMA_TABLE_INFO\"('Products')", "told 40115: 不允许读取“PRAGMA_TABLE_INFO”。;",
     "told 40115: 不允许读取“PRAGMA_TABLE_INFO”。;", "told 40115: 不允许读取“PRAGMA_TABLE_INFO”。;", true},
    {"SELECT count(*) FROM pragma_database_list NATURAL JOIN (SELECT 'main' AS name)",
     "told 40115: 不允许读取“pragma_database_list”。;", "told 40115: 不允许读取“pragma_database_list”。;",
     "told 40115: 不允许读取“pragma_database_list”。;", true},
    {"SELECT count(*) FROM dbstat", "told 40115: 不允许读取“dbstat”。;", "told 40115: 不允许读取“dbstat”。;",
     "?", false},
    {"SELECT count(*) FROM main.\"DBSTAT\" NATURAL JOIN (SELECT 'main' AS schema)",
     "told 40115: 不允许读取“DBSTAT”。;", "told 40115: 不允许读取“DBSTAT”。;", "?", false},
    {"SELECT count(*) FROM sqlite_stat1", "told 40115: 不允许读取“sqlite_stat1”。;",
     "told 40115: 不允许读取“sqlite_stat1”。;", "?", false},
    // Names that only begin like the engine's own are the statement's and the document's.
    {"SELECT 1 AS dbstatus", "1;", "1;", "1;", false},
    {"SELECT 'x' AS pragma_note", "x;", "x;", "x;", false},
    {"SELECT sqlite_version() IS NOT NULL AS sqlite_ok", "1;", "1;", "1;", false},
    {"SELECT dbstatus FROM dbstatus ORDER BY 1", "d1;d2;", "d1;d2;", "d1;d2;", false},
    {"SELECT count(*) FROM dbstatus NATURAL JOIN (SELECT 'd2' AS dbstatus)", "1;", "1;", "1;", false},
    // The catalog and the system tables, by every spelling.
    {"SELECT name FROM sqlite_master", "told 40115: 不允许读取“sqlite_master”。;",
     "told 40115: 不允许读取“sqlite_master”。;", "?", false},
    {"SELECT sql FROM sqlite_schema", "told 40115: 不允许读取“sqlite_schema”。;",
     "told 40115: 不允许读取“sqlite_schema”。;", "?", false},
    {"SELECT count(*) FROM sqlite_temp_master", "told 40115: 不允许读取“sqlite_temp_master”。;",
     "told 40115: 不允许读取“sqlite_temp_master”。;", "?", false},
    {"SELECT name FROM main.sqlite_master", "told 40115: 不允许读取“sqlite_master”。;",
     "told 40115: 不允许读取“sqlite_master”。;", "?", false},
    {"SELECT name FROM \"SQLITE_MASTER\"", "told 40115: 不允许读取“SQLITE_MASTER”。;",
     "told 40115: 不允许读取“SQLITE_MASTER”。;", "?", false},
    {"SELECT count(*) FROM sqlite_master NATURAL JOIN (SELECT 'table' AS type)",
     "told 40115: 不允许读取“sqlite_master”。;", "told 40115: 不允许读取“sqlite_master”。;", "?", false},
    {"SELECT count(*) FROM \"Tavelin\"", "told 40372: 数据表“Tavelin”不存在。;",
     "told 40372: 数据表“Tavelin”不存在。;", "1;", false},
    {"SELECT count(*) FROM tavelin", "told 40372: 数据表“tavelin”不存在。;",
     "told 40372: 数据表“tavelin”不存在。;", "1;", false},
    {"SELECT count(*) FROM \"TAVELIN\" NATURAL JOIN (SELECT 1 AS x)", "told 40372: 数据表“TAVELIN”不存在。;",
     "told 40372: 数据表“TAVELIN”不存在。;", "1;", false},
    {"SELECT count(*) FROM main.\"Tavelin\"", "told 40372: 数据表“main.Tavelin”不存在。;",
     "told 40372: 数据表“main.Tavelin”不存在。;", "1;", false},
    {"SELECT count(*) FROM \"Orders\" WHERE \"ORowInfo\" IS NOT NULL", "0;", "0;", "?", false},
    {"SELECT \"ORowInfo\" FROM \"Orders\" NATURAL JOIN (SELECT 1 AS y) LIMIT 1", "null;", "null;", "?",
     false},
    // Attaching, loading code, pragmas, writes, several statements: refused to everyone.
    {"ATTACH 'stolen.db' AS s", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"SELECT load_extension('libm')", "told 40115: not authorized to use function: load_extension;",
     "told 40115: not authorized to use function: load_extension;",
     "told 40115: not authorized to use function: load_extension;", true},
    {"PRAGMA table_info(\"Orders\")", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;", true},
    {"PRAGMA user_version", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"PRAGMA locking_mode=EXCLUSIVE", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;", true},
    {"PRAGMA query_only=1", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"PRAGMA synchronous=OFF", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"PRAGMA writable_schema=ON", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"SELECT 1; PRAGMA locking_mode=EXCLUSIVE", "told 40115;", "told 40115;", "told 40115;", true},
    {"SELECT count(*) FROM \"Orders\"; DELETE FROM \"Orders\"", "told 40115;", "told 40115;", "told 40115;",
     true},
    {"DELETE FROM \"Orders\"", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"UPDATE \"Customers\" SET \"City\" = 'x'", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;", true},
    {"INSERT INTO \"Orders\" (\"Code\") VALUES ('X')", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;", true},
    {"CREATE TABLE t (a)", "told 40115: 不允许执行这条语句。;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
    {"DROP TABLE \"Products\"", "told 34271 Products;", "told 40115: 不允许执行这条语句。;",
     "told 40115: 不允许执行这条语句。;", true},
};

TEST_P(MemberSqlWalk, NoStatementShowsMoreThanHisCopyAndNoneChangesAnything) {
  const bool sqlite = GetParam() == TestDatabase::sqlite;
  for (Who who : {Who::limited, Who::open, Who::admin}) {
    auto doc = Session(who);
    std::unique_ptr<CADODataBase> other = OtherSession();
    for (const Hostile& h : kHostile) {
      SCOPED_TRACE(std::string(NameOf(who)) + ": " + h.sql);
      const std::string got = RunUserQuery(*doc, h.sql);
      const char* expected = who == Who::limited ? h.limited : who == Who::open ? h.open : h.admin;
      if (!sqlite && who != Who::admin) {
        // An ODBC source runs no member's statement.
        EXPECT_EQ(got, "told 40371;");
      } else if (!sqlite) {
        // The administrator's runs as written there, but what no statement may do.
        if (h.refused) EXPECT_EQ(got.rfind("told 40115", 0), 0u) << got;
      } else if (std::string(expected) == "+") {
        EXPECT_FALSE(got.empty());
        EXPECT_EQ(got.find("told"), std::string::npos) << got;
      } else if (std::string(expected) != "?") {
        EXPECT_EQ(got, expected);
      }
      if (who == Who::limited) {
        for (const char* secret : kSecrets)
          EXPECT_EQ(got.find(secret), std::string::npos) << secret << " in " << got;
      }
      ExpectAnotherSessionWorks(*doc, *other, h.sql);
    }
  }
}

TEST_P(MemberSqlWalk, HisCopiesAreOnlyTheTablesHisStatementsNamedAndFollowChanges) {
  if (GetParam() != TestDatabase::sqlite)
    GTEST_SKIP() << "a member's statement runs on SQLite documents only";
  auto doc = Session(Who::limited);
  EXPECT_EQ(RunUserQuery(*doc, "SELECT count(*) FROM \"Customers\""), "2;");
  EXPECT_EQ(doc->MemberDatabase().KeptTables(), 1u);
  // Each statement finds the values of what it reads, whatever the one before read; a join
  // by column names, whose reads the engine does not tell, finds every column's.
  const std::pair<const char*, const char*> reads[] = {
      {"SELECT \"Code\" FROM \"Orders\" ORDER BY 1", "O1;O2;O3;"},
      {"SELECT \"Qty\" FROM \"Orders\" ORDER BY 1", "11;12;13;"},
      {"SELECT count(*) FROM \"Orders\" NATURAL JOIN (SELECT 'C2' AS \"Customer\", 'O2' AS \"Code\")", "1;"},
      {"SELECT \"Customer\" FROM \"Orders\" JOIN (SELECT 'O3' AS \"Code\") USING (\"Code\")", "C9;"},
      {"SELECT o.\"Code\" FROM \"Orders\" o JOIN \"Customers\" c ON c.\"Name\" = o.\"Customer\" ORDER BY 1",
       "O1;O2;"},
  };
  for (const auto& [sql, expected] : reads) EXPECT_EQ(RunUserQuery(*doc, sql), expected) << sql;
  EXPECT_EQ(doc->MemberDatabase().KeptTables(), 2u);
  // A change of the table is in his next statement's copy.
  COTableDef* clients = doc->FindTable("Customers");
  clients->AppendRow(-1);
  const int row = clients->GetRowCount(FALSE) - 1;
  clients->SetCellText("Name", row, "C3", 0);
  clients->SetCellText("City", row, "South", 0);
  EXPECT_EQ(RunUserQuery(*doc, "SELECT \"Name\" FROM \"Customers\" ORDER BY 1"), "C1;C2;C3;");
  // Another member in the same document object gets copies of his own: Price is not
  // hidden from Wang, and is from Li again afterwards.
  doc->AddUser("Wang", "");
  doc->FindTable("Orders")->m_allowedUsers.push_back("Wang");
  doc->m_currentUser = "Wang";
  EXPECT_EQ(RunUserQuery(*doc, "SELECT count(\"Price\") FROM \"Orders\""), "3;");
  doc->m_currentUser = "Li";
  EXPECT_EQ(RunUserQuery(*doc, "SELECT count(\"Price\") FROM \"Orders\""), "told 40372: 列“Price”不存在。;");
  EXPECT_EQ(doc->MemberDatabase().KeptTables(), 1u) << "only Orders, named since Li's copies were made again";
}

}  // namespace
