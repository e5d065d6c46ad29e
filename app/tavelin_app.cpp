#include "app/tavelin_app.h"

#include <sys/stat.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QStandardPaths>
#include <QStyle>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <optional>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/dialogs.h"
#include "app/doc_template.h"
#include "app/document_forwarding.h"
#include "app/internal_file_dialogs.h"
#include "app/login_dlg.h"
#include "app/login_system_dlg.h"
#include "app/main_frame.h"
#include "app/program_business_windows.h"
#include "app/program_grid_dialogs.h"
#include "app/program_stat_formula_page.h"
#include "app/prompt_dialogs.h"
#include "app/qt_desktop_services.h"
#include "app/splash_wnd.h"
#include "controls/core/jpeg_decoder.h"
#include "controls/flat_style.h"
#include "controls/helper_process.h"
#include "controls/printer_list.h"
#include "document/login_prompt.h"
#include "forms/model/system_look.h"
#include "formula/table_services.h"
#include "grid/grid_dialogs.h"
#include "grid/table_def_ctrl.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/desktop_services.h"
#include "model/dibmap.h"
#include "model/field_rename.h"
#include "model/formula_hook.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/file.h"
#include "platform/base/fs_path.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/colors.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_translations.h"
#include "platform/ui/qt_ui_sink.h"
#include "platform/ui/work_progress_window.h"
#include "reports/ui/print_range_question.h"
#include "tableview/table_pick_register.h"
#include "workflow/model/flow_field_rename.h"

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

