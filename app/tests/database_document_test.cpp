// Database-backed documents: a database file (.mdb path) opens as a document whose
// tables live in the database; its head is written back; saving it into a file makes an
// archive of it; a document exports into a new database file that opens again.

#include "model/database_document.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/table_ops.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/database_export.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "tabletools/db_dialogs.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/first_table_dlg.h"
#include "tabletools/refresh_col_dlg.h"

namespace {

// Answers the next database-password question of an export: keep the fixed password.
void KeepTheFixedPasswordWhenAsked() {
  // This only arms the handler, so it has to run before the command that shows the dialog. Button
  // 1015 must be clicked explicitly because the dialog starts with 1014 checked, and a bare accept
  // would export with a typed password instead of the fixed one.
  WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
    static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
    dialog->accept();
  });
}

// The catalog that creates a file and the connections that open it later share this text, so a
// test must pass the same path and password to both. The password is part of the text, which is
// why a failed open may not echo it.
CString JetText(const CString& path, const CString& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password +
         ";";
}

// A database file the program never wrote: plain tables, no system table.
void MakePlainDatabase(const CString& path, const CString& password) {
  // The catalog only creates the empty file; a separate connection then fills it, and both are
  // gone when the function returns, before a test opens the document. A failed ASSERT here leaves
  // only this helper and not the calling test.
  CADOXCatalog catalog;
  ASSERT_TRUE(catalog.CreateDatabase(JetText(path, password))) << catalog.GetLastError().ToUtf8();
  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path, password)));
  // Goods has one column for each field type the tests look at, and its two rows give the row
  // counts they expect. The other two tables exist to be hidden. The statements run in order,
  // since the inserts need Goods to exist.
  for (const char* sql :
       {"CREATE TABLE Goods (Name VARCHAR(40), Price REAL, Sold BOOLEAN, Note BLOB)",
        "INSERT INTO Goods VALUES ('pen', 2.5, 1, NULL)", "INSERT INTO Goods VALUES ('ink', 4.0, 0, NULL)",
        "CREATE TABLE syslog (Line TEXT)", "CREATE TABLE MySystem (Line TEXT)"}) {
    ASSERT_TRUE(db.Execute(sql)) << sql << " " << db.GetLastError().ToUtf8();
  }
}

// The journal format bytes of a database file's header (1: rollback journal, 2: WAL),
// read from the file itself.
int JournalFormat(const CString& path) {
  // The buffer starts zeroed, so a missing or too short file gives 0, which matches neither format
  // and fails a comparison with 1.
  std::ifstream in(ToFsPath(path), std::ios::binary);
  char header[20] = {};
  in.read(header, sizeof header);
  // Both format bytes must agree: 1 and 1 gives 1, while 1 and 2 gives -1, so a half-switched
  // header is not taken for either format.
  return header[18] == header[19] ? header[18] : -1;
}

using DatabaseDocumentTest = ProgramTest;

