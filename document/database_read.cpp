/*
 * Builds a document from a database: definitions stored in its system table come first, then the
 * catalog adds the visible tables they lack. The stored head is parsed into a temporary document,
 * from which chosen parts are moved into the real one. ReadDatabaseInfoAgain repeats just the head
 * step for a document that already has a database, through that database's own connection.
 */
#include "document/database_read.h"

#include "model/database.h"
#include "model/database_columns.h"
#include "model/database_document.h"
#include "model/table_def.h"

DocumentLoadResult ReadDatabaseDocument(CADOXCatalog& catalog, CADODataBase& database, CDocumentData& doc,
                                        const DocumentLoadOptions& login) {
  doc.GetDatabase();
  if (catalog.HasTable("Tavelin")) {
    std::vector<BYTE> head;
    COwnedArray<COTableDef> stored;
    DefinitionVersions versions;
    if (ReadSystemTable(database, head, stored, &versions)) {
      if (!head.empty()) {
        // The head is the document archive without tables: it logs the user in.
        CDocumentData read;
        read.m_currentUser = doc.m_currentUser;
        // The login follows `login`: the caller says whom the open may let in without
        // the login dialog.
        if (LoadDocumentBytes(head, "Tavelin", read, login) == DocumentLoadResult::tooNew) {
          // Leaves before anything is taken from `read`, so the session fields and folders of
          // `doc` are still its own.
          return DocumentLoadResult::tooNew;
        }
        doc.m_database = std::move(read.m_database);
        if (doc.m_database == nullptr) doc.m_database = std::make_unique<CODatabase>();
        doc.m_loginHint = read.m_loginHint;
        doc.m_lastUser = read.m_lastUser;
        doc.m_folders = std::move(read.m_folders);
        doc.m_currentUser = read.m_currentUser;
      }
      // A database-backed document keeps the archive version and character set of its own.
      doc.m_version = CDocumentData::kVersion;
      doc.m_charset = CDocumentData::kDefaultCharset;
      for (auto& table : stored) {
        table->m_rowInfos.clear();
        doc.m_database->AddTable(std::move(table));
      }
      doc.m_database->SetReadVersions(std::move(versions));
    }
  }
  CODatabase& db = *doc.GetDatabase();
  const LONG count = catalog.GetTableCount();
  for (LONG i = 0; i < count; ++i) {
    CString name;
    catalog.GetTableName(i, name);
    if (IsHiddenDatabaseTable(name)) continue;
    // A stored definition wins over the catalog: columns are read from the database only for a
    // table that has none, and one that yields no definition is skipped.
    COTableDef* table = db.HasTable(name) ? db.FindTable(name) : nullptr;
    if (table == nullptr) {
      std::unique_ptr<COTableDef> made = MakeTableFromColumns(database, name);
      if (made == nullptr) continue;
      if (!db.AddTable(std::move(made))) continue;
      // AddTable was given ownership and `made` is now empty, so the pointer has to come from the
      // database.
      table = db.FindTable(name);
    }
    if (table != nullptr) table->m_rowInfos.clear();
  }
  return DocumentLoadResult::loaded;
}

bool ReadDatabaseInfoAgain(CDocumentData& doc) {
  CODatabase* database = doc.m_database.get();
  if (database == nullptr || !database->EnsureConnection(FALSE)) return false;
  std::vector<BYTE> head;
  LONGLONG version = 0;
  if (!ReadSystemHead(database->m_connection, head, &version) || head.empty()) return false;
  CDocumentData read;
  read.m_currentUser = doc.m_currentUser;
  DocumentLoadOptions options;
  options.keepSession = true;
  try {
    // Stricter than the first load: every result but loaded, like a CException, gives false before
    // the information in `doc` is replaced.
    if (LoadDocumentBytes(head, kSystemTable, read, options) != DocumentLoadResult::loaded) return false;
  } catch (const CException&) {
    return false;
  }
  if (read.m_database == nullptr) return false;
  // The existing CODatabase is updated in place, not swapped for the one just read, so pointers to
  // it stay valid.
  database->TakeInformationFrom(*read.m_database);
  database->m_currentUserNavigationWindow = read.m_database->m_currentUserNavigationWindow;
  doc.m_loginHint = read.m_loginHint;
  doc.m_folders = std::move(read.m_folders);
  // Set only after the new information is in, so a failed read doesn't mark this version as read.
  database->SetReadVersion(kDatabaseColumn, version);
  return true;
}
