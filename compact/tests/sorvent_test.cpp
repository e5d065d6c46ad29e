// The compact tool's dialog driven as a user would: choose a database, type a password,
// press "整理". Message boxes and the file dialog answer from scripts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "compact/compact_ids.h"
#include "compact/sorvent_about_dlg.h"
#include "compact/sorvent_app.h"
#include "compact/sorvent_dlg.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/ado_database.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "platform/data/compact.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

// Texts in test messages, as UTF-8.
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace {

// Path and password both go through ConnectionTextValue, so a semicolon in either stays part of
// its value.
CString JetText(const CString& path, const CString& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + ConnectionTextValue(path) +
         ";Jet OLEDB:Database Password=" + ConnectionTextValue(password) + ";";
}

// A file that cannot be opened gives an empty string, so two equal results mean something only
// when the file exists.
std::string Bytes(const CString& path) {
  std::ifstream in(ToFsPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A database whose file is mostly free pages: 2,000 rows of 1,000 bytes, all but 10
// deleted.
void MakeBloatedDatabase(const CString& path, const CString& password) {
  // A failing ASSERT leaves only this helper, not the test that called it, which then goes on with
  // whatever was made so far.
  CString text = JetText(path, password);
  ASSERT_TRUE(CADOXCatalog().CreateDatabase(text));
  CADODataBase db;
  ASSERT_TRUE(db.Open(text));
  ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER, B BLOB)"));
  ASSERT_TRUE(
      db.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO T SELECT i, zeroblob(1000) FROM n"));
  // Rows 1 to 10 stay; they are the 10 that RowCount must find after a compaction.
  ASSERT_TRUE(db.Execute("DELETE FROM T WHERE A > 10"));
}

// The rows of table T; -1 when the database does not open with `password`.
long RowCount(const CString& path, const CString& password) {
  CADODataBase db;
  if (!db.Open(JetText(path, password))) return -1;
  // A table T that cannot be opened gives -1 as well, so -1 alone does not prove that the password
  // was refused.
  CADORecordset rs(&db);
  if (!rs.Open("T", CADORecordset::openTable)) return -1;
  return rs.GetRecordCount();
}

// A lock taken through a descriptor of its own, as another process holds it.
class ForeignLock {
 public:
  // flock ties a lock to the open file description, so this separate open counts as another holder
  // even within one process. Opening read-only also works for a directory, and LOCK_NB makes a
  // conflict fail the expectation instead of hanging the test.
  explicit ForeignLock(const CString& path) : m_fd(::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the only descriptor releases the lock, so the folder is held exactly as long as this
  // object lives.
  ~ForeignLock() { ::close(m_fd); }

 private:
  int m_fd;
};

class SorventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder's name has Chinese characters and a blank, so the paths built on it also exercise
    // the conversions to file system names.
    m_folder = CString::FromUtf8((m_dir.path() + QStringLiteral("/数据 库/")).toStdString());
    std::filesystem::create_directories(ToFsPath(m_folder));
    // Answers in place of the file dialog: it records what was asked and returns the m_choice of
    // that moment.
    SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<CString> {
      m_requests.push_back(request);
      return m_choice;
    });
    // The clock stands still, so backup names are predictable and two runs in one test arrive at
    // the same name.
    m_dlg.m_clock = [] { return CTime(2004, 3, 5, 9, 7, 0); };
    m_dlg.show();
  }
  // The hook captures this fixture and must be gone before the fixture is destroyed.
  void TearDown() override { SetFileDialogHook(nullptr); }

  CString File(const char* nameUtf8) const { return m_folder + CString::FromUtf8(nameUtf8); }
  // Uses the dialog's own naming function and clock, so it cannot reveal a wrong format; the tests
  // with literal names do that.
  CString Backup(const char* title) const {
    return m_folder + BackupFileName(CString::FromUtf8(title), m_dlg.m_clock());
  }

  // "浏览..." answered with `path`, then `password` typed into the password box.
  void Choose(const CString& path, const char* password = "") {
    // The choice must be set before the click, because the hook answers during it. The password is
    // written even when empty, which clears one left by an earlier call.
    m_choice = path;
    m_dlg.GetDlgItem<QPushButton>(IDC_SORVENT_BROWSE)->click();
    m_dlg.GetDlgItem<QLineEdit>(IDC_SORVENT_PASSWORD)->setText(QString::fromUtf8(password));
  }
  // click() runs OnCompact to its end before it returns, so the messages and files can be checked
  // straight away.
  void PressCompact() { m_dlg.GetDlgItem<QPushButton>(IDC_SORVENT_COMPACT)->click(); }

  std::vector<CString> Messages() const { return m_sink.Messages(); }
  CString Message(UINT id, const CString& a = CString(), const CString& b = CString()) const {
    CString text;
    text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
    return text;
  }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // literal list.
    for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(m_folder)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  QTemporaryDir m_dir;
  CString m_folder;
  std::optional<CString> m_choice;
  std::vector<FileDialogRequest> m_requests;
  CRecordingUiSink m_sink;
  // Members are built in this order and destroyed in reverse: m_scope points at m_sink and must
  // come after it, and m_dlg, whose messages go there, is destroyed first.
  CScopedUiSink m_scope{&m_sink};
  CSorventDlg m_dlg;
};

TEST_F(SorventTest, AFixedPasswordDatabaseIsCompactedAfterOneSilentRetryAndKeptAsADatedBackup) {
  CString database = File("sales.mdb");
  MakeBloatedDatabase(database, FixedDatabasePassword());
  // The junk has the name OnCompact uses for its temporary file, so the run has to remove it
  // before it compacts.
  std::ofstream(ToFsPath(File("tempqvmdbcompat.mdb"))) << "left by an earlier failed run";
  std::uintmax_t before = std::filesystem::file_size(ToFsPath(database));

  // The empty password is refused on the first attempt, and CompactInto then tries the fixed one.
  Choose(database, "");
  ASSERT_EQ(m_requests.size(), 1u);
  EXPECT_TRUE(m_requests[0].open);
  EXPECT_EQ(m_requests[0].filter, LoadResString(IDS_SORVENT_MDB_FILTER));
  EXPECT_EQ(m_dlg.GetDlgItem<QLineEdit>(IDC_SORVENT_PATH)->text(), ToQString(database));
  PressCompact();

  CString backup = Backup("sales");
  EXPECT_EQ(backup, File("sales_2004_3_5 9_7备份.mdb"));
  // The exact list shows that the refused first attempt was not reported.
  EXPECT_EQ(Messages(), (std::vector<CString>{Message(IDS_SORVENT_STEP_ONE, database, backup),
                                              Message(IDS_SORVENT_STEP_TWO)}));
  // The backup is the original file moved, so its size is unchanged, while the compacted file
  // holds only 10 of 2,000 rows.
  EXPECT_EQ(std::filesystem::file_size(ToFsPath(backup)), before);
  EXPECT_LT(std::filesystem::file_size(ToFsPath(database)), before / 10);
  EXPECT_EQ(RowCount(database, FixedDatabasePassword()), 10);
  EXPECT_EQ(RowCount(database, "typed"), -1) << "the copy keeps the password that opened the database";
  EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"sales.mdb", "sales_2004_3_5 9_7备份.mdb"}));
  // Each wait cursor that was begun has ended, on the path with the retry too.
  EXPECT_EQ(m_sink.m_waitDepth, 0);
  EXPECT_TRUE(m_dlg.GetDlgItem<QLineEdit>(IDC_SORVENT_PASSWORD)->text().isEmpty())
      << "the fixed password never shows in the password box";
  EXPECT_TRUE(m_dlg.m_password.IsEmpty());

  QImage shot = m_dlg.grab().toImage();
  EXPECT_TRUE(SaveScreenshot(shot, QStringLiteral("compact/sorvent.png")));
}

