/*
 * Runs the real program object inside the test process, with temporary folders, scripted answers
 * and recorded requests around it. AppTest's constructor sets up the environment, settings and
 * hooks before Start builds the program, and its destructor takes the program down before the
 * hooks go. ProgramTest and DocumentWindowTest build on that to give an empty running program or
 * one showing a document. Files for the tests are written and read back through the document code
 * directly, without the program. Steps that open, close or click run the queued events afterwards,
 * so that a test sees the settled state.
 */
#include "app/tests/app_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "document/document_file.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/run_controls.h"
#include "grid/grid_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/write_failures.h"
#include "platform/base/string_table.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/database_password.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

// The child takes the lock and reports it with one byte on `ready`; the constructor waits for that
// byte, so Locked() is final once it returns. A failed pipe or fork leaves Locked() false.
LockHolder::LockHolder(const CString& path) {
  int ready[2];
  int release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
  m_child = ::fork();
  if (m_child == 0) {
    // Only its own lock: the files this process holds open (and their locks) stay ours.
    for (int fd = 3; fd < 1024; ++fd) {
      // This also closes the child's copy of release[1]. With that copy open, its read on
      // `release` would never see the end of the pipe and the child would not exit.
      if (fd != ready[1] && fd != release[0]) ::close(fd);
    }
    int fd = ::open(path.ToUtf8().c_str(), O_RDWR | O_CREAT, 0600);
    // LOCK_EX without LOCK_NB waits, so a lock already held elsewhere on the file delays the
    // answer instead of giving 'n'.
    char c = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  // Nothing is ever written to this end. Keeping it open keeps the child waiting, and closing it
  // is the signal to leave.
  m_release = release[1];
  char c = 0;
  // The parent's write end is closed by now, so a child that dies early gives an end of file here,
  // read as not locked, and not an endless wait.
  m_locked = ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
}

// The order matters: waiting before closing would hang, as the child ends only once the pipe
// closes. After the wait the child's lock is gone.
LockHolder::~LockHolder() {
  if (m_release >= 0) ::close(m_release);
  if (m_child > 0) ::waitpid(m_child, nullptr, 0);
}

std::unique_ptr<COTableDef> MakeTable(const CString& name, int rows) {
  auto table = std::make_unique<COTableDef>(name);
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Note", kFieldText, FALSE);
  for (int r = 0; r < rows; ++r) {
    table->AppendRow(-1);
    // With name "A" and two rows the first field reads "A 0" and "A 1"; the second field is given
    // no text.
    table->m_fields[0]->SetCellText(r, FormatString("%s %d", name.GetString(), r));
  }
  return table;
}

std::unique_ptr<COTableDef> MakeTableWithWindow(const CString& name, int rows) {
  std::unique_ptr<COTableDef> table = MakeTable(name, rows);
  auto* window = DynamicDowncast<CWndDesignData>(table->FindInputWindow(CString::FromUtf8("录入"), TRUE));
  window->GenerateInputWindow();
  return table;
}

// Given users replace the default list, so "Admin" is then added only if the caller names it.
void WriteDocument(const CString& path, std::vector<std::unique_ptr<COTableDef>> tables,
                   const std::vector<std::pair<CString, CString>>& users) {
  CDocumentData data;
  data.m_database = std::make_unique<CODatabase>();
  for (const auto& [name, password] : users) data.m_database->AddUser(name, password);
  for (auto& table : tables) {
    // Must come before the move below, which leaves `table` null.
    table->SetDatabase(data.m_database.get());
    data.m_database->m_tables.push_back(std::move(table));
  }
  SaveDocumentFile(path, data);
}

// Loads under a login prompt of its own with nothing queued, so that answers a test has queued in
// its fixture's prompt are not used up. The list is empty when the load leaves no database.
std::vector<CString> TableNamesIn(const CString& path) {
  CDocumentData data;
  CScriptedLoginPrompt login;
  CScopedLoginPrompt scope(&login);
  LoadDocumentFile(path, data);
  std::vector<CString> names;
  for (int i = 0; data.m_database && i < data.m_database->GetTableCount(); ++i) {
    names.push_back(data.m_database->GetTableName(i));
  }
  return names;
}

// processEvents does not reliably run deleteLater requests made outside an event loop, so they are
// sent explicitly. Three rounds let handlers and destructors post further work; what the last
// round posts stays queued.
void ProcessEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void WritePicture(const QString& path, Qt::GlobalColor colour) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(colour);
  // ASSERT_TRUE returns from this helper only; the calling test is marked failed but goes on.
  ASSERT_TRUE(picture.save(path, "BMP")) << path.toStdString();
}