TEST_F(DatabaseDocumentTest, ADatabaseTheProgramNeverWroteOpensWithATablePerUserTable) {
  CString path = Scratch("plain.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  // The sink may hold no message, and front() on an empty list is undefined, so emptiness is
  // tested before the first message is added to the failure text.
  ASSERT_NE(doc, nullptr) << (m_sink.Messages().empty() ? "" : m_sink.Messages().front().ToUtf8());
  CODatabase* db = doc->GetDatabase();
  // Three tables were created and one is counted, so GetTable(0) below is certain to be Goods.
  ASSERT_EQ(db->GetTableCount(), 1) << "syslog and MySystem are never shown";
  COTableDef* goods = db->GetTable(0);
  EXPECT_EQ(goods->GetName(), "Goods");
  ASSERT_EQ(goods->GetFieldCount(), 4);
  EXPECT_EQ(goods->GetField(0)->m_type, kFieldText);
  EXPECT_EQ(goods->GetField(1)->m_type, kFieldDouble);
  EXPECT_EQ(goods->GetField(2)->m_type, kFieldLogical);
  EXPECT_EQ(goods->GetField(3)->m_type, kFieldSubTable);
  EXPECT_EQ(goods->GetRowCount(TRUE), 2) << "rows load on first use";
  // The plain file stores no users, so the single Admin and the permission on Goods are supplied
  // when the document opens.
  ASSERT_EQ(db->m_users.size(), 1u);
  EXPECT_EQ(db->m_users[0]->m_name, "Admin");
  EXPECT_EQ(goods->m_allowedUsers, std::vector<CString>{"Admin"});
  EXPECT_EQ(doc->m_databaseBacked, 1);
  EXPECT_FALSE(doc->IsModified());
  // The flag is set on purpose and must not stick: a database-backed document has nothing left to
  // save, so neither the modified state nor auto-save may react to it.
  doc->SetModifiedFlag(TRUE);
  EXPECT_FALSE(doc->IsModified()) << "every change is in the database already";
  EXPECT_FALSE(doc->IsAutoSaveDue());
}

TEST_F(DatabaseDocumentTest, AnotherPasswordIsAskedForAndCancelOpensNothing) {
  CString path = Scratch("guarded.mdb");
  MakePlainDatabase(path, "own-secret");
  // Rejecting the prompt must leave no trace: the open returns null and the half-opened document
  // does not stay in the application's list.
  WhenDialogShows(IDD_DB_PASSWORD_PROMPT, [](QDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_TRUE(m_app->GetDocuments().empty());

  // The second attempt needs its own answer, armed before Open because the prompt appears while
  // Open is running.
  WhenDialogShows(IDD_DB_PASSWORD_PROMPT, [](QDialog* dialog) {
    static_cast<CDbPasswordPromptDlg*>(dialog)->GetDlgItem<QLineEdit>(1018)->setText("own-secret");
    dialog->accept();
  });
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDatabase()->m_password, "own-secret");
  // The sink was not cleared between the attempts, so this covers messages from the cancelled open
  // as well as the successful one. Find returns a negative value when the text does not occur.
  for (const CString& text : m_sink.Messages())
    EXPECT_LT(text.Find("own-secret"), 0) << "no message shows it";
}

TEST_F(DatabaseDocumentTest, TheHeadIsWrittenBackAndReadOnTheNextOpen) {
  CString path = Scratch("kept.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // A login hint and a folder stand for the head here. Changing them in memory writes nothing by
  // itself in this test; the explicit SaveDatabaseInfoToADO call below is what must bring them
  // into the file.
  doc->m_data.m_loginHint = "hint";
  doc->GetFolders().push_back(std::make_unique<CFolder>("Shelf", nullptr));
  doc->GetFolders().back()->AddTable("Goods");
  ASSERT_TRUE(doc->SaveDatabaseInfoToADO());

  // A second connection reads the system table while the document still holds its own, which
  // proves that the head reached the file and is not just remembered by the document.
  CADODataBase db;
  ASSERT_TRUE(db.Open(JetText(path, FixedDatabasePassword())));
  std::vector<BYTE> head;
  COwnedArray<COTableDef> tables;
  ASSERT_TRUE(ReadSystemTable(db, head, tables));
  // The size is asserted first because the next checks index the first three bytes.
  ASSERT_GE(head.size(), 3u);
  // The first two bytes form a number with the low byte first: 2012 is 7 * 256 + 220, so head[0]
  // is 220 and head[1] is 7.
  EXPECT_EQ(head[0] | (head[1] << 8), 2012);
  EXPECT_EQ(head[2], 134);
  db.Close();

  // The document has to be gone before the second Open, because opening a file that is still open
  // returns the existing document and would show the values in memory instead of the stored ones.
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
  // Saving into an archive detaches the document from its database: the connection text is emptied
  // and the backing flag drops to 0, so from here on the document belongs to the archive.
  EXPECT_TRUE(doc->GetDatabase()->m_connectionString.IsEmpty());
  EXPECT_EQ(doc->m_databaseBacked, 0);
  CDocumentData read;
  LoadDocumentFile(archive, read);
  ASSERT_NE(read.m_database, nullptr);
  ASSERT_EQ(read.m_database->GetTableCount(), 1);
  // The test never asked for the rows before saving, so finding both in the archive shows that the
  // save brings them along itself.
  EXPECT_EQ(read.m_database->GetTable(0)->GetRowCount(FALSE), 2);
}

// The password question of the Access export shows the choice it starts with, the typed
// password, chosen; cancelled, nothing is written.
TEST_F(DatabaseDocumentTest, TheAccessExportsPasswordQuestionShowsItsStartingChoice) {
  CString path = Scratch("shop.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 3)));
  ASSERT_NE(Open(path), nullptr);
  // Without this flag the test would also pass if the dialog never appeared, since no file would
  // be written in that case either. The handler may capture it by reference because it runs while
  // the test is still in scope.
  bool asked = false;
  WhenDialogShows(IDD_SET_DB_PASSWORD, [&asked](QDialog* dialog) {
    asked = true;
    auto* dlg = static_cast<CSetDbPasswordDlg*>(dialog);
    EXPECT_TRUE(dlg->GetDlgItem<QAbstractButton>(1014)->isChecked());
    EXPECT_FALSE(dlg->GetDlgItem<QAbstractButton>(1015)->isChecked());
    EXPECT_TRUE(dlg->GetDlgItem(1079)->isEnabled());
    EXPECT_TRUE(SaveScreenshot(dialog->grab(), QStringLiteral("app/access_export_password.png")));
    dialog->reject();
  });
  const CString target = Scratch("shop.mdb");
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  ProcessEvents();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(QFile::exists(ToQString(target)));
}

TEST_F(DatabaseDocumentTest, ADocumentExportedToADatabaseFileOpensAgain) {
  CString path = Scratch("shop.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 3)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CString target = Scratch("shop.mdb");
  // The password question comes up during the command, so its answer and the file name are both
  // queued first.
  KeepTheFixedPasswordWhenAsked();
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));
  // The style holds button and icon bits together; masking with MB_ICONMASK leaves just the icon,
  // so success shows as information and the failure further down as an exclamation.
  EXPECT_EQ(m_sink.m_calls.back().style & MB_ICONMASK, UINT(MB_ICONINFORMATION));

  // A database that cannot be written (its folder is missing) is a failure, with a warning.
  m_sink.Clear();
  KeepTheFixedPasswordWhenAsked();
  QueueFileName(Scratch("missing/shop.mdb"));
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  ASSERT_FALSE(m_sink.Messages().empty());
  // 导出失败！ and why: the folder is not found.
  EXPECT_EQ(m_sink.Messages().back(),
            LoadResString(34147) + "\n" +
                FormatString(LoadResString(40311).GetString(), Scratch("missing/shop.mdb").GetString()));
  EXPECT_EQ(m_sink.m_calls.back().style & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));

  m_sink.Clear();
  // No password answer is armed this time. The target exists from the first export, so the one
  // expected message is the refusal, and comparing the whole list also rules out a second message.
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ACCESS_EXISTS)});

  // A name typed without the extension gets it, so the file opens as a database.
  m_sink.Clear();
  KeepTheFixedPasswordWhenAsked();
  // The typed name has no extension, so the export must write typed.mdb and leave no file called
  // plain "typed".
  QueueFileName(Scratch("typed"));
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));
  EXPECT_FALSE(QFile::exists(ToQString(Scratch("typed"))));
  EXPECT_TRUE(QFile::exists(ToQString(Scratch("typed.mdb"))));
  m_sink.Clear();
  // The check for an existing file must use the completed name: "typed" itself does not exist, but
  // typed.mdb does, so the second export has to be refused.
  QueueFileName(Scratch("typed"));
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ACCESS_EXISTS)}) << "the file it would write";

  // The archive is closed first so that the exported file is read back on its own, with nothing
  // shared with the document it came from.
  m_app->CloseAllDocuments();
  ProcessEvents();
  CDataDoc* exported = Open(target);
  ASSERT_NE(exported, nullptr) << "opened with the fixed password";
  ASSERT_EQ(exported->GetDatabase()->GetTableCount(), 1);
  EXPECT_EQ(exported->GetDatabase()->GetTable(0)->GetRowCount(TRUE), 3);

  // Closing a database-backed document asks about a backup, so the answer must be queued before
  // the close.
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_ASK_BACKUP_ACCESS)) << "closing offers a backup copy";
}

