// Documents: open, save, reopen; the write lock and copies; damaged, empty and too new
// files; backup, mail, and moving tables to and from other documents.

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <initializer_list>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/prompt_dialogs.h"
#include "app/table_ops.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/table_preview_grid.h"

namespace {

// A message of string `id` was shown (a format matches up to its first field).
bool Shown(const CRecordingUiSink& sink, UINT id) {
  // A format is cut at its first '%', because what fills the field differs from run to run: a
  // string such as "Wrote %s" would be looked for as "Wrote ".
  CString start = LoadResString(id);
  int field = start.Find('%');
  if (field >= 0) start = start.Left(field);
  for (const CString& text : sink.Messages()) {
    // The match has to be at position 0, so a message that merely contains the text further on
    // does not count.
    if (text.Find(start) == 0) return true;
  }
  return false;
}

using DocumentTest = ProgramTest;

// A relation of WriteRelated: its two ends ("table@field") and its cascade flag.
struct Relation {
  const char* first;
  const char* second;
  BOOL cascade;
};

// Writes to `path` a document with the user Admin, the tables `names` of `rows` rows each
// (MakeTable) and the relations.
void WriteRelated(const CString& path, std::initializer_list<const char*> names, int rows,
                  std::initializer_list<Relation> relations) {
  // The document is put together in memory and written without a window, so a test can have
  // relations in its file before the program opens it. The user Admin has an empty password.
  CDocumentData data;
  data.m_database = std::make_unique<CODatabase>();
  data.m_database->AddUser("Admin", "");
  for (const char* name : names) {
    auto table = MakeTable(name, rows);
    // The tables go straight into m_tables, so the link back to the owning database is set by
    // hand. It has to be set before the push, since the move leaves `table` null.
    table->SetDatabase(data.m_database.get());
    data.m_database->m_tables.push_back(std::move(table));
  }
  // Relations are added after the loop above, when the tables named by their ends are already in
  // the database.
  for (const Relation& relation : relations)
    data.m_database->AddRelation(relation.first, relation.second, relation.cascade);
  SaveDocumentFile(path, data);
}

// Takes one document through its whole life: what the program shows is checked after each step,
// and the file itself after the save and again after the reopen.
TEST_F(DocumentTest, OpenModifySaveAndReopen) {
  CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->HasLock());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Orders") << "the first table is shown";

  // This changes the database behind the window's back, so the modified mark is set by a command
  // of its own on the next line.
  ASSERT_TRUE(AddTableToDatabase(doc->GetDatabase(), MakeTable("Stock", 1)));
  Frame()->SendCommand(ID_SET_MODIFIED);
  EXPECT_TRUE(doc->IsModified());
  Frame()->SendCommand(ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->HasLock()) << "the lock is taken again after saving";
  // The names are read from the file, so this fails if the save cleared the modified mark without
  // writing the new table.
  EXPECT_EQ(TableNamesIn(path), (std::vector<CString>{"Orders", "Stock"}));

  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  EXPECT_TRUE(m_app->GetDocuments().empty());
  doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Two tables prove that Stock came back from the file, and the two rows of Orders that the save
  // kept the old data as well.
  EXPECT_EQ(doc->GetDatabase()->GetTableCount(), 2);
  EXPECT_EQ(doc->GetDatabase()->GetTable(0)->GetRowCount(FALSE), 2);
}

