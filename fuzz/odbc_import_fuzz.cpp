// Feeds arbitrary bytes, as a SQLite database file, to the import of tables from an ODBC
// data source, through SQLite's ODBC driver: the catalog, each table's columns mapped by
// their SQL types, and every row's values (dates read as text and converted here). The
// driver is outside data: an import that fails with its message is fine; a crash, an
// overrun or a hang is a bug.
//   odbc_import_fuzz -max_len=16384 -dict=fuzz/database_file_fuzz.dict fuzz/corpus/odbc_import
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/scratch_file.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "tabletools/ops/odbc_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = fuzz::WriteScratch(data, size);
  // A journal left by an earlier input would be rolled into this one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  COdbcSource source;
  CString error;
  // The driver by its path (TV_SQLITEODBC_DRIVER): no driver list is needed.
  if (!source.Open(CString("Driver=" TV_SQLITEODBC_DRIVER ";Database=") + path.c_str(), &error)) return 0;
  CODatabase target;
  if (ImportOdbcDatabase(source, &target, &error)) {
    // Every field holds a cell for every row.
    for (int i = 0; i < target.GetTableCount(); ++i) {
      COTableDef* table = target.GetTable(i);
      const int rows = table->GetRowCount(FALSE);
      for (int f = 0; f < table->GetFieldCount(); ++f) {
        if (table->GetField(f)->GetValueCount() != rows) __builtin_trap();
      }
    }
  }
  DefaultUiSink().Clear();
  return 0;
}
