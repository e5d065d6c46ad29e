// Tables imported from ODBC data sources: SQLite's ODBC driver and the PostgreSQL server
// the test fixture starts, each read through the source's own catalog and types.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "model/field.h"
#include "model/field_value.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/date_time.h"
#include "platform/base/tests/local_zone.h"
#include "platform/data/ado_database.h"
#include "tabletools/ops/odbc_import.h"

namespace {

class OdbcImportDb : public DbDocTest {
 protected:
  void SetUp() override {
    DbDocTest::SetUp();
    if (IsSkipped()) return;
    CADODataBase db;
    ASSERT_TRUE(db.Open(Text())) << db.GetLastError().str();
    const char* statements[] = {
        "CREATE TABLE \"A\" (i integer, s smallint, d double precision, t varchar(20), dt date, "
        "ts timestamp, tm time, r real, \"x?y\" varchar(5))",
        "INSERT INTO \"A\" VALUES (1, -5, 2.5, '  x  ', '2024-03-05', '2024-03-05 10:20:30.75', '10:20:30', "
        "1.5, "
        "'p')",
        "INSERT INTO \"A\" VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
        "CREATE TABLE \"B\" (n integer)",
        "CREATE TABLE \"q]\"\"t\" (n integer)",
        "INSERT INTO \"q]\"\"t\" VALUES (7)",
    };
    for (const char* sql : statements) ASSERT_TRUE(db.Execute(sql)) << sql << ": " << db.GetLastError().str();
  }

  // What a name of this source is listed as: PostgreSQL's catalog gives the owner.
  CString Listed(const char* name) const {
    return GetParam() == TestDatabase::postgres ? CString("public.") + name : CString(name);
  }

  static double CellNumber(COTableDef& table, const char* field, int row, bool* empty) {
    FieldValue value;
    table.GetCellValue(field, row, &value, 0);
    *empty = value.m_null != 0;
    return value.m_type == kFieldDateTime ? value.m_dateSerial : value.ToDouble();
  }

  static std::vector<CString> Names(const std::vector<CTableCatalogRow>& rows) {
    std::vector<CString> names;
    for (const auto& row : rows) names.push_back(CatalogTableName(row));
    return names;
  }
};

TEST_P(OdbcImportDb, CatalogListsEveryTableWithoutReadingRows) {
  COdbcSource source;
  CString error;
  ASSERT_TRUE(source.Open(Text(), &error)) << error.str();
  std::vector<CTableCatalogRow> rows;
  ASSERT_TRUE(source.ListTables(&rows, &error)) << error.str();
  std::vector<CString> names = Names(rows);
  for (const char* name : {"A", "B", "q]\"t"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), Listed(name)), names.end()) << name;
  }
}

