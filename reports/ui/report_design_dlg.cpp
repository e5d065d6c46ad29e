/*
 * Builds the report designer's window, routes its commands and decides which edits reach the
 * stored report. DesignStoredReport takes a snapshot of the stored report and runs the dialog;
 * OnInitDialog lends the working copy to the canvas, where the editing happens, and setVisible
 * runs the start steps. A command goes to the dialog's own map, then to the canvas, then to the
 * base. The canvas's modified flag links editing, saving and closing: OnSaveReport clears it, and
 * OnClose turns it and the user's answer into m_bSaveOnClose, which DesignStoredReport reads after
 * the run.
 */
#include "reports/ui/report_design_dlg.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cassert>
#include <cstdint>

#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/resource_data.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_dialogs.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/ruler_wnd.h"

namespace {

// Hands the whole text of one compiled resource to `parse`, which fills the Data. The resources
// must be registered before a path under :/reports_ui/ can be opened, hence the call ahead of
// QFile.
template <class Data>
Data LoadResource(const char* name, bool (*parse)(std::string_view, Data&, std::string&)) {
  InitReportUiResources();
  QFile file(QStringLiteral(":/reports_ui/") + QString::fromLatin1(name));
  Data data;
  std::string error;
  const bool ok = file.open(QIODevice::ReadOnly) && parse(file.readAll().toStdString(), data, error);
  // With NDEBUG the assert is gone and a failed load returns what `parse` left in `data`, or a
  // default-made Data when the file did not open.
  assert(ok && "a designer resource is missing or malformed");
  (void)ok;
  return data;
}

// Import (`open` true) and export share filter, extension and suggested name; only export asks
// before overwriting.
FileDialogRequest ReportFileRequest(bool open) {
  FileDialogRequest request;
  request.open = open;
  request.filter = LoadResString(IDS_REPORT_FILE_FILTER);
  request.defaultExtension = "orp";
  request.initialName = LoadResString(IDS_REPORT_FILE_NAME);
  request.overwritePrompt = !open;
  return request;
}

}  // namespace

CReportDesignDlg::CReportDesignDlg(QWidget* parent) : CDialog(IDD_REPORT_DESIGN, parent) {
  setWindowTitle(ReportUiText(IDD_REPORT_DESIGN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_menuBar = MakeQtChild<QMenuBar>(this);
  layout->setMenuBar(m_menuBar);
  // The const references keep the returned bars alive to the end of the constructor; the menu's
  // images are taken from them further down.
  const ToolBarData& objectBar = LoadResource<ToolBarData>("toolbar_202.txt", ParseToolBarData);
  const ToolBarData& tableBar = LoadResource<ToolBarData>("toolbar_351.txt", ParseToolBarData);
  layout->addWidget(m_objectBar.Create(objectBar, this));
  layout->addWidget(m_tableBar.Create(tableBar, this));
  // The ruler window holds the canvas.
  m_ruler = MakeQtChild<CRulerWndCtrl>(this);
  m_canvas = m_ruler->GetCanvas();
  layout->addWidget(m_ruler, 1);
  // The menu shows the images of both tool bars' buttons.
  CommandIcons images;
  for (const ToolBarData* bar : {&objectBar, &tableBar}) AddToolBarIcons(images, *bar);
  BuildMenuBar(m_menuBar, LoadResource<MenuData>("menu_197.txt", ParseMenuData), this, &images);
  // The keys the menu shows work wherever the focus is in the designer (a text box keeps
  // its own editing keys).
  InstallAccelerators(this, LoadResource<AcceleratorTable>("accel_197.txt", ParseAcceleratorTable), this);
  AddIdleUpdate(this, [this] {
    UpdateToolBars();
    m_ruler->RefreshRulers();
  });
  MapCommands();
  resize(900, 640);
}

CReportDesignDlg::~CReportDesignDlg() {
  // The canvas goes with the dialog's widgets; it must not keep the working copy. The
  // preview lets go of it touching no window: this one is being destroyed.
  if (m_canvas) m_canvas->DropPreview();
}

void CReportDesignDlg::MapCommands() {
  MapCommand(ID_SAVE_REPORT, this, &CReportDesignDlg::OnSaveReport);
  MapCommand(ID_IMPORT_REPORT, this, &CReportDesignDlg::OnImportReport);
  MapCommand(ID_EXPORT_REPORT, this, &CReportDesignDlg::OnExportReport);
  MapCommand(ID_AUTO_REPORT, this, &CReportDesignDlg::OnAutoReport);
  MapCommand(ID_BACKGROUND_PICTURE, this, &CReportDesignDlg::OnBackgroundPicture);
  MapCommand(ID_CLOSE_DESIGNER, this, &CReportDesignDlg::OnClose);
}

// The dialog is asked first, so its handler wins when the canvas maps the same id.
bool CReportDesignDlg::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  if (m_canvas && m_canvas->OnCmdMsg(id, pass, ui)) return true;
  return CDialog::OnCmdMsg(id, pass, ui);
}

void CReportDesignDlg::UseGridLayout(COTableDefCtrl* grid) {
  if (!grid) {
    m_canvas->SetColumnWidthSource(nullptr);
    return;
  }
  // The canvas keeps this function and calls it later, so it holds a QPointer: once the grid is
  // destroyed every field gets -1. Column 0 counts as not found, just like -1. A field in column 3
  // at 120 pixels gives 120; the same column at 0 pixels gives -1.
  m_canvas->SetColumnWidthSource([shown = QPointer<COTableDefCtrl>(grid)](const CString& field) {
    const int column = shown ? shown->FindColumnByFieldName(field) : -1;
    const int width = column > 0 ? shown->GetColumnWidth(column) : -1;
    // A column dragged shut shows its field no more than a missing one.
    return width > 0 ? width : -1;
  });
}

BOOL CReportDesignDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_canvas->SetCurrentRecord(m_currentRecord);
  m_canvas->SetShownRecords(m_shownRecords);
  // The canvas only borrows the working copy, so m_pWorkingCopy must not be replaced while the
  // canvas shows it.
  m_canvas->SetReportData(m_pWorkingCopy.get());
  m_canvas->SetTableDef(m_pTableDef);
  m_canvas->SetFilesFolder(m_filesFolder);
  if (m_pWorkingCopy)
    setWindowTitle(ReportUiText(IDD_REPORT_DESIGN, "caption") + "-" + ToQString(m_pWorkingCopy->GetName()));
  setWindowState(windowState() | Qt::WindowMaximized);
  GetDlgItem(IDC_RULER_WND)->setFocus();
  m_startStepsRun = false;
  return TRUE;
}