// A formula reading a cell of another table of a database file reads its rows, also when
// nothing showed that table yet: 刷新列 with CELL(0,"单价","产品") on 订单 writes the first
// product's price into every order, and the database keeps it.
TEST_F(DatabaseDocumentTest, AFormulaReadsACellOfATableNothingLoadedYet) {
  CDataDoc* sample = OpenSampleCopy("sample.odb");
  ASSERT_NE(sample, nullptr);
  // The path is copied out while the document is open, since the pointer must not be used once the
  // documents are closed.
  const CString archive = sample->GetPathName();
  m_app->CloseAllDocuments();
  ProcessEvents();
  CDataDoc* doc = OpenAsDatabase(archive, "sample.mdb");
  ASSERT_NE(doc, nullptr);
  CODatabase* db = doc->GetDatabase();
  ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), CString::FromUtf8("订单"));
  // This is the precondition of the whole test: if the products were already loaded, the formula
  // would succeed without ever having to fetch them.
  ASSERT_EQ(db->FindTable(CString::FromUtf8("产品"))->m_rowsLoaded, 0) << "nothing read the products yet";
  COTableDefCtrl* grid = Frame()->GetActiveDataView()->GetGrid();
  const int price = grid->FindColumnByFieldName(CString::FromUtf8("单价"));
  ASSERT_GT(price, 0);
  // Row indexes of the grid count the fixed rows first, so the fixed row count is the index of the
  // first data row. Focus and selection are set to the same single cell, which tells the refresh
  // command which column to work on.
  grid->SetFocusCell(CCellID(grid->GetFixedRowCount(), price));
  grid->SetSelectedRange(grid->GetFixedRowCount(), price, grid->GetFixedRowCount(), price);
  WhenDialogShows(CRefreshColDlg::IDD, [](QDialog* shown) {
    // The combo box is found by its control number written as text, which serves as its object
    // name.
    shown->findChild<QComboBox*>(QString::number(CRefreshColDlg::kFormula))
        ->setEditText(QStringLiteral("CELL(0,\"单价\",\"产品\")"));
    shown->accept();
  });
  ASSERT_TRUE(Frame()->SendCommand(ID_REFRESH_COLUMN));
  ProcessEvents();
  auto prices = [](CODatabase* database) {
    std::vector<double> out;
    COTableDef* orders = database->FindTable(CString::FromUtf8("订单"));
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
      // The value starts at -1, so a read that stored nothing would show up as a wrong price
      // instead of repeating the one of the row before.
      double value = -1;
      orders->GetCellDouble(CString::FromUtf8("单价"), row, &value, 0);
      out.push_back(value);
    }
    return out;
  };
  // Comparing whole lists checks the number of orders as well as their prices: exactly four rows,
  // each at 12.5.
  const std::vector<double> first(4, 12.5);
  EXPECT_EQ(prices(db), first);

  const CString path = doc->GetPathName();
  m_sink.QueueAnswer(IDNO);  // no backup at close
  m_app->CloseAllDocuments();
  ProcessEvents();
  // The login is queued before the reopen. Reading the prices from the new document then shows
  // that the refresh reached the file and not just the rows in memory.
  m_login.QueueAttempt("Admin", "");
  CDataDoc* again = Open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(prices(again->GetDatabase()), first) << "kept by the database";
}