// TRUE when both names lead to one existing file.
bool SameFile(const CString& a, const CString& b) {
  struct stat first {};
  struct stat second {};
  return !a.IsEmpty() && !b.IsEmpty() && ::stat(ToFsName(a).c_str(), &first) == 0 &&
         ::stat(ToFsName(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

CTavelinApp* GetTavelinApp() { return g_app; }

bool IsFileLockedByOther(const CString& path) {
  CFile probe;
  CFileException error;
  if (probe.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) return false;
  return error.m_cause == CFileException::sharingViolation;
}

CTavelinApp::CTavelinApp(bool installDesktop)
    : CWinApp(QStringLiteral("Tavelin")), m_installDesktop(installDesktop) {
  g_app = this;
  InitAppResources();
  MapCommands();
}

CTavelinApp::~CTavelinApp() {
  m_documentServer.reset();
  m_mainFrame.reset();
  if (m_qtTranslator) QCoreApplication::removeTranslator(m_qtTranslator.get());
  m_template.reset();
  if (m_uiSink) SetUiSink(nullptr);
  if (m_workProgress) SetWorkProgress(nullptr);
  if (m_desktop) SetDesktopServices(nullptr);
  if (m_loginPrompt) SetLoginPrompt(nullptr);
  InstallVariablePrompt(false);
  InstallPrintRangeDialog(false);
  InstallStatFormulaPage(false);
  InstallBusinessWindowReports(false);
  InstallBusinessWindowDialogs(false);
  SetGridDialogs(nullptr);
  RegisterTablePickCell(false);
  SetInternalFileUi(nullptr);
  SetFileDialogFolderSource(nullptr);
  SetWriteSource(nullptr);
  if (g_app == this) g_app = nullptr;
}

CString CTavelinApp::GetAppFolder() const { return ::GetAppFolder(); }

CString CTavelinApp::ActiveDocumentFolder() const {
  CChildFrame* child = m_mainFrame != nullptr ? m_mainFrame->GetActiveChildFrame() : nullptr;
  CDataDoc* doc = child != nullptr ? child->GetDocument() : nullptr;
  if (doc == nullptr) return CString();
  // A database-backed document lives where its database file is.
  CString path = doc->GetDatabaseFilePath();
  if (path.IsEmpty()) path = doc->GetPathName();
  const QFileInfo file(ToQString(path));
  return path.IsEmpty() || !file.isAbsolute() ? CString() : FromQString(file.absolutePath());
}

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
  // The list's place holder ("最近的文件") stands for an empty list: nothing to open.
  MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CCmdUI* ui) {
    ui->Enable(static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1) < m_recentFiles.GetSize());
  });
  MapCommand(ID_OPEN_SAMPLE, this, &CTavelinApp::OnOpenSample);
  MapUpdate(ID_OPEN_SAMPLE,
            [this](CCmdUI* ui) { ui->Enable(FileExists(GetAppFolder() + LoadResString(IDS_SAMPLE_FILE))); });
  MapCommand(ID_HELP_FAQ, this, &CTavelinApp::OnOpenFaq);
  MapUpdate(ID_HELP_FAQ,
            [this](CCmdUI* ui) { ui->Enable(FileExists(GetAppFolder() + LoadResString(IDS_FAQ_FILE))); });
  MapCommand(ID_HELP_SUPPORT, this, &CTavelinApp::OnSupport);
  MapCommand(ID_HELP_HOMEPAGE, this, &CTavelinApp::OnHomePage);
  MapCommand(ID_ENTER_DIRECTION, [] { SetEnterDirection(GetEnterDirection() == 0 ? 1 : 0); });
  MapUpdate(ID_ENTER_DIRECTION, [](CCmdUI* ui) { ui->SetCheck(GetEnterDirection() != 0 ? 1 : 0); });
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
  SetAppTitle(AppTitle());
  if (m_installDesktop) {
    m_uiSink = std::make_unique<CQtUiSink>(AppTitle());
    SetUiSink(m_uiSink.get());
    m_desktop = std::make_unique<CQtDesktopServices>();
    SetDesktopServices(m_desktop.get());
    m_loginPrompt = std::make_unique<CDialogLoginPrompt>();
    SetLoginPrompt(m_loginPrompt.get());
  }

  // A statement a user wrote shows its progress and can be stopped, in the tests too.
  m_workProgress = std::make_unique<CWorkProgressWindow>();
  SetWorkProgress(m_workProgress.get());

  // What the picture helpers of a run that was killed left in the temporary folder goes.
  RemoveStaleHelperFolders();

  // JPEG files put into picture cells load through the picture decoder.
  SetJpegToBitmapConverter(JpegFileToBitmap);

  // A file dialog opens in the folder of the document the user works on.
  SetFileDialogFolderSource([this] { return ActiveDocumentFolder(); });
  // What the user makes from the document he works in (an export, a print into a file, a
  // design written out) is never more readable than that document.
  SetWriteSource([this] {
    CChildFrame* child = m_mainFrame != nullptr ? m_mainFrame->GetActiveChildFrame() : nullptr;
    CDataDoc* doc = child != nullptr ? child->GetDocument() : nullptr;
    return doc != nullptr ? doc->SourceFile() : CString();
  });

  // Qt's own dialogs and buttons speak Chinese with the program.
  if (!m_qtTranslator) m_qtTranslator = InstallQtTranslations();

  // Formula cells, defaults, conditions and row rights all go through the engines the
  // libraries install when they are loaded: without them every formula would quietly
  // give nothing, so the program refuses to start.
  if (GetFormulaEngine() == nullptr || !HasTableServices()) {
    AfxMessageBox(IDS_NO_FORMULA_ENGINE, MB_OK | MB_ICONSTOP);
    return FALSE;
  }

  // A field renamed in a database-backed document renames it in the stored flows too.
  SetFieldRenameObserver(RenameFieldsInFlows);

  // Design objects made from now on record the desktop's button face and scroll-bar
  // size, as the platform's settings gave them.
  WndSystemLook look;
  look.buttonFace = GetSysColor(COLOR_BTNFACE);
  if (QStyle* style = QApplication::style()) {
    look.vScrollWidth = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    look.vScrollHeight = look.vScrollWidth;
  }
  SetWndSystemLook(look);
  InstallVariablePrompt(true);
  // Reports ask which records to print with the print range dialog.
  InstallPrintRangeDialog(true);
  // Labels of business windows take their statistic formula on the table tools' page.
  InstallStatFormulaPage(true);
  // Buttons of business windows print reports and preview a query's rows.
  InstallBusinessWindowReports(true);
  // Their query button and table-pick edits open the table tools' dialogs.
  InstallBusinessWindowDialogs(true);
  // Grids bound to tables open the table tools' dialogs.
  static CProgramGridDialogs gridDialogs;
  SetGridDialogs(&gridDialogs);
  // Fields that pick from another table show the pick cell.
  RegisterTablePickCell(true);
  // Files kept inside a database are checked out below the user's documents folder, and
  // their operations ask through the program's dialogs.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty()) SetDocumentsFolder(FromQString(documents + '/'));
  static CDialogInternalFileUi fileUi;
  SetInternalFileUi(&fileUi);

  CCommandLineInfo first;
  ParseCommandLine(arguments, first);
  CSplashWnd::EnableSplashScreen(first.m_bShowSplash != FALSE);
  // Controls in dialogs are drawn flat while idle.
  if (m_installDesktop) CFlatControlPainter::Install();
  SetRegistryKey(QStringLiteral("Kestrune"));
  m_recentFiles.ReadList(*this);
  // The installed printers, and the printer of the last session when it is still
  // installed; else printing takes the system's default printer, or a PDF file, when it
  // first needs one.
  SetAppPrinterList(CPrinterList());
  PrinterSettings printer;
  if (AfxGetPrinterList().LoadDefaultPrinter(&printer)) AfxGetAppPrinter().SelectPrinter(printer);
  CString folder = programFolder;
  if (folder.IsEmpty()) folder = ProgramFolderFor(FromQString(QCoreApplication::applicationDirPath() + '/'));
  if (folder.Right(1) != "/") folder += "/";
  SetAppFolder(folder);
  SetDefaultFontName(LoadResString(IDS_DEFAULT_FONT));
  m_template = std::make_unique<CDocTemplate>(IDR_DATATYPE);

  ApplyMenuLook(GetProfileInt("Settings", "XP_MENU", 1));
  m_mainFrame = std::make_unique<CMainFrame>();
  if (!m_mainFrame->LoadFrame(IDR_MAINFRAME)) return FALSE;
  SetMainWnd(m_mainFrame.get());
  if (m_uiSink) m_uiSink->SetStatusBar(m_mainFrame->m_wndStatusBar);
  QApplication::setWindowIcon(QIcon(TreeImage(4)));

  ParseCommandLine(arguments, m_cmdInfo);
  if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrint ||
      m_cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
    // A print request from the desktop prints the document and ends the program: the
    // window stays hidden and nothing else is opened or offered.
    PrintFromCommandLine(m_cmdInfo);
    return FALSE;
  }
  m_mainFrame->showMaximized();

  // Work a crashed session left is offered first, whichever way a document is opened
  // next: opening the older file first would hide the newer copy.
  const BOOL recovered = RecoverAutoSavedDocuments();
  BOOL result = TRUE;
  if (GetProfileInt("Settings", "IsFirstRun", 1) != 0) {
    result = StartupFirstRun();
  } else {
    int choice = 0;
    CString path;
    // Recovered work is what the user goes on with: no welcome over it.
    if (GetProfileInt("Settings", "ShowWelcomeDlg", 1) != 0 && m_pendingConnection.IsEmpty() &&
        m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew && !recovered) {
      CWelcomeDlg dlg(m_mainFrame.get());
      dlg.DoModal();
      WriteProfileInt("Settings", "ShowWelcomeDlg", dlg.m_showAtStartup);
      choice = dlg.m_choice;
      path = dlg.m_path;
    }
    result = StartupChoice(choice, path, recovered);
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
      if (!FileExists(copy)) {
        // The files the sample shows (its picture) live in its side folder; they come
        // first, the document that names them last.
        const CString shown = sample.Left(sample.GetLength() - 4) + ".files";
        const CString target = copy.Left(copy.GetLength() - 4) + ".files";
        QDir files(ToQString(shown));
        if (files.exists() && MakeFolder(target, FolderModeFromSource(shown)) == 0) {
          for (const QString& name : files.entryList(QDir::Files)) {
            try {
              CopyFileAtomically(FromQString(files.filePath(name)), target + "/" + FromQString(name),
                                 AtomicPlacing::kNewName, AtomicFolder::kNoLink);
            } catch (const CFileException&) {
              // The sample shows a frame where the picture would be.
            }
          }
        }
        try {
          CopyFileAtomically(sample, copy, AtomicPlacing::kNewName);
        } catch (const CFileException&) {
          // The installed sample opens instead.
        }
      }
      if (FileExists(copy)) {
        QFile::setPermissions(ToQString(copy), QFile::ReadOwner | QFile::WriteOwner);
        sample = copy;
      }
    }
    // A document named on the command line is what the user asked for: it opens instead
    // of the sample, which stays ready for the sample command.
    if (m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) return ProcessShellCommand(m_cmdInfo);
    OpenDocumentFile(sample);
    return TRUE;
  }
  return ProcessShellCommand(m_cmdInfo);
}

