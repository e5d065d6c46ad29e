// Autosave at the interval into .adb files, and the offer of those files at the next
// start.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <cerrno>
#include <future>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/data_doc.h"
#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/connection_text.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr QFileDevice::Permissions kAnyoneElse = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther;

// The questions offering a copy: named after its document when that was recorded.
int Offers(const CRecordingUiSink& sink) {
  const CString named = LoadResString(IDS_ASK_RECOVER_DOCUMENT_OR_DISCARD);
  const CString start = named.Left(named.Find('%'));
  int n = 0;
  for (const CString& text : sink.Messages())
    n += text == LoadResString(IDS_ASK_RECOVER_OR_DISCARD) || text.Find(start) == 0 ? 1 : 0;
  return n;
}

// Sets the time the file at `path` was last written to `minutesAgo` minutes before a moment
// long ago.
void WrittenAgo(const CString& path, int minutesAgo) {
  QFile file(ToQString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(LongAgo().addSecs(-60LL * minutesAgo), QFileDevice::FileModificationTime));
}

class AutoSaveTest : public AppTest {
 protected:
  CString Value(int n) {
    return Profile().GetProfileString("AutoSave", FormatString("AutoSave%d", n).GetString());
  }
  // A document changed long enough ago for the timer to write it.
  CDataDoc* ChangedDocument() {
    CDataDoc* doc = m_app->OnFileNew();
    doc->SetModifiedFlag(TRUE);
    doc->m_lastAutoSaveTick = GetTickCount() - (5 * 60000 - 500);
    return doc;
  }
  // The document "orders.odb" (table "Old") and the autosave copy of newer work on it
  // (table "New") a session that did not end left as number 0, with the record of the
  // copy's document that earlier versions kept beside it. The document's path.
  CString LeftOverOfAFile(const char* name = "orders.odb") {
    CString original = Scratch(name);
    WriteDocument(original, Tables(MakeTable("Old", 1)));
    LeftOver(0, "New");
    Profile().WriteProfileString("AutoSave", "AutoSave0Document", original.GetString());
    return original;
  }
  // Records an autosave file of a session that did not end, where the program writes
  // number `n`.
  CString LeftOver(int n, const char* table) {
    CString path = AutoSaveFolder() + FormatString("AutoSave%d.adb", n);
    WriteDocument(path, Tables(MakeTable(table, 1)));
    Profile().WriteProfileString("AutoSave", FormatString("AutoSave%d", n).GetString(), path.GetString());
    return path;
  }
};

TEST_F(AutoSaveTest, AChangedDocumentIsWrittenAtTheIntervalAndOnlyOnce) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  EXPECT_EQ(m_app->GetMainFrame()->AutoSaveTimerPeriod(), 5 * 60000) << "the default interval is 5 minutes";
  CDataDoc* doc = m_app->OnFileNew();
  doc->SetModifiedFlag(TRUE);
  m_app->GetMainFrame()->OnTimer();
  EXPECT_TRUE(Value(0).IsEmpty()) << "not due before the interval";

  doc->m_lastAutoSaveTick = GetTickCount() - (5 * 60000 - 500);
  m_app->GetMainFrame()->OnTimer();
  doc->WaitForAutoSave();
  CString file = AutoSaveFolder() + "AutoSave0.adb";
  EXPECT_EQ(Value(0), file);
  EXPECT_TRUE(QFile::exists(ToQString(file)));
  EXPECT_EQ(AutoSaveFolder(), FromQString(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + '/'))
      << "the user's own data folder, not the program's";
  EXPECT_EQ(QFile::permissions(ToQString(file)) & kAnyoneElse, 0) << "only its owner may read the copy";
  EXPECT_TRUE(doc->IsModified()) << "still unsaved for the user";
  EXPECT_FALSE(doc->m_autoSaveDirty);

  QFile::remove(ToQString(file));
  doc->m_lastAutoSaveTick = GetTickCount() - 10 * 60000;
  m_app->GetMainFrame()->OnTimer();
  doc->WaitForAutoSave();
  EXPECT_FALSE(QFile::exists(ToQString(file))) << "unchanged since: not written again";

  doc->DoAutoSave(TRUE);
  doc->WaitForAutoSave();
  EXPECT_TRUE(QFile::exists(ToQString(file))) << "a forced autosave writes anyway";
}