TEST_F(DatabaseDocumentTest, TheFileKeepsItsRollbackJournalThroughOpenWritesAndClose) {
  CString path = Scratch("journal.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  // The baseline shows that the file is created with format 1, so a different value later can only
  // come from what the program did to it.
  ASSERT_EQ(JournalFormat(path), 1);
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  COTableDef* goods = doc->GetDatabase()->GetTable(0);
  ASSERT_EQ(goods->GetRowCount(TRUE), 2);
  // A cell edit and a head write both go through the document's connection. The format is then
  // checked while that connection is open and again after it is closed, because either moment
  // could have switched it.
  goods->SetCellText("Name", 0, "pencil", 1);
  ASSERT_TRUE(doc->SaveDatabaseInfoToADO());
  EXPECT_EQ(JournalFormat(path), 1);
  EXPECT_FALSE(QFile::exists(ToQString(path) + "-wal")) << "nothing of the data lives beside the file";
  m_app->CloseAllDocuments();
  EXPECT_EQ(JournalFormat(path), 1);
}

TEST_F(DatabaseDocumentTest, SaveAsOverItsOwnDatabaseIsRefusedAndAnotherNameProposed) {
  CString path = Scratch("live.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  ASSERT_NE(Open(path), nullptr);
  std::vector<CString> proposals;
  // The first answer picks the database itself and the second, empty one cancels. The hook takes
  // one per call, so it serves exactly the two dialogs that are expected.
  std::deque<CString> answers{path, CString()};
  SetFileDialogHook([&](const FileDialogRequest& request) -> std::optional<CString> {
    proposals.push_back(request.initialName);
    CString answer = answers.front();
    answers.pop_front();
    if (answer.IsEmpty()) return std::nullopt;
    return answer;
  });
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  // This must be an ASSERT, since proposals is indexed below.
  ASSERT_EQ(proposals.size(), 2u) << "refused, the dialog asks again";
  EXPECT_EQ(m_sink.Messages().size(), 1u);
  // Position 0 means the message starts with the file-in-use text; anything that follows it is
  // left open.
  EXPECT_EQ(m_sink.Messages().front().Find(
                FormatString(LoadResString(IDS_FILE_IN_USE).GetString(), path.GetString())),
            0);
  EXPECT_EQ(proposals[0], Scratch("live.odb")) << "beside the database, never the database itself";
  EXPECT_EQ(JournalFormat(path), 1) << "the database file is still a database";
  CDataDoc* doc = m_app->GetDocuments().front();
  // After the refused and then cancelled save the document must still be the database's: still
  // backed, and still able to deliver both rows.
  EXPECT_EQ(doc->m_databaseBacked, 1);
  EXPECT_EQ(doc->GetDatabase()->GetTable(0)->GetRowCount(TRUE), 2);
  m_sink.QueueAnswer(IDNO);  // no backup copy at close
  m_app->CloseAllDocuments();
  SetFileDialogHook(nullptr);  // it answers from this test's locals
}

TEST_F(DatabaseDocumentTest, ADatabaseWithUsersAsksForTheLoginAsAnArchiveDoes) {
  CString source = Scratch("team.odb");
  WriteDocument(source, Tables(MakeTable("Orders", 2)), {{"Admin", "a"}, {"Li", "p"}});
  // With two users the archive asks for a login, so the attempt has to be queued before Open.
  m_login.QueueAttempt("Admin", "a");
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  CString target = Scratch("team.mdb");
  ASSERT_TRUE(doc->ExportToAccessFile(target, FixedDatabasePassword(), CString()));
  m_app->CloseAllDocuments();
  ProcessEvents();

  // With no attempt queued the login counts as cancelled. Clear also empties the recorded hints,
  // so the size checked afterwards counts just the dialogs shown by this open.
  m_login.Clear();
  EXPECT_EQ(Open(target), nullptr) << "no login, no document: the login was cancelled";
  EXPECT_EQ(m_login.m_hintsShown.size(), 1u);

  m_login.Clear();
  m_login.QueueAttempt("Li", "p");
  doc = Open(target);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetCurrentUser(), "Li");
  EXPECT_EQ(m_login.m_hintsShown.size(), 1u);
  m_sink.QueueAnswer(IDNO);
  m_app->CloseAllDocuments();
  ProcessEvents();

  // A user who typed name and password in the login-system dialog is not asked again.
  m_login.Clear();
  // The name and password are handed to the application directly, and no login attempt is queued.
  // If the dialog did appear, the open would be cancelled and a hint recorded.
  m_app->m_pendingUser = "Li";
  m_app->m_pendingPassword = "p";
  doc = Open(target);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetCurrentUser(), "Li");
  EXPECT_TRUE(m_login.m_hintsShown.empty());
}