BOOL CTavelinApp::StartupChoice(int choice, const CString& path, BOOL recovered) {
  switch (choice) {
    case 0:
      // After a recovery no new document is made, but a document named on the command
      // line still opens.
      if (recovered)
        return m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew || ProcessShellCommand(m_cmdInfo);
      if (OpenAutoOpenFile()) return TRUE;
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
  // The menu speaks the program's language, and a menu that offers mailing already (the
  // document menu) does not get a second item for it.
  const CString caption = LoadResString(IDS_SEND_MAIL_ITEM);
  for (const MenuItemData& item : items) {
    if (item.kind == MenuItemData::Kind::separator) continue;
    if (item.caption == caption || item.id == ID_FILE_SEND_MAIL) return;
  }
  auto last = items.empty() ? items.end() : items.end() - 1;
  last = items.insert(last, MenuItemData::Separator());
  items.insert(last + 1, MenuItemData::Command(ID_FILE_SEND_MAIL, caption));
  m_mainFrame->RefreshMenu();
}

CDataDoc* CTavelinApp::OpenDocumentFile(const CString& path) {
  if (m_template == nullptr) return nullptr;
  CDataDoc* doc = FindOpenDocument(path);
  if (doc != nullptr) {
    // Already open: its window comes to the front, on whatever view it shows.
    if (CDataView* view = doc->GetFirstView()) {
      if (auto* frame = qobject_cast<CChildFrame*>(view->parentWidget())) {
        m_mainFrame->ActivateChildFrame(frame);
      }
    }
  } else {
    doc = m_template->OpenDocumentFile(m_mainFrame.get(), path);
  }
  // A document that starts on a business window: the group bar belongs to table views.
  if (doc != nullptr && m_mainFrame->GetActiveInputView() != nullptr) m_mainFrame->ShowGroupsOf(nullptr);
  return doc;
}

CDataDoc* CTavelinApp::FindOpenDocument(const CString& path) const {
  // A database file is open in the document connected to it: a second document would ask
  // the login again and not see the first one's edits. A server's name names no file.
  const bool database = !CDataDoc::GetDatabaseKind(path).IsEmpty();
  for (CDataDoc* doc : GetDocuments()) {
    if (database ? SameFile(doc->GetDatabaseFilePath(), path)
                 : !doc->GetPathName().IsEmpty() && SamePath(doc->GetPathName(), path))
      return doc;
  }
  return nullptr;
}

BOOL CTavelinApp::IsFileInUse(const CString& path, const CDataDoc* writer) const {
  for (CDataDoc* doc : GetDocuments()) {
    if (doc != writer && SameFile(doc->GetPathName(), path)) return TRUE;
    if (SameFile(doc->GetDatabaseFilePath(), path)) return TRUE;
  }
  return IsFileLockedByOther(path) ? TRUE : FALSE;
}

CDataDoc* CTavelinApp::OnFileNew() {
  return m_template != nullptr ? m_template->OpenDocumentFile(m_mainFrame.get(), CString()) : nullptr;
}

BOOL CTavelinApp::ProcessShellCommand(const CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew: return OnFileNew() != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // The program ends after printing, whether or not the printout was made.
      PrintFromCommandLine(info);
      return FALSE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;  // nothing else is done on such a start
    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing: return TRUE;
  }
  return TRUE;
}

