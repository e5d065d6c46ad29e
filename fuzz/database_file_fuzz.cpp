// Feeds arbitrary bytes, as the SQLite file of a database-backed document, to what opening
// such a document by its path reads: the catalog, the system table (the document's head,
// an archive, and each table's stored definition), the tables made from columns alone,
// every table's rows with their row information and sub-table blobs, and the document
// written again from what was read. A read that ends in a message or in one of the
// program's own exceptions is fine; a crash, an overrun or a hang is a bug.
//   database_file_fuzz -max_len=16384 -dict=fuzz/database_file_fuzz.dict fuzz/corpus/database_file
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/database_read.h"
#include "document/login_prompt.h"
#include "fuzz/scratch_file.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/data/connection_text.h"

namespace {

class CFirstUserPrompt : public ILoginPrompt {
 public:
  int AskLogin(const COwnedArray<CUser>&, const CString&) override { return 0; }
};

// The document as the program reads it from the database at `connection`, its rows too.
void ReadDocumentAndRows(const CString& connection) {
  CADOXCatalog catalog;
  CString error;
  if (!catalog.OpenEx(connection, error)) return;
  CADODataBase database;
  if (!database.Open(connection, CString(), CString())) return;
  CDocumentData doc;
  if (ReadDatabaseDocument(catalog, database, doc) == DocumentLoadResult::tooNew) return;
  CODatabase& db = *doc.m_database;
  db.m_connectionString = connection;
  db.EnsureConnection(TRUE);
  for (int i = 0; i < db.GetTableCount(); ++i) {
    COTableDef* table = db.GetTable(i);
    const int rows = table->GetRowCount(TRUE);
    // Every field holds a cell for every row.
    for (int f = 0; f < table->GetFieldCount(); ++f) {
      if (table->GetField(f)->GetValueCount() != rows) __builtin_trap();
    }
  }
  // What was read must write again.
  StoreDocumentBytes(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CFirstUserPrompt prompt;
  SetLoginPrompt(&prompt);
  const std::string& path = fuzz::WriteScratch(data, size);
  // A journal left by an earlier input would be rolled into this one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  try {
    ReadDocumentAndRows(JetConnectionText(CString(path.c_str()), CString()));
  } catch (const CException&) {
    // The program's own errors (archive, file, database), which it shows as messages.
  }
  DefaultUiSink().Clear();
  return 0;
}