// Opened without a name given, a database logs its "Admin" in without the login dialog when
// "Admin" has no password, also beside other users, where the archive of the same users
// asks; any other first user, or an "Admin" with a password, brings the dialog.
TEST_F(DatabaseDocumentTest, AnAdminWithoutPasswordOpensTheDatabaseWithoutTheLogin) {
  const struct Case {
    const char* name;
    std::vector<std::pair<CString, CString>> users;
    const char* silently;  // the user let in without the dialog; null: the dialog shows
  } cases[] = {
      {"Admin without password, a second user", {{"Admin", ""}, {"Li", "p"}}, "Admin"},
      {"Admin without password, not the first user", {{"Boss", "b"}, {"Admin", ""}}, "Admin"},
      {"Admin with a password", {{"Admin", "a"}, {"Li", ""}}, nullptr},
      {"no Admin", {{"Boss", ""}, {"Li", ""}}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString archive = Scratch(FormatString("team%d.odb", n).GetString());
    // The counter is raised only here, after the archive name has used it, so each case gets a
    // matching pair: team0.odb with team0.mdb, then team1.odb with team1.mdb.
    const CString database = Scratch(FormatString("team%d.mdb", n++).GetString());
    WriteDocument(archive, Tables(MakeTable("Orders", 2)), c.users);
    m_login.Clear();
    // The archive is opened as the first user of the case, because its login dialog appears for
    // every case, including those where the database will stay silent.
    m_login.QueueAttempt(c.users[0].first, c.users[0].second);
    CDataDoc* doc = Open(archive);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_login.m_hintsShown.size(), 1u) << "an archive of two users always asks";
    ASSERT_TRUE(doc->ExportToAccessFile(database, FixedDatabasePassword(), CString()));
    m_app->CloseAllDocuments();
    ProcessEvents();

    // The hint recorded for the archive is cleared, so the count below belongs to the database
    // alone.
    m_login.Clear();
    // This attempt only fits the last two cases, where Li has an empty password. In the first Li's
    // password is "p" and in the second there is no Li, so there a dialog that wrongly appeared
    // could not log in.
    m_login.QueueAttempt("Li", "");  // what the dialog, when it shows, is answered
    doc = Open(database);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(m_login.m_hintsShown.size(), c.silently ? 0u : 1u);
    EXPECT_EQ(doc->GetCurrentUser(), c.silently ? c.silently : "Li");
    // The document and its database each keep the current user, and the two must agree whichever
    // way the login went.
    EXPECT_EQ(doc->GetDatabase()->m_currentUser, doc->GetCurrentUser());
    m_sink.QueueAnswer(IDNO);  // no backup copy at close
    m_app->CloseAllDocuments();
    ProcessEvents();
  }
}

