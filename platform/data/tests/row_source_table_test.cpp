// A table of a private database whose rows the program gives: statements read the
// snapshot their scan took, to its end, whatever the program changes meanwhile; a
// comparison with one value looks rows up instead of reading them all, and finds exactly
// what a scan would; a source that refuses its rows fails the statement with its reason;
// no user's statement makes such a table, and no other database's schema reaches one.

#include "platform/data/row_source_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/read_guard.h"
#include "platform/data/tests/test_support.h"

namespace row_source_table_test {
namespace {

struct Row {
  LONGLONG id;
  std::string name;  // empty: null
  double amount;
};

// Rows held by value: what a scan takes, the source may change afterwards.
class VectorScan : public CRowScan {
 public:
  explicit VectorScan(std::vector<Row> rows, int* lookups) : m_rows(std::move(rows)), m_lookups(lookups) {}
  std::size_t Count() const override { return m_rows.size(); }
  void Cell(std::size_t row, int column, CCellOut& out) override {
    const Row& r = m_rows[row];
    if (column == 0) out.Integer(r.id);
    if (column == 1) r.name.empty() ? out.Null() : out.Text(r.name);
    if (column == 2) out.Variant(CVariant::FromDouble(r.amount));
  }
  bool Matches(int column, const CLookupValue& value, std::vector<std::uint32_t>& rows) override {
    if (column != 1 || value.kind != CLookupValue::text) return false;
    ++*m_lookups;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
      if (m_rows[i].name == value.text_) rows.push_back(static_cast<std::uint32_t>(i));
    return true;
  }

 private:
  std::vector<Row> m_rows;
  int* m_lookups;
};

class VectorSource : public CRowSource {
 public:
  std::shared_ptr<CRowScan> Scan(std::uint64_t, std::string& error) override {
    ++scans;
    if (!refusal.empty()) {
      error = refusal;
      return nullptr;
    }
    return std::make_shared<VectorScan>(rows, &lookups);
  }
  bool CanLookUp(int column) const override { return column == 1; }
  double EstimatedRows() const override { return static_cast<double>(rows.size()); }

  std::vector<Row> rows;
  std::string refusal;
  int scans = 0;
  int lookups = 0;
};

class AllowAll : public CReadGuard {
 public:
  Verdict Read(const CString&, const CString&) override { return kAllow; }
};

const std::vector<CDbColumnSpec> kColumns = {
    {"Id", adInteger, 0}, {"Name", adVarWChar, 50}, {"Amount", adDouble, 0}};

class RowSourceTable : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableRowSourceTables();
    ASSERT_TRUE(m_db.OpenPrivate());
    for (const char* name : {"P", "Q"}) {
      auto source = std::make_shared<VectorSource>();
      CreateRowSourceTable(*m_db.GetActiveConnection(), name, kColumns, source);
      m_sources[name] = source;
    }
    m_sources["P"]->rows = {{1, "tea", 2.5}, {2, "cup", 1}, {3, "", 7}, {4, "tea", 4}};
    m_sources["Q"]->rows = {{10, "tea", 0}, {11, "pot", 0}};
  }

  // The first column of every row `sql` gives, each followed by ";"; "error: <text>" when
  // it fails.
  std::string Read(const char* sql) {
    CADORecordset rs(&m_db);
    if (!rs.OpenGuarded(sql, m_guard)) return "error: " + rs.GetLastError().str();
    std::string out;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CString value;
      rs.GetFieldValueText(0, value);
      out += (rs.IsFieldNull(0) ? std::string("null") : value.str()) + ";";
    }
    return out;
  }

  CADODataBase m_db;
  AllowAll m_guard;
  std::map<std::string, std::shared_ptr<VectorSource>> m_sources;
};

