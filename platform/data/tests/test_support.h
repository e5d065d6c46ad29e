#pragma once
// Databases for the tests: SQLite files in a temporary folder, SQLite through its ODBC
// driver, and fresh databases on the PostgreSQL server that tests/pg_fixture.sh starts.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

// Texts in test messages (code page 936 bytes as they are).
inline std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.GetString(); }
#ifndef TV_CSTRING_PRINT_TO  // one printer of texts when several test helpers meet
#define TV_CSTRING_PRINT_TO
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.GetString() << '"'; }
#endif

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  CString File(const char* name) const;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<path>;Jet OLEDB:Database Password=<pw>;"
CString JetText(const CString& path, const CString& password = CString());

// A database the layer can reach, made for one test and removed after it.
class TestDatabase {
 public:
  enum Kind { sqlite, sqliteOdbc, postgres };
  // Nullptr with the reason in `skip` when this kind cannot run here.
  static std::unique_ptr<TestDatabase> Make(Kind kind, std::string* skip);
  virtual ~TestDatabase() = default;
  // The connection text that opens it (for SQLite a Jet text without password).
  virtual CString Text() const = 0;
  Kind kind() const { return m_kind; }

 protected:
  explicit TestDatabase(Kind kind) : m_kind(kind) {}

 private:
  Kind m_kind;
};

const char* KindName(TestDatabase::Kind kind);

// The PostgreSQL server of the fixture: false with the reason when it is not running.
struct PgServer {
  std::string port, user, password;
};
bool FindPgServer(PgServer* server, std::string* whyNot);
CString PgText(const PgServer& server, const std::string& database, const std::string& password);

// A small serializable object for blob tests.
class CTestNote : public CObject {
  DECLARE_SERIAL(CTestNote)

 public:
  CTestNote() = default;
  CTestNote(const CString& text, int number) : m_text(text), m_number(number) {}
  void Serialize(CArchive& ar) override;
  CString m_text;
  int m_number = 0;
};