// The still clock gives the second run the first one's backup name. Moving the database there
// fails, and OnCompact returns before it puts the temporary file in the database's place.
TEST_F(SorventTest, ASecondRunInTheSameMinuteFailsAndLeavesTheDatabaseIntact) {
  CString database = File("plain.mdb");
  MakeBloatedDatabase(database, "");
  Choose(database);
  PressCompact();
  ASSERT_EQ(Messages().back(), LoadResString(IDS_SORVENT_STEP_TWO)) << "no password, first attempt";
  // A file put in the database's place would have another inode even with equal contents, so an
  // equal number shows that the file itself stayed.
  auto inode = [](const CString& path) {
    struct stat st {};
    ::stat(path.ToUtf8().c_str(), &st);
    return st.st_ino;
  };
  ino_t compacted = inode(database);
  std::string backup = Bytes(Backup("plain"));

  m_sink.Clear();
  PressCompact();
  EXPECT_EQ(Messages(), std::vector<CString>{LoadResString(IDS_SORVENT_FAILED)});
  EXPECT_EQ(inode(database), compacted) << "the database stays where it was";
  // The comparison stands inside EXPECT_TRUE so that a failure does not print two whole files.
  EXPECT_TRUE(Bytes(Backup("plain")) == backup) << "the first backup is not overwritten";
  EXPECT_EQ(RowCount(database, ""), 10);
  EXPECT_EQ(RowCount(File("tempqvmdbcompat.mdb"), ""), 10)
      << "the compacted copy stays as the temporary file";
}