// Runs the close command twice on the same document: Cancel must leave it open, and No must then
// close it without saving.
TEST_F(DocumentTest, ClosingAModifiedDocumentAsksAndCancelKeepsItOpen) {
  CString path = Scratch("a.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // The flag alone is enough to bring up the question; no data needs to change.
  doc->SetModifiedFlag(TRUE);
  // The answer is queued before the command because the question is asked, and answered, while the
  // command runs.
  m_sink.QueueAnswer(IDCANCEL);
  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  EXPECT_EQ(m_app->GetDocuments().size(), 1u);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_GE(m_sink.Messages().front().Find("a.odb"), 0) << "the question names the document";
  m_sink.QueueAnswer(IDNO);
  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  EXPECT_TRUE(m_app->GetDocuments().empty());
}

TEST_F(DocumentTest, ADocumentLockedByAnotherProcessOpensAsACopyWhenTheUserAgrees) {
  CString path = Scratch("shared.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  // The holder is a local of the test, so the file stays locked through both opens below.
  LockHolder holder(path);
  ASSERT_TRUE(holder.Locked());

  m_sink.QueueAnswer(IDNO);
  EXPECT_EQ(Open(path), nullptr) << "No ends the open";
  EXPECT_TRUE(Shown(m_sink, IDS_ASK_OPEN_COPY));
  EXPECT_TRUE(m_app->GetDocuments().empty());

  // The sink is emptied so that the question found below must come from the second open and not
  // from the first.
  m_sink.Clear();
  m_sink.QueueAnswer(IDYES);
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Shown(m_sink, IDS_ASK_OPEN_COPY));
  EXPECT_TRUE(doc->GetPathName().IsEmpty()) << "a copy has no path";
  EXPECT_FALSE(doc->HasLock());
  // The six letters of "shared" start the title, but the title is not the file's name: the user
  // can tell the copy from the document it was made from.
  EXPECT_EQ(doc->GetTitle().Left(6), "shared");
  EXPECT_NE(doc->GetTitle(), "shared.odb");
  EXPECT_EQ(doc->GetDatabase()->GetTableCount(), 1);

  m_sink.Clear();
  Frame()->SendCommand(ID_FILE_SEND_MAIL);
  EXPECT_TRUE(Shown(m_sink, IDS_SAVE_BEFORE_MAIL)) << "a copy is saved before it is mailed";
}

TEST_F(DocumentTest, SavingOverAFileAnotherProcessHoldsIsRefused) {
  CString held = Scratch("held.odb");
  WriteDocument(held, Tables(MakeTable("Theirs", 1)));
  LockHolder holder(held);
  ASSERT_TRUE(holder.Locked());
  // A new document has no path yet. That it still has none after the refused save shows that the
  // path is not taken over before the file is written.
  CDataDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  QueueFileName(held);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(Shown(m_sink, IDS_FILE_IN_USE));
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  EXPECT_EQ(TableNamesIn(held), std::vector<CString>{"Theirs"}) << "their document is untouched";
}

// Looks at the lock from both sides: a second handle on the file is refused, while the program
// itself, asked for the same path, goes back to the document it has open.
TEST_F(DocumentTest, AnOpenDocumentIsSeenAsInUseByTheNextOpener) {
  CString path = Scratch("mine.odb");
  WriteDocument(path, {});
  ASSERT_NE(Open(path), nullptr);
  CFile probe;
  CFileException error;
  EXPECT_FALSE(probe.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite, &error));
  // The cause is checked as well as the failure, since a missing file or a wrong path would also
  // make the open fail.
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  // The same pointer must come back. A second document on one path would give two windows that
  // could save over each other.
  EXPECT_EQ(Open(path), m_app->GetDocuments().front()) << "opening it again shows the open document";
  EXPECT_EQ(m_app->GetDocuments().size(), 1u);
}

TEST_F(DocumentTest, AReadOnlyFileOpensAsANumberedCopyWithoutAsking) {
  CString path = Scratch("sales.odb");
  WriteDocument(path, {});
  // With the write permission gone the document cannot be opened for saving in place, which is
  // what leads to the copy.
  QFile::setPermissions(ToQString(path), QFile::ReadOwner | QFile::ReadGroup);
  // The counter is static and goes on counting across documents and tests, so it is read just
  // before the open. If it stands at 4, the copy is titled "sales4" and the counter moves to 5.
  int before = CDataDoc::s_copyCounter;
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(doc->GetTitle(), FormatString("sales%d", before));
  EXPECT_EQ(CDataDoc::s_copyCounter, before + 1);
  EXPECT_FALSE(doc->HasLock());
}

