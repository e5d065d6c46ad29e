#pragma once
// A database-backed document opened as the program opens one: the stored table
// definitions read from the database, rows not yet loaded.

#include <memory>
#include <vector>

#include "model/database.h"
#include "model/database_document.h"
#include "model/table_def.h"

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

}  // namespace bench_documents
