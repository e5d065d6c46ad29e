#pragma once
// A database-backed document opened as the program opens one: the stored table
// definitions read from the database, rows not yet loaded.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"
#include "platform/data/adox_catalog.h"

namespace bench_documents {

inline std::unique_ptr<CODatabase> OpenStoredDocument(const CString& text) {
  auto doc = std::make_unique<CODatabase>();
  CADODataBase connection;
  connection.Open(text);
  std::vector<BYTE> head;
  COwnedArray<COTableDef> stored;
  ReadSystemTable(connection, head, stored);
  for (auto& table : stored) doc->AddTable(std::move(table));
  doc->m_connectionString = text;
  return doc;
}

// An empty database file in the temporary folder, named by `prefix` and the process,
// removed (with its journal files) when this goes.
struct TempDatabaseFile {
  std::string path;
  CString text;  // its connection text
  explicit TempDatabaseFile(const char* prefix) {
    path = (std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()) + ".mdb")).string();
    text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    CADOXCatalog catalog;
    catalog.CreateDatabase(text);
  }
  ~TempDatabaseFile() {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
  TempDatabaseFile(const TempDatabaseFile&) = delete;
  TempDatabaseFile& operator=(const TempDatabaseFile&) = delete;
};

}  // namespace bench_documents