TEST_F(AutoSaveTest, TwoDocumentsTakeTheFirstFreeNumbersAndClosingFreesOne) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  m_app->CloseAllDocuments();
  CDataDoc* first = ChangedDocument();
  CDataDoc* second = ChangedDocument();
  m_app->AutoSaveAllDocuments();
  EXPECT_EQ(first->m_autoSaveValueName, "AutoSave0");
  EXPECT_EQ(second->m_autoSaveValueName, "AutoSave1");
  second->WaitForAutoSave();  // recorded once the file is whole
  EXPECT_FALSE(Value(1).IsEmpty());
  first->SetModifiedFlag(FALSE);
  first->OnCloseDocument();
  ProcessEvents();
  EXPECT_TRUE(Value(0).IsEmpty());
  CDataDoc* third = ChangedDocument();
  third->DoAutoSave(FALSE);
  EXPECT_EQ(third->m_autoSavePath, AutoSaveFolder() + "AutoSave0.adb");
}

TEST_F(AutoSaveTest, DocumentsThatAreNotWrittenByTheTimer) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CDataDoc* connected = ChangedDocument();
  connected->GetDatabase()->m_connectionString = "Provider=x";
  connected->m_autoSaveDirty = TRUE;
  EXPECT_FALSE(connected->IsAutoSaveDue()) << "database-backed";

  CDataDoc* adb = ChangedDocument();
  CString path = Scratch("copy.adb");
  WriteDocument(path, {});
  adb->SetPathName(path, FALSE);
  adb->SetModifiedFlag(TRUE);
  EXPECT_FALSE(adb->IsAutoSaveDue()) << "opened from an autosave file";

  Profile().WriteProfileInt("AutoSave", "Interval", 0);
  CDataDoc* off = ChangedDocument();
  EXPECT_FALSE(off->IsAutoSaveDue()) << "autosave turned off";
}

TEST_F(AutoSaveTest, TheIntervalCommandsSetTheTimerAndTheirChecks) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_app->GetMainFrame();
  auto checked = [frame](UINT id) { return CommandCheck(frame, id); };
  frame->SendCommand(ID_AUTOSAVE_30);
  EXPECT_EQ(Profile().GetProfileInt("AutoSave", "Interval", 5), 30);
  EXPECT_EQ(frame->AutoSaveTimerPeriod(), 30 * 60000);
  EXPECT_EQ(checked(ID_AUTOSAVE_30), 1);
  EXPECT_EQ(checked(ID_AUTOSAVE_5), 0);

  WhenDialogShows(IDD_AUTOSAVE, [](QDialog* dialog) {
    auto* dlg = static_cast<CAutoSaveDlg*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1079)->setText("0");
    dlg->accept();
  });
  frame->SendCommand(ID_AUTOSAVE_CUSTOM);
  EXPECT_EQ(Profile().GetProfileInt("AutoSave", "Interval", 5), 0);
  EXPECT_EQ(frame->AutoSaveTimerPeriod(), 0) << "0 stops autosave";

  Profile().WriteProfileInt("AutoSave", "Interval", -3);
  EXPECT_EQ(checked(ID_AUTOSAVE_OFF), 1);
  EXPECT_EQ(checked(ID_AUTOSAVE_CUSTOM), 1) << "a negative interval checks both";
}

TEST_F(AutoSaveTest, TheCustomIntervalIsLimitedTo180Minutes) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  WhenDialogShows(IDD_AUTOSAVE, [this](QDialog* dialog) {
    auto* dlg = static_cast<CAutoSaveDlg*>(dialog);
    dlg->GetDlgItem<QLineEdit>(1079)->setText("181");
    dlg->accept();
    EXPECT_TRUE(dlg->isVisible()) << "181 is refused";
    EXPECT_EQ(m_sink.Messages().size(), 1u);
    dlg->reject();
  });
  m_app->GetMainFrame()->SendCommand(ID_AUTOSAVE_CUSTOM);
  EXPECT_EQ(Profile().GetProfileInt("AutoSave", "Interval", 5), 5);
}

