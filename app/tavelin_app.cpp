#include "app/tavelin_app.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <clocale>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/dialogs.h"
#include "app/doc_template.h"
#include "app/login_dlg.h"
#include "app/login_system_dlg.h"
#include "app/main_frame.h"
#include "app/qt_desktop_services.h"
#include "app/splash_wnd.h"
#include "controls/core/jpeg_decoder.h"
#include "document/login_prompt.h"
#include "model/app_settings.h"
#include "model/dibmap.h"
#include "model/text_utils.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_ui_sink.h"

namespace {

CTavelinApp* g_app = nullptr;

CString AppTitle() {
  CString title = LoadResString(IDS_APP_TITLE);
  int line = title.Find('\n');
  return line >= 0 ? title.Left(line) : title;
}

// The menus show their images in the XP look and none in the classic look.
void ApplyMenuLook(int xp) { QApplication::setAttribute(Qt::AA_DontShowIconsInMenus, xp == 0); }

bool SamePath(const CString& a, const CString& b) {
  return QFileInfo(ToQString(a)).absoluteFilePath() == QFileInfo(ToQString(b)).absoluteFilePath();
}

}  // namespace

int CTavelinApp::s_enterDirection = 0;

CTavelinApp* GetTavelinApp() { return g_app; }

CTavelinApp::CTavelinApp(bool installDesktop)
    : CWinApp(QStringLiteral("Tavelin")), m_installDesktop(installDesktop) {
  g_app = this;
  InitAppResources();
  MapCommands();
}

CTavelinApp::~CTavelinApp() {
  m_mainFrame.reset();
  m_template.reset();
  if (m_uiSink) SetUiSink(nullptr);
  if (m_desktop) SetDesktopServices(nullptr);
  if (m_loginPrompt) SetLoginPrompt(nullptr);
  if (g_app == this) g_app = nullptr;
}

CString CTavelinApp::GetAppFolder() const { return ::GetAppFolder(); }

std::vector<CDataDoc*> CTavelinApp::GetDocuments() const {
  return m_template != nullptr ? m_template->GetDocuments() : std::vector<CDataDoc*>();
}

void CTavelinApp::MapCommands() {
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, this, &CTavelinApp::OnFileOpen);
  MapCommand(ID_APP_ABOUT, this, &CTavelinApp::OnAbout);
  MapCommand(ID_APP_EXIT, [this] {
    if (m_mainFrame) m_mainFrame->close();
  });
  MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, this, &CTavelinApp::OnOpenRecentFile);
  MapCommand(ID_OPEN_SAMPLE, this, &CTavelinApp::OnOpenSample);
  MapUpdate(ID_OPEN_SAMPLE,
            [this](CCmdUI* ui) { ui->Enable(FileExists(GetAppFolder() + LoadResString(IDS_SAMPLE_FILE))); });
  MapCommand(ID_HELP_FAQ, this, &CTavelinApp::OnOpenFaq);
  MapUpdate(ID_HELP_FAQ,
            [this](CCmdUI* ui) { ui->Enable(FileExists(GetAppFolder() + LoadResString(IDS_FAQ_FILE))); });
  MapCommand(ID_HELP_SUPPORT, this, &CTavelinApp::OnSupport);
  MapCommand(ID_HELP_HOMEPAGE, this, &CTavelinApp::OnHomePage);
  MapCommand(ID_ENTER_DIRECTION, [] { s_enterDirection = s_enterDirection == 0 ? 1 : 0; });
  MapUpdate(ID_ENTER_DIRECTION, [](CCmdUI* ui) { ui->SetCheck(s_enterDirection != 0 ? 1 : 0); });
  MapCommand(ID_XP_MENU_STYLE, this, &CTavelinApp::OnXpMenuStyle);
  MapUpdate(ID_XP_MENU_STYLE,
            [this](CCmdUI* ui) { ui->SetCheck(GetProfileInt("Settings", "XP_STYLE", 1) != 0); });
  MapCommand(ID_SHOW_WELCOME, this, &CTavelinApp::OnShowWelcome);
  MapUpdate(ID_SHOW_WELCOME,
            [this](CCmdUI* ui) { ui->SetCheck(GetProfileInt("Settings", "ShowWelcomeDlg", 1) != 0); });
  MapCommand(ID_SET_AUTO_OPEN, this, &CTavelinApp::OnSetAutoOpen);
  MapCommand(ID_LOGIN_SYSTEM, this, &CTavelinApp::OnLoginSystem);
  MapCommand(ID_OPEN_SQLSERVER, [this] { OpenDocumentFile("MS SQL"); });
  MapCommand(ID_OPEN_ACCESS, [] {});
  MapCommand(ID_OPEN_ORACLE, [] {});
}