void CReportDesignDlg::setVisible(bool visible) {
  CDialog::setVisible(visible);
  if (visible && isVisible() && !m_startStepsRun) {
    // Set before the steps run: their message boxes process events, and a further showing of the
    // window meanwhile must not start the steps again.
    m_startStepsRun = true;
    m_inStartSteps = true;
    RunStartSteps();
    m_inStartSteps = false;
    if (m_endAfterStart) {
      const int result = *m_endAfterStart;
      m_endAfterStart.reset();
      // Posted, not called, so that it runs from the event loop. By then m_inStartSteps is false
      // and done passes the result on: an IDCANCEL stored during the steps ends the dialog here.
      QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
    }
  }
}

void CReportDesignDlg::done(int result) {
  if (m_inStartSteps) {
    m_endAfterStart = result;
    return;
  }
  CDialog::done(result);
}

// The automatic report comes before the preview, so the preview shows the rebuilt bands. A Yes to
// the offer still leads to OnAutoReport's own question before anything is replaced.
void CReportDesignDlg::RunStartSteps() {
  if (m_bAskAutoReport && AfxMessageBox(IDS_ASK_AUTO_REPORT, MB_YESNO | MB_ICONQUESTION) == IDYES)
    OnAutoReport();
  if (m_bPreviewAtStart) {
    // The flag and the range have to be in place before ShowPreview, which would otherwise ask for
    // the range.
    m_canvas->SetAskFlag(false);
    m_canvas->SetPrintRange(m_presetPrintRange);
    m_canvas->ShowPreview();
  }
}

void CReportDesignDlg::UpdateToolBars() {
  m_objectBar.OnIdleUpdateCmdUI(true);
  m_tableBar.OnIdleUpdateCmdUI(true);
}

// ---- commands ----------------------------------------------------------------------------

void CReportDesignDlg::OnSaveReport() {
  if (!m_pStoredReport || !m_pWorkingCopy) return;
  // From here the stored report holds the edits. Clearing both flags below keeps OnClose from
  // asking about them and DesignStoredReport from taking them a second time, unless the user
  // changes something more.
  m_pStoredReport->TakeEdited(*m_pWorkingCopy, m_pTableDef ? m_pTableDef->GetDatabase() : nullptr);
  if (m_pTableDef) m_pTableDef->SaveTableDef();
  m_bSaveOnClose = FALSE;
  m_canvas->SetModified(false);
}