void ClickCell(CGridCtrl* grid, int row, int col) {
  // Scrolling comes first because the cell's rectangle is read afterwards and the click is aimed
  // at its centre.
  grid->EnsureVisible(row, col);
  CRect rect;
  ASSERT_TRUE(grid->GetCellRect(row, col, &rect));
  const CPoint c = rect.CenterPoint();
  const QPoint at(c.x, c.y);
  QWidget* target = grid->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // The button that changed is the left one, but none is held any more, hence NoButton as the
  // state; the press above has the left button in both places.
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  ProcessEvents();
}

// Clicks each matching button that has a live control, without stopping at the first. When none
// matches nothing is clicked and no failure is reported.
void ClickWindowButton(CWndDesignData& design, const CString& command) {
  for (int i = 0; i < design.GetObjectCount(); ++i) {
    auto* button = DynamicDowncast<CWndButton>(design.GetItem(i));
    auto* control = button ? dynamic_cast<CWidgetControl*>(button->GetControl()) : nullptr;
    if (control && button->m_command == command) qobject_cast<QPushButton*>(control->Widget())->click();
  }
  QApplication::processEvents();
}

namespace {
// Every document, export, backup and picture of the tests lies in a folder with a Chinese
// name, one of whose characters has "\\" as its second byte in code page 936.
const QString kScratch = QString::fromUtf8("/草稿 昞");
}  // namespace

AppTest::AppTest() {
  // What an earlier test had told of failed writes is told again, as in a fresh program.
  WriteFailures().Settle();
  m_root = std::make_unique<QTemporaryDir>();
  QString root = m_root->path();
  // The folders are redirected before the profile and the program are made, so that neither
  // settles on the user's own settings or data.
  qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
  // QSettings keeps the folder it found first; every test has its own.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/config");
  QDir().mkpath(root + "/program");
  QDir().mkpath(root + kScratch);
  m_programFolder = FromQString(root + "/program/");
  m_profile = std::make_unique<CAppProfile>(QStringLiteral("Kestrune"), QStringLiteral("Tavelin"));
  SetDesktopServices(&m_desktop);
  SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<FileDialogAnswer> {
    // Recorded before the queue is looked at, so a dialog cancelled for want of an answer is
    // listed too.
    m_fileRequests.push_back(request);
    if (m_fileNames.empty()) return std::nullopt;
    std::optional<FileDialogAnswer> answer = m_fileNames.front();
    m_fileNames.pop_front();
    return answer;
  });
}

// Documents close without questions while the program still lives, and their deferred deletions
// run before it is destroyed. The hooks go last because they refer to this object and its members,
// which the program may use until then.
AppTest::~AppTest() {
  if (m_app) m_app->CloseAllDocuments();
  ProcessEvents();
  m_app.reset();
  ProcessEvents();
  SetFileDialogHook(nullptr);
  SetDesktopServices(nullptr);
}

CString AppTest::Scratch(const char* name) const {
  return FromQString(m_root->path() + kScratch + '/' + QString::fromUtf8(name));
}

void AppTest::SkipFirstRun(bool welcome) {
  m_profile->WriteProfileInt("Settings", "IsFirstRun", 0);
  m_profile->WriteProfileInt("Settings", "ShowWelcomeDlg", welcome ? 1 : 0);
}

