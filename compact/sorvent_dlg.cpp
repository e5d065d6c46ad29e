#include "compact/sorvent_dlg.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "compact/compact_ids.h"
#include "compact/sorvent_about_dlg.h"
#include "compact/sorvent_icon.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/compact.h"
#include "platform/data/connection_text.h"
#include "platform/data/data_strings.h"
#include "platform/data/db_exception.h"
#include "platform/data/file_lock.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr char kTempFileName[] = "tempqvmdbcompat.mdb";
// The texts the engine is given; the two differ in the blank after "4.0;". Paths and
// passwords go in through ConnectionTextValue, so a ";" in them cannot add a key.
constexpr char kSourcePattern[] =
    "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%s; Jet OLEDB:Database Password=%s";
constexpr char kDestinationPattern[] =
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s; Jet OLEDB:Database Password=%s; Jet OLEDB:Engine "
    "Type=5";

CString Formatted(UINT id, const CString& a, const CString& b = CString()) {
  CString text;
  text.Format(LoadResString(id).GetString(), a.GetString(), b.GetString());
  return text;
}

CString ConnectionText(const char* pattern, const CString& path, const CString& password) {
  CString text;
  text.Format(pattern, ConnectionTextValue(path).GetString(), ConnectionTextValue(password).GetString());
  return text;
}

bool FileExists(const CString& path) {
  std::error_code ec;
  return std::filesystem::exists(ToFsPath(path), ec);
}

QFont DialogFont() {
  LOGFONT lf;
  lf.lfHeight = -12;  // 9 points
  lf.SetFaceName(LoadResString(IDS_SORVENT_FONT));
  return LogFontToQFont(lf);
}