BOOL CTavelinApp::InitInstance(const QStringList& arguments, const CString& programFolder) {
  // Numbers are written and read in the C locale throughout.
  std::setlocale(LC_NUMERIC, "C");
  if (m_installDesktop) {
    m_uiSink = std::make_unique<CQtUiSink>(AppTitle());
    SetUiSink(m_uiSink.get());
    m_desktop = std::make_unique<CQtDesktopServices>();
    SetDesktopServices(m_desktop.get());
    m_loginPrompt = std::make_unique<CDialogLoginPrompt>();
    SetLoginPrompt(m_loginPrompt.get());
  }

  // JPEG files put into picture cells load through the picture decoder.
  SetJpegToBitmapConverter(JpegFileToBitmap);

  CCommandLineInfo first;
  ParseCommandLine(arguments, first);
  CSplashWnd::EnableSplashScreen(first.m_bShowSplash != FALSE);
  SetRegistryKey(QStringLiteral("Kestrune"));
  m_recentFiles.ReadList(*this);
  CString folder = programFolder;
  if (folder.IsEmpty()) folder = FromQString(QCoreApplication::applicationDirPath() + '/');
  if (folder.Right(1) != "/") folder += "/";
  SetAppFolder(folder);
  SetDefaultFontName(LoadResString(IDS_DEFAULT_FONT));
  m_template = std::make_unique<CDocTemplate>(IDR_DATATYPE);

  ApplyMenuLook(GetProfileInt("Settings", "XP_MENU", 1));
  m_mainFrame = std::make_unique<CMainFrame>();
  if (!m_mainFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  if (m_uiSink) m_uiSink->SetStatusBar(m_mainFrame->m_wndStatusBar);
  QApplication::setWindowIcon(QIcon(TreeImage(4)));

  ParseCommandLine(arguments, m_cmdInfo);
  m_mainFrame->showMaximized();

  BOOL result = TRUE;
  if (GetProfileInt("Settings", "IsFirstRun", 1) != 0) {
    result = StartupFirstRun();
  } else {
    int choice = 0;
    CString path;
    if (GetProfileInt("Settings", "ShowWelcomeDlg", 1) != 0 && m_pendingConnection.IsEmpty() &&
        m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) {
      CWelcomeDlg dlg(m_mainFrame.get());
      dlg.DoModal();
      WriteProfileInt("Settings", "ShowWelcomeDlg", dlg.m_showAtStartup);
      choice = dlg.m_choice;
      path = dlg.m_path;
    }
    result = StartupChoice(choice, path);
  }
  if (!result) return FALSE;
  InsertMailItem();
  return TRUE;
}

BOOL CTavelinApp::StartupFirstRun() {
  WriteProfileInt("Settings", "IsFirstRun", 0);
  WriteProfileString("Settings", "TavelinDir", GetAppFolder().GetString());
  CString sample = GetAppFolder() + LoadResString(IDS_SAMPLE_FILE);
  if (FileExists(sample)) {
    // An installed program's folder cannot be written: the user works on a copy of the
    // sample in the per-user folder.
    CString writable = WritableFolder();
    if (writable != GetAppFolder()) {
      CString copy = writable + LoadResString(IDS_SAMPLE_FILE);
      if (!FileExists(copy)) QFile::copy(ToQString(sample), ToQString(copy));
      if (FileExists(copy)) {
        QFile::setPermissions(ToQString(copy), QFile::ReadOwner | QFile::WriteOwner);
        sample = copy;
      }
    }
    OpenDocumentFile(sample);
    return TRUE;
  }
  return ProcessShellCommand(m_cmdInfo);
}

BOOL CTavelinApp::StartupChoice(int choice, const CString& path) {
  switch (choice) {
    case 0:
      if (RecoverAutoSavedDocuments() || OpenAutoOpenFile()) return TRUE;
      return ProcessShellCommand(m_cmdInfo);
    case 1:
      if (FileExists(path)) {
        OpenDocumentFile(path);
        return TRUE;
      }
      return ProcessShellCommand(m_cmdInfo);
    case 2: OnFileOpen(); return TRUE;
    case 3: OnOpenFaq(); return ProcessShellCommand(m_cmdInfo);
    case 4: {
      CString last = GetProfileString("Recent File List", "File1");
      if (!last.IsEmpty()) {
        OpenDocumentFile(last);
        return TRUE;
      }
      return ProcessShellCommand(m_cmdInfo);
    }
    case 5: m_mainFrame->PostCommand(ID_HELP_FINDER); return ProcessShellCommand(m_cmdInfo);
    default: return TRUE;
  }
}

void CTavelinApp::InsertMailItem() {
  MenuData* menu = m_mainFrame->ShownMenuData();
  if (menu == nullptr || menu->empty() || menu->front().kind != MenuItemData::Kind::popup) return;
  std::vector<MenuItemData>& items = menu->front().items;
  for (const MenuItemData& item : items) {
    if (item.kind != MenuItemData::Kind::separator && item.caption == "Sen&d...") return;
  }
  auto last = items.empty() ? items.end() : items.end() - 1;
  last = items.insert(last, MenuItemData::Separator());
  items.insert(last + 1, MenuItemData::Command(ID_FILE_SEND_MAIL, "Sen&d..."));
  m_mainFrame->RefreshMenu();
}

CDataDoc* CTavelinApp::OpenDocumentFile(const CString& path) {
  if (m_template == nullptr) return nullptr;
  if (CDataDoc::GetDatabaseKind(path).IsEmpty()) {
    if (CDataDoc* doc = FindOpenDocument(path)) {
      // Already open: its window comes to the front.
      if (CDataView* view = doc->GetFirstView()) {
        if (auto* frame = qobject_cast<CChildFrame*>(view->parentWidget())) {
          m_mainFrame->MdiArea()->setActiveSubWindow(frame);
        }
      }
      return doc;
    }
  }
  return m_template->OpenDocumentFile(m_mainFrame.get(), path);
}

CDataDoc* CTavelinApp::FindOpenDocument(const CString& path) const {
  for (CDataDoc* doc : GetDocuments()) {
    if (!doc->GetPathName().IsEmpty() && SamePath(doc->GetPathName(), path)) return doc;
  }
  return nullptr;
}

CDataDoc* CTavelinApp::OnFileNew() {
  return m_template != nullptr ? m_template->OpenDocumentFile(m_mainFrame.get(), CString()) : nullptr;
}

BOOL CTavelinApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: return OnFileNew() != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing comes with the table view; the document opens.
      return OpenDocumentFile(info.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;  // nothing else is done on such a start
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing: return TRUE;
  }
  return TRUE;
}