// Needs a started program. The test ignores case and looks anywhere in the path, so "Shop.Mdb"
// counts as a database. For an archive the pending name and password are emptied, so that those of
// an earlier database open do not linger.
void AppTest::QueueLoginAs(const CString& user, const CString& password, const CString& path) {
  // The program opens a path that names an .mdb file as a database file.
  const bool database = ToQString(path).toUpper().contains(QStringLiteral(".MDB"));
  m_app->m_pendingUser = database ? user : CString();
  m_app->m_pendingPassword = database ? password : CString();
  if (!database) m_login.QueueAttempt(user, password);
}

BOOL AppTest::Start(const QStringList& arguments) {
  // With false the program installs no message boxes, desktop or login dialog, leaving the
  // fixture's scripted ones in place.
  m_app = std::make_unique<CTavelinApp>(false);
  BOOL result = m_app->InitInstance(arguments, m_programFolder);
  ProcessEvents();
  return result;
}

void ProgramTest::SetUp() {
  SkipFirstRun();
  ASSERT_TRUE(Start());
  m_app->CloseAllDocuments();  // the start made a new document
  ProcessEvents();
}

CDataDoc* ProgramTest::Open(const CString& path) {
  CDataDoc* doc = m_app->OpenDocumentFile(path);
  ProcessEvents();
  return doc;
}

CDataDoc* ProgramTest::OpenSampleCopy(const char* name) {
  const CString path = Scratch(name);
  // QFile::copy does not overwrite, so a second call with the same name in one test returns null.
  if (!QFile::copy(QStringLiteral(TV_BINARY_DIR "/app/") + ToQString(LoadResString(IDS_SAMPLE_FILE)),
                   ToQString(path)))
    return nullptr;
  // The copy takes over the source's permissions; a read-only sample would otherwise give a
  // document that cannot be saved.
  QFile::setPermissions(ToQString(path), QFile::ReadOwner | QFile::WriteOwner);
  QueueLoginAs("Admin", "", path);
  return Open(path);
}

// The login is queued twice because the two opens take it by different ways, so `database` must
// contain ".mdb". When the export fails, the archive's document stays open until teardown.
CDataDoc* ProgramTest::OpenAsDatabase(const CString& archive, const char* database) {
  QueueLoginAs("Admin", "", archive);
  CDataDoc* doc = Open(archive);
  const CString path = Scratch(database);
  if (doc == nullptr || !doc->ExportToAccessFile(path, FixedDatabasePassword(), CString())) return nullptr;
  m_app->CloseAllDocuments();
  ProcessEvents();
  QueueLoginAs("Admin", "", path);
  doc = Open(path);
  // A document that opened without a connection counts as a failed step.
  return doc != nullptr && doc->IsConnected() ? doc : nullptr;
}

CMainFrame* ProgramTest::Frame() { return m_app->GetMainFrame(); }

// The probe starts enabled, so a handler that never sets the state leaves the command enabled; the
// true passed to DoUpdate asks for disabling when no handler exists.
bool IsCommandEnabled(CCmdTarget* target, UINT id) {
  struct Probe : CCmdUI {
    using CCmdUI::CCmdUI;
    void DoEnable(bool on) override { enabled = on; }
    bool enabled = true;
  } probe(id);
  probe.DoUpdate(target, true);
  return probe.enabled;
}

int CommandCheck(CCmdTarget* target, UINT id) {
  struct Probe : CCmdUI {
    using CCmdUI::CCmdUI;
    void DoSetCheck(int check) override { value = check; }
    // The start value -1 tells a handler that sets no check from one that clears it with 0.
    int value = -1;
  } probe(id);
  probe.DoUpdate(target, false);
  return probe.value;
}

// The file is written before the start because the program opens it from its command line. View()
// and m_frame are usable only after this has succeeded.
void DocumentWindowTest::OpenWindow(const char* file, std::vector<std::unique_ptr<COTableDef>> tables) {
  SkipFirstRun();
  m_path = Scratch(file);
  WriteDocument(m_path, std::move(tables));
  ASSERT_TRUE(Start({ToQString(m_path)}));
  m_frame = m_app->GetMainFrame();
  ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
  m_frame->GetActiveChildFrame()->showMaximized();
  ProcessEvents();
}

CDataView* DocumentWindowTest::View() const { return m_frame->GetActiveDataView(); }
