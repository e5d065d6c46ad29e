/*
 * Makes the databases the tests run against and clears them away again. TestDatabase::Make picks a
 * backend, checks that its driver or server is there, and returns an object whose Text() opens the
 * new database. Destroying that object removes its folder or drops its server database. Folders
 * and server databases draw their names from one counter, and the ODBC settings enter the
 * environment during static initialisation, ahead of the tests.
 */
#include "platform/data/tests/test_support.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"

IMPLEMENT_SERIAL(CTestNote, CObject, 1)

void CTestNote::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_text << m_number;
  } else {
    // Must read in the order the storing branch writes, text first, since the archive holds the
    // values one after another.
    ar >> m_text >> m_number;
  }
}

namespace {

std::atomic<int> g_counter{0};

// The tests' own ODBC driver list and data sources (see CMakeLists.txt), set before the
// driver manager first reads its configuration.
const bool g_odbcConfigured = [] {
  // The final 0 keeps a value already in the environment, so a caller can still point the tests at
  // another configuration.
  setenv("ODBCSYSINI", TV_ODBC_DIR, 0);
  setenv("ODBCINI", TV_ODBC_DIR "/pg/odbc.ini", 0);
  return true;
}();

// The process id keeps test programs running at once apart, the counter the calls within one: in
// process 812 a first call with "tv_" gives tv_812_0.
std::string Unique(const char* prefix) {
  return std::string(prefix) + std::to_string(getpid()) + "_" + std::to_string(g_counter++);
}

class SqliteDatabase : public TestDatabase {
 public:
  SqliteDatabase() : TestDatabase(sqlite) {
    // Members are built before this body runs, so the folder already exists here.
    std::string path = (m_folder.Path() / "test.mdb").string();
    m_text = JetText(CString(path));
    CADOXCatalog catalog;
    catalog.CreateDatabase(m_text);
  }
  CString Text() const override { return m_text; }
  TempFolder m_folder;
  CString m_text;
};

class SqliteOdbcDatabase : public TestDatabase {
 public:
  SqliteOdbcDatabase() : TestDatabase(sqliteOdbc) {
    std::string path = (m_folder.Path() / "odbc.db").string();
    std::ofstream(path).close();  // an empty file is an empty database
    m_text = CString("Driver={SQLite3};Database=" + path);
  }
  CString Text() const override { return m_text; }
  TempFolder m_folder;
  CString m_text;
};

class PgDatabase : public TestDatabase {
 public:
  PgDatabase(const PgServer& server, std::string name)
      : TestDatabase(postgres), m_server(server), m_name(std::move(name)) {}
  // PostgreSQL refuses to drop the database a session is connected to, so this connects to
  // "postgres" instead. FORCE ends sessions still open on the database, which would otherwise
  // block the drop.
  ~PgDatabase() override {
    CADODataBase admin;
    if (admin.Open(PgText(m_server, "postgres", m_server.password))) {
      admin.Execute(CString("DROP DATABASE IF EXISTS \"" + m_name + "\" WITH (FORCE)"));
    }
  }
  CString Text() const override { return PgText(m_server, m_name, m_server.password); }
  // A copy, because the PgServer in Make is a local that is gone by the time the destructor needs
  // it.
  PgServer m_server;
  std::string m_name;
};

}  // namespace

TempFolder::TempFolder() {
  m_path = std::filesystem::temp_directory_path() / Unique("tv-data-");
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form reports a failed removal without throwing, which would end the program
  // from a destructor.
  std::filesystem::remove_all(m_path, ec);
}

CString TempFolder::File(const char* name) const { return CString((m_path / name).string()); }

CString JetText(const CString& path, const CString& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password +
         ";";
}

// The names become suffixes of parameterised tests, where GoogleTest does not accept spaces or
// dashes.
const char* KindName(TestDatabase::Kind kind) {
  switch (kind) {
    case TestDatabase::sqlite: return "Sqlite";
    case TestDatabase::sqliteOdbc: return "SqliteOdbc";
    default: return "Postgres";
  }
}

bool FindPgServer(PgServer* server, std::string* whyNot) {
  if (!TV_HAVE_PSQLODBC) {
    *whyNot = "PostgreSQL's ODBC driver (odbc-postgresql) is not installed";
    return false;
  }
  std::ifstream in(TV_ODBC_DIR "/pg/pg.env");
  if (!in) {
    *whyNot = "no PostgreSQL server is running for the tests (run them with ctest, which starts one)";
    return false;
  }
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first '=' only, so a value may hold more of them: PASSWORD=a=b gives a=b.
    // Lines without one are passed over.
    std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  server->port = values["PORT"];
  server->user = values["USER"];
  server->password = values["PASSWORD"];
  return !server->port.empty();
}

CString PgText(const PgServer& server, const std::string& database, const std::string& password) {
  return CString("Driver={PostgreSQL ANSI};Servername=127.0.0.1;Port=" + server.port +
                 ";Database=" + database + ";UID=" + server.user + ";PWD=" + password);
}

std::unique_ptr<TestDatabase> TestDatabase::Make(Kind kind, std::string* skip) {
  switch (kind) {
    case sqlite: return std::make_unique<SqliteDatabase>();
    case sqliteOdbc:
      if (!TV_HAVE_SQLITEODBC) {
        *skip = "SQLite's ODBC driver (libsqliteodbc) is not installed";
        return nullptr;
      }
      return std::make_unique<SqliteOdbcDatabase>();
    default: {
      PgServer server;
      if (!FindPgServer(&server, skip)) return nullptr;
      std::string name = Unique("tv_");
      CADODataBase admin;
      // Execute runs only once Open has succeeded, so the error put in the skip reason belongs to
      // whichever step failed.
      if (!admin.Open(PgText(server, "postgres", server.password)) ||
          !admin.Execute(CString("CREATE DATABASE \"" + name + "\""))) {
        *skip = "the PostgreSQL server refused a new database: " + admin.GetLastError().str();
        return nullptr;
      }
      return std::make_unique<PgDatabase>(server, name);
    }
  }
}