TEST_F(RowSourceTable, StatementsReadTheRowsTheSourceGivesWithTheirTypes) {
  EXPECT_EQ(Read("SELECT Id FROM P ORDER BY Id DESC"), "4;3;2;1;");
  EXPECT_EQ(Read("SELECT typeof(Id) || typeof(Name) || typeof(Amount) FROM P WHERE Id = 3"),
            "integernullreal;");
  EXPECT_EQ(Read("SELECT sum(Amount) FROM P WHERE Name = 'tea'"), "6.5;");
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.OpenGuarded("SELECT Name, Amount FROM P", m_guard));
  EXPECT_EQ(rs.GetFieldType(0), adVarWChar) << "the declared types reach the record set";
  EXPECT_EQ(rs.GetFieldType(1), adDouble);
}

TEST_F(RowSourceTable, AStatementReadsItsSnapshotToTheEndWhateverChanges) {
  CADORecordset rs(&m_db);
  ASSERT_TRUE(rs.OpenGuarded("SELECT Id FROM P", m_guard));
  std::string read;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CString value;
    rs.GetFieldValueText(0, value);
    read += value.str() + ";";
    // The source changes, and even goes from the program's hands, between two steps.
    if (m_sources.count("P") != 0) {
      m_sources["P"]->rows.clear();
      m_sources.erase("P");
    }
  }
  EXPECT_EQ(read, "1;2;3;4;");
  EXPECT_EQ(Read("SELECT count(*) FROM P"), "0;") << "the next statement reads the rows as they are now";
}

TEST_F(RowSourceTable, AnEqualValueIsLookedUpAndFindsWhatAScanFinds) {
  const char* join = "SELECT q.Id || '-' || p.Id FROM Q q JOIN P p ON p.Name = q.Name ORDER BY 1";
  EXPECT_EQ(Read(join), "10-1;10-4;");
  EXPECT_GT(m_sources["P"]->lookups + m_sources["Q"]->lookups, 0) << "the join looked its rows up";
  // A collation of another kind compares otherwise: every row is read, and compared so.
  const int lookups = m_sources["P"]->lookups;
  EXPECT_EQ(Read("SELECT Id FROM P WHERE Name = 'TEA' COLLATE NOCASE ORDER BY Id"), "1;4;");
  EXPECT_EQ(m_sources["P"]->lookups, lookups);
  EXPECT_EQ(Read("SELECT Id FROM P WHERE Name = 'tea' ORDER BY Id"), "1;4;");
  EXPECT_EQ(Read("SELECT Id FROM P WHERE Name IS NULL"), "3;");
}

TEST_F(RowSourceTable, ASourceThatRefusesItsRowsFailsTheStatementWithItsReason) {
  m_sources["P"]->refusal = "you may not open P";
  const std::string got = Read("SELECT Id FROM P");
  EXPECT_EQ(got.rfind("error: ", 0), 0u);
  EXPECT_NE(got.find("you may not open P"), std::string::npos) << got;
  EXPECT_EQ(Read("SELECT count(*) FROM Q"), "2;");
}

TEST_F(RowSourceTable, NoUsersStatementNorOtherSchemaMakesOrReachesOne) {
  CString reason;
  EXPECT_FALSE(m_db.CheckUserQuery("CREATE VIRTUAL TABLE x USING tv_row_source(s1)", &reason, &m_guard));
  EXPECT_FALSE(m_db.Execute("INSERT INTO P VALUES (5, 'x', 1)")) << "the rows are the source's alone";
  // A database file of anyone's making whose schema names the module, with any token.
  TempFolder folder;
  const std::string path = (folder.Path() / "hostile.db").string();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  for (int token = 0; token < 50; ++token) {
    const std::string sql = "CREATE VIRTUAL TABLE h" + std::to_string(token) + " USING tv_row_source(s" +
                            std::to_string(token) + ")";
    EXPECT_NE(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(other);
  // Nor does the program make one in a database file.
  CADODataBase file;
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(JetText(folder.File("document.mdb"))));
  ASSERT_TRUE(file.Open(JetText(folder.File("document.mdb"))));
  EXPECT_THROW(
      CreateRowSourceTable(*file.GetActiveConnection(), "P", kColumns, std::make_shared<VectorSource>()),
      CDbException);
}

}  // namespace
}  // namespace row_source_table_test
