// Database-backed documents: a database file (.mdb path) opens as a document whose
// tables live in the database; its head is written back; saving it into a file makes an
// archive of it; a document exports into a new database file that opens again.

#include "model/database_document.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/db_dialogs.h"
#include "app/main_frame.h"
#include "app/table_ops.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "model/database.h"
#include "model/database_export.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"

namespace {

CString JetText(const CString& path, const CString& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password +
         ";";
}

// A database file the program never wrote: plain tables, no system table.
void MakePlainDatabase(const CString& path, const CString& password) {
  CADOXCatalog catalog;
  ASSERT_TRUE(catalog.CreateDatabase(JetText(path, password))) << catalog.GetLastError().ToUtf8();
  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path, password)));
  for (const char* sql :
       {"CREATE TABLE Goods (Name VARCHAR(40), Price REAL, Sold BOOLEAN, Note BLOB)",
        "INSERT INTO Goods VALUES ('pen', 2.5, 1, NULL)", "INSERT INTO Goods VALUES ('ink', 4.0, 0, NULL)",
        "CREATE TABLE syslog (Line TEXT)", "CREATE TABLE MySystem (Line TEXT)"}) {
    ASSERT_TRUE(db.Execute(sql)) << sql << " " << db.GetLastError().ToUtf8();
  }
}

using DatabaseDocumentTest = ProgramTest;

TEST_F(DatabaseDocumentTest, ADatabaseTheProgramNeverWroteOpensWithATablePerUserTable) {
  CString path = Scratch("plain.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr) << (m_sink.Messages().empty() ? "" : m_sink.Messages().front().ToUtf8());
  CODatabase* db = doc->GetDatabase();
  ASSERT_EQ(db->GetTableCount(), 1) << "syslog and MySystem are never shown";
  COTableDef* goods = db->GetTable(0);
  EXPECT_EQ(goods->GetName(), "Goods");
  ASSERT_EQ(goods->GetFieldCount(), 4);
  EXPECT_EQ(goods->GetField(0)->m_type, kFieldText);
  EXPECT_EQ(goods->GetField(1)->m_type, kFieldDouble);
  EXPECT_EQ(goods->GetField(2)->m_type, kFieldLogical);
  EXPECT_EQ(goods->GetField(3)->m_type, kFieldSubTable);
  EXPECT_EQ(goods->GetRowCount(TRUE), 2) << "rows load on first use";
  ASSERT_EQ(db->m_users.size(), 1u);
  EXPECT_EQ(db->m_users[0]->m_name, "Admin");
  EXPECT_EQ(goods->m_allowedUsers, std::vector<CString>{"Admin"});
  EXPECT_EQ(doc->m_databaseBacked, 1);
  EXPECT_FALSE(doc->IsModified());
  doc->SetModifiedFlag(TRUE);
  EXPECT_FALSE(doc->IsModified()) << "every change is in the database already";
  EXPECT_FALSE(doc->IsAutoSaveDue());
}

TEST_F(DatabaseDocumentTest, AnotherPasswordIsAskedForAndCancelOpensNothing) {
  CString path = Scratch("guarded.mdb");
  MakePlainDatabase(path, "own-secret");
  WhenDialogShows(IDD_DB_PASSWORD_PROMPT, [](QDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_TRUE(m_app->GetDocuments().empty());

  WhenDialogShows(IDD_DB_PASSWORD_PROMPT, [](QDialog* dialog) {
    static_cast<CDbPasswordPromptDlg*>(dialog)->GetDlgItem<QLineEdit>(1018)->setText("own-secret");
    dialog->accept();
  });
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDatabase()->m_password, "own-secret");
  for (const CString& text : m_sink.Messages())
    EXPECT_LT(text.Find("own-secret"), 0) << "no message shows it";
}

TEST_F(DatabaseDocumentTest, TheHeadIsWrittenBackAndReadOnTheNextOpen) {
  CString path = Scratch("kept.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  doc->m_data.m_loginHint = "hint";
  doc->GetFolders().push_back(std::make_unique<CFolder>("Shelf", nullptr));
  doc->GetFolders().back()->AddTable("Goods");
  ASSERT_TRUE(doc->SaveDatabaseInfoToADO());

  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path, FixedDatabasePassword())));
  std::vector<BYTE> head;
  COwnedArray<COTableDef> tables;
  ASSERT_TRUE(ReadSystemTable(db, head, tables));
  ASSERT_GE(head.size(), 3u);
  EXPECT_EQ(head[0] | (head[1] << 8), 2012);
  EXPECT_EQ(head[2], 134);
  db.Close();

  m_app->CloseAllDocuments();
  ProcessEvents();
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_data.m_loginHint, "hint");
  ASSERT_EQ(doc->GetFolders().size(), 2u) << "the folder made for the tables, and Shelf";
  EXPECT_EQ(doc->GetFolders()[1]->GetName(), "Shelf");
  EXPECT_EQ(doc->GetFolders()[1]->m_entries, std::vector<CString>{"Goods"});
}

TEST_F(DatabaseDocumentTest, SavedIntoAFileItBecomesAnArchiveWithAllItsRows) {
  CString path = Scratch("source.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  Frame()->SendCommand(ID_FILE_SAVE);
  EXPECT_TRUE(m_fileNames.empty());
  CString archive = Scratch("archived.odb");
  QueueFileName(archive);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(doc->GetDatabase()->m_connectionString.IsEmpty());
  EXPECT_EQ(doc->m_databaseBacked, 0);
  CDocumentData read;
  LoadDocumentFile(archive, read);
  ASSERT_NE(read.m_database, nullptr);
  ASSERT_EQ(read.m_database->GetTableCount(), 1);
  EXPECT_EQ(read.m_database->GetTable(0)->GetRowCount(FALSE), 2);
}

TEST_F(DatabaseDocumentTest, ADocumentExportedToADatabaseFileOpensAgain) {
  CString path = Scratch("shop.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 3)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CString target = Scratch("shop.mdb");
  WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
    static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
    dialog->accept();
  });
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));

  m_sink.Clear();
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ACCESS_EXISTS)});

  m_app->CloseAllDocuments();
  ProcessEvents();
  CDataDoc* exported = Open(target);
  ASSERT_NE(exported, nullptr) << "opened with the fixed password";
  ASSERT_EQ(exported->GetDatabase()->GetTableCount(), 1);
  EXPECT_EQ(exported->GetDatabase()->GetTable(0)->GetRowCount(TRUE), 3);

  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_ASK_BACKUP_ACCESS)) << "closing offers a backup copy";
}

}  // namespace
