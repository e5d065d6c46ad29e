/*
 * Builds the modal window designer and routes its commands. The constructor lays out the menu, two
 * tool bars, canvas and close button. OnInitDialog then hands the canvas the design that the
 * caller set beforehand. Menu items, tool buttons and accelerators arrive in OnCmdMsg, which tries
 * the dialog's own map, then the canvas, then the base dialog. The handlers change the design
 * through the canvas or directly, and those that may move objects in the list finish with
 * ShowIndex so that the index box agrees again. The insert commands only set the current tool in
 * the shared tool state, which the canvas's mouse handling uses.
 */
#include "forms/designer/wnd_design_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "controls/combo_boxes.h"
#include "forms/designer/designer_ids.h"
#include "forms/designer/designer_resources.h"
#include "forms/designer/tab_dialogs.h"
#include "forms/designer/wnd_design_ctrl.h"
#include "forms/designer/wnd_tools.h"
#include "forms/model/wnd_design_data.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// The runner is a function-local static, built on first use, so it can be installed during static
// initialisation elsewhere. While it is empty it compares equal to nullptr, which is what the Test
// command and its updater look at.
WndTestRunner& TestRunner() {
  static WndTestRunner runner;
  return runner;
}

FileDialogRequest InwFileRequest(bool open) {
  FileDialogRequest request;
  request.open = open;
  request.filter = LoadResString(IDS_INW_FILTER);
  request.defaultExtension = "inw";
  request.initialName = LoadResString(IDS_INW_DEFAULT_NAME);
  request.overwritePrompt = true;
  return request;
}

}  // namespace

// Replaces any runner set before; an empty one disables Test again at the next update, because the
// updater asks anew each time.
void SetWndTestRunner(WndTestRunner runner) { TestRunner() = std::move(runner); }

// The bars are built before the canvas exists. That works because the lambdas connected here read
// m_canvas only when they run, by which time the constructor has set it.
CWndDesignDlg::CWndDesignDlg(QWidget* parent) : CDialog(IDD_WND_DESIGN, parent) {
  InitDesignerResources();
  setWindowTitle(DesignerText(IDD_WND_DESIGN, "caption"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->setSpacing(2);

  m_menuBar = MakeQtChild<QMenuBar>(this);
  layout->setMenuBar(m_menuBar);
  // The menu shows the images of both tool bars' buttons.
  CommandIcons images;
  for (UINT bar : {IDR_WND_DESIGN_BAR, IDR_WND_FORMAT_BAR}) AddToolBarIcons(images, DesignerToolBar(bar));
  BuildMenuBar(m_menuBar, DesignerMenu(IDR_WND_DESIGN_MENU), this, &images);
  // The keys the menu shows work wherever the focus is in the designer (a text box keeps
  // its own editing keys).
  InstallAccelerators(this, DesignerAccelerators(IDR_WND_DESIGN_MENU), this);

  m_editBar = BuildToolBar(DesignerToolBar(IDR_WND_DESIGN_BAR), this, this);
  m_indexBox = MakeQtChild<QLineEdit>();
  SetControlId(m_indexBox, ID_INDEX_BOX);
  m_indexBox->setFixedWidth(36);
  m_indexBox->setAlignment(Qt::AlignCenter);
  // Lets through digits or an empty text, so no sign or decimal point can be typed as an index.
  m_indexBox->setValidator(
      MakeQtChild<QRegularExpressionValidator>(QRegularExpression(QStringLiteral("[0-9]*")), m_indexBox));
  m_editBar->addWidget(m_indexBox);
  layout->addWidget(m_editBar);

  m_formatBar = BuildToolBar(DesignerToolBar(IDR_WND_FORMAT_BAR), this, this);
  m_fontBox = MakeQtChild<CFontNameCombo>();
  SetControlId(m_fontBox, ID_FONT_NAME);
  m_fontBox->setFixedWidth(132);
  m_fontBox->FillFonts();
  // Places the font box in front of the bar's first button. If the bar had no actions, value(0)
  // would give null and Qt would append the box instead.
  m_formatBar->insertWidget(m_formatBar->actions().value(0), m_fontBox);
  // textActivated fires only for a choice made by the user, not when code changes the box. The
  // focus then goes back to the canvas so that the next keys act on the design and not on the font
  // list.
  connect(m_fontBox, &QComboBox::textActivated, this, [this](const QString& face) {
    m_canvas->SetFontFace(FromQString(face));
    m_canvas->viewport()->update();
    m_canvas->setFocus();
  });
  layout->addWidget(m_formatBar);

  m_canvas = MakeQtChild<CWndDesignCtrl>(this);
  layout->addWidget(m_canvas, 1);
  connect(m_canvas, &CWndDesignCtrl::clicked, this, [this] { ShowIndex(); });

  auto* bottom = MakeQtChild<QHBoxLayout>();
  layout->addLayout(bottom);
  bottom->addStretch();
  auto* close = MakeQtChild<QPushButton>(DesignerText(IDD_WND_DESIGN, IDCANCEL));
  SetControlId(close, IDCANCEL);
  // Push buttons in a QDialog are auto-default, so Enter could press this one and close the
  // designer; Enter has to stay free for the index command.
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
  bottom->addWidget(close);

  // The font box works on the selection.
  AddIdleUpdate(m_fontBox, [this] {
    if (isVisible()) m_fontBox->setEnabled(!m_canvas->GetSelection().empty());
  });
  MapCommands();
  resize(640, 560);
}

CWndDesignDlg::~CWndDesignDlg() {
  // The process-wide tool must not stay a creation tool for the next designer.
  ToolState().currentTool = kToolSelect;
}

// A table given by the caller wins over the design's own; without one, m_table takes over the
// table the design already has. The tab page mode is set before the design is attached, and
// ShowIndex comes after it, when the selection is empty and the index box therefore goes blank.
BOOL CWndDesignDlg::OnInitDialog() {
  if (m_design) {
    if (m_table) {
      m_design->SetTable(m_table);
    } else {
      m_table = m_design->GetTable();
    }
  }
  m_canvas->m_tabPageMode = m_tabPageMode;
  m_canvas->AttachDesign(m_design);
  setWindowState(windowState() | Qt::WindowMaximized);
  ShowIndex();
  return CDialog::OnInitDialog();
}

// The first handler that returns true ends the search, so a command mapped both here and in the
// canvas is carried out here.
bool CWndDesignDlg::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  if (m_canvas->OnCmdMsg(id, pass, ui)) return true;
  return CDialog::OnCmdMsg(id, pass, ui);
}

void CWndDesignDlg::OnOK() { OnIndexCommand(); }

// Enter returns before the base class sees it, so the dialog's default-button handling never runs.
// Sending the command takes it through the same route as the menu.
void CWndDesignDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    SendCommand(ID_DESIGN_INDEX);
    return;
  }
  CDialog::keyPressEvent(event);
}