TEST_F(DatabaseDocumentTest, TheBackupOfferedAtCloseKeepsTheDatabaseExtension) {
  CString path = Scratch("Sales.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  ASSERT_NE(Open(path), nullptr);
  CString proposal;
  // The hook records the proposed name and then cancels, so no copy is made. It is removed after
  // the close because it refers to a local of this test.
  SetFileDialogHook([&](const FileDialogRequest& request) -> std::optional<CString> {
    proposal = request.initialName;
    return std::nullopt;
  });
  m_sink.QueueAnswer(IDYES);
  m_app->CloseAllDocuments();
  SetFileDialogHook(nullptr);
  // Only the two ends of the proposal are checked, since what lies between them is left open. The
  // name starts in lower case although the file is called Sales.mdb.
  EXPECT_EQ(proposal.Left(5), "sales");
  EXPECT_EQ(proposal.Right(4), ".mdb") << "the copy opens as a database again";
}

TEST_F(DatabaseDocumentTest, ADatabaseThatCannotBeOpenedIsNamedInAChineseMessage) {
  CString path = Scratch("junk.mdb");
  {
    // The file object lives in its own block so that the 5000 bytes are flushed and the file
    // closed before the program tries to open it.
    QFile file(ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
  }
  EXPECT_EQ(Open(path), nullptr);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  const CString text = m_sink.Messages().front();
  CString headline;
  // The headline is formatted with an empty reason, so its length is exactly the position at which
  // the real reason must begin.
  headline.Format(LoadResString(IDS_DATABASE_OPEN_FAILED).GetString(), path.GetString(), "");
  EXPECT_EQ(text.Find(headline), 0) << text.ToUtf8();
  CString reason;
  reason.Format(LoadResString(40117).GetString(), path.GetString());  // not a database file
  EXPECT_EQ(text.Find(reason), headline.GetLength()) << "the reason follows on the same line";
  // If the technical detail were missing, its position would be -1, which is never greater than
  // the other one, so the check fails in that case too.
  EXPECT_GT(text.Find("Code = "), text.Find("\n\n")) << "the technical detail comes below";
}

TEST_F(DatabaseDocumentTest, AnImportedTableThatFailsBringsNoRelation) {
  // "syslog" is a table of the database file that the document never shows: adding a
  // table of that name fails in the database.
  CString path = Scratch("target.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CString source = Scratch("source.odb");
  {
    CDocumentData data;
    data.m_database = std::make_unique<CODatabase>();
    data.m_database->AddUser("Admin", "");
    for (const char* name : {"syslog", "Parts"}) {
      std::unique_ptr<COTableDef> table = MakeTable(name, 2);
      // Each table is linked to its database before it is stored there, and the block ends before
      // the import so that only the saved file is read.
      table->SetDatabase(data.m_database.get());
      data.m_database->m_tables.push_back(std::move(table));
    }
    // Each relation tests one fate. The first hangs on syslog, which cannot be added; the second
    // joins the target's own Goods to the arriving Parts and must survive; the third names Gone,
    // which neither file has.
    data.m_database->AddRelation("syslog@Name", "Parts@Name", TRUE);
    data.m_database->AddRelation("Goods@Name", "Parts@Note", FALSE);
    data.m_database->AddRelation("Parts@Note", "Gone@Name", FALSE);
    SaveDocumentFile(source, data);
  }
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  QueueFileName(source);
  WhenDialogShows(IDD_IMPORT_DOCUMENT, [](QDialog* dialog) {
    static_cast<CImportDocumentDlg*>(dialog)->GetDlgItem<QPushButton>(1534)->click();
    dialog->accept();
  });
  Frame()->SendCommand(ID_IMPORT_DOCUMENT);
  CODatabase* db = doc->GetDatabase();
  EXPECT_FALSE(db->HasTable("syslog"));
  ASSERT_TRUE(db->HasTable("Parts"));
  // Relations and cascade flags are parallel lists and must shrink together. One relation is left,
  // and its flag is 0 from the FALSE it was added with; a 1 here would be the flag of the dropped
  // syslog relation.
  EXPECT_EQ(db->m_relations, (CStringArray{"Goods@Name|Parts@Note"}));
  EXPECT_EQ(db->m_cascadeFlags, (CDWordArray{0}));
}

TEST_F(DatabaseDocumentTest, TheBackupOnClosingHoldsEveryRecentChange) {
  CString path = Scratch("live.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Written through the document's open connection just before closing.
  ASSERT_TRUE(doc->GetDatabase()->AddTable(MakeTable("Fresh", 4)));
  COTableDef* goods = doc->GetDatabase()->FindTable("Goods");
  // The rows are loaded before the edit, so that row 0 exists in memory when its cell is set.
  ASSERT_EQ(goods->GetRowCount(TRUE), 2);
  goods->SetCellText("Name", 0, "quill", 1);

  CString backup = Scratch("live-copy.mdb");
  // Two answers are needed in this order: yes to the backup question, then the name for the copy.
  m_sink.QueueAnswer(IDYES);
  QueueFileName(backup);
  m_app->CloseAllDocuments();
  ProcessEvents();
  // The message must end the list and name the copy, which also makes sure the file is complete
  // before it is opened.
  ASSERT_EQ(m_sink.Messages().back(), LoadResString(IDS_BACKUP_DONE) + backup);
  CDataDoc* copy = Open(backup);
  ASSERT_NE(copy, nullptr) << "the copy keeps the database password";
  COTableDef* fresh = copy->GetDatabase()->FindTable("Fresh");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetRowCount(TRUE), 4);
  COTableDef* copiedGoods = copy->GetDatabase()->FindTable("Goods");
  ASSERT_EQ(copiedGoods->GetRowCount(TRUE), 2);
  CString name;
  copiedGoods->GetCellText("Name", 0, &name, 0);
  EXPECT_EQ(name, "quill");

  // A copy that cannot be written is reported, not announced as done.
  m_sink.Clear();
  // The document closed now is the copy itself. It is a database too, so it gets the same backup
  // offer, this time with a target whose folder does not exist.
  m_sink.QueueAnswer(IDYES);
  QueueFileName(Scratch("no-such-folder/copy.mdb"));
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_BACKUP_FAILED) + "\n" + LoadResString(42612))
      << "and why: the folder is not found";
}

TEST_F(DatabaseDocumentTest, OpeningAnOpenDatabaseAgainBringsItsWindowForward) {
  const CString source = Scratch("team.odb");
  auto orders = MakeTable("Orders", 2);
  orders->m_allowedUsers = {"Li"};  // whose edit marks the window
  WriteDocument(source, Tables(std::move(orders)), {{"Admin", "a"}, {"Li", "p"}});
  m_login.QueueAttempt("Admin", "a");
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  const CString target = Scratch("team.mdb");
  ASSERT_TRUE(doc->ExportToAccessFile(target, FixedDatabasePassword(), CString()));
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_login.Clear();
  m_login.QueueAttempt("Li", "p");
  CDataDoc* first = Open(target);
  ASSERT_NE(first, nullptr);
  // The edit is made as Li, the only user allowed on the table, and it serves as a mark: a freshly
  // opened document for Admin could be told from this window by its user.
  first->GetDatabase()->GetTable(0)->SetCellText("Note", 0, "edited", 1);
  m_login.QueueAttempt("Admin", "a");
  CDataDoc* other = Open(Scratch("team.odb"));  // another window in front
  ASSERT_NE(other, nullptr);
  m_login.Clear();
  // An Admin login stands ready on purpose. If the open wrongly asked again, it would succeed as
  // Admin, and the checks of the hints and of the current user below would catch it.
  m_login.QueueAttempt("Admin", "a");
  // The same file by another name of it.
  EXPECT_EQ(Open(Scratch("./team.mdb")), first);
  EXPECT_TRUE(m_login.m_hintsShown.empty()) << "no login again";
  // The two are the database and the archive in front of it; a third would mean the file had been
  // opened twice.
  EXPECT_EQ(m_app->GetDocuments().size(), 2u);
  EXPECT_EQ(Frame()->GetActiveChildFrame()->GetDocument(), first);
  EXPECT_EQ(first->GetCurrentUser(), "Li");
  EXPECT_EQ(first->GetDatabase()->GetTable(0)->GetField(1)->GetCellText(0, 0), "edited");
}

// An archive under a database's name would open as a database, that is never again, and
// one over a database file ends the database: no save or export writes either.
TEST_F(DatabaseDocumentTest, NoArchiveIsWrittenUnderADatabasesNameOrOverADatabase) {
  CString database = Scratch("copy.mdb");
  MakePlainDatabase(database, FixedDatabasePassword());
  CString disguised = Scratch("disguised.odb");  // a database under a document's name
  MakePlainDatabase(disguised, FixedDatabasePassword());
  CString path = Scratch("work.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // A missing file gives an empty list, so one comparison before and after covers both needs: an
  // existing database keeps its bytes, and the name that was new still has no file.
  auto contents = [](const CString& file) {
    return QFile::exists(ToQString(file)) ? ReadWholeFile(file) : std::vector<BYTE>();
  };
  auto refusal = [](const CString& file) {
    return FormatString(LoadResString(IDS_DATABASE_FILE_NAME).GetString(), file.GetString());
  };
  struct Case {
    const char* name;
    CString target;
  };
  const Case cases[] = {
      {"an existing database", database},
      {"a new file of a database's name", Scratch("new.mdb")},
      {"a database under a document's name", disguised},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> before = contents(c.target);
    m_sink.Clear();
    QueueFileName(c.target);  // typed, and "replace it?" answered yes
    // The refused save shows the dialog again, and this empty answer cancels it. That the queue is
    // empty afterwards proves the second dialog really came.
    QueueFileName(std::nullopt);
    Frame()->SendCommand(ID_FILE_SAVE_AS);
    EXPECT_TRUE(m_fileNames.empty()) << "refused, the dialog asks again";
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{refusal(c.target)});
    EXPECT_EQ(contents(c.target), before);
    EXPECT_EQ(doc->GetPathName(), path);

    m_sink.Clear();
    WhenDialogShows(IDD_EXPORT_DOCUMENT, [&c](QDialog* dialog) {
      auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
      // One table is checked so that the export has something to write and is refused for its
      // target, not for an empty selection.
      dlg->GetDlgItem<QListWidget>(1493)->item(0)->setCheckState(Qt::Checked);
      dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(c.target));
      dlg->accept();
    });
    Frame()->SendCommand(ID_EXPORT_DOCUMENT);
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{refusal(c.target)});
    EXPECT_EQ(contents(c.target), before);
  }
  m_app->CloseAllDocuments();
  ProcessEvents();
  // Unchanged bytes are confirmed in use: the file still opens as a connected database after all
  // the refused attempts.
  CDataDoc* opened = Open(database);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->IsConnected()) << "the database still opens as one";
  m_sink.QueueAnswer(IDNO);  // no backup copy at close
}