TEST_F(DocumentTest, ACopySavedUnderANameTakesThatPathAndTheLock) {
  CString path = Scratch("ro.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  QFile::setPermissions(ToQString(path), QFile::ReadOwner);
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CString target = Scratch("rw.odb");
  // A copy has no path, so the plain save command has to ask for a file name and takes this one.
  // The empty queue at the end of the test shows that it did ask.
  QueueFileName(target);
  Frame()->SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(doc->GetPathName(), target);
  // With m_copy back at 0 the document is an ordinary one again, holding a path and a lock like a
  // document opened from its own file.
  EXPECT_EQ(doc->m_copy, 0);
  EXPECT_TRUE(doc->HasLock());
  EXPECT_EQ(TableNamesIn(target), std::vector<CString>{"A"});
  EXPECT_TRUE(m_fileNames.empty());
}

TEST_F(DocumentTest, DamagedDocumentsShowTheErrorAndOpenNothing) {
  // A valid document is stored to bytes first, so that the truncated case starts out right and
  // breaks off in the middle. With 1001 bytes the integer division would keep the first 500.
  std::vector<BYTE> good;
  {
    CDocumentData data;
    data.InitNewDocument();
    data.m_database->m_tables.push_back(MakeTable("T", 3));
    good = StoreDocumentBytes(data);
  }
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"garbage", {0xDC, 0x07, 0x86, 0xFF, 0xFF, 0x01, 0x00, 0x03, 0x00, 'X', 'Y', 'Z'}},
      {"truncated", std::vector<BYTE>(good.begin(), good.begin() + good.size() / 2)},
      {"text.odb", {'n', 'o', 't', 'e', 's', '\n'}},  // not "a newer version"
      {"random.odb", {0x5B, 0xC1, 0x07, 0x3E, 0x99, 0x00, 0xF2}},
      {"empty.odb", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages are cleared for each case, so the count of one below belongs to this file alone.
    m_sink.Clear();
    CString path = Scratch(c.name);
    // The bytes are written raw, since saving through the program would produce a valid document.
    // The file is closed before the open so that this handle cannot get in its way.
    QFile file(ToQString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
    file.close();
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_TRUE(m_app->GetDocuments().empty());
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    // The message must begin with the general "failed to open" text; the path may stand anywhere
    // in it.
    EXPECT_EQ(m_sink.Messages().front().Find(LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC)), 0);
    EXPECT_GE(m_sink.Messages().front().Find(path), 0) << "the message names the file";
    // This open asks for write access and denies it to others, so it succeeds only if the failed
    // open has let go of the file.
    CFile probe;
    EXPECT_TRUE(probe.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite)) << "no lock is left behind";
    EXPECT_EQ(m_app->RecentFiles().GetSize(), 0) << "a file that did not open is no recent file";
  }
}

TEST_F(DocumentTest, AMissingFileSaysSo) {
  // A missing file gets the same opening words as a damaged one, and the open returns null in the
  // same way.
  EXPECT_EQ(Open(Scratch("missing.odb")), nullptr);
  ASSERT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(m_sink.Messages().front().Find(LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC)), 0);
}