// After several crashes the latest work is what the user wants back: the copies are
// offered newest first. A copy refused goes with its record and ends the offer; the copies
// after it are offered at the next start.
TEST_F(AutoSaveTest, TheNewestCopyIsOfferedFirstAndARefusedCopyGoes) {
  SkipFirstRun();
  const CString first = LeftOver(0, "First"), second = LeftOver(1, "Second"), third = LeftOver(2, "Third");
  WrittenAgo(first, 180);
  WrittenAgo(second, 1);
  WrittenAgo(third, 60);
  m_sink.QueueAnswer(IDYES);
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Offers(m_sink), 2);
  ASSERT_EQ(m_app->GetDocuments().size(), 2u) << "the newest copy, then a new document";
  CDataDoc* restored = m_app->GetDocuments().front();
  EXPECT_EQ(restored->GetDatabase()->GetTableName(0), "Second");
  EXPECT_TRUE(restored->GetPathName().IsEmpty()) << "a restored document has no path";
  EXPECT_TRUE(restored->IsModified()) << "closing it asks to save the recovered work";
  EXPECT_EQ(restored->GetTitle().Left(9), "AutoSave1") << "a copy of no known document is named after its file";
  EXPECT_TRUE(Value(1).IsEmpty());
  EXPECT_TRUE(Value(2).IsEmpty()) << "the refused copy's record goes";
  EXPECT_FALSE(QFile::exists(ToQString(third))) << "and the copy itself";
  EXPECT_EQ(Value(0), first) << "the older copy is offered again next time";
}

// Refused copies once kept their numbers until none was left for autosave; a refused
// copy's number is free again at once.
TEST_F(AutoSaveTest, ARefusedCopyGivesItsNumberBackWhenEveryNumberIsUsed) {
  SkipFirstRun();
  const CString work = LeftOver(0, "Work");
  WrittenAgo(work, 600);
  for (int n = 1; n < CDataDoc::kAutoSaveNumbers; ++n) {
    const CString copy = AutoSaveFolder() + FormatString("AutoSave%d.adb", n);
    ASSERT_TRUE(QFile::copy(ToQString(work), ToQString(copy)));
    WrittenAgo(copy, n == 42 ? 1 : 600);
    Profile().WriteProfileString("AutoSave", FormatString("AutoSave%d", n).GetString(), copy.GetString());
  }
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Offers(m_sink), 1);
  EXPECT_TRUE(Value(42).IsEmpty()) << "the newest copy was the one offered and refused";
  EXPECT_FALSE(QFile::exists(ToQString(AutoSaveFolder() + "AutoSave42.adb")));
  EXPECT_FALSE(Value(41).IsEmpty());
  CDataDoc* doc = ChangedDocument();
  doc->DoAutoSave(TRUE);
  doc->WaitForAutoSave();
  EXPECT_EQ(doc->m_autoSaveValueName, "AutoSave42");
  EXPECT_EQ(Value(42), AutoSaveFolder() + "AutoSave42.adb");
}

TEST_F(AutoSaveTest, EveryRecordedNumberIsOfferedAndMissingFilesAreForgotten) {
  SkipFirstRun();
  LeftOver(12, "Twelve");
  Profile().WriteProfileString("AutoSave", "AutoSave3", Scratch("gone.adb").GetString());
  ASSERT_TRUE(Start());
  EXPECT_EQ(Offers(m_sink), 1);
  ASSERT_EQ(m_app->GetDocuments().size(), 1u) << "an opened file means no new document";
  EXPECT_EQ(m_app->GetDocuments().front()->GetDatabase()->GetTableName(0), "Twelve");
  EXPECT_TRUE(Value(3).IsEmpty());
  EXPECT_TRUE(Value(12).IsEmpty());
}