// A definition the database refuses to store stays to be written: the user is told,
// the next command writes it once the database takes it, and closing before asks.
TEST_F(DatabaseDocumentTest, ADefinitionWriteTheDatabaseRefusesIsSaidKeptAndAskedAboutAtClose) {
  CString path = Scratch("shop.mdb");
  MakePlainDatabase(path, FixedDatabasePassword());
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  COTableDef* goods = doc->GetDatabase()->FindTable("Goods");
  // The definition is saved once up front because the triggers below need the table Tavelin to
  // exist already.
  ASSERT_TRUE(goods->SaveTableDef()) << "the system table and its column are there";
  CADODataBase other;
  ASSERT_TRUE(other.Open(JetText(path, FixedDatabasePassword())));
  // Both events are blocked, since a definition may be stored by changing a row or by adding one.
  // The triggers are set through a second connection, so the document learns of them only when its
  // own write fails.
  auto refuse = [&other](bool on) {
    for (const char* event : {"UPDATE", "INSERT"}) {
      const CString sql = on ? FormatString(
                                   "CREATE TRIGGER refuse_%s BEFORE %s ON Tavelin "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                   event, event)
                             : FormatString("DROP TRIGGER refuse_%s", event);
      ASSERT_TRUE(other.Execute(sql)) << other.GetLastError().ToUtf8();
    }
  };
  refuse(true);
  const CString refusedTable = FormatString(LoadResString(IDS_REFUSED_TABLE_DEFINITION).GetString(), "Goods");
  const CString refusedInfo = LoadResString(IDS_REFUSED_DATABASE_INFO);
  auto text = [](UINT id, const CString& what) {
    return FormatString(LoadResString(id).GetString(), what.GetString());
  };

  // A view saved: the table's definition is refused, and the user told so, once.
  auto view = std::make_unique<CDatabaseView>();
  view->m_name = "Cheap";
  goods->AddView(std::move(view));
  // Adding the view leaves a definition waiting, and running a command is what makes the program
  // try to write it. This one is used simply to trigger that attempt.
  Frame()->SendCommand(ID_SET_MODIFIED);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{text(IDS_DEFINITIONS_REFUSED, refusedTable)});
  // The first table set: the database's own information is refused too.
  WhenDialogShows(CFirstTableDlg::IDD, [](QDialog* dialog) {
    static_cast<CFirstTableDlg*>(dialog)->m_firstTable = "Goods";
    dialog->accept();
  });
  Frame()->SendCommand(ID_SET_FIRST_TABLE);
  Frame()->SendCommand(ID_SET_MODIFIED);
  // The count stays at 1 after two more commands: neither the repeated refusal of the table nor
  // the new one of the database information brings another message.
  EXPECT_EQ(m_sink.Messages().size(), 1u) << "said once";

  m_sink.Clear();
  // Answering no to the closing question keeps the document open. The question lists everything
  // still waiting, the table first and then the database information, one per line.
  m_sink.QueueAnswer(IDNO);
  Frame()->SendCommand(ID_FILE_CLOSE);
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{text(IDS_CLOSE_WITH_REFUSED, refusedTable + "\n" + refusedInfo)});
  ASSERT_EQ(m_app->GetDocuments().size(), 1u) << "kept open to try again";

  // With the triggers dropped, the next command writes what was kept, silently and without the
  // user repeating the changes.
  refuse(false);
  m_sink.Clear();
  Frame()->SendCommand(ID_SET_MODIFIED);
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_FALSE(doc->GetDatabase()->HasFailedWrites());
  // The second connection is closed before the document, so the final close and the reopen work on
  // a file nobody else holds.
  other.Close();
  m_sink.QueueAnswer(IDNO);  // no backup copy at close
  Frame()->SendCommand(ID_FILE_CLOSE);
  // Just the usual backup question remains, which shows that the waiting writes were cleared and
  // not merely left unmentioned.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ASK_BACKUP_ACCESS)})
      << "nothing else asked";
  ASSERT_TRUE(m_app->GetDocuments().empty());

  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // The first table and the view are read from a newly opened document, so both refused writes did
  // reach the file in the end.
  EXPECT_EQ(doc->GetDatabase()->m_firstTable, "Goods");
  EXPECT_NE(doc->GetDatabase()->FindTable("Goods")->FindView("Cheap"), nullptr);
  m_sink.QueueAnswer(IDNO);
}

}  // namespace