TEST_F(DocumentTest, ANewerVersionIsRefusedAndOpensNothing) {
  CString path = Scratch("future.odb");
  QFile file(ToQString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // These three bytes are the whole file, so the refusal has to come from the very start of it,
  // before any table could be read.
  file.write(QByteArray("\xDD\x07\x86", 3));  // version 2013
  file.close();
  EXPECT_EQ(Open(path), nullptr);
  // The whole list is compared: the version message must stand alone, without the general "failed
  // to open" message that damaged files get.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_VERSION_TOO_NEW)});
  EXPECT_TRUE(m_app->GetDocuments().empty());
  EXPECT_EQ(m_app->RecentFiles().GetSize(), 0);
}

TEST_F(DocumentTest, ACancelledLoginOpensNothingAndSaysNothingMore) {
  CString path = Scratch("guarded.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)), {{"Admin", "secret"}, {"Li", ""}});
  // No login attempt has been queued at this point, which the login here takes as a cancel. Since
  // the user ended the open, an error message on top would be wrong.
  EXPECT_EQ(Open(path), nullptr);
  EXPECT_TRUE(m_sink.Messages().empty());
  EXPECT_EQ(m_login.m_hintsShown.size(), 1u) << "the login was asked";

  // Li has an empty password and can still log in by name; the document then records who is at
  // work.
  m_login.QueueAttempt("Li", "");
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetCurrentUser(), "Li");
}

TEST(DocumentKinds, ThePathDecidesTheKindOfDocument) {
  struct Case {
    const char* path;
    const char* kind;
  };
  // The cases fix the rules: a server kind is recognised at the start of the path in either case,
  // with or without text after it, but not further on, so a folder or file of that name is an
  // ordinary document. ".mdb" counts even when ".odb" follows it.
  const Case cases[] = {
      {"QUORVANE", "QUORVANE"},      {"quorvane DSN=x", "QUORVANE"}, {"MS SQL", "MS SQL"},
      {"ORACLE", "ORACLE"},          {"D:\\DATA\\ORACLE.ODB", ""},   {"/data/sales.mdb.odb", "Access"},
      {"/data/SALES.MDB", "Access"}, {"/data/sales.odb", ""},        {"c:\\quorvane", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CDataDoc::GetDatabaseKind(c.path), c.kind) << c.path;
}

TEST_F(DocumentTest, TheFilesFolderSitsBesideTheDocument) {
  CString path = Scratch("sales.odb");
  WriteDocument(path, {});
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // The extension is replaced, not added to: sales.odb gives sales.files in the same folder.
  EXPECT_EQ(doc->GetFilesFolder(), Scratch("sales.files"));
  // A document without a path has nothing to sit beside, so the result is empty and callers have
  // to allow for that.
  CDataDoc unnamed;
  EXPECT_TRUE(unnamed.GetFilesFolder().IsEmpty());
}

TEST_F(DocumentTest, BackupWritesADatedCopyInTheBackupFolder) {
  CString backupWord = LoadResString(IDS_BACKUP_WORD);
  // Month and day are not padded with zeros: 2024, 3, 5 gives "2024_3_5". The backup word appears
  // twice, as the folder and again at the end of the file name.
  EXPECT_EQ(CDataDoc::BackupPathFor("/data/sales.odb", 2024, 3, 5),
            "/data/" + backupWord + "/sales2024_3_5" + backupWord + ".odb");
  // Without an extension there is no place to insert the date, and the path comes back empty.
  EXPECT_TRUE(CDataDoc::BackupPathFor("/data/noextension", 2024, 3, 5).IsEmpty());

  CString path = Scratch("sales.odb");
  WriteDocument(path, Tables(MakeTable("A", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Holds the date still while the test runs, so that the path worked out below and the one the
  // command works out name the same day, even if midnight passes in between.
  const CFixedCalendarClock clock(CTime(2024, 3, 5, 23, 59, 59).GetTime());
  COleDateTime now = COleDateTime::GetCurrentTime();
  CString backup = CDataDoc::BackupPathFor(path, now.GetYear(), now.GetMonth(), now.GetDay());
  Frame()->SendCommand(ID_BACKUP);
  EXPECT_TRUE(Shown(m_sink, IDS_BACKUP_DONE));
  EXPECT_EQ(TableNamesIn(backup), std::vector<CString>{"A"});
  ASSERT_TRUE(AddTableToDatabase(doc->GetDatabase(), MakeTable("B", 1)));
  Frame()->SendCommand(ID_BACKUP);
  // The second backup on one day has the same path as the first. It replaces that file, so B is
  // now in it, and the document keeps its own path.
  EXPECT_EQ(TableNamesIn(backup), (std::vector<CString>{"A", "B"})) << "the day's backup is replaced";
  EXPECT_EQ(doc->GetPathName(), path);

  // Unless the day's backup is open as a document.
  ASSERT_NE(Open(backup), nullptr);
  // Opening the backup brought it to the front, and the backup command works on the document in
  // front.
  m_app->OpenDocumentFile(path);  // back to the document
  ASSERT_TRUE(AddTableToDatabase(doc->GetDatabase(), MakeTable("C", 1)));
  m_sink.Clear();
  Frame()->SendCommand(ID_BACKUP);
  EXPECT_TRUE(Shown(m_sink, IDS_FILE_IN_USE));
  // Table C is missing here, which proves that the refused backup wrote nothing.
  EXPECT_EQ(TableNamesIn(backup), (std::vector<CString>{"A", "B"}));

  m_app->CloseAllDocuments();
  m_sink.Clear();
  // A new document has no path from which a backup folder and name could be derived, so the user
  // is asked to save first.
  m_app->OnFileNew();
  Frame()->SendCommand(ID_BACKUP);
  EXPECT_TRUE(Shown(m_sink, IDS_SAVE_BEFORE_BACKUP));
}

TEST_F(DocumentTest, ADatabaseBackedDocumentSavedIntoAFileSavesNormallyFromThenOn) {
  CString path = Scratch("was_db.odb");
  CDataDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  // The flag is set by hand; the test needs no database behind the document, just the way saving
  // behaves while it is set.
  doc->m_databaseBacked = 1;
  Frame()->SendCommand(ID_FILE_SAVE);
  EXPECT_TRUE(m_fileNames.empty());
  EXPECT_FALSE(QFile::exists(ToQString(path))) << "its save command does nothing";

  QueueFileName(path);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(QFile::exists(ToQString(path)));
  // Save As has to clear the flag. Left set, it would make the plain save below do nothing, as it
  // did above, and the table "Later" would be lost.
  EXPECT_EQ(doc->m_databaseBacked, 0);
  ASSERT_TRUE(AddTableToDatabase(doc->GetDatabase(), MakeTable("Later", 1)));
  doc->SetModifiedFlag(TRUE);
  Frame()->SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(TableNamesIn(path), std::vector<CString>{"Later"}) << "a later change is saved";
}

TEST_F(DocumentTest, ExportedTablesMakeADocumentWithoutUsersAndWithTwoFolders) {
  CString path = Scratch("source.odb");
  WriteRelated(path, {"A", "B"}, 2, {{"A@Name", "B@Name", TRUE}});
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  CString target = Scratch("exported.odb");
  // The handler is registered before the command is sent, because the command shows the dialog and
  // goes on only when it has closed. Ticking A alone leaves B, the other end of the relation,
  // behind.
  WhenDialogShows(IDD_EXPORT_DOCUMENT, [target](QDialog* dialog) {
    auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
    auto* list = dlg->GetDlgItem<QListWidget>(1493);
    ASSERT_EQ(list->count(), 2);
    list->item(0)->setCheckState(Qt::Checked);
    dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(target));
    dlg->accept();
  });
  Frame()->SendCommand(ID_EXPORT_DOCUMENT);
  EXPECT_TRUE(Shown(m_sink, IDS_EXPORTED));

  // The result is read from the file into fresh data, so the checks below see what was written and
  // not what the open document holds.
  CDocumentData out;
  LoadDocumentFile(target, out);
  ASSERT_NE(out.m_database, nullptr);
  ASSERT_EQ(out.m_database->GetTableCount(), 1);
  EXPECT_EQ(out.m_database->GetTableName(0), "A");
  EXPECT_EQ(out.m_database->GetTable(0)->GetRowCount(FALSE), 2);
  // The source has the user Admin, so an empty list here means the users were left out on purpose
  // and not that there were none.
  EXPECT_TRUE(out.m_database->m_users.empty());
  ASSERT_EQ(out.m_folders.size(), 2u);
  EXPECT_EQ(out.m_folders[0]->GetName(), LoadResString(IDS_FAVORITES));
  // The first folder lists the exported table, which makes it reachable in the new document; the
  // second has the same name with "1" added.
  EXPECT_EQ(out.m_folders[0]->m_entries, std::vector<CString>{"A"});
  EXPECT_EQ(out.m_folders[1]->GetName(), LoadResString(IDS_FAVORITES) + "1");
  EXPECT_TRUE(out.m_database->m_relations.empty()) << "no relation to the table left behind";
}

// The exported document holds the relations between the tables it holds, with their
// cascade flags, and none that name a table left behind; a name typed in the file dialog
// without an extension is the file's name as it stands.
TEST_F(DocumentTest, AnExportKeepsTheRelationsOfItsTablesOnlyAndTheNameAsTyped) {
  CString path = Scratch("source.odb");
  // Of the three relations just A to B has both ends among the ticked tables. C to A and B to C
  // each name the table left behind, once as the first end and once as the second.
  WriteRelated(path, {"A", "B", "C"}, 1,
               {{"C@Name", "A@Name", FALSE}, {"A@Name", "B@Name", TRUE}, {"B@Note", "C@Note", TRUE}});
  ASSERT_NE(Open(path), nullptr);
  const CString typed = Scratch("exported");
  QueueFileName(typed);
  WhenDialogShows(IDD_EXPORT_DOCUMENT, [typed](QDialog* dialog) {
    auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
    auto* list = dlg->GetDlgItem<QListWidget>(1493);
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    // The button opens the file dialog, which takes the name queued above. The edit field must
    // then show that name unchanged.
    dlg->GetDlgItem<QPushButton>(1019)->click();
    EXPECT_EQ(dlg->GetDlgItem<QLineEdit>(1018)->text(), ToQString(typed)) << "no extension added";
    EXPECT_TRUE(SaveScreenshot(dlg->grab(), QStringLiteral("app/export_document_typed.png")));
    dlg->accept();
  });
  Frame()->SendCommand(ID_EXPORT_DOCUMENT);
  EXPECT_TRUE(Shown(m_sink, IDS_EXPORTED));
  EXPECT_FALSE(QFile::exists(ToQString(typed) + ".odb"));

  CDocumentData out;
  LoadDocumentFile(typed, out);
  ASSERT_NE(out.m_database, nullptr);
  ASSERT_EQ(out.m_database->GetTableCount(), 2);
  // A relation is kept as one string with its two ends joined by '|', and its cascade flag lies at
  // the same index in a separate array. Both must be filtered together, or the flags would belong
  // to the wrong relations.
  EXPECT_EQ(out.m_database->m_relations, CStringArray{"A@Name|B@Name"});
  EXPECT_EQ(out.m_database->m_cascadeFlags, CDWordArray{1});
}

TEST_F(DocumentTest, ExportingOverAnOpenDocumentIsRefused) {
  CString path = Scratch("self.odb");
  WriteDocument(path, Tables(MakeTable("A", 1), MakeTable("B", 1)));
  ASSERT_NE(Open(path), nullptr);
  WhenDialogShows(IDD_EXPORT_DOCUMENT, [path](QDialog* dialog) {
    auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
    // Just B is ticked, so a file that had been overwritten would hold B alone and fail the last
    // check.
    dlg->GetDlgItem<QListWidget>(1493)->item(1)->setCheckState(Qt::Checked);
    dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(path));
    dlg->accept();
  });
  Frame()->SendCommand(ID_EXPORT_DOCUMENT);
  EXPECT_TRUE(Shown(m_sink, IDS_FILE_IN_USE));
  EXPECT_EQ(TableNamesIn(path), (std::vector<CString>{"A", "B"})) << "the open document's file is untouched";
}

TEST_F(DocumentTest, ExportingWithNoTableTickedIsRefused) {
  CString path = Scratch("source.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  ASSERT_NE(Open(path), nullptr);
  CString target = Scratch("nothing.odb");
  bool stayed = false;
  WhenDialogShows(IDD_EXPORT_DOCUMENT, [&](QDialog* dialog) {
    auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(target));
    dlg->accept();
    // Visibility is read right after accept(), which must have refused to close. The reject() that
    // follows is needed to end the dialog, or the command would not return.
    stayed = dlg->isVisible();
    dlg->reject();
  });
  Frame()->SendCommand(ID_EXPORT_DOCUMENT);
  EXPECT_TRUE(stayed) << "the dialog stays for a table to be ticked";
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_NO_TABLE_CHOSEN)});
  EXPECT_FALSE(QFile::exists(ToQString(target)));
}