TEST_P(OdbcImportDb, ColumnsMapByTheirSqlType) {
  COdbcSource source;
  CString error;
  ASSERT_TRUE(source.Open(Text(), &error)) << error.str();
  std::vector<CTableCatalogRow> rows;
  ASSERT_TRUE(source.ListTables(&rows, &error));
  auto it = std::find_if(rows.begin(), rows.end(), [](const CTableCatalogRow& r) { return r.name == "A"; });
  ASSERT_NE(it, rows.end());
  auto table = source.ReadTable(*it, "A", &error);
  ASSERT_TRUE(table) << error.str();

  struct Field {
    const char* name;
    FieldType type;
  } fields[] = {{"i", kFieldDouble}, {"s", kFieldDouble},    {"d", kFieldDouble},
                {"t", kFieldText},   {"dt", kFieldDateTime}, {"ts", kFieldDateTime},
                {"tm", kFieldText},  {"r", kFieldText},      {"xy", kFieldText}};
  // SQLite's driver reports a real column as a double.
  if (GetParam() == TestDatabase::sqliteOdbc) fields[7].type = kFieldDouble;
  ASSERT_EQ(table->GetFieldCount(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(fields[i].name);
    EXPECT_EQ(table->GetField(i)->GetName().str(), fields[i].name);
    EXPECT_EQ(table->GetField(i)->GetType(), fields[i].type);
  }
  EXPECT_EQ(table->GetField(4)->m_editStyle, 3);
  ASSERT_EQ(table->GetRowCount(FALSE), 2);

  bool empty = true;
  EXPECT_EQ(CellNumber(*table, "i", 0, &empty), 1);
  EXPECT_EQ(CellNumber(*table, "s", 0, &empty), -5);
  EXPECT_EQ(CellNumber(*table, "d", 0, &empty), 2.5);
  EXPECT_EQ(CellOf(*table, "t", 0).str(), "x");
  EXPECT_EQ(CellNumber(*table, "dt", 0, &empty), double(COleDateTime(2024, 3, 5, 0, 0, 0)));
  // Fractions of a second are dropped (0.75 s would be 8.7e-6 of a day; the stored text keeps six decimals).
  EXPECT_NEAR(CellNumber(*table, "ts", 0, &empty), double(COleDateTime(2024, 3, 5, 10, 20, 30)), 2e-6);
  EXPECT_FALSE(empty);
  EXPECT_EQ(CellOf(*table, "tm", 0).str(), "10:20:30");
  EXPECT_EQ(CellOf(*table, "r", 0).str(), "1.5");  // as text or as a number
  for (const char* name : {"i", "s", "d", "dt", "ts"}) {
    CellNumber(*table, name, 1, &empty);
    EXPECT_TRUE(empty) << name;
  }
  EXPECT_EQ(CellOf(*table, "t", 1).str(), "");
}

TEST_P(OdbcImportDb, WholeSourceUnderCatalogNames) {
  COdbcSource source;
  CString error;
  ASSERT_TRUE(source.Open(Text(), &error)) << error.str();
  CODatabase target;
  target.AddTable(std::make_unique<COTableDef>("old"));
  ASSERT_TRUE(ImportOdbcDatabase(source, &target, &error)) << error.str();
  EXPECT_EQ(target.FindTable("old"), nullptr);
  EXPECT_FALSE(target.GetName().IsEmpty());
  COTableDef* odd = target.FindTable(Listed("q]\"t"));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(CellOf(*odd, "n", 0).str(), "7");
  ASSERT_NE(target.FindTable(Listed("B")), nullptr);
  EXPECT_EQ(target.FindTable(Listed("B"))->GetRowCount(FALSE), 0);

  // Importing again replaces what was read.
  ASSERT_TRUE(ImportOdbcDatabase(source, &target, &error));
  EXPECT_EQ(target.GetTableCount(), 3);
}

// Three hours east of Greenwich, without summer time: a zone the source states is seen
// moved to it.
constexpr const char* kLocalZone = "TST-3";

// Dates come as the source writes them and are converted here. SQLite keeps any text in
// a date column: its driver, asked for a timestamp, reads past its own buffer for a text
// such as "1-2"; read as text, a text that is no date leaves the cell empty. A time with
// a zone is the moment it names, shown in local time.
TEST_P(OdbcImportDb, DatesAreReadAsTextAndConvertedHere) {
  if (GetParam() != TestDatabase::sqliteOdbc) GTEST_SKIP() << "only SQLite keeps texts in a date column";
  const CLocalZoneScope zone(kLocalZone);
  const struct {
    const char* stored;
    double date;  // 0: the cell stays empty
  } cases[] = {
      {"2024-03-05", COleDateTime(2024, 3, 5, 0, 0, 0)},
      {"2024-3-5", COleDateTime(2024, 3, 5, 0, 0, 0)},
      {"2024/03/05", COleDateTime(2024, 3, 5, 0, 0, 0)},
      {"2024.03.05", COleDateTime(2024, 3, 5, 0, 0, 0)},
      {"2024-03-05 10:20:30.75", COleDateTime(2024, 3, 5, 10, 20, 30)},
      {"2024-03-05T10:20", COleDateTime(2024, 3, 5, 10, 20, 0)},
      // Compact forms.
      {"20240305", COleDateTime(2024, 3, 5, 0, 0, 0)},
      {"20240307102030", COleDateTime(2024, 3, 7, 10, 20, 30)},
      {"202403071020", COleDateTime(2024, 3, 7, 10, 20, 0)},
      {"20240307T102030", COleDateTime(2024, 3, 7, 10, 20, 30)},
      {"20240307 102030.5", COleDateTime(2024, 3, 7, 10, 20, 30)},
      // Zones: the moment, at three hours east of Greenwich.
      {" 2024-03-05 10:20:30+08:00 ", COleDateTime(2024, 3, 5, 5, 20, 30)},
      {"2024-03-05 10:20:30+08", COleDateTime(2024, 3, 5, 5, 20, 30)},
      {"2024-03-05 10:20:30Z", COleDateTime(2024, 3, 5, 13, 20, 30)},
      {"2024-03-05T10:20:30.5-0530", COleDateTime(2024, 3, 5, 18, 50, 30)},
      {"2024-03-05 23:30:00-02", COleDateTime(2024, 3, 6, 4, 30, 0)},
      {"2024-03-05 10:20:30+03", COleDateTime(2024, 3, 5, 10, 20, 30)},
      {"1900-01-01 00:00:00+05:53:28", COleDateTime(1899, 12, 31, 21, 6, 32)},
      {"20240307102030+08", COleDateTime(2024, 3, 7, 5, 20, 30)},
      // No dates.
      {"1-2", 0},
      {"2024-02-30", 0},
      {"20240230", 0},
      {"2024030", 0},
      {"202403071", 0},
      {"2024030710203", 0},
      {"202403071020301", 0},
      {"2024-03-05 25:00", 0},
      {"2024-03-05 10:20:30 and more", 0},
      {"2024-03-05 10:20:30+", 0},
      {"2024-03-05 10:20:30+8:0", 0},
      {"2024-03-05 10:20:30+99", 0},
      {"2024-03/05", 0},
      {"1-2-3", 0},
      {"", 0},
      {"-", 0},
  };
  CADODataBase db;
  ASSERT_TRUE(db.Open(Text())) << db.GetLastError().str();
  ASSERT_TRUE(db.Execute("CREATE TABLE \"D\" (n integer, d date, ts timestamp)"));
  int n = 0;
  for (const auto& c : cases) {
    const CString sql = FormatString("INSERT INTO \"D\" VALUES (%d, '%s', '%s')", n++, c.stored, c.stored);
    ASSERT_TRUE(db.Execute(sql)) << sql.str();
  }
  COdbcSource source;
  CString error;
  ASSERT_TRUE(source.Open(Text(), &error)) << error.str();
  auto table = source.ReadTable(CTableCatalogRow{"", "", "D", "TABLE", ""}, "D", &error);
  ASSERT_TRUE(table) << error.str();
  ASSERT_EQ(table->GetRowCount(FALSE), n);
  for (int row = 0; row < n; ++row) {
    SCOPED_TRACE(cases[row].stored);
    for (const char* field : {"d", "ts"}) {
      bool empty = false;
      const double date = CellNumber(*table, field, row, &empty);
      EXPECT_EQ(empty, cases[row].date == 0) << field;
      if (cases[row].date != 0) EXPECT_NEAR(date, cases[row].date, 1e-6) << field;
    }
  }
}

// PostgreSQL writes a time with a zone in the zone of the session, with its offset: the
// moment stays the one stored, whatever zone the server's session and this computer
// are in.
TEST_P(OdbcImportDb, ATimeWithAZoneKeepsItsMoment) {
  if (GetParam() != TestDatabase::postgres) GTEST_SKIP() << "a time with a zone is PostgreSQL's";
  {
    CADODataBase db;
    ASSERT_TRUE(db.Open(Text())) << db.GetLastError().str();
    for (const char* sql : {"CREATE TABLE \"Z\" (n integer, at timestamp with time zone)",
                            "INSERT INTO \"Z\" VALUES (1, '2024-03-07 02:20:30Z')",
                            "INSERT INTO \"Z\" VALUES (2, '2024-12-31 23:59:59-01:30')"}) {
      ASSERT_TRUE(db.Execute(sql)) << sql << ": " << db.GetLastError().str();
    }
  }
  const CLocalZoneScope zone(kLocalZone);
  for (const char* session : {"Asia/Shanghai", "America/St_Johns", "UTC"}) {
    SCOPED_TRACE(session);
    // The driver's connection takes the session's zone from PGTZ.
    setenv("PGTZ", session, 1);
    COdbcSource source;
    CString error;
    const bool opened = source.Open(Text(), &error);
    unsetenv("PGTZ");
    ASSERT_TRUE(opened) << error.str();
    auto table = source.ReadTable(CTableCatalogRow{"", "public", "Z", "TABLE", ""}, "Z", &error);
    ASSERT_TRUE(table) << error.str();
    ASSERT_EQ(table->GetField(1)->GetType(), kFieldDateTime);
    ASSERT_EQ(table->GetRowCount(FALSE), 2);
    bool empty = true;
    EXPECT_NEAR(CellNumber(*table, "at", 0, &empty), double(COleDateTime(2024, 3, 7, 5, 20, 30)), 1e-6);
    EXPECT_FALSE(empty);
    EXPECT_NEAR(CellNumber(*table, "at", 1, &empty), double(COleDateTime(2025, 1, 1, 4, 29, 59)), 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, OdbcImportDb,
                         ::testing::Values(TestDatabase::sqliteOdbc, TestDatabase::postgres), BackendName);

TEST(OdbcImport, RefusedConnectionHidesThePassword) {
  COdbcSource source;
  CString error;
  EXPECT_FALSE(source.Open("Driver={NoSuchDriver};Server=x;PWD=topsecret", &error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(error.Find("topsecret"), -1) << error.str();
  EXPECT_FALSE(source.IsOpen());
  std::vector<CTableCatalogRow> rows;
  EXPECT_TRUE(source.ListTables(&rows, &error));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(source.GetDatabaseName().str(), "database0");
}

TEST(OdbcImport, DataSourcesOfTheDriverManager) {
  // The fixture's odbc.ini names one data source while its server runs.
  PgServer server;
  std::string why;
  if (!FindPgServer(&server, &why)) GTEST_SKIP() << why;
  std::vector<CString> names = ListOdbcDataSources();
  EXPECT_NE(std::find(names.begin(), names.end(), CString("tavelin_pg")), names.end());
}

TEST_P(OdbcImportDb, AStoppedReadGivesNoTable) {
  COdbcSource source;
  CString error;
  ASSERT_TRUE(source.Open(Text(), &error)) << error.str();
  std::vector<CTableCatalogRow> rows;
  ASSERT_TRUE(source.ListTables(&rows, &error));
  // Asked before the first row, also of a table without rows; the total is not known.
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    auto it = std::find_if(rows.begin(), rows.end(), [&](const CTableCatalogRow& r) { return r.name == name; });
    ASSERT_NE(it, rows.end());
    std::vector<std::uint64_t> asked;
    const OpsProgress stop = [&](std::uint64_t done, std::uint64_t total) {
      EXPECT_EQ(total, 0u);
      asked.push_back(done);
      return false;
    };
    error.Empty();
    EXPECT_EQ(source.ReadTable(*it, name, &error, stop), nullptr);
    EXPECT_EQ(asked, std::vector<std::uint64_t>{0});
    EXPECT_TRUE(error.IsEmpty()) << "a stop is no error";
    EXPECT_NE(source.ReadTable(*it, name, &error), nullptr) << "the source reads again";
  }
}

}  // namespace