// The recovery touches only the program's own copies: a record naming anything but the
// file "AutoSave<n>.adb" of its number in the autosave folder is forgotten unasked, and
// its file is neither removed nor locked. The question about the program's own copy says
// that 否 removes it, and 否 does.
TEST_F(AutoSaveTest, ARecordOfAnythingButTheProgramsOwnCopyIsForgottenAndItsFileLeftAlone) {
  SkipFirstRun();
  const CString document = Scratch("订单.odb");
  WriteDocument(document, Tables(MakeTable("Orders", 1)));
  const CString otherNumber = AutoSaveFolder() + "AutoSave5.adb";
  WriteDocument(otherNumber, Tables(MakeTable("Five", 1)));
  const CString link = AutoSaveFolder() + "AutoSave2.adb";
  ASSERT_TRUE(QFile::link(ToQString(document), ToQString(link)));
  const struct {
    const char* what;
    int number;
    CString recorded;
  } cases[] = {
      {"a document of the user", 0, document},
      {"another number's copy", 1, otherNumber},
      {"a link in the autosave folder", 2, link},
      {"a way round to the document", 3, AutoSaveFolder() + "../../../" + document.Mid(1)},
  };
  for (const auto& c : cases)
    Profile().WriteProfileString("AutoSave", FormatString("AutoSave%d", c.number).GetString(), c.recorded.GetString());
  const CString own = LeftOver(4, "Own");
  m_sink.QueueAnswer(IDNO);
  m_sink.QueueAnswer(IDNO);
  ASSERT_TRUE(Start());

  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_ASK_RECOVER_OR_DISCARD)})
      << "only the program's own copy is offered, and the question says what 否 does";
  EXPECT_NE(LoadResString(IDS_ASK_RECOVER_OR_DISCARD).Find(CString::FromUtf8("否")), -1);
  EXPECT_FALSE(QFile::exists(ToQString(own))) << "否 removed the copy";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Value(c.number).IsEmpty()) << "forgotten";
  }
  EXPECT_EQ(TableNamesIn(document), std::vector<CString>{"Orders"}) << "the document stays whole";
  EXPECT_FALSE(QFile::exists(ToQString(document + ".lock"))) << "and nothing is put beside it";
  EXPECT_EQ(TableNamesIn(otherNumber), std::vector<CString>{"Five"});
  EXPECT_TRUE(QFileInfo(ToQString(link)).isSymLink()) << "the link stays too";
}

TEST_F(AutoSaveTest, TheAutosavesOfAProgramStillRunningAreNotOffered) {
  SkipFirstRun();
  CString running = LeftOver(0, "Running");
  CString crashed = LeftOver(1, "Crashed");
  LockHolder other(running + ".lock");
  ASSERT_TRUE(other.Locked());
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Offers(m_sink), 1) << "only the copy nobody holds";
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  EXPECT_EQ(m_app->GetDocuments().front()->GetDatabase()->GetTableName(0), "Crashed");
  EXPECT_EQ(Value(0), running) << "the running program's record stays";
  EXPECT_TRUE(Value(1).IsEmpty());
}

TEST_F(AutoSaveTest, ADocumentHoldsItsNumberSoThatOthersNeitherOfferNorTakeIt) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  CDataDoc* doc = ChangedDocument();
  doc->DoAutoSave(FALSE);
  ASSERT_EQ(doc->m_autoSaveValueName, "AutoSave0");
  std::unique_ptr<CFile> lock;
  EXPECT_FALSE(CDataDoc::LockAutoSaveFile(doc->m_autoSavePath, lock)) << "held while the document is open";
  // A number another program took before recording it is skipped.
  LockHolder other(AutoSaveFolder() + "AutoSave1.adb.lock");
  ASSERT_TRUE(other.Locked());
  CDataDoc* second = ChangedDocument();
  second->DoAutoSave(FALSE);
  EXPECT_EQ(second->m_autoSaveValueName, "AutoSave2");
  doc->SetModifiedFlag(FALSE);
  doc->OnCloseDocument();
  ProcessEvents();
  EXPECT_TRUE(CDataDoc::LockAutoSaveFile(AutoSaveFolder() + "AutoSave0.adb", lock)) << "let go at close";
}

TEST_F(AutoSaveTest, RecoveredWorkHasNoPathAndTheCommandLineDocumentStillOpens) {
  SkipFirstRun();
  CString original = LeftOverOfAFile();
  CString other = Scratch("other.odb");
  WriteDocument(other, Tables(MakeTable("Other", 1)));
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start({ToQString(other)}));
  ASSERT_EQ(m_app->GetDocuments().size(), 2u) << "the recovered work and the command line's document";
  CDataDoc* recovered = m_app->GetDocuments()[0];
  EXPECT_EQ(recovered->GetDatabase()->GetTableName(0), "New");
  EXPECT_TRUE(recovered->GetPathName().IsEmpty()) << "not the path an earlier version recorded";
  EXPECT_EQ(recovered->GetTitle().Left(6), "orders") << "named after its document";
  EXPECT_TRUE(recovered->IsModified());
  EXPECT_EQ(m_app->GetDocuments()[1]->GetPathName(), other);

  // Save is Save As: the work goes where the user says, and nowhere without a name.
  recovered->OnFileSave();
  EXPECT_EQ(TableNamesIn(original), std::vector<CString>{"Old"}) << "no name given: nothing written";
  CString chosen = Scratch("recovered.odb");
  m_fileNames.push_back(chosen);
  recovered->OnFileSave();
  EXPECT_TRUE(m_fileNames.empty()) << "asked for a name";
  EXPECT_EQ(TableNamesIn(chosen), std::vector<CString>{"New"});
  EXPECT_EQ(TableNamesIn(original), std::vector<CString>{"Old"});
}