void CReportDesignDlg::OnImportReport() {
  const CString path = AskFileName(ReportFileRequest(true), this);
  if (path.IsEmpty()) return;
  // Asked after the file is chosen, so cancelling the file dialog raises no question. The import
  // replaces the canvas's working copy; the stored report waits for a save.
  if (AfxMessageBox(IDS_IMPORT_REPLACES, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_canvas->ImportReport(path);
}

void CReportDesignDlg::OnExportReport() {
  const CString path = AskFileName(ReportFileRequest(false), this);
  if (!path.IsEmpty()) m_canvas->ExportReport(path);
}

void CReportDesignDlg::OnAutoReport() {
  if (AfxMessageBox(IDS_AUTO_REPORT_REPLACES, MB_YESNO | MB_ICONQUESTION) == IDYES) m_canvas->AutoReport();
}

void CReportDesignDlg::OnBackgroundPicture() {
  CReporterData* report = m_canvas->GetReportData();
  if (!report) return;
  const CString path = AskPictureFile(this);
  if (path.IsEmpty()) return;
  report->m_backgroundPicture = path;
  // The path is written straight into the report, past the canvas's commands, so the modified flag
  // and the repaint have to be seen to here.
  m_canvas->SetModified(true);
  m_canvas->viewport()->update();
}

// ---- closing -----------------------------------------------------------------------------

void CReportDesignDlg::OnClose() {
  if (m_closing) return;
  if (m_canvas->IsPreviewRunning()) {
    AfxMessageBox(IDS_CLOSE_PREVIEW_FIRST, MB_OK | MB_ICONEXCLAMATION);
    m_canvas->ShowPreview();  // the preview to close comes to the front
    return;
  }
  // Worked out afresh at each attempt, so a TRUE left behind by an earlier Cancel does no harm to
  // the next one.
  m_bSaveOnClose = m_canvas->IsModified() ? TRUE : FALSE;
  if (m_bSaveOnClose) {
    switch (AfxMessageBox(IDS_SAVE_MODIFIED_REPORT, MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES: break;
      case IDNO:
        m_bSaveOnClose = FALSE;
        // After No the edits count as dropped; the stored report keeps what the last save command
        // put there.
        m_canvas->SetModified(false);
        break;
      default: return;
    }
  }
  // Set before EndDialog, so that a close event arriving while the dialog ends goes to the base
  // and does not start the questions again.
  m_closing = true;
  EndDialog(IDCANCEL);
}

void CReportDesignDlg::OnCancel() { OnClose(); }

void CReportDesignDlg::closeEvent(QCloseEvent* event) {
  if (!m_closing && isVisible()) {
    // The event is refused because the user may still answer Cancel; when the close is agreed,
    // OnClose ends the dialog itself.
    event->ignore();
    OnClose();
    return;
  }
  CDialog::closeEvent(event);
}

void CReportDesignDlg::keyPressEvent(QKeyEvent* event) {
  // Enter never ends the designer; Escape reaches here only from outside the canvas.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    OnClose();
    return;
  }
  CDialog::keyPressEvent(event);
}

// ---- running it for a caller ---------------------------------------------------------------

bool DesignStoredReport(CReportDesignDlg& dialog) {
  CReporterData* report = dialog.m_pStoredReport;
  COTableDef* table = dialog.m_pTableDef;
  if (!report || !table) return false;
  // The designer also previews and prints, so anyone who sees the table may open it.
  const std::unique_ptr<CReporterData> stored = report->Clone();
  const CODatabase* database = table->GetDatabase();
  // A counter of the database's changes, read before and after the run to tell whether anything
  // was stored meanwhile.
  const auto generation = [database] { return database ? database->GetChangeGeneration() : 0; };
  const std::uint64_t before = generation();
  const int result = dialog.DoModal();
  // For a user without the design right the working copy is dropped whatever the dialog answered.
  // When the counter moved, say from 7 to 8, the snapshot taken before the run is copied back and
  // saved over it.
  if (!table->CanDesign(CString())) {
    if (generation() == before) return false;
    report->CopyFrom(*stored);
    table->SaveTableDef();
    return false;
  }
  // OnClose ends with IDCANCEL even when the answer was Yes, so the result alone does not mean
  // giving up; m_bSaveOnClose decides. False is also returned when the save command had already
  // stored everything and nothing changed afterwards.
  if (result != IDCANCEL || !dialog.m_bSaveOnClose || !dialog.m_pWorkingCopy) return false;
  report->TakeEdited(*dialog.m_pWorkingCopy, table->GetDatabase());
  table->SaveTableDef();
  return true;
}