void CWndDesignDlg::MapCommands() {
  auto always = [](CCmdUI* ui) { ui->Enable(TRUE); };
  MapCommand(ID_DESIGN_INDEX, this, &CWndDesignDlg::OnIndexCommand);
  MapCommand(ID_IMPORT_WINDOW, this, &CWndDesignDlg::OnImport);
  MapCommand(ID_EXPORT_WINDOW, this, &CWndDesignDlg::OnExport);
  MapCommand(ID_GENERATE_CONTROLS, this, &CWndDesignDlg::OnGenerate);
  MapCommand(ID_DEFAULT_WINDOW, this, &CWndDesignDlg::OnDefaultWindow);
  MapCommand(ID_TAB_ORDER, this, &CWndDesignDlg::OnTabOrder);
  MapCommand(ID_TEST_WINDOW, this, &CWndDesignDlg::OnTest);
  for (UINT id : {ID_DESIGN_INDEX, ID_IMPORT_WINDOW, ID_EXPORT_WINDOW, ID_GENERATE_CONTROLS, ID_TAB_ORDER}) {
    MapUpdate(id, always);
  }
  // The check mark uses the same name comparison as OnDefaultWindow, so it shows what the next
  // click will do. A non-null table implies a non-null design, which makes the GetName call valid.
  MapUpdate(ID_DEFAULT_WINDOW, [this](CCmdUI* ui) {
    const COTableDef* table = m_design ? m_design->GetTable() : nullptr;
    ui->Enable(table != nullptr);
    ui->SetCheck(table && table->GetDefaultInputWnd() == m_design->GetName());
  });
  MapUpdate(ID_TEST_WINDOW, [](CCmdUI* ui) { ui->Enable(TestRunner() != nullptr); });
  // Clearing the selection first makes ShowProperties open the window's own sheet; with an object
  // selected it would open that object's.
  MapCommand(ID_WINDOW_PROPERTIES, [this] {
    m_canvas->Select(nullptr, FALSE);
    m_canvas->ShowProperties();
  });
  MapUpdate(ID_WINDOW_PROPERTIES, always);
  MapCommand(ID_SHOW_GRID, [this] {
    m_canvas->m_gridShown = !m_canvas->m_gridShown;
    m_canvas->viewport()->update();
  });
  MapUpdate(ID_SHOW_GRID, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetCheck(m_canvas->m_gridShown ? 1 : 0);
  });
  const struct {
    UINT id;
    int tool;
  } inserts[] = {
      {ID_INSERT_BUTTON, kToolButton},     {ID_INSERT_EDIT, kToolEdit},         {ID_INSERT_LABEL, kToolLabel},
      {ID_INSERT_COMBO, kToolCombo},       {ID_INSERT_CHECKBOX, kToolCheckbox}, {ID_INSERT_GROUP, kToolGroup},
      {ID_INSERT_DATETIME, kToolDateTime}, {ID_INSERT_PICTURE, kToolPicture},   {ID_INSERT_TAB, kToolTab},
      {ID_INSERT_GRID, kToolGrid},
  };
  for (const auto& insert : inserts) {
    // The tool number is copied into the lambda because the inserts array is gone once this
    // function returns.
    MapCommand(insert.id, [this, tool = insert.tool] { SetTool(tool); });
    MapUpdate(insert.id, always);
  }
}