void CTavelinApp::AutoSaveAllDocuments() {
  for (CDataDoc* doc : GetDocuments()) doc->DoAutoSave(FALSE);
}

BOOL CTavelinApp::RecoverAutoSavedDocuments() {
  BOOL opened = FALSE;
  // Every number a document may have used, not only the first few.
  for (int n = 0; n < CDataDoc::kAutoSaveNumbers; ++n) {
    CString name = FormatString("AutoSave%d", n);
    CString file = GetProfileString("AutoSave", name.GetString());
    if (file.IsEmpty()) continue;
    if (!FileExists(file)) {
      WriteProfileString("AutoSave", name.GetString(), nullptr);
      continue;
    }
    // The record stays until its document is open again, so refusing loses nothing.
    if (AfxMessageBox(IDS_ASK_RECOVER, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    CDataDoc* doc = OpenDocumentFile(file);
    WriteProfileString("AutoSave", name.GetString(), nullptr);
    if (doc == nullptr) continue;
    doc->ReleaseLock();
    for (int i = m_recentFiles.GetSize() - 1; i >= 0; --i) {
      if (SamePath(m_recentFiles.GetAt(i), file)) m_recentFiles.Remove(*this, i);
    }
    doc->m_copy = 1;
    doc->SetPathName(file, FALSE);
    doc->m_copy = 0;
    // The recovered work is not saved anywhere yet: closing it must ask.
    doc->SetModifiedFlag(TRUE);
    opened = TRUE;
  }
  return opened;
}

BOOL CTavelinApp::OpenAutoOpenFile() {
  CString name = GetPrivateProfileString("SystemList", "AutoOpen", "", SystemIniPath());
  if (name.IsEmpty()) return FALSE;
  if (FileExists(name)) {
    OpenDocumentFile(name);
    return TRUE;
  }
  if (FileExists(GetAppFolder() + name)) {
    OpenDocumentFile(GetAppFolder() + name);
    return TRUE;
  }
  return FALSE;
}

BOOL CTavelinApp::SaveAllModified() {
  for (CDataDoc* doc : GetDocuments()) {
    if (!doc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CTavelinApp::CloseAllDocuments() {
  for (CDataDoc* doc : GetDocuments()) doc->OnCloseDocument();
}

void CTavelinApp::WinHelp() {
  CString help = GetAppFolder() + "Help.html";
  if (FileExists(help)) {
    OpenWithShell(help);
  } else {
    AfxMessageBox(IDS_NO_HELP, MB_OK | MB_ICONEXCLAMATION);
  }
}

void CTavelinApp::OnFileOpen() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_DOCUMENT_FILTER);
  request.fileMustExist = true;
  CString path = AskFileName(request, m_mainFrame.get());
  if (!path.IsEmpty()) OpenDocumentFile(path);
}

void CTavelinApp::OnOpenRecentFile(UINT id) {
  int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  CString path = m_recentFiles.GetAt(index);
  if (path.IsEmpty()) return;
  // A file that cannot be opened leaves the list.
  if (OpenDocumentFile(path) == nullptr) m_recentFiles.Remove(*this, index);
}

void CTavelinApp::OnOpenSample() { OpenDocumentFile(GetAppFolder() + LoadResString(IDS_SAMPLE_FILE)); }

void CTavelinApp::OnOpenFaq() {
  CString faq = GetAppFolder() + LoadResString(IDS_FAQ_FILE);
  if (FileExists(faq)) OpenWithShell(faq);
}

void CTavelinApp::OnSupport() { OpenWithShell(InfoValue("Email", IDS_SUPPORT_MAIL)); }

void CTavelinApp::OnHomePage() { OpenWithShell(InfoValue("HomePage", IDS_HOME_PAGE)); }

void CTavelinApp::OnAbout() {
  CAboutDlg dlg(m_mainFrame.get());
  dlg.DoModal();
}

void CTavelinApp::OnXpMenuStyle() {
  int xp = GetProfileInt("Settings", "XP_STYLE", 1) != 0 ? 0 : 1;
  WriteProfileInt("Settings", "XP_STYLE", xp);
  ApplyMenuLook(xp);
}

void CTavelinApp::OnShowWelcome() {
  WriteProfileInt("Settings", "ShowWelcomeDlg", GetProfileInt("Settings", "ShowWelcomeDlg", 1) != 0 ? 0 : 1);
}

void CTavelinApp::OnSetAutoOpen() {
  CAutoOpenDlg dlg(m_mainFrame.get());
  dlg.DoModal();
}

void CTavelinApp::OnLoginSystem() {
  CLoginSystemDlg dlg(m_mainFrame.get());
  if (dlg.DoModal() != IDOK) return;
  m_pendingConnection = dlg.m_connection;
  m_pendingUser = dlg.m_userName;
  m_pendingPassword = dlg.m_password;
  if (dlg.m_kind.CompareNoCase(kDBLinkKindFile) == 0) {
    OpenDocumentFile(m_pendingConnection);
    m_pendingConnection.Empty();
    return;
  }
  if (m_pendingConnection.IsEmpty()) return;
  if (CDataDoc* doc = OpenDocumentFile("C:\\QUORVANE")) doc->SetPathName(dlg.m_name, FALSE);
}