// The work on a document with pictures, autosaved and then lost to a crash: the next
// start names the document when it offers the copy and shows no welcome over the
// recovered work, which is titled after the document, shows its pictures, and at its
// first save proposes the document's own folder and name; saved elsewhere, it takes the
// pictures along.
TEST_F(AutoSaveTest, RecoveredWorkIsNamedAfterItsDocumentAndKeepsItsPictures) {
  SkipFirstRun(/*welcome=*/true);
  const CString original = Scratch("订单 簿.odb");
  {
    auto table = MakeTable(CString::FromUtf8("订单"), 2);
    table->AddField(CString::FromUtf8("照片"), kFieldPicture, FALSE);
    table->m_fields[2]->SetCellText(0, CString::FromUtf8("照片.bmp"));
    WriteDocument(original, Tables(std::move(table)));
  }
  const QString pictures = ToQString(CString(Scratch("订单 簿.files")));
  ASSERT_TRUE(QDir().mkpath(pictures));
  WritePicture(pictures + QString::fromUtf8("/照片.bmp"), Qt::red);
  ASSERT_TRUE(Start({ToQString(original)}));
  CDataDoc* doc = m_app->GetDocuments().front();
  doc->GetDatabase()->AddTable(MakeTable("New", 1));
  doc->SetModifiedFlag(TRUE);
  doc->DoAutoSave(TRUE);
  doc->WaitForAutoSave();
  // Killed: the profile keeps what it holds now.
  std::vector<std::pair<CString, CString>> left;
  for (const CString name : {CString("AutoSave0"), CString("AutoSave0Document")})
    left.emplace_back(name, Profile().GetProfileString("AutoSave", name.GetString()));
  ASSERT_EQ(left[1].second, original) << "the autosave records which document it holds";
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_app.reset();
  for (const auto& [name, value] : left)
    Profile().WriteProfileString("AutoSave", name.GetString(), value.GetString());

  int welcomes = 0;
  WhenDialogShows(IDD_WELCOME, [&welcomes](QDialog* dialog) {
    ++welcomes;
    dialog->reject();
  });
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start());
  EXPECT_EQ(welcomes, 0) << "no welcome over the recovered work";
  ASSERT_EQ(Offers(m_sink), 1);
  EXPECT_GE(m_sink.Messages().front().Find(original), 0) << "the question names the document";
  ASSERT_EQ(m_app->GetDocuments().size(), 1u);
  CDataDoc* recovered = m_app->GetDocuments().front();
  EXPECT_NE(recovered->GetDatabase()->FindTable("New"), nullptr);
  EXPECT_TRUE(recovered->GetPathName().IsEmpty());
  EXPECT_EQ(recovered->GetTitle().Left(CString::FromUtf8("订单 簿").GetLength()),
            CString::FromUtf8("订单 簿"));
  EXPECT_EQ(recovered->GetFilesFolder(), FromQString(pictures)) << "its pictures show";

  const CString target = Scratch("恢复/订单 恢复.odb");
  ASSERT_TRUE(QDir().mkpath(ToQString(Scratch("恢复"))));
  m_fileNames.push_back(target);
  m_fileRequests.clear();
  ASSERT_TRUE(m_app->GetMainFrame()->SendCommand(ID_FILE_SAVE));
  ASSERT_EQ(m_fileRequests.size(), 1u) << "the first save asks where the work goes";
  EXPECT_EQ(m_fileRequests[0].initialName, original) << "proposing the document's own folder and name";
  EXPECT_EQ(recovered->GetPathName(), target);
  QImage carried(ToQString(Scratch("恢复/订单 恢复.files/照片.bmp")));
  ASSERT_FALSE(carried.isNull()) << "the picture came along";
  EXPECT_EQ(carried.pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(AutoSaveTest, TheOlderFileNamedOnTheCommandLineOpensBesideItsRecoveredWork) {
  SkipFirstRun();
  CString original = LeftOverOfAFile();
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start({ToQString(original)}));
  EXPECT_EQ(Offers(m_sink), 1);
  ASSERT_EQ(m_app->GetDocuments().size(), 2u) << "the recovered work, untitled, and the file itself";
  EXPECT_EQ(m_app->GetDocuments()[0]->GetDatabase()->GetTableName(0), "New");
  EXPECT_EQ(m_app->GetDocuments()[1]->GetDatabase()->GetTableName(0), "Old");
}

