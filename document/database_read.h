#pragma once
// Reading a database-backed document: what opening a database by its path (or a server
// through ODBC) reads before any row. The head of the document (its archive without the
// tables) and every table's stored definition live in the system table Tavelin; a table
// of the database without a stored definition gets one made from its columns.

#include "document/document_file.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"

// Reads into `doc` the document kept in the database that `catalog` and `database` have
// open (one connection): the head, which logs the user in as LoadDocument does with
// `login` (`doc.m_currentUser` is the user asked for), the stored table definitions, and
// a table made from the columns of each other table of the catalog but the hidden ones.
// No rows are read: each table reads its own when first asked. The document's database
// (made when it has none) gets the current user, as CDocumentData::GetDatabase gives it.
//
// tooNew when the head's version is above 2012 (message 34251 shown, nothing read).
// Throws as LoadDocument does: CFileException when the login is cancelled or refused
// (already said), CArchiveException for a damaged head; and CDbException from the
// database.
DocumentLoadResult ReadDatabaseDocument(CADOXCatalog& catalog, CADODataBase& database, CDocumentData& doc,
                                        const DocumentLoadOptions& login = {});

// Reads the head of the document kept in `doc`'s database again, as another program
// stored it, into `doc` without a login: the database's information (users, departments,
// rights, relations, navigation windows, triggers; CODatabase::TakeInformationFrom), the
// login hint and the folders; the tables and the session stay. The database remembers
// the head's version counter. False, changing nothing, when it cannot be read (a damaged
// head, a newer version, the database busy).
bool ReadDatabaseInfoAgain(CDocumentData& doc);