TEST_F(SorventTest, ADatabaseOpenInTheMainProgramIsRefusedUntilItIsClosed) {
  CString database = File("open.mdb");
  MakeBloatedDatabase(database, FixedDatabasePassword());
  std::string bytes = Bytes(database);
  Choose(database);
  {
    // The open connection keeps its lock on the database until the block ends, which is why the
    // exclusive lock is refused.
    CADODataBase open;
    ASSERT_TRUE(open.Open(JetText(database, FixedDatabasePassword())));
    PressCompact();
    EXPECT_EQ(Messages(), std::vector<CString>{Message(IDS_SORVENT_IN_USE, database)});
    EXPECT_EQ(m_sink.m_calls.back().style & MB_ICONMASK, MB_ICONSTOP);
    // The refusal comes before anything is written, so neither the backup nor the temporary file
    // may exist.
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(Backup("open"))));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(File("tempqvmdbcompat.mdb"))));
  }
  EXPECT_TRUE(Bytes(database) == bytes);
  m_sink.Clear();
  // The same press now succeeds, which also shows that the refused run kept no lock of its own.
  PressCompact();
  EXPECT_EQ(Messages().back(), LoadResString(IDS_SORVENT_STEP_TWO));
}

TEST_F(SorventTest, FailuresAreToldWithoutThePasswordAndMoveNothing) {
  CString guarded = File("guarded.mdb");
  // This is neither the password typed below nor the fixed one, so both attempts are refused
  // before the user is told.
  MakeBloatedDatabase(guarded, "Other#Pw1");
  CString jet = File("old.mdb");
  // A Jet signature at offset 4 with zeros around it is enough for the file to be reported as a
  // Jet file.
  std::ofstream(ToFsPath(jet), std::ios::binary)
      << std::string(4, '\0') << "Standard Jet DB" << std::string(100, '\0');
  // Never created: OnCompact stops at the file lock with ENOENT and does not reach CompactInto.
  CString gone = File("gone.mdb");

  struct Case {
    const char* name;
    CString path;  // empty: nothing chosen
    const char* password;
    CString message;
  };
  std::vector<Case> cases = {
      {"nothing chosen", CString(), "", LoadResString(IDS_SORVENT_NO_PATH)},
      {"another password, typed wrong", guarded, "wrong", LoadResString(IDS_DATA_WRONG_PASSWORD)},
      {"a Jet file", jet, "", Message(IDS_DATA_JET_FILE, jet)},
      {"a missing file", gone, "", Message(IDS_DATA_NO_FILE, gone)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_sink.Clear();
    // OnCompact reads the path back from its control, so emptying m_path is not enough;
    // UpdateData(FALSE) must empty the control too.
    m_dlg.m_path.Empty();
    m_dlg.UpdateData(FALSE);
    if (!c.path.IsEmpty()) Choose(c.path, c.password);
    PressCompact();
    // ASSERT rather than EXPECT, because the next check reads the first message and needs one to
    // be there.
    ASSERT_EQ(Messages(), std::vector<CString>{c.message});
    EXPECT_EQ(Messages()[0].Find(FixedDatabasePassword()), -1);
    EXPECT_EQ(m_sink.m_waitDepth, 0);
    // No backup, temporary file or side file may be left after a failure.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"guarded.mdb", "old.mdb"}));
  }
  EXPECT_EQ(RowCount(guarded, "Other#Pw1"), 10);

  m_sink.Clear();
  Choose(guarded, "Other#Pw1");
  {
    // Only the folder is locked, not the database, and that alone has to stop the run.
    ForeignLock anotherRunHere(m_folder);
    PressCompact();
  }
  EXPECT_EQ(Messages(), std::vector<CString>{LoadResString(IDS_SORVENT_FOLDER_BUSY)});
}

TEST_F(SorventTest, APasswordWithSeparatorsReachesOnlyTheChosenDatabase) {
  // Pasted into the connection text as it stands, this password would name another file.
  CString other = File("other.mdb");
  MakeBloatedDatabase(other, "");
  std::string password = "x;Data Source=" + other.ToUtf8() + ";";
  CString chosen = File("chosen.mdb");
  MakeBloatedDatabase(chosen, CString::FromUtf8(password));
  std::string otherBytes = Bytes(other);

  Choose(chosen, password.c_str());
  PressCompact();
  EXPECT_EQ(Messages().back(), LoadResString(IDS_SORVENT_STEP_TWO));
  // Finding the 10 rows shows that the whole text, semicolons included, served as the password.
  EXPECT_EQ(RowCount(chosen, CString::FromUtf8(password)), 10);
  EXPECT_TRUE(std::filesystem::exists(ToFsPath(Backup("chosen"))));
  EXPECT_TRUE(Bytes(other) == otherBytes);
}

TEST(SorventNames, BackupNamesTitlesAndFolders) {
  EXPECT_EQ(BackupFileName("sales", CTime(2004, 3, 5, 9, 7, 0)),
            CString::FromUtf8("sales_2004_3_5 9_7备份.mdb"));
  // Two-digit fields here and single digits above show that numbers are neither padded nor cut.
  EXPECT_EQ(BackupFileName("a", CTime(2010, 12, 31, 23, 59, 0)),
            CString::FromUtf8("a_2010_12_31 23_59备份.mdb"));
  struct Title {
    const char* name;
    const char* title;
  };
  // Only the last dot counts, so "q.1.2.mdb" gives "q.1.2"; in ".mdb" it is the first character,
  // which leaves an empty title.
  for (const Title& t : {Title{"sales.mdb", "sales"}, Title{"q.1.2.mdb", "q.1.2"}, Title{"plain", "plain"},
                         Title{".mdb", ""}}) {
    EXPECT_EQ(TitleOfFileName(t.name), CString(t.title)) << t.name;
  }
  // The slash stays, so folder plus name is a path; an empty folder leaves the bare name, relative
  // to the current directory.
  EXPECT_EQ(FolderOfPath("/d/data/sales.mdb"), CString("/d/data/"));
  EXPECT_EQ(FolderOfPath("sales.mdb"), CString());
}

TEST_F(SorventTest, TheAboutBoxIsReachedFromTheWindow) {
  QString shownTitle, shownText;
  // SendCommand blocks while the about box is open, so the checks are queued beforehand and run in
  // the box's own event loop. The click on OK at the end lets SendCommand return.
  QTimer::singleShot(0, &m_dlg, [&] {
    auto* about = qobject_cast<CSorventAboutDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    // The texts are copied out because the box is a local of OnAbout and is gone when they are
    // compared.
    shownTitle = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) shownText += label->text();
    about->GetDlgItem<QPushButton>(IDOK)->click();
  });
  EXPECT_TRUE(m_dlg.SendCommand(IDM_SORVENT_ABOUTBOX));
  EXPECT_EQ(shownTitle, ToQString(LoadResString(IDS_SORVENT_ABOUT_CAPTION)));
  EXPECT_TRUE(shownText.contains(ToQString(LoadResString(IDS_SORVENT_VERSION))));
}

}  // namespace

TEST(SorventApp, QtsOwnDialogsSpeakChineseAsTheMainProgramsDo) {
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFile::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
    GTEST_SKIP() << "Qt's translations are not installed";
  // The main dialog is closed as soon as it shows.
  QTimer closer;
  // InitInstance blocks in DoModal. The timer repeats, so a tick that comes before the dialog is
  // up does no harm and a later one closes it.
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  closer.start(10);
  // The application object must outlive the translate check below, as its destructor removes the
  // translator.
  CSorventApp app;
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
}
