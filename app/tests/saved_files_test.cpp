// What the program's saves put on the disk: the document's own bytes, whichever road
// wrote them (save, save as, backup, autosave), and files that only the user's umask
// lets others read.

#include <sys/stat.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/data_doc.h"
#include "app/document_dialogs.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "document/tests/full_document.h"
#include "model/app_settings.h"
#include "platform/base/date_time.h"
#include "platform/base/file.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "tabletools/db_dialogs.h"

namespace {

std::vector<BYTE> FileBytes(const CString& path) {
  QFile file(ToQString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

int ModeOf(const CString& path) {
  struct stat st {};
  return ::stat(path.ToUtf8().c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

CString Today(const CString& documentPath) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  return CDataDoc::BackupPathFor(documentPath, now.GetYear(), now.GetMonth(), now.GetDay());
}

// Sets the process's umask for the scope.
class CUmaskScope {
 public:
  explicit CUmaskScope(mode_t mask) : m_old(::umask(mask)) {}
  ~CUmaskScope() { ::umask(m_old); }
  CUmaskScope(const CUmaskScope&) = delete;
  CUmaskScope& operator=(const CUmaskScope&) = delete;

 private:
  mode_t m_old;
};

class SavedFilesTest : public ProgramTest {
 protected:
  // The backups' dated names the tests work out are those the program gives.
  const CFixedCalendarClock m_clock{CTime(2024, 3, 5, 10, 0, 0).GetTime()};
  // Loading the full document makes its character set the program's.
  void TearDown() override { SetDefaultCharset(CDocumentData::kDefaultCharset); }

  CDataDoc* OpenFull(const CString& path) {
    m_login.QueueAttempt(kFullBossName, kFullBossPassword);
    return Open(path);
  }
};

// Every member of every object a document stores survives each road that writes the
// document, and the file it writes, opened again, writes the same bytes.
TEST_F(SavedFilesTest, EverySaveRoadWritesTheDocumentsOwnBytes) {
  const std::vector<BYTE> original = StoreDocumentBytes(*MakeFullDocument().doc);
  const CString path = Scratch("full.odb");
  WriteFileAtomically(path, original);
  CDataDoc* doc = OpenFull(path);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(StoreDocumentBytes(doc->m_data), original) << "opened, the document stores what it read";

  struct Road {
    const char* name;
    std::function<CString()> write;  // the file written
  };
  const Road roads[] = {
      {"save",
       [&] {
         doc->SetModifiedFlag(TRUE);
         Frame()->SendCommand(ID_FILE_SAVE);
         return path;
       }},
      {"save as",
       [&] {
         QueueFileName(Scratch("as.odb"));
         Frame()->SendCommand(ID_FILE_SAVE_AS);
         return Scratch("as.odb");
       }},
      {"backup",
       [&] {
         Frame()->SendCommand(ID_BACKUP);
         return Today(doc->GetPathName());
       }},
      {"autosave",
       [&] {
         doc->SetModifiedFlag(TRUE);
         doc->m_lastAutoSaveTick = GetTickCount() - 10 * 60000;
         Frame()->OnTimer();
         doc->WaitForAutoSave();
         return doc->m_autoSavePath;
       }},
  };
  std::vector<CString> written;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const CString file = road.write();
    EXPECT_EQ(FileBytes(file), StoreDocumentBytes(doc->m_data)) << "the bytes the document stores itself";
    EXPECT_EQ(FileBytes(file), original);
    written.push_back(file);
  }
  m_app->CloseAllDocuments();
  ProcessEvents();
  for (const CString& file : written) {
    SCOPED_TRACE(file.ToUtf8());
    CDataDoc* reopened = OpenFull(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(StoreDocumentBytes(reopened->m_data), original) << "reopened, it writes the same bytes";
    reopened->SetModifiedFlag(FALSE);
    m_app->CloseAllDocuments();
    ProcessEvents();
  }
}

// Documents hold password hashes: a new file is readable by whom the user's umask lets
// read it, never by everyone regardless, and one made from the document (saved under
// another name, backed up, exported) no more than the document's file; a file replaced
// keeps its own permissions, without the read bits the document's file lacks.
TEST_F(SavedFilesTest, NewFilesTakeTheirPermissionsFromTheUmaskAndTheDocument) {
  const CString source = Scratch("source.odb");
  WriteDocument(source, Tables(MakeTable("Orders", 2)));
  CDataDoc* doc = Open(source);
  ASSERT_NE(doc, nullptr);
  int serial = 0;
  auto fresh = [&](const char* ext) { return Scratch(FormatString("file%d%s", ++serial, ext).GetString()); };
  struct Road {
    const char* name;
    std::function<CString()> write;  // the new file
    bool fromDocument = true;        // made from the document's file
  };
  bool thirty = false;
  const Road roads[] = {
      {"a new document saved",
       [&] {
         CString target = fresh(".odb");
         CDataDoc* created = m_app->OnFileNew();
         ProcessEvents();
         QueueFileName(target);
         Frame()->SendCommand(ID_FILE_SAVE);
         created->OnCloseDocument();
         ProcessEvents();
         Open(doc->GetPathName());  // the document's window in front again
         return target;
       },
       false},
      {"save as",
       [&] {
         CString target = fresh(".odb");
         QueueFileName(target);
         Frame()->SendCommand(ID_FILE_SAVE_AS);
         return target;
       }},
      {"backup",
       [&] {
         QFile::remove(ToQString(Today(doc->GetPathName())));
         Frame()->SendCommand(ID_BACKUP);
         return Today(doc->GetPathName());
       }},
      {"export to a document",
       [&] {
         CString target = fresh(".odb");
         WhenDialogShows(IDD_EXPORT_DOCUMENT, [target](QDialog* dialog) {
           auto* dlg = static_cast<CExportDocumentDlg*>(dialog);
           dlg->GetDlgItem<QListWidget>(1493)->item(0)->setCheckState(Qt::Checked);
           dlg->GetDlgItem<QLineEdit>(1018)->setText(ToQString(target));
           dlg->accept();
         });
         Frame()->SendCommand(ID_EXPORT_DOCUMENT);
         return target;
       }},
      {"export to a database file",
       [&] {
         CString target = fresh(".mdb");
         WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
           static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
           dialog->accept();
         });
         QueueFileName(target);
         Frame()->SendCommand(ID_EXPORT_ACCESS);
         return target;
       }},
      {"the settings file",
       [&] {
         const CString settings = FromQString(Profile().FileName());
         QFile::remove(ToQString(settings));
         thirty = !thirty;  // a value that changes, so that it is written
         Frame()->SendCommand(thirty ? ID_AUTOSAVE_30 : ID_AUTOSAVE_5);
         return settings;
       },
       false},
  };
  for (mode_t mask : {mode_t{077}, mode_t{027}, mode_t{002}}) {
    CUmaskScope umask(mask);
    const int allowed = static_cast<int>(0666 & ~mask);
    for (const Road& road : roads) {
      SCOPED_TRACE(FormatString("%s, umask %03o", road.name, static_cast<unsigned>(mask)).GetString());
      // The document's file kept from others' writes and from all but its group's eyes.
      ASSERT_EQ(::chmod(doc->GetPathName().ToUtf8().c_str(), 0640), 0);
      const CString file = road.write();
      const int mode = ModeOf(file);
      ASSERT_GE(mode, 0) << "the file was written";
      EXPECT_EQ(mode & ~allowed, 0) << "permissions beyond the umask's";
      EXPECT_EQ(mode, road.fromDocument ? (0640 & allowed) : allowed);
    }
  }

  // A file replaced keeps its permissions, whatever the umask, but is never more readable
  // than the document's file.
  CUmaskScope umask(077);
  const struct { int kept, document, mode; } replaced[] = {{0664, 0644, 0664}, {0644, 0600, 0600}};
  for (const auto& r : replaced) {
    SCOPED_TRACE(FormatString("kept %03o, document %03o", r.kept, r.document).GetString());
    const CString kept = Scratch(FormatString("kept%o.odb", r.kept).GetString());
    WriteDocument(kept, Tables(MakeTable("Old", 1)));
    ASSERT_EQ(::chmod(kept.ToUtf8().c_str(), static_cast<mode_t>(r.kept)), 0);
    ASSERT_EQ(::chmod(doc->GetPathName().ToUtf8().c_str(), static_cast<mode_t>(r.document)), 0);
    QueueFileName(kept);
    m_sink.QueueAnswer(IDYES);
    Frame()->SendCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(TableNamesIn(kept), std::vector<CString>{"Orders"});
    EXPECT_EQ(ModeOf(kept), r.mode);
  }
}

}  // namespace