BOOL CTavelinApp::ListenForDocuments(const QString& serverName) {
  m_documentServer = std::make_unique<CDocumentServer>(
      [this](const QString& path) {
        if (m_mainFrame == nullptr) return;
        OpenDocumentFile(FromQString(path));
        m_mainFrame->raise();
        m_mainFrame->activateWindow();
      },
      // Nor while the program closes: the document would open only to close with it.
      [this] { return m_mainFrame != nullptr && m_mainFrame->IsWindowShown() && !m_mainFrame->IsClosing(); });
  if (m_documentServer->Listen(serverName)) return TRUE;
  m_documentServer.reset();
  return FALSE;
}

BOOL CTavelinApp::PrintFromCommandLine(const CCommandLineInfo& info) {
  const bool printerNamed =
      info.m_nShellCommand == CCommandLineInfo::FilePrintTo && !info.m_strPrinterName.IsEmpty();
  if (printerNamed) {
    int index = -1;
    for (int i = 0; i < AfxGetPrinterList().GetCount() && index < 0; ++i) {
      if (AfxGetPrinterList().GetPrinterName(i) == info.m_strPrinterName) index = i;
    }
    if (index < 0 || !SelectAppPrinter(index)) {
      AfxMessageBox(
          FormatString(LoadResString(IDS_NO_SUCH_PRINTER).GetString(), info.m_strPrinterName.GetString()),
          MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  }
  CDataDoc* doc = OpenDocumentFile(info.m_strFileName);
  if (doc == nullptr) return FALSE;
  BOOL printed = FALSE;
  // The table the window shows is printed; a document that opens without one prints its
  // first table.
  CDataView* view = m_mainFrame->GetActiveDataView();
  CODatabase* database = doc->GetDatabase();
  if (view != nullptr && view->GetTableDef() == nullptr && database != nullptr &&
      database->GetTableCount() > 0) {
    view->ShowTable(database, database->GetTable(0)->GetName());
  }
  if (view != nullptr && view->GetTableDef() != nullptr) {
    // The grid fills its rows at idle time, which a printing start does not wait for.
    view->GetGrid()->RefreshGrid();
    // "Print" goes to the application's printer without asking; "print to" without a
    // printer's name asks which one.
    std::optional<CDirectPrintScope> direct;
    if (info.m_nShellCommand == CCommandLineInfo::FilePrint || printerNamed) direct.emplace();
    printed = m_mainFrame->SendCommand(ID_FILE_PRINT) ? TRUE : FALSE;
  }
  doc->OnCloseDocument();
  return printed;
}

void CTavelinApp::AutoSaveAllDocuments() {
  for (CDataDoc* doc : GetDocuments()) doc->DoAutoSave(FALSE);
}

namespace {

// Whether `file`, recorded under the value `name` ("AutoSave<n>"), is that number's copy
// in the autosave folder: a regular file (not a link) named "AutoSave<n>.adb" there, or
// no file at all (a copy that is gone).
bool IsOwnAutoSaveFile(const CString& name, const CString& file) {
  const CString folder = AutoSaveFolder();
  if (folder.IsEmpty() || file != folder + name + ".adb") return false;
  struct stat st {};
  if (::lstat(ToFsName(file).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace

BOOL CTavelinApp::RecoverAutoSavedDocuments() {
  struct LeftOver {
    CString name;      // "AutoSave<n>"
    CString file;      // the copy
    CString document;  // its document's path or title; empty when not recorded
    QDateTime written;
    std::unique_ptr<CFile> lock;
  };
  auto forget = [this](const CString& name) {
    WriteProfileString("AutoSave", name.GetString(), nullptr);
    WriteProfileString("AutoSave", CDataDoc::AutoSaveDocumentValue(name).GetString(), nullptr);
  };
  std::vector<LeftOver> left;
  // Every number a document may have used, not only the first few.
  for (int n = 0; n < CDataDoc::kAutoSaveNumbers; ++n) {
    CString name = FormatString("AutoSave%d", n);
    CString file = GetProfileString("AutoSave", name.GetString());
    if (file.IsEmpty()) continue;
    // Only the program's own copy of that number is ever offered, locked or removed: a
    // value naming anything else (a document, a link) is forgotten and its file left alone.
    if (!IsOwnAutoSaveFile(name, file)) {
      forget(name);
      continue;
    }
    // The copy of a document open in a program still running is not left over; its
    // record stays that program's.
    std::unique_ptr<CFile> lock;
    if (!CDataDoc::LockAutoSaveFile(file, lock)) continue;
    if (!FileExists(file)) {
      forget(name);
      continue;
    }
    left.push_back({name, file,
                    GetProfileString("AutoSave", CDataDoc::AutoSaveDocumentValue(name).GetString()),
                    QFileInfo(ToQString(file)).lastModified(), std::move(lock)});
  }
  // The latest work first: after several crashes it is the copy the user wants back.
  std::stable_sort(left.begin(), left.end(),
                   [](const LeftOver& a, const LeftOver& b) { return a.written > b.written; });
  BOOL opened = FALSE;
  for (const LeftOver& copy : left) {
    CString question = LoadResString(IDS_ASK_RECOVER_OR_DISCARD);
    if (!copy.document.IsEmpty()) {
      question = FormatString(
          LoadResString(IDS_ASK_RECOVER_DOCUMENT_OR_DISCARD).GetString(), copy.document.GetString(),
          FromQString(copy.written.toString(QStringLiteral("yyyy-MM-dd HH:mm"))).GetString());
    }
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      // The copy the user gave up goes, and its number with it; the later copies stay
      // for the next start.
      forget(copy.name);
      QFile::remove(ToQString(copy.file));
      return FALSE;
    }
    // A copy that does not open keeps its record, so it is neither forgotten nor
    // overwritten by the next autosave.
    CDataDoc* doc = OpenDocumentFile(copy.file);
    if (doc == nullptr) continue;
    forget(copy.name);
    doc->ReleaseLock();
    for (int i = m_recentFiles.GetSize() - 1; i >= 0; --i) {
      if (SamePath(m_recentFiles.GetAt(i), copy.file)) m_recentFiles.Remove(*this, i);
    }
    // The recovered work has no path: Save asks where it goes, so it never replaces a
    // file (least of all a database) the user did not choose.
    doc->MarkRecovered(copy.document, copy.file);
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
    OpenWithShellOrSay(help);
  } else {
    AfxMessageBox(IDS_NO_HELP, MB_OK | MB_ICONEXCLAMATION);
  }
}

CString CTavelinApp::GetPrinterDeviceName() { return AfxGetAppPrinter().GetPrinterDeviceName(); }

BOOL CTavelinApp::SelectPrinter(int index) { return SelectAppPrinter(index); }

void CTavelinApp::SetPrinterPaper(int paperSize, int width, int length, int orientation) {
  AfxGetAppPrinter().SetPrinterPaper(paperSize, width, length, orientation);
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
  if (FileExists(faq)) {
    OpenWithShellOrSay(faq);
    return;
  }
  CString text;
  text.Format(LoadResString(IDS_FILE_MISSING).GetString(), faq.GetString());
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CTavelinApp::OnSupport() { OpenWithShellOrSay(InfoValue("Email", IDS_SUPPORT_MAIL)); }

void CTavelinApp::OnHomePage() { OpenWithShellOrSay(InfoValue("HomePage", IDS_HOME_PAGE)); }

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
  } else if (!m_pendingConnection.IsEmpty()) {
    if (CDataDoc* doc = OpenDocumentFile("C:\\QUORVANE")) doc->SetPathName(dlg.m_name, FALSE);
  }
  // The typed login serves the one document it was typed for: later opens ask again, and
  // the password is not kept.
  m_pendingConnection.Empty();
  m_pendingUser.Empty();
  m_pendingPassword.Empty();
}