// A refused button leaves the current tool as it was. The tool state is shared by the whole
// process, not kept per designer.
void CWndDesignDlg::SetTool(int tool) {
  if (tool == kToolButton && m_tabPageMode) {
    AfxMessageBox(IDS_NO_BUTTON_IN_TAB);
    return;
  }
  ToolState().currentTool = tool;
}

// No selection gives -1 and an empty box, while the first object shows 0. The text is set only
// when it differs, since setText would move the cursor and drop the user's text selection.
void CWndDesignDlg::ShowIndex() {
  const CWndObj* obj = m_canvas->GetPrimarySelection();
  const int index = (obj && m_design) ? m_design->IndexOfObject(obj) : -1;
  const QString text = index >= 0 ? QString::number(index) : QString();
  if (m_indexBox->text() != text) m_indexBox->setText(text);
}

// The typed number is the position to swap with, counted from 0: with object 5 selected, typing 2
// exchanges objects 5 and 2. Without a selection, or with text that does not convert to a number,
// nothing happens.
void CWndDesignDlg::OnIndexCommand() {
  if (!m_canvas->GetPrimarySelection()) return;
  double value = 0;
  if (!TextToValue(FromQString(m_indexBox->text()), &value)) return;
  m_canvas->SwapPrimaryWith(static_cast<int>(std::trunc(value)));
}

// The file is chosen before the question is asked, and giving up at either step leaves the design
// untouched. The result of ImportDesign is not needed, as it reports its own failures; ShowIndex
// runs regardless because the objects may have been replaced.
void CWndDesignDlg::OnImport() {
  const CString path = AskFileName(InwFileRequest(true), this);
  if (path.IsEmpty()) return;
  if (AfxMessageBox(IDS_IMPORT_REPLACES, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_canvas->ImportDesign(path);
  ShowIndex();
}

void CWndDesignDlg::OnExport() {
  const CString path = AskFileName(InwFileRequest(false), this);
  if (!path.IsEmpty()) m_canvas->ExportDesign(path);
}

// Answering No does not cancel the command: it only skips the deletion, and the controls are
// generated either way. Generation works on the design directly, so the canvas must be told to
// recompute its scroll ranges and repaint.
void CWndDesignDlg::OnGenerate() {
  if (!m_design) return;
  if (AfxMessageBox(IDS_DELETE_OLD_CONTROLS, MB_YESNO | MB_ICONQUESTION) == IDYES)
    m_canvas->DeleteAllObjects();
  m_design->GenerateInputWindow();
  m_canvas->UpdateScrollBars();
  m_canvas->viewport()->update();
  ShowIndex();
}

// For a design named A, a table default of B becomes A, and running the command again empties it.
void CWndDesignDlg::OnDefaultWindow() {
  COTableDef* table = m_design ? m_design->GetTable() : nullptr;
  if (!table) return;
  // The command toggles: naming the window again takes the default away.
  table->SetDefaultInputWnd(table->GetDefaultInputWnd() != m_design->GetName() ? m_design->GetName()
                                                                               : CString());
}

// The outcome of the dialog is not checked; ShowIndex simply reads the selected object's position
// again, which is right whether or not the order changed.
void CWndDesignDlg::OnTabOrder() {
  if (!m_design) return;
  CTabOrderDlg dialog(m_design, m_canvas, this);
  dialog.DoModal();
  ShowIndex();
}

// The record is put back to 0 before the run, so the test starts on the first record whatever the
// design showed before.
void CWndDesignDlg::OnTest() {
  if (!m_design || !TestRunner()) return;
  m_design->m_record = 0;
  TestRunner()(this, m_database, m_design);
}