TEST_F(DocumentTest, SaveAsOverAnotherOpenDocumentIsRefused) {
  CString mine = Scratch("mine.odb");
  CString theirs = Scratch("theirs.odb");
  WriteDocument(mine, Tables(MakeTable("Mine", 1)));
  WriteDocument(theirs, Tables(MakeTable("Theirs", 1)));
  ASSERT_NE(Open(theirs), nullptr);
  // This document is opened last so that it is the one in front, and Save As works on it.
  CDataDoc* doc = Open(mine);
  ASSERT_NE(doc, nullptr);
  // Two answers are queued: the name that is refused, then a cancel for the dialog that comes up
  // again. If it did not ask a second time, the cancel would still be in the queue.
  QueueFileName(theirs);
  QueueFileName(std::nullopt);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(Shown(m_sink, IDS_FILE_IN_USE));
  EXPECT_TRUE(m_fileNames.empty()) << "refused, the dialog asked again";
  EXPECT_EQ(TableNamesIn(theirs), std::vector<CString>{"Theirs"});
  EXPECT_EQ(doc->GetPathName(), mine);

  m_sink.Clear();
  // The document's own path is open too, but by itself, so it must not be refused as in use.
  QueueFileName(mine);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(m_sink.Messages().empty()) << "its own file it may save over";
  EXPECT_TRUE(doc->HasLock());
}