// A database-backed document keeps its data in the database: nothing forces an autosave
// copy of it, and the copy an earlier version may have left of one never takes the
// database's path, so no save writes an archive over the database file.
TEST_F(AutoSaveTest, ADatabaseBackedDocumentIsNeverAutosavedNorSavedOverFromAnOldCopy) {
  SkipFirstRun();
  CString database = Scratch("shop.mdb");
  {
    CADOXCatalog catalog;
    ASSERT_TRUE(catalog.CreateDatabase(JetConnectionText(database, FixedDatabasePassword())));
    CADODataBase db;
    ASSERT_TRUE(db.Open(JetConnectionText(database, FixedDatabasePassword())));
    ASSERT_TRUE(db.Execute("CREATE TABLE Goods (Name VARCHAR(40))"));
  }
  ASSERT_TRUE(Start({ToQString(database)}));
  CDataDoc* backed = m_app->GetDocuments().front();
  ASSERT_TRUE(backed->IsConnected());
  // Opening a business window forces an autosave: not of this document.
  m_app->GetMainFrame()->SendCommand(ID_SHOW_BUSINESS_WINDOW);
  ProcessEvents();
  EXPECT_TRUE(backed->m_autoSavePath.IsEmpty());
  EXPECT_TRUE(Value(0).IsEmpty());
  EXPECT_FALSE(QFile::exists(ToQString(AutoSaveFolder() + "AutoSave0.adb")));
  // The same command on an archive document does write its copy.
  CDataDoc* archive = m_app->OnFileNew();
  ProcessEvents();
  m_app->GetMainFrame()->SendCommand(ID_SHOW_BUSINESS_WINDOW);
  ProcessEvents();
  EXPECT_EQ(archive->m_autoSavePath, AutoSaveFolder() + "AutoSave0.adb");
  m_app->CloseAllDocuments();
  ProcessEvents();
  m_app.reset();

  // A copy an earlier version took of the database-backed document, recorded with the
  // database's path, is recovered with no path at all.
  QFile file(ToQString(database));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  LeftOver(0, "Goods");
  Profile().WriteProfileString("AutoSave", "AutoSave0Document", database.GetString());
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start());
  ASSERT_FALSE(m_app->GetDocuments().empty());
  CDataDoc* recovered = m_app->GetDocuments().front();
  EXPECT_TRUE(recovered->GetPathName().IsEmpty());
  EXPECT_FALSE(recovered->IsConnected());
  recovered->OnFileSave();  // asks for a name; none is given
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "the database file is as it was";
}

TEST_F(AutoSaveTest, ACopyThatDoesNotOpenStaysRecorded) {
  SkipFirstRun();
  CString damaged = AutoSaveFolder() + "AutoSave0.adb";
  QFile file(ToQString(damaged));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a document");
  file.close();
  Profile().WriteProfileString("AutoSave", "AutoSave0", damaged.GetString());
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Value(0), damaged) << "the only copy is neither forgotten nor overwritten";
  CDataDoc* doc = ChangedDocument();
  doc->DoAutoSave(TRUE);
  EXPECT_NE(doc->m_autoSaveValueName, "AutoSave0");
}

TEST_F(AutoSaveTest, AFileThatDoesNotOpenKeepsItsRecordAndItsNumber) {
  // The version word of a document, then bytes that are no database.
  const QByteArray kDamaged("\xDC\x07\x86garbage", 10);
  SkipFirstRun();
  CString damaged = AutoSaveFolder() + "AutoSave0.adb";  // where the autosave writes number 0
  {
    QFile file(ToQString(damaged));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kDamaged);
  }
  Profile().WriteProfileString("AutoSave", "AutoSave0", damaged.GetString());
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Offers(m_sink), 1);
  EXPECT_EQ(Value(0), damaged) << "the only copy is offered again next time";
  CDataDoc* doc = ChangedDocument();
  doc->DoAutoSave(FALSE);
  EXPECT_EQ(doc->m_autoSaveValueName, "AutoSave1");
  QFile file(ToQString(damaged));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), kDamaged) << "not overwritten";
}