QFrame* EtchedLine() {
  auto* line = MakeQtChild<QFrame>();
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

CString FolderOfPath(const CString& path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

CString TitleOfFileName(const CString& name) {
  int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CString BackupFileName(const CString& title, const CTime& when) {
  CString name;
  name.Format(LoadResString(IDS_SORVENT_BACKUP_NAME).GetString(), title.GetString(), when.GetYear(),
              when.GetMonth(), when.GetDay(), when.GetHour(), when.GetMinute());
  return name;
}

CSorventDlg::CSorventDlg(QWidget* parent) : CDialog(IDD_SORVENT_DIALOG, parent), m_icon(SorventIcon()) {
  setWindowTitle(ToQString(LoadResString(IDS_SORVENT_CAPTION)));
  setFont(DialogFont());

  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(ToQString(LoadResString(IDS_SORVENT_DATABASE)));
  auto* grid = MakeQtChild<QGridLayout>(group);
  auto* path = MakeQtChild<QLineEdit>();
  SetControlId(path, IDC_SORVENT_PATH);
  path->setReadOnly(true);
  path->setMinimumWidth(240);
  auto* browse = MakeQtChild<QPushButton>(ToQString(LoadResString(IDS_SORVENT_BROWSE)));
  SetControlId(browse, IDC_SORVENT_BROWSE);
  browse->setAutoDefault(false);
  auto* passwordLabel = MakeQtChild<QLabel>(ToQString(LoadResString(IDS_SORVENT_PASSWORD)));
  auto* password = MakeQtChild<QLineEdit>();
  SetControlId(password, IDC_SORVENT_PASSWORD);
  password->setEchoMode(QLineEdit::Password);
  passwordLabel->setBuddy(password);
  grid->addWidget(path, 0, 0, 1, 2);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(passwordLabel, 1, 0);
  grid->addWidget(password, 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addWidget(group);

  layout->addWidget(EtchedLine());
  auto* explanation = MakeQtChild<QLabel>(ToQString(LoadResString(IDS_SORVENT_EXPLANATION)));
  explanation->setWordWrap(true);
  explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A wrapped label asks for too little height in a layout; it gets what its width needs.
  constexpr int kTextWidth = 400;
  explanation->setFixedWidth(kTextWidth);
  explanation->setMinimumHeight(explanation->heightForWidth(kTextWidth));
  layout->addWidget(explanation);
  layout->addWidget(EtchedLine());

  auto* buttons = MakeQtChild<QHBoxLayout>();
  buttons->addStretch();
  auto* compact = MakeQtChild<QPushButton>(ToQString(LoadResString(IDS_SORVENT_COMPACT)));
  SetControlId(compact, IDC_SORVENT_COMPACT);
  compact->setDefault(true);
  auto* cancel = MakeQtChild<QPushButton>(ToQString(LoadResString(IDS_BUTTON_CANCEL)));
  SetControlId(cancel, IDCANCEL);
  cancel->setAutoDefault(false);
  buttons->addWidget(compact);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(compact, &QPushButton::clicked, this, [this] { OnCompact(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  MapCommand(IDC_SORVENT_BROWSE, this, &CSorventDlg::OnBrowse);
  MapCommand(IDC_SORVENT_COMPACT, this, &CSorventDlg::OnCompact);
  MapCommand(IDM_SORVENT_ABOUTBOX, this, &CSorventDlg::OnAbout);
}

BOOL CSorventDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  setWindowIcon(m_icon);
  return TRUE;
}

void CSorventDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_SORVENT_PATH, m_path);
  DDX_Text(dx, IDC_SORVENT_PASSWORD, m_password);
}

void CSorventDlg::contextMenuEvent(QContextMenuEvent* event) {
  CString caption = LoadResString(IDS_SORVENT_ABOUTBOX);
  if (caption.IsEmpty()) return;
  QMenu menu(this);
  QAction* about = menu.addAction(ToQString(caption));
  connect(about, &QAction::triggered, this, [this] { SendCommand(IDM_SORVENT_ABOUTBOX); });
  RunMenu(menu, event->globalPos());
}

void CSorventDlg::OnAbout() {
  CSorventAboutDlg about(m_icon, this);
  about.DoModal();
}

void CSorventDlg::OnBrowse() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_SORVENT_MDB_FILTER);
  request.overwritePrompt = true;
  CString chosen = AskFileName(request, this);
  if (chosen.IsEmpty()) return;
  UpdateData(TRUE);  // the typed password stays
  m_path = chosen;
  m_title = TitleOfFileName(chosen.Mid(chosen.ReverseFind('/') + 1));
  UpdateData(FALSE);
}

bool CSorventDlg::CompactInto(const CString& temp) {
  // The fixed password is tried in place of a refused one, but never shown in the
  // password box: it stays in this function.
  CString password = m_password;
  for (int attempt = 0;; ++attempt) {
    try {
      CompactDatabase(ConnectionText(kSourcePattern, m_path, password),
                      ConnectionText(kDestinationPattern, temp, password));
      return true;
    } catch (const CDbException& e) {
      if (e.m_code == kResultAuthFailed && attempt == 0) {
        password = FixedDatabasePassword();
        continue;
      }
      UiSink().EndWaitCursor();
      AfxMessageBox(e.m_description, MB_OK | MB_ICONSTOP);
    } catch (const CFileException& e) {
      UiSink().EndWaitCursor();
      AfxMessageBox(FileErrorText(e, e.m_strFileName.IsEmpty() ? m_path : e.m_strFileName),
                    MB_OK | MB_ICONSTOP);
    } catch (const std::exception&) {
      // The system's own words (out of memory, a file system error) would be English.
      UiSink().EndWaitCursor();
      AfxMessageBox(LoadResString(IDS_SORVENT_FAILED), MB_OK | MB_ICONSTOP);
    }
    return false;
  }
}

void CSorventDlg::OnCompact() {
  UpdateData(TRUE);
  if (m_path.IsEmpty()) {
    AfxMessageBox(IDS_SORVENT_NO_PATH, MB_OK);
    return;
  }
  CString folder = FolderOfPath(m_path);
  CString temp = folder + kTempFileName;

  // Both locks stay until the job ends: the main program cannot open the database while
  // it is moved, and no second run in this folder takes the same temporary file.
  CDatabaseFileLock folderLock;
  if (!folderLock.Lock(folder.IsEmpty() ? std::string(".") : ToFsName(folder),
                       CDatabaseFileLock::Mode::exclusive)) {
    AfxMessageBox(LoadResString(IDS_SORVENT_FOLDER_BUSY), MB_OK | MB_ICONSTOP);
    return;
  }
  CDatabaseFileLock fileLock;
  if (!fileLock.Lock(ToFsName(m_path), CDatabaseFileLock::Mode::exclusive)) {
    int error = fileLock.Error();
    CString text = error == EWOULDBLOCK ? Formatted(IDS_SORVENT_IN_USE, m_path)
                   : error == ENOENT    ? Formatted(IDS_DATA_NO_FILE, m_path)
                                        : Formatted(IDS_SORVENT_CANNOT_LOCK, m_path, SystemErrorText(error));
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return;
  }

  // A copy an earlier failed run left goes; one that cannot be removed makes the engine
  // refuse the existing file below.
  std::error_code ignored;
  if (FileExists(temp)) std::filesystem::remove(ToFsPath(temp), ignored);
  UiSink().BeginWaitCursor();
  if (!CompactInto(temp)) return;
  UiSink().EndWaitCursor();

  // A log or journal left beside either file would stay behind under the old name and be
  // replayed into whatever file takes that name next.
  for (const CString& file : {m_path, temp}) {
    std::vector<CString> sideFiles = DatabaseSideFiles(file);
    if (!sideFiles.empty()) {
      AfxMessageBox(Formatted(IDS_SORVENT_SIDE_FILE, sideFiles.front()), MB_OK | MB_ICONSTOP);
      return;
    }
  }

  CString backup = folder + BackupFileName(m_title, m_clock());
  if (!MoveFile(m_path, backup)) {
    AfxMessageBox(IDS_SORVENT_FAILED, MB_OK);
    return;
  }
  // Both moves happen before the first message, so the database is never without its
  // name while a message waits for the user.
  bool placed = MoveFile(temp, m_path);
  AfxMessageBox(Formatted(IDS_SORVENT_STEP_ONE, m_path, backup), MB_OK);
  AfxMessageBox(placed ? IDS_SORVENT_STEP_TWO : IDS_SORVENT_FAILED, MB_OK);
}