TEST_F(DocumentTest, WhatInterruptedSavesLeftBesideADocumentGoesWhenItIsOpened) {
  CString path = Scratch("doc.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  // What a save killed before its rename leaves: a whole or partial copy of that pattern.
  const CString left = Scratch(".tavelin-tmp-k1Ll3d");
  {
    QFile file(ToQString(left));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a document");
    file.flush();  // the time set is the last change
    file.setFileTime(LongAgo(), QFileDevice::FileModificationTime);
  }
  // A user's files, two of the shape the program's temporary files once had.
  const CString unrelated[] = {path + ".tmp-notes.txt", path + ".tmp-a1B2c3", Scratch("scan.tmp-202501")};
  for (const CString& file : unrelated) {
    QFile user(ToQString(file));
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    // These files are made as old as the leftover, so their names are the one reason they can be
    // spared.
    user.setFileTime(LongAgo(), QFileDevice::FileModificationTime);
  }
  ASSERT_NE(Open(path), nullptr);
  EXPECT_FALSE(QFile::exists(ToQString(left)));
  for (const CString& file : unrelated)
    EXPECT_TRUE(QFile::exists(ToQString(file))) << "only files of our pattern";
}

TEST_F(DocumentTest, ImportSkipsATableWhoseRenameIsCancelledAndTakesTheRest) {
  CString path = Scratch("target.odb");
  WriteDocument(path, Tables(MakeTable("A", 1)));
  CString source = Scratch("source.odb");
  WriteDocument(source, Tables(MakeTable("A", 5), MakeTable("C", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  // Queued before the dialog shows, because the button clicked in it asks for the source file.
  QueueFileName(source);
  WhenDialogShows(IDD_IMPORT_DOCUMENT, [](QDialog* dialog) {
    auto* dlg = static_cast<CImportDocumentDlg*>(dialog);
    dlg->GetDlgItem<QPushButton>(1534)->click();
    EXPECT_EQ(dlg->m_names, (std::vector<CString>{"A", "C"}));
    // The first table is previewed with all its rows, then the line chosen.
    CTablePreviewGrid* preview = dlg->PreviewGrid();
    ASSERT_NE(preview->GetTable(), nullptr);
    EXPECT_EQ(preview->GetTable()->GetName(), "A");
    // The grid's row count includes its fixed rows, which are taken off to get the number of
    // records: 5 for A and, below, 2 for C.
    EXPECT_EQ(preview->GetRowCount() - preview->GetFixedRowCount(), 5);
    dlg->GetDlgItem<QListWidget>(1493)->setCurrentRow(1);
    EXPECT_EQ(preview->GetTable()->GetName(), "C");
    EXPECT_EQ(preview->GetRowCount() - preview->GetFixedRowCount(), 2);
    // The target already has a table A, so accept() asks for a new name in a second dialog. Its
    // handler must be in place before accept() runs; rejecting the name skips this table but not
    // the import.
    WhenDialogShows(IDD_NEW_TABLE_NAME, [](QDialog* nameDialog) { nameDialog->reject(); });
    dlg->accept();
  });
  Frame()->SendCommand(ID_IMPORT_DOCUMENT);
  CODatabase* db = doc->GetDatabase();
  ASSERT_EQ(db->GetTableCount(), 2);
  // The two tables named A differ in size: one row means the document's own is still there, five
  // would mean the import had replaced it.
  EXPECT_EQ(db->GetTable(0)->GetRowCount(FALSE), 1) << "the document's own A stays";
  EXPECT_EQ(db->GetTableName(1), "C");
  EXPECT_TRUE(doc->IsTableInFolders("C"));
  EXPECT_TRUE(doc->IsModified()) << "imported tables are kept only by a save";
}

}  // namespace

namespace {

TEST_F(DocumentTest, AValueTheValidationRuleRefusesLeavesTheDocumentUnmodified) {
  const CString path = Scratch("rule.odb");
  std::unique_ptr<COTableDef> table = MakeTable("Orders", 2);
  // The rule is written into the file with the table, so the test also depends on it being there
  // after the open. It refuses the text "bad" and lets "good" through.
  table->FindField("Note")->m_validationFormula = "[Note]<>\"bad\"";
  WriteDocument(path, Tables(std::move(table)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  COTableDefCtrl* grid = Frame()->GetActiveDataView()->GetGrid();
  // Rows and columns of the grid are not record and field numbers, so both are looked up: record 0
  // and the field Note.
  const int row = grid->FindRowOfRecord(0), col = grid->FindColumnByFieldName("Note");
  grid->SetCellTextAsEdited(row, col, "bad");
  // An edit's modified message is posted, so it is delivered here; otherwise the check that the
  // document is unmodified could pass too early.
  ProcessEvents();
  EXPECT_EQ(m_sink.Messages().size(), 1u) << "the rule says why";
  EXPECT_EQ(doc->GetDatabase()->GetTable(0)->GetField(1)->GetCellText(0, 0), "");
  EXPECT_FALSE(doc->IsModified()) << "nothing changed";
  // A value the rule accepts must set the mark in the same cell, which shows that the mark was
  // missing before because of the rule.
  grid->SetCellTextAsEdited(row, col, "good");
  ProcessEvents();
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace

namespace {

// The status pane after the save command: "存盘结束" only when the file was written.
TEST_F(DocumentTest, TheStatusPaneSaysSavedOnlyAfterASave) {
  const CString path = Scratch("status.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 1)));
  ASSERT_NE(Open(path), nullptr);
  // An empty answer stands for the user cancelling the file dialog, so nothing is written and the
  // pane must fall back to the idle text.
  QueueFileName(std::nullopt);
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_EQ(m_sink.LastStatus(), LoadResString(AFX_IDS_IDLEMESSAGE)) << "a cancelled save as";
  QueueFileName(Scratch("copy.odb"));
  Frame()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_EQ(m_sink.LastStatus(), LoadResString(IDS_SAVED));
}

TEST_F(DocumentTest, TheTitleKeepsItsMarkWhenAnotherDocumentCloses) {
  const CString first = Scratch("first.odb"), second = Scratch("second.odb");
  WriteDocument(first, Tables(MakeTable("A", 1)));
  WriteDocument(second, Tables(MakeTable("B", 1)));
  CDataDoc* changed = Open(first);
  ASSERT_NE(changed, nullptr);
  changed->SetModifiedFlag(TRUE);
  ASSERT_NE(Open(second), nullptr);
  // The frame has one title for all documents, so its mark follows the document in front, although
  // the first one is still modified.
  EXPECT_FALSE(Frame()->isWindowModified()) << "the second document is shown";
  Frame()->SendCommand(ID_FILE_CLOSE);
  ProcessEvents();
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  EXPECT_TRUE(changed->IsModified());
  // Closing the second document brings the first to the front, and the frame has to take its mark
  // from there, not keep the one of the closed document.
  EXPECT_TRUE(Frame()->isWindowModified()) << Frame()->windowTitle().toStdString();
}

}  // namespace

namespace {

// An edit's "modified" message is posted; a save given before it arrives saves the edit,
// and the document is unmodified afterwards, not marked again by the late message.
TEST_F(DocumentTest, ASaveRightAfterAnEditLeavesTheDocumentSaved) {
  const CString path = Scratch("quick.odb");
  WriteDocument(path, Tables(MakeTable("Orders", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  COTableDefCtrl* grid = Frame()->GetActiveDataView()->GetGrid();
  grid->SetCellTextAsEdited(grid->FindRowOfRecord(0), grid->FindColumnByFieldName("Note"), "kept");
  // No events may be processed between the edit and this save; with the message already delivered,
  // the late mark would never be put to the test.
  Frame()->SendCommand(ID_FILE_SAVE);  // before the posted message is delivered
  ProcessEvents();
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(Frame()->isWindowModified());
  // If the late message had marked the document again, closing it would ask whether to save, and
  // the sink would hold that question.
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_TRUE(m_sink.Messages().empty()) << "closing asks nothing";
  // The reopen shows that the save really wrote the edit, and did not merely clear the mark
  // because no change had been reported yet.
  ASSERT_NE(Open(path), nullptr);
  EXPECT_EQ(m_app->GetDocuments().front()->GetDatabase()->GetTable(0)->GetField(1)->GetCellText(0, 0),
            "kept");
}

}  // namespace