// An autosave record names a file only once the file holds its document's copy whole:
// the program killed during a document's first autosave leaves no record, so the next
// start cannot offer the older copy another document left in that file as this one's.
TEST_F(AutoSaveTest, AnAutosaveIsRecordedOnlyOnceItsFileIsWhole) {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  m_app->CloseAllDocuments();
  ProcessEvents();
  const CString file = AutoSaveFolder() + "AutoSave0.adb";
  auto documentWith = [this](const char* table) {
    CDataDoc* doc = ChangedDocument();
    doc->GetDatabase()->AddTable(MakeTable(table, 1));
    return doc;
  };
  // X is autosaved and closed: its copy stays in the file, no longer recorded.
  CDataDoc* x = documentWith("XTable");
  m_app->GetMainFrame()->OnTimer();
  x->WaitForAutoSave();
  ASSERT_EQ(Value(0), file);
  x->SetModifiedFlag(FALSE);
  x->OnCloseDocument();
  ProcessEvents();
  ASSERT_TRUE(Value(0).IsEmpty());

  // What the profile holds when the program is killed at that moment.
  auto recorded = [this] {
    std::vector<std::pair<int, CString>> values;
    for (int n = 0; n < CDataDoc::kAutoSaveNumbers; ++n) {
      if (!Value(n).IsEmpty()) values.emplace_back(n, Value(n));
    }
    return values;
  };
  // The next start, from what a kill left.
  auto restartAfterKill = [this](const std::vector<std::pair<int, CString>>& left) {
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_app.reset();
    for (int n = 0; n < CDataDoc::kAutoSaveNumbers; ++n)
      Profile().WriteProfileString("AutoSave", FormatString("AutoSave%d", n).GetString(), nullptr);
    for (const auto& [n, path] : left)
      Profile().WriteProfileString("AutoSave", FormatString("AutoSave%d", n).GetString(), path.GetString());
    m_sink.Clear();
    return Start();
  };

  // Y's first autosave fails, or is under way when the program is killed (the file is
  // replaced only once whole, so it still holds X's copy).
  for (const bool killedDuring : {false, true}) {
    SCOPED_TRACE(killedDuring ? "killed during the write" : "the write failed");
    CDataDoc* y = documentWith("YTable");
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    SetDocumentWriteHook([&, killedDuring](std::uint64_t) {
      if (killedDuring) {
        reached.set_value();
        released.wait();
      }
      throw CFileException(CFileException::diskFull, ENOSPC, file);
    });
    m_app->GetMainFrame()->OnTimer();
    if (killedDuring) reached.get_future().wait();
    ASSERT_EQ(y->m_autoSaveValueName, "AutoSave0") << "the number X left";
    const std::vector<std::pair<int, CString>> left = recorded();
    if (killedDuring) release.set_value();
    y->WaitForAutoSave();
    SetDocumentWriteHook({});
    EXPECT_TRUE(left.empty()) << "no record of a file that does not hold this document";
    EXPECT_TRUE(Value(0).IsEmpty());
    m_sink.QueueAnswer(IDYES);
    ASSERT_TRUE(restartAfterKill(left));
    EXPECT_EQ(Offers(m_sink), 0) << "X's old copy is not offered as Y's work";
    m_app->CloseAllDocuments();
    ProcessEvents();
  }

  // Once whole, the copy is recorded and offered as its document's work.
  CDataDoc* y = documentWith("YTable");
  m_app->GetMainFrame()->OnTimer();
  y->WaitForAutoSave();
  const std::vector<std::pair<int, CString>> left = recorded();
  EXPECT_EQ(left, (std::vector<std::pair<int, CString>>{{0, file}}));
  m_sink.QueueAnswer(IDYES);
  ASSERT_TRUE(restartAfterKill(left));
  EXPECT_EQ(Offers(m_sink), 1);
  ASSERT_FALSE(m_app->GetDocuments().empty());
  EXPECT_NE(m_app->GetDocuments().front()->GetDatabase()->FindTable("YTable"), nullptr);
}

}  // namespace
