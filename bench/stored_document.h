#pragma once
// A database-backed document opened as the program opens one: the stored table
// definitions read from the database, rows not yet loaded.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"
#include "platform/data/adox_catalog.h"

namespace bench_documents {

// Rows of the large tables: 1,000,000, or TV_BENCH_ROWS where set (the brief pass of
// every benchmark sets fewer).
inline int LargeTableRows() {
  const char* text = std::getenv("TV_BENCH_ROWS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 1000000;
}

inline std::unique_ptr<CODatabase> OpenStoredDocument(const CString& text) {
  auto doc = std::make_unique<CODatabase>();
  CADODataBase connection;
  connection.Open(text);
  std::vector<BYTE> head;
  COwnedArray<COTableDef> stored;
  DefinitionVersions versions;
  ReadSystemTable(connection, head, stored, &versions);
  for (auto& table : stored) doc->AddTable(std::move(table));
  doc->SetReadVersions(std::move(versions));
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

// Makes table T (Code, Name, Amount, Qty, Day, Flag, Note, Price: texts, numbers, a
// date, a logical, a memo) with its stored definition in the database of `text`, as a
// document makes it, then fills in `rows` rows in bulk (adding many rows one by one is
// not what the benchmarks measure). 产品 (product, code page 936) in the names, so that
// loading converts the code page.
inline void MakeEightColumnTable(const CString& text, int rows) {
  CODatabase doc;
  doc.m_connectionString = text;
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  table->AddField("Qty", kFieldInteger, FALSE);
  table->AddField("Day", kFieldDateTime, FALSE);
  table->AddField("Flag", kFieldLogical, FALSE);
  table->AddField("Note", kFieldMemo, FALSE);
  table->AddField("Price", kFieldDouble, FALSE);
  doc.AddTable(std::move(table));
  doc.m_connection.Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
      ") INSERT INTO \"T\" (\"Code\", \"Name\", \"Amount\", \"Qty\", \"Day\", \"Flag\", \"Note\", \"Price\") "
      "SELECT printf('C%07d', i), '\xB2\xFA\xC6\xB7' || i, i * 0.25, i % 1000, "
      "printf('2024-%02d-%02d 10:00:00', i % 12 + 1, i % 28 + 1), i % 2, 'note ' || (i % 97), i / 3.0 FROM "
      "n");
}

}  // namespace bench_documents
