#include "app/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDropEvent>
#include <QHash>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <algorithm>

#include "app/app_ids.h"
#include "app/app_paths.h"
#include "app/app_resources.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/dialogs.h"
#include "app/group_view.h"
#include "app/main_window_watch.h"
#include "app/splash_wnd.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tavelin_app.h"
#include "grid/database_grid_ctrl.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"  // ID_SHOW_INPUT_WINDOW
#include "model/database.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "model/table_holders.h"
#include "model/write_failures.h"
#include "platform/base/profile.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dialog.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/long_work.h"
#include "platform/ui/own_connections.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/win_app.h"
#include "tabletools/find_replace_dlg.h"
#include "tabletools/table_grid_find.h"
#include "tableview/aux_views.h"

namespace {

CMainFrame* g_mainFrame = nullptr;

// The update of a plain widget that shows a command (the row-number box): it is enabled
// exactly when an update handler enables it.
class CWidgetCmdUI : public CCmdUI {
 public:
  CWidgetCmdUI(QWidget* widget, UINT id) : CCmdUI(id), m_widget(widget) {}

 protected:
  void DoEnable(bool on) override { m_widget->setEnabled(on); }

 private:
  QWidget* m_widget;
};

// True when `ui` updates a status pane rather than a menu item or a tool button (the
// pane ids double as command ids of the document menu).
bool IsPaneUpdate(CCmdUI* ui) { return dynamic_cast<CActionCmdUI*>(ui) == nullptr; }

// The widest number the record panes and the row-number box show.
constexpr int kWidestCount = 999999999;

// The width of a line edit showing kWidestCount whole: the digits, the frame on both
// sides and the edit's own text margins.
int RowEditWidth(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  const QMargins margins = edit->textMargins();
  // QLineEdit keeps two pixels of its own inside the frame on each side; one more each
  // side keeps the centred digits off the frame.
  return edit->fontMetrics().horizontalAdvance(QString::number(kWidestCount)) + 2 * frame + 6 +
         margins.left() + margins.right();
}

int ProfileInt(const char* section, const char* entry, int defaultValue) {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->GetProfileInt(section, entry, defaultValue) : defaultValue;
}

void WriteProfile(const char* section, const char* entry, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, entry, value);
}

// The items of the recent-file list, commands ID_FILE_MRU_FILE1 on.
MenuData RecentFileItems() {
  MenuData items;
  CTavelinApp* app = GetTavelinApp();
  for (int i = 0; app != nullptr && i < app->RecentFiles().GetSize(); ++i) {
    items.push_back(MenuItemData::Command(ID_FILE_MRU_FILE1 + i, app->RecentFiles().GetMenuText(i)));
  }
  return items;
}

QMenu* FindMenuHolding(QWidget* container, UINT id) {
  QAction* action = FindCommandAction(container, id);
  if (action == nullptr) return nullptr;
  for (QObject* o : action->associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu;
  }
  return nullptr;
}

}  // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }

CMainFrame::CMainFrame() {
  g_mainFrame = this;
  setObjectName(QStringLiteral("MainFrame"));
  MakeLetGoHolder();
  m_windowWatch = std::make_unique<CMainWindowWatch>(this);
}

CMainFrame::~CMainFrame() {
  // Closing the frame hides its bars and deletes them after this body: what they say on
  // the way must not reach the lambdas that read this frame's members.
  CutOwnConnections(this);
  if (g_mainFrame == this) {
    g_mainFrame = nullptr;
    FollowClickedGrids(nullptr, nullptr);
  }
}

BOOL CMainFrame::LoadFrame(UINT id) {
  m_mdiArea = MakeQtChild<QMdiArea>(this);
  m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(m_mdiArea);
  connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnChildActivated);

  CSplashWnd::ShowSplashScreen(this);
  CreateToolBars();
  CreateStatusBar();
  CreateDockingBars();
  LoadBarState();

  m_defaultMenu = LoadMenuResource(id);
  m_defaultIcons = CommandImages({IDR_MAINFRAME});
  m_documentIcons = CommandImages({IDR_MAINFRAME, IDR_EDITBAR, IDR_TABLEBAR});
  if (m_defaultMenu.empty()) return FALSE;
  ShowMenu(&m_defaultMenu);
  InstallAccelerators(this, LoadAcceleratorResource(id), this);
  MapCommands();

  // Between two operations no document holds a read open on its database: in a file
  // with a rollback journal an open read would keep other programs from writing.
  // What a window changed outside any command (an edit in a dialog left open, a
  // posted change) is stored by the next idle time at the latest.
  AddIdleUpdate(this, [this] {
    if (CTavelinApp* app = GetTavelinApp()) {
      // What another program changed, found by a write refused as stale, is read again
      // once nothing holds the definitions: no command runs and no dialog waits.
      const bool settled =
          m_commandDepth == 0 && !IsInsideRunningCommand() && QApplication::activeModalWidget() == nullptr;
      // The user may act again: what failed is told now (also inside a command's dialog,
      // before the command ends), and the next write tries the file again.
      WriteFailures().TellPending();
      WriteFailures().Settle();
      for (CDataDoc* doc : app->GetDocuments()) {
        doc->StorePendingChanges(false);
        if (settled) doc->ReadWhatOthersChanged(false);
        doc->EndDatabaseReads();
      }
    }
  });

  // The bars beside the table follow the record under its focus, however it got there.
  AddIdleUpdate(this, [this] {
    if (CDataView* view = GetActiveDataView()) view->BarsFollowFocusRecord();
  });

  m_autoSaveTimer = MakeQtChild<QTimer>(this);
  connect(m_autoSaveTimer, &QTimer::timeout, this, &CMainFrame::OnTimer);
  SetAutoSaveTimer(ProfileInt("AutoSave", "Interval", 5));

  // Ctrl+F4 closes the active document window (asking to save a last window's document).
  auto* closeWindow = MakeQtChild<QShortcut>(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
  closeWindow->setObjectName(QStringLiteral("CloseWindowShortcut"));
  connect(closeWindow, &QShortcut::activated, this, [this] { m_mdiArea->closeActiveSubWindow(); });

  setAcceptDrops(true);
  resize(1024, 720);
  UpdateTitle();
  return TRUE;
}

void CMainFrame::CreateToolBars() {
  m_wndToolBar = BuildToolBar(LoadToolBarResource(IDR_MAINFRAME), this, this);
  m_wndToolBar->setObjectName(QStringLiteral("ToolBar128"));
  ApplyCommandIcons(m_wndToolBar);
  // Small buttons, each bar on its own row: the main bar's buttons fit a common screen
  // width without spilling into the bar's overflow menu.
  m_wndToolBar->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);

  m_wndEditBar = BuildToolBar(LoadToolBarResource(IDR_EDITBAR), this, this);
  m_wndEditBar->setObjectName(QStringLiteral("ToolBar207"));
  ApplyCommandIcons(m_wndEditBar);
  m_wndEditBar->setIconSize(QSize(16, 16));
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, m_wndEditBar);
  // The row-number box takes the place of button 32849.
  if (QAction* slot = FindCommandAction(m_wndEditBar, ID_CURRENT_ROW)) {
    m_wndRowEdit = MakeQtChild<QLineEdit>(m_wndEditBar);
    CDialog::SetControlId(m_wndRowEdit, ID_CURRENT_ROW);
    // Any record of a table of millions fits whole: the box shows the clicked record's
    // index, nine digits at most.
    m_wndRowEdit->setFixedWidth(std::max(36, RowEditWidth(m_wndRowEdit)));
    m_wndRowEdit->setAlignment(Qt::AlignCenter);
    // A minus sign is taken (a negative number goes to the first row), and any text the
    // pattern allows is whole, so that Enter always answers; nine digits reach any record
    // of a table of millions, where four would stop at the ten-thousandth.
    m_wndRowEdit->setMaxLength(10);
    m_wndRowEdit->setValidator(MakeQtChild<QRegularExpressionValidator>(
        QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), m_wndRowEdit));
    m_wndRowEdit->setToolTip(slot->toolTip());
    m_wndEditBar->insertWidget(slot, m_wndRowEdit);
    m_wndEditBar->removeAction(slot);
    connect(m_wndRowEdit, &QLineEdit::returnPressed, this, [this] { SendCommand(IDOK); });
    AddIdleUpdate(m_wndRowEdit, [this] {
      CWidgetCmdUI ui(m_wndRowEdit, ID_CURRENT_ROW);
      ui.DoUpdate(this, false);
      if (!ui.m_bEnableChanged) m_wndRowEdit->setEnabled(false);
      FollowFocusRecord();
    });
  }
  // A business window shown in the active window hides the buttons that belong to a
  // shown table (its input window, its reports, find/replace); any other view shows them.
  AddIdleUpdate(m_wndToolBar, [this] {
    const bool input = GetActiveInputView() != nullptr;
    for (UINT id : {ID_SHOW_INPUT_WINDOW, ID_OPEN_REPORT, ID_VIEW_FINDBAR}) {
      QAction* action = FindCommandAction(m_wndToolBar, id);
      if (action != nullptr && action->isVisible() == input) action->setVisible(!input);
    }
  });
  if (ProfileInt("Settings", "ShowToolBar", 1) == 0) m_wndToolBar->hide();
  if (ProfileInt("Settings", "ShowEditBar", 1) == 0) m_wndEditBar->hide();

  // Drop-down arrows: the recent files beside "open", the record windows beside
  // "show record window".
  for (UINT dropId : {ID_FILE_OPEN, ID_SHOW_RECORD_WINDOW}) {
    QAction* action = FindCommandAction(m_wndToolBar, dropId);
    auto* button =
        action != nullptr ? qobject_cast<QToolButton*>(m_wndToolBar->widgetForAction(action)) : nullptr;
    if (button == nullptr) continue;
    auto* menu = MakeQtChild<QMenu>(button);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, dropId] {
      menu->clear();
      if (dropId == ID_FILE_OPEN) {
        AppendMenuItems(menu, RecentFileItems(), this);
      } else {
        const MenuData& record = LoadMenuResource(IDR_RECORDMENU);
        if (!record.empty()) AppendMenuItems(menu, record.front().items, this, &m_documentIcons);
      }
    });
    BindMenu(menu, this);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void CMainFrame::CreateStatusBar() {
  m_wndStatusBar = MakeQtChild<CStatusBar>(this);
  CDialog::SetControlId(m_wndStatusBar, ID_VIEW_STATUS_BAR);
  m_wndStatusBar->SetIndicators({ID_SEPARATOR, ID_INDICATOR_FORMULA, ID_INDICATOR_USER, ID_INDICATOR_TABLE,
                                 ID_INDICATOR_RECORDS, ID_INDICATOR_RECORD, ID_INDICATOR_CAPS});
  m_wndStatusBar->SetPaneInfo(1, ID_INDICATOR_FORMULA, SBPS_NOBORDERS, 165);
  m_wndStatusBar->SetPaneInfo(2, ID_INDICATOR_USER, SBPS_NORMAL, 100);
  m_wndStatusBar->SetPaneInfo(3, ID_INDICATOR_TABLE, SBPS_NORMAL, 85);
  m_wndStatusBar->SetPaneInfo(4, ID_INDICATOR_RECORDS, SBPS_NORMAL, 100);
  m_wndStatusBar->SetPaneInfo(5, ID_INDICATOR_RECORD, SBPS_NORMAL, 75);
  // A table of millions of rows shows its count and record numbers whole.
  m_wndStatusBar->WidenPaneFor(4, FormatString(LoadResString(IDS_SHOWN_RECORDS).GetString(), kWidestCount));
  m_wndStatusBar->WidenPaneFor(5, FormatString(LoadResString(IDS_RECORD_NUMBER).GetString(), kWidestCount));
  for (int i = 1; i <= 5; ++i) m_wndStatusBar->SetPaneText(i, CString());
  m_wndStatusBar->SetUpdateTarget(this);
  m_wndStatusBar->installEventFilter(this);
  setStatusBar(m_wndStatusBar);
}

void CMainFrame::CreateDockingBars() {
  auto title = [](UINT id) { return LoadResString(id); };
  m_wndNoteBar = MakeQtChild<CNoteBar>(title(IDS_NOTEBAR), QSize(140, 65), IDC_NOTEBAR, this);
  addDockWidget(Qt::BottomDockWidgetArea, m_wndNoteBar);

  m_wndWorkSpace = MakeQtChild<CTabSizingBar>(title(IDS_WORKSPACE), QSize(165, 90), IDC_WORKSPACEBAR, this);
  m_wndWorkSpace->m_bCollapsible = TRUE;
  addDockWidget(Qt::LeftDockWidgetArea, m_wndWorkSpace);
  m_wndWorkSpace->AddView(LoadResString(IDS_FAVORITES), CTabSizingBar::ClassOf<CTableTreeView>());
  m_pTableTree = qobject_cast<CTableTreeView*>(m_wndWorkSpace->GetView(0));
  if (ProfileInt("Settings", "ShowWorkSpaceBar", 1) == 0) m_wndWorkSpace->hide();

  m_wndSubGridBar = MakeQtChild<CTabSizingBar>(title(IDS_SUBGRIDBAR), QSize(140, 146), IDC_SUBGRIDBAR, this);
  addDockWidget(Qt::BottomDockWidgetArea, m_wndSubGridBar);
  m_wndSubGridBar->hide();

  m_wndGroupBar = MakeQtChild<CTabSizingBar>(title(IDS_GROUPBAR), QSize(140, 80), IDC_GROUPBAR, this);
  addDockWidget(Qt::LeftDockWidgetArea, m_wndGroupBar);
  m_wndGroupBar->hide();
  m_wndGroupBar->AddView(LoadResString(IDS_GROUPVIEW) + "1", CTabSizingBar::ClassOf<CGroupView>());
  m_pGroupView = qobject_cast<CGroupView*>(m_wndGroupBar->GetView(0));

  // 140 wide, or as wide as a record's names and values show whole beside each other.
  const int recordWidth = std::max(140, CORecordCtrl::LeastWidth(style()));
  m_wndRecordBar = MakeQtChild<CGridBar>(title(IDS_RECORDBAR), QSize(recordWidth, 150), IDC_RECORDBAR, this);
  // The record window: one record of the clicked table, its edits told to the view's grid.
  m_wndRecordBar->SetGrid(MakeQtChild<CSubGridView>(
      [](QWidget* parent) -> CGridCtrl* { return MakeQtChild<CORecordCtrl>(parent); }, m_wndRecordBar));
  addDockWidget(Qt::RightDockWidgetArea, m_wndRecordBar);

  // 80 high, or as high as a table's heading of two lines (a money ledger's), a row and
  // its total show whole above the horizontal scroll bar.
  const int heading = 2 * COTableDef::kDefaultRowHeight, rowAndTotal = 2 * COTableDef::kDefaultRowHeight;
  const int gridBarHeight = std::max(80, heading + rowAndTotal + GetSystemMetrics(SM_CYHSCROLL) +
                                             2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  const UINT gridIds[4] = {IDC_GRIDBAR1, IDC_GRIDBAR2, IDC_GRIDBAR3, IDC_GRIDBAR4};
  for (int i = 0; i < 4; ++i) {
    m_wndGridBar[i] = MakeQtChild<CGridBar>(title(IDS_GRIDBAR), QSize(400, gridBarHeight), gridIds[i], this);
    // A sub-table window: the detail rows of the clicked record, its edits told to the
    // view's grid.
    m_wndGridBar[i]->SetGrid(MakeQtChild<CSubGridView>(CSubGridView::DefaultGrid(), m_wndGridBar[i]));
    addDockWidget(Qt::BottomDockWidgetArea, m_wndGridBar[i]);
  }
  splitDockWidget(m_wndGridBar[0], m_wndGridBar[1], Qt::Horizontal);
  splitDockWidget(m_wndGridBar[2], m_wndGridBar[3], Qt::Horizontal);

  m_wndImageBar = MakeQtChild<CImageBar>(title(IDS_IMAGEBAR), QSize(140, 80), IDC_IMAGEBAR, this);
  addDockWidget(Qt::RightDockWidgetArea, m_wndImageBar);
  splitDockWidget(m_wndImageBar, m_wndRecordBar, Qt::Vertical);

  m_wndFindBar = MakeQtChild<CFindBar>(title(IDS_FINDBAR), QSize(710, 80), IDC_FINDBAR, this);
  addDockWidget(Qt::BottomDockWidgetArea, m_wndFindBar);
  // The find bar searches the grid last clicked while it shows; hidden, or on a column
  // without a field, it searches nothing.
  FollowClickedGrids(m_wndFindBar->GetForm(),
                     [bar = QPointer<CFindBar>(m_wndFindBar)] { return bar != nullptr && !bar->isHidden(); });
  // Shown by any road, the bar offers the columns of the active window's grid at once;
  // hidden, it lets go of them.
  connect(m_wndFindBar, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    CFindReplaceDlg* form = m_wndFindBar->GetForm();
    if (!visible) {
      PointFindForm(form, nullptr, CString());
      return;
    }
    CDataView* view = GetActiveDataView();
    if (view == nullptr || view->GetGrid() == nullptr || view->GetGrid()->GetTableDef() == nullptr) return;
    view->FollowFindBar();
    if (form->m_pGrid == nullptr) PointFindForm(form, view->GetGrid(), CString());
  });

  WriteProfile("Settings", "ShowFindBar", 0);
  for (QWidget* bar :
       std::initializer_list<QWidget*>{m_wndFindBar, m_wndGridBar[0], m_wndGridBar[1], m_wndGridBar[2],
                                       m_wndGridBar[3], m_wndImageBar, m_wndNoteBar, m_wndRecordBar}) {
    bar->hide();
  }
}

void CMainFrame::ShowGroupsOf(CGridView* view) {
  if (m_pGroupView == nullptr || m_wndGroupBar == nullptr) return;
  m_pGroupView->SetOwner(view);
  if (m_pGroupView->OwnerHasGroups()) {
    ShowBar(m_wndGroupBar);
  } else {
    m_wndGroupBar->hide();
  }
  m_pGroupView->RebuildTree();
}

CSubGridView* CMainFrame::GetRecordView() const {
  return m_wndRecordBar != nullptr ? qobject_cast<CSubGridView*>(m_wndRecordBar->GetGrid()) : nullptr;
}

CSubGridView* CMainFrame::GetGridBarView(int index) const {
  if (index < 0 || index >= static_cast<int>(m_wndGridBar.size()) || m_wndGridBar[index] == nullptr)
    return nullptr;
  return qobject_cast<CSubGridView*>(m_wndGridBar[index]->GetGrid());
}

CORecordCtrl* CMainFrame::GetRecordGrid() const {
  CSubGridView* view = GetRecordView();
  return view != nullptr ? qobject_cast<CORecordCtrl*>(view->GetGrid()) : nullptr;
}

void CMainFrame::MapCommands() {
  auto checkVisible = [](const QWidget* bar, CCmdUI* ui) {
    ui->SetCheck(bar != nullptr && !bar->isHidden() ? 1 : 0);
  };

  MapCommand(ID_VIEW_TOOLBAR, [this] { ToggleProfileBar(m_wndToolBar, "ShowToolBar"); });
  MapUpdate(ID_VIEW_TOOLBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndToolBar, ui); });
  MapCommand(ID_VIEW_EDITBAR, [this] { ToggleProfileBar(m_wndEditBar, "ShowEditBar"); });
  MapUpdate(ID_VIEW_EDITBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndEditBar, ui); });
  MapCommand(ID_VIEW_STATUS_BAR, [this] { ToggleBar(m_wndStatusBar); });
  MapUpdate(ID_VIEW_STATUS_BAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndStatusBar, ui); });
  MapCommand(ID_VIEW_NOTEBAR, [this] { ToggleBar(m_wndNoteBar); });
  MapUpdate(ID_VIEW_NOTEBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndNoteBar, ui); });
  // Every check follows the bar itself: a bar closed with its close box is unticked.
  MapCommand(ID_VIEW_WORKSPACE, [this] { ToggleProfileBar(m_wndWorkSpace, "ShowWorkSpaceBar"); });
  MapUpdate(ID_VIEW_WORKSPACE, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndWorkSpace, ui); });
  MapCommand(ID_VIEW_FINDBAR, [this] { ToggleProfileBar(m_wndFindBar, "ShowFindBar"); });
  MapUpdate(ID_VIEW_FINDBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndFindBar, ui); });
  MapCommand(ID_VIEW_IMAGEBAR, [this] { ToggleProfileBar(m_wndImageBar, "ShowImageBar"); });
  MapUpdate(ID_VIEW_IMAGEBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndImageBar, ui); });
  MapCommand(ID_VIEW_RECORDBAR, [this] { ToggleProfileBar(m_wndRecordBar, "ShowRecordBar"); });
  MapUpdate(ID_VIEW_RECORDBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndRecordBar, ui); });
  MapCommand(ID_VIEW_GRIDBAR, [this] { ToggleProfileBar(m_wndGridBar[0], "ShowGridBar"); });
  MapUpdate(ID_VIEW_GRIDBAR, [this, checkVisible](CCmdUI* ui) { checkVisible(m_wndGridBar[0], ui); });
  MapCommand(ID_VIEW_FORMATBAR, [] {});
  MapUpdate(ID_VIEW_FORMATBAR, [](CCmdUI* ui) { ui->Enable(TRUE); });

  struct Interval {
    UINT id;
    int minutes;
  };
  for (Interval i : {Interval{ID_AUTOSAVE_OFF, 0}, Interval{ID_AUTOSAVE_5, 5}, Interval{ID_AUTOSAVE_10, 10},
                     Interval{ID_AUTOSAVE_30, 30}, Interval{ID_AUTOSAVE_60, 60}}) {
    MapCommand(i.id, [this, minutes = i.minutes] { SetAutoSaveInterval(minutes); });
    MapUpdate(i.id, [minutes = i.minutes](CCmdUI* ui) {
      int interval = ProfileInt("AutoSave", "Interval", 5);
      ui->SetCheck((minutes == 0 ? interval <= 0 : interval == minutes) ? 1 : 0);
    });
  }
  MapCommand(ID_AUTOSAVE_CUSTOM, [this] {
    CAutoSaveDlg dlg(this);
    dlg.m_minutes = ProfileInt("AutoSave", "Interval", 5);
    if (dlg.DoModal() != IDOK) return;
    SetAutoSaveInterval(dlg.m_minutes);
  });
  MapUpdate(ID_AUTOSAVE_CUSTOM, [](CCmdUI* ui) {
    int interval = ProfileInt("AutoSave", "Interval", 5);
    bool preset = interval == 0 || interval == 5 || interval == 10 || interval == 30 || interval == 60;
    ui->SetCheck(preset ? 0 : 1);
  });

  MapCommand(ID_CALCULATOR, this, &CMainFrame::OnCalculator);
  MapCommand(ID_WINDOW_CASCADE, [this] { m_mdiArea->cascadeSubWindows(); });
  MapCommand(ID_WINDOW_TILE_HORZ, [this] { m_mdiArea->tileSubWindows(); });
  MapCommand(ID_WINDOW_ARRANGE, [this] { m_mdiArea->tileSubWindows(); });
  MapCommandRange(ID_FIRST_MDI_CHILD, ID_FIRST_MDI_CHILD + kListedWindows - 1, [this](UINT id) {
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    const int index = static_cast<int>(id - ID_FIRST_MDI_CHILD);
    if (index < windows.size()) ActivateChildFrame(windows[index]);
  });
  for (UINT help : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP}) {
    MapCommand(help, [] {
      if (CTavelinApp* app = GetTavelinApp()) app->WinHelp();
    });
  }

  MapUpdate(ID_INDICATOR_FORMULA, this, &CMainFrame::OnUpdatePaneFormula);
  MapUpdate(ID_INDICATOR_USER, this, &CMainFrame::OnUpdatePaneUser);
  MapUpdate(ID_INDICATOR_TABLE, this, &CMainFrame::OnUpdatePaneTable);
  MapUpdate(ID_INDICATOR_RECORDS, this, &CMainFrame::OnUpdatePaneRecords);
  MapUpdate(ID_INDICATOR_RECORD, this, &CMainFrame::OnUpdatePaneRecord);
  // The keyboard's lock state cannot be asked portably: the pane stays blank.
  MapUpdate(ID_INDICATOR_CAPS, [](CCmdUI* ui) {
    if (IsPaneUpdate(ui)) ui->Enable(FALSE);
  });
}

CMDIChildWnd* CMainFrame::MDIGetActive() const { return GetActiveChildFrame(); }

CChildFrame* CMainFrame::GetActiveChildFrame() const {
  return m_mdiArea != nullptr ? qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
}

CDataView* CMainFrame::GetActiveDataView() const {
  CChildFrame* child = GetActiveChildFrame();
  return child != nullptr ? child->GetActiveDataView() : nullptr;
}

CInputView* CMainFrame::GetActiveInputView() const {
  CChildFrame* child = GetActiveChildFrame();
  return child != nullptr ? child->GetActiveInputView() : nullptr;
}

void CMainFrame::SetNoteText(const CString& text) {
  if (m_wndNoteBar == nullptr) return;
  m_wndNoteBar->Edit()->setPlainText(ToQString(text));
  if (text.IsEmpty()) {
    m_wndNoteBar->hide();
  } else {
    ShowBar(m_wndNoteBar);
  }
}

void CMainFrame::AddChildFrame(CChildFrame* frame) {
  // A maximised window gives the program's window, as it goes, the unsaved-changes mark
  // of the moment it was maximised, and takes it away when it is made normal again
  // (cascaded, tiled, restored): the mark of the document shown is set again after each.
  connect(frame, &QObject::destroyed, this, &CMainFrame::UpdateTitle, Qt::QueuedConnection);
  connect(frame, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateTitle, Qt::QueuedConnection);
  m_mdiArea->addSubWindow(frame);
  frame->showMaximized();
  ActivateChildFrame(frame);
}

void CMainFrame::ActivateChildFrame(QMdiSubWindow* window) {
  m_mdiArea->setActiveSubWindow(window);
  // The activation signal does not come while the program's window is inactive.
  OnChildActivated(window);
}

void CMainFrame::OnChildActivated(QMdiSubWindow* window) {
  if (window == nullptr && m_mdiArea->currentSubWindow() != nullptr) return;  // the program lost the focus
  if (auto* child = qobject_cast<CChildFrame*>(window)) {
    if (window != m_lastActive) child->OnActivated();
  }
  m_lastActive = window;
  UpdateFrameMenu();
  UpdateTitle();
}

void CMainFrame::UpdateFrameMenu() { ShowMenu(ActiveMenuData()); }

MenuData* CMainFrame::ActiveMenuData() {
  CChildFrame* child = GetActiveChildFrame();
  MenuData* menu =
      child != nullptr && child->GetDocument() != nullptr ? child->GetDocument()->GetDefaultMenu() : nullptr;
  return menu != nullptr ? menu : &m_defaultMenu;
}

void CMainFrame::ShowMenu(MenuData* data) {
  if (data == m_shownMenu) return;
  m_shownMenu = data;
  RefreshMenu();
}

void CMainFrame::RefreshMenu() {
  if (m_shownMenu == nullptr) return;
  // A command an item started may still run below this call (a question's event loop
  // runs inside it, and the documents it opens or closes change the menus there): the
  // menus, that item's among them, go only once it has returned. The bar then shows the
  // menu of the window active by then.
  if (IsMenuCommandRunning()) {
    if (m_menuRefreshWaiting) return;
    m_menuRefreshWaiting = true;
    WhenMenusIdle(this, [this] {
      m_menuRefreshWaiting = false;
      m_shownMenu = ActiveMenuData();
      RefreshMenu();
    });
    return;
  }
  QMenuBar* bar = menuBar();
  // clear() takes the entries out but leaves their pop-up menus to the bar: they go too,
  // or every switch of menus would keep a whole menu tree.
  const QList<QMenu*> old = bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
  bar->clear();
  for (QMenu* menu : old) menu->deleteLater();
  CommandIcons icons = m_shownMenu == &m_defaultMenu ? m_defaultIcons : m_documentIcons;
  // A document's menu bar carries its business menu, with the images of its entries.
  CChildFrame* child = GetActiveChildFrame();
  if (m_shownMenu != &m_defaultMenu && child != nullptr && child->GetDocument() != nullptr) {
    const CommandIcons& business = child->GetDocument()->GetBusinessMenuIcons();
    icons.insert(business.begin(), business.end());
  }
  BuildMenuBar(bar, *m_shownMenu, this, &icons);
  // After each pop-up's update pass, the active data view adds its own items.
  for (QMenu* menu : bar->findChildren<QMenu*>()) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
      if (CDataView* view = GetActiveDataView()) view->FillMenuPopup(menu);
    });
  }
  if (QMenu* file = FindMenuHolding(bar, ID_FILE_MRU_FILE1)) {
    connect(file, &QMenu::aboutToShow, this, [this, file] { RefreshRecentFiles(file); });
    RefreshRecentFiles(file);
  }
  if (QMenu* windows = FindMenuHolding(bar, ID_WINDOW_CASCADE)) {
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { RefreshWindowList(windows); });
  }
}

CString CMainFrame::WindowListText(int index, CChildFrame* child) {
  CString text = FormatString("&%d ", index + 1);
  CDataDoc* doc = child->GetDocument();
  CString name = doc != nullptr ? doc->GetTitle() : CString();
  CString table =
      child->GetActiveDataView() != nullptr ? child->GetActiveDataView()->GetTableName() : CString();
  if (!table.IsEmpty()) name += (name.IsEmpty() ? "" : " - ") + table;
  name.Replace("&", "&&");
  return text + name;
}

void CMainFrame::RefreshWindowList(QMenu* menu) {
  // The open windows follow the menu's own items, the active one checked, as many as
  // fit the command range. The items of the last opening go with the menu that holds them.
  for (QAction* a : menu->actions()) {
    const UINT id = CommandIdOf(a);
    if ((id >= ID_FIRST_MDI_CHILD && id < ID_FIRST_MDI_CHILD + kListedWindows) ||
        a->property("windowList").toBool()) {
      menu->removeAction(a);
    }
  }
  for (QMenu* holder : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    if (holder->property("windowList").toBool()) holder->deleteLater();
  }
  MenuData items;
  const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
  for (int i = 0; i < windows.size() && i < kListedWindows; ++i) {
    auto* child = qobject_cast<CChildFrame*>(windows[i]);
    if (child == nullptr) continue;
    items.push_back(MenuItemData::Command(ID_FIRST_MDI_CHILD + i, WindowListText(i, child)));
  }
  if (items.empty()) return;
  QMenu* built = BuildPopupMenu(items, this, menu);
  built->setProperty("windowList", true);
  QAction* separator = built->addSeparator();
  separator->setProperty("windowList", true);
  menu->addAction(separator);
  const QList<QAction*> made = built->actions();
  for (int i = 0; i < made.size() - 1; ++i) {
    QAction* a = made[i];
    a->setProperty("windowList", true);
    menu->addAction(a);
    a->setCheckable(true);
    a->setChecked(i < windows.size() && windows[i] == m_mdiArea->activeSubWindow());
  }
}

void CMainFrame::RefreshRecentFiles(QMenu* menu) {
  QAction* placeholder = nullptr;
  for (QAction* a : menu->actions()) {
    if (CommandIdOf(a) == ID_FILE_MRU_FILE1 &&
        (m_recentItems == nullptr || !m_recentItems->actions().contains(a))) {
      placeholder = a;
    }
  }
  if (placeholder == nullptr) return;
  if (m_recentItems != nullptr) {
    for (QAction* a : m_recentItems->actions()) menu->removeAction(a);
    m_recentItems->deleteLater();
  }
  MenuData items = RecentFileItems();
  m_recentItems = BuildPopupMenu(items, this, menu);
  for (QAction* a : m_recentItems->actions()) menu->insertAction(placeholder, a);
  placeholder->setVisible(items.empty());
  placeholder->setEnabled(false);
}

bool CMainFrame::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (pass != CmdPass::execute) return CMDIFrameWnd::OnCmdMsg(id, pass, ui);
  CTavelinApp* app = GetTavelinApp();
  // A command works on the definitions as the file holds them: read again here, before it
  // holds any of them, never while one runs.
  if (app != nullptr && m_commandDepth == 0 && !IsInsideRunningCommand() &&
      QApplication::activeModalWidget() == nullptr) {
    for (CDataDoc* doc : app->GetDocuments()) doc->ReadWhatOthersChanged(true);
  }
  bool handled = false;
  {
    ++m_commandDepth;
    struct Depth {
      int& depth;
      ~Depth() { --depth; }
    } depth{m_commandDepth};
    const CWriteFailureScope failures;
    handled = CMDIFrameWnd::OnCmdMsg(id, pass, ui);
  }
  if (handled && app != nullptr) {
    for (CDataDoc* doc : app->GetDocuments()) doc->StorePendingChanges();
  }
  return handled;
}

void CMainFrame::UpdateTitle() {
  CString company = GetPrivateProfileString("SystemList", "Company", "", SystemIniPath());
  CString title = company;
  if (title.IsEmpty()) {
    title = LoadResString(IDS_APP_TITLE);
    int line = title.Find('\n');
    if (line >= 0) title = title.Left(line);
  }
  CChildFrame* child = GetActiveChildFrame();
  CDataDoc* doc = child != nullptr ? child->GetDocument() : nullptr;
  // The window system shows "*" for the marker while the document has unsaved changes.
  if (doc != nullptr) title += " - " + doc->GetTitle() + "[*]";
  setWindowTitle(ToQString(title));
  // A window maximised from now on hands on its own mark: the same.
  const bool modified = doc != nullptr && doc->IsModified();
  if (child != nullptr) child->setWindowModified(modified);
  setWindowModified(modified);
}

void CMainFrame::SetAutoSaveTimer(int minutes) {
  if (m_autoSaveTimer == nullptr) return;
  m_autoSaveTimer->stop();
  if (minutes > 0) m_autoSaveTimer->start(minutes * 60000);
}

int CMainFrame::AutoSaveTimerPeriod() const {
  return m_autoSaveTimer != nullptr && m_autoSaveTimer->isActive() ? m_autoSaveTimer->interval() : 0;
}

void CMainFrame::SetAutoSaveInterval(int minutes) {
  WriteProfile("AutoSave", "Interval", minutes);
  SetAutoSaveTimer(minutes);
}

void CMainFrame::OnTimer() {
  if (CTavelinApp* app = GetTavelinApp()) app->AutoSaveAllDocuments();
}

void CMainFrame::ToggleBar(QWidget* bar) {
  if (bar == nullptr) return;
  if (bar->isHidden()) {
    ShowBar(bar);
  } else {
    bar->hide();
  }
}

void CMainFrame::ShowBar(QWidget* bar) {
  if (bar == nullptr || !bar->isHidden()) return;
  bar->show();
  // A bar shown again takes its own size, not the sliver its empty client would get: its
  // depth, and its length in the row (or column) of bars it joins, whose bars keep their
  // own lengths in proportion.
  auto* dock = qobject_cast<QDockWidget*>(bar);
  if (dock == nullptr || dock->isHidden() || dock->isFloating()) return;
  const Qt::DockWidgetArea area = dockWidgetArea(dock);
  const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  const QSize size = OwnBarSize(dock);
  resizeDocks({dock}, {across ? size.height() : size.width()}, across ? Qt::Vertical : Qt::Horizontal);
  // The layout places the shown bar, so that its neighbours in the line are known.
  if (QLayout* frameLayout = layout()) frameLayout->activate();
  ShareBarLine(dock);
}

QSize CMainFrame::OwnBarSize(const QDockWidget* dock) {
  const auto* cool = qobject_cast<const CCoolBar*>(dock);
  return cool != nullptr ? cool->OwnSize() : dock->size();
}

QList<QDockWidget*> CMainFrame::ShareBarLine(QDockWidget* dock) {
  const Qt::DockWidgetArea area = dockWidgetArea(dock);
  const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  // Each bar of the line at its own size: lengths read off the bars now would be those
  // the layout squeezed or stretched them to, and the line would be shared differently
  // each time.
  auto span = [across](const QWidget* w) {
    return across ? std::pair{w->y(), w->y() + w->height()} : std::pair{w->x(), w->x() + w->width()};
  };
  const auto [from, to] = span(dock);
  QList<QDockWidget*> line;
  QList<int> lengths;
  for (QDockWidget* other : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == dock || other->isHidden() || other->isFloating() || dockWidgetArea(other) != area) continue;
    const auto [otherFrom, otherTo] = span(other);
    if (otherTo <= from || otherFrom >= to) continue;  // another row or column
    line.append(other);
    lengths.append(across ? OwnBarSize(other).width() : OwnBarSize(other).height());
  }
  line.append(dock);
  const QSize size = OwnBarSize(dock);
  lengths.append(across ? size.width() : size.height());
  resizeDocks(line, lengths, across ? Qt::Horizontal : Qt::Vertical);
  return line;
}

void CMainFrame::ShareAllBarLines() {
  // The frame gives room back to its bars, after a resize, as it took it: the bars of a
  // line in proportion to their own lengths. Left alone, the room a smaller frame took
  // from one bar went to another when it grew again, leaving the first a sliver.
  QList<QDockWidget*> done;
  for (QDockWidget* dock : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
    if (dock->isHidden() || dock->isFloating() || done.contains(dock)) continue;
    done.append(ShareBarLine(dock));
  }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // After the layout has placed the bars in the new size, so that their lines are known.
  if (isVisible() && !m_barShareQueued) {
    m_barShareQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_barShareQueued = false;
      ShareAllBarLines();
    });
  }
}

void CMainFrame::ToggleProfileBar(QWidget* bar, const char* entry) {
  if (bar == nullptr) return;
  ToggleBar(bar);
  WriteProfile("Settings", entry, bar->isHidden() ? 0 : 1);
}

void CMainFrame::OnCalculator() {
  static const char* const kCalculators[] = {"gnome-calculator", "kcalc",        "galculator",  "mate-calc",
                                             "qalculate-gtk",    "qalculate-qt", "speedcrunch", "xcalc"};
  for (const char* name : kCalculators) {
    QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!program.isEmpty() && QProcess::startDetached(program, {})) return;
  }
  AfxMessageBox(IDS_NO_CALCULATOR, MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::OnUpdatePaneFormula(CCmdUI* ui) {
  if (!IsPaneUpdate(ui)) return;
  CDataView* view = GetActiveDataView();
  CString fieldName;
  int record = -1;
  COTableDef* table = view != nullptr ? view->GetTableDef() : nullptr;
  COField* field = nullptr;
  if (table != nullptr && view->GetFocusCell(fieldName, record)) field = table->FindField(fieldName);
  // Without a focus cell bound to a field the pane keeps its text.
  if (field == nullptr) return;
  CString text;
  const CString cellFormula = field->GetCellFormula(record);
  if (!cellFormula.IsEmpty()) {
    text.Format(LoadResString(IDS_CELL_FORMULA).GetString(), cellFormula.GetString());
  } else if (!field->m_formula.IsEmpty()) {
    text.Format("[%s]=%s", field->GetName().GetString(), field->m_formula.GetString());
  }
  ui->SetText(text);
}

void CMainFrame::OnUpdatePaneUser(CCmdUI* ui) {
  if (!IsPaneUpdate(ui)) return;
  CChildFrame* child = GetActiveChildFrame();
  CDataDoc* doc = child != nullptr ? child->GetDocument() : nullptr;
  if (doc == nullptr || doc->m_data.m_database == nullptr) {
    ui->SetText(CString());
    return;
  }
  ui->SetText(LoadResString(IDS_CURRENT_USER) + ":" + doc->m_data.m_database->m_currentUser);
}

void CMainFrame::OnUpdatePaneTable(CCmdUI* ui) {
  if (!IsPaneUpdate(ui)) return;
  CDataView* view = GetActiveDataView();
  ui->SetText(" " + (view != nullptr ? view->GetTableName() : CString()));
}

void CMainFrame::OnUpdatePaneRecords(CCmdUI* ui) {
  if (!IsPaneUpdate(ui)) return;
  CDataView* view = GetActiveDataView();
  COTableDef* table = view != nullptr ? view->GetTableDef() : nullptr;
  if (table == nullptr) {
    ui->SetText(" ");
    return;
  }
  // The records the grid shows, after its filters: what the user counts on the screen.
  // Summary and group rows sit among the grid's rows but are no records.
  CString text;
  text.Format(LoadResString(IDS_SHOWN_RECORDS).GetString(), view->GetGrid()->GetLayout().RecordRowCount());
  ui->SetText(text);
}

int CMainFrame::FocusRecordNumber() const {
  CDataView* view = GetActiveDataView();
  COTableDef* table = view != nullptr ? view->GetTableDef() : nullptr;
  COTableDefCtrl* grid = view != nullptr ? view->GetGrid() : nullptr;
  if (table == nullptr || grid == nullptr || grid->GetTableDef() != table) return -1;
  const int record = grid->GetFocusRecordIndex();
  // The user's own number of the record: rows barred to him are not part of his table.
  return record >= 0 ? table->UserRecordNumber(record) : -1;
}

void CMainFrame::ShowInRowBox(int number) {
  m_rowBoxShows = {GetActiveDataView(), FocusRecordNumber()};
  m_rowBoxText = number >= 0 ? ToQString(IntToText(number)) : QString();
  if (m_wndRowEdit != nullptr) m_wndRowEdit->setText(m_rowBoxText);
}

void CMainFrame::FollowFocusRecord() {
  // The box follows the focus wherever it went: a key, rows deleted under it, the window
  // or document closed. A number the user typed there stays while a table shows, until he
  // goes to it or clicks a cell.
  const bool shows = m_wndRowEdit->isEnabled();
  const int number = shows ? FocusRecordNumber() : -1;
  const std::pair<const void*, int> now{GetActiveDataView(), number};
  if (now == m_rowBoxShows) return;
  m_rowBoxShows = now;
  if (shows && m_wndRowEdit->text() != m_rowBoxText) return;
  m_rowBoxText = number >= 0 ? ToQString(IntToText(number)) : QString();
  m_wndRowEdit->setText(m_rowBoxText);
}

void CMainFrame::OnUpdatePaneRecord(CCmdUI* ui) {
  if (!IsPaneUpdate(ui)) return;
  const int number = FocusRecordNumber();
  if (number < 0) {
    ui->SetText(" ");
    return;
  }
  CString text;
  text.Format(LoadResString(IDS_RECORD_NUMBER).GetString(), number);
  ui->SetText(text);
}

namespace {
constexpr char kBarStateSection[] = "BarState";
constexpr char kBarStateEntry[] = "Layout";
}  // namespace

void CMainFrame::SaveBarState() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  const QByteArray state = saveState().toBase64();
  app->WriteProfileString(kBarStateSection, kBarStateEntry, state.constData());
}

void CMainFrame::LoadBarState() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  const CString text = app->GetProfileString(kBarStateSection, kBarStateEntry);
  if (text.IsEmpty()) return;
  // The saved layout also says which bars were open; the frame's settings decide that,
  // so the visibility is put back after the layout is restored.
  QHash<QWidget*, bool> hidden;
  const QList<QWidget*> bars = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* bar : bars) {
    if (qobject_cast<QDockWidget*>(bar) != nullptr || qobject_cast<QToolBar*>(bar) != nullptr)
      hidden.insert(bar, bar->isHidden());
  }
  restoreState(QByteArray::fromBase64(QByteArray(text.GetString())));
  for (auto it = hidden.begin(); it != hidden.end(); ++it) it.key()->setHidden(it.value());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // From here until the close is refused, the program is closing: a later start keeps
  // its document (document_forwarding.h), which would open here only to close. A close
  // asked again while an earlier one asks leaves it closing.
  const bool wasClosing = m_closing;
  m_closing = true;
  // Long work behind its progress window (an export) goes on unless the user stops it;
  // stopped, it ends as its Cancel ends it, and the close waits for its command below.
  if (!MayCloseDuringLongWork()) {
    m_closing = wasClosing;
    event->ignore();
    return;
  }
  // The documents close only once a command showing a dialog has returned: so does the
  // program.
  if (IsInsideRunningCommand()) {
    event->ignore();
    WhenCommandsReturn(this, [this] {
      m_closing = false;
      close();
    });
    return;
  }
  SaveBarState();
  if (CSubGridView* view = GetGridBarView(0)) {
    if (auto* grid = dynamic_cast<CODatabaseGridCtrl*>(view->GetGrid())) grid->SetTableDef(nullptr);
    view->m_pOwner = nullptr;
  }
  for (QWidget* bar : std::initializer_list<QWidget*>{m_wndImageBar, m_wndGridBar[0]}) {
    if (bar != nullptr) bar->hide();
  }
  CTavelinApp* app = GetTavelinApp();
  if (app != nullptr) {
    if (!app->SaveAllModified()) {
      m_closing = wasClosing;
      event->ignore();
      return;
    }
    app->CloseAllDocuments();
  }
  QMainWindow::closeEvent(event);
}

bool CMainFrame::IsWindowShown() const { return isVisible() && !m_windowLost; }

bool CMainFrame::IsClosing() const { return m_closing; }

void CMainFrame::OnWindowLost() {
  if (m_windowLost) return;
  m_windowLost = true;
  QTimer::singleShot(0, this, [this] { ShowNewWindow(); });
}

void CMainFrame::ShowNewWindow() {
  if (!m_windowLost) return;
  // Qt still holds the destroyed window: it lets go of it, and showing the frame again
  // makes a new one, as maximised as the old one was.
  const Qt::WindowStates state = windowState();
  hide();
  if (QWindow* window = windowHandle()) window->destroy();
  setWindowState(state);
  show();
  m_windowLost = false;
  raise();
  activateWindow();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (m_barsSized) return;
  m_barsSized = true;
  // The bars start at their default sizes.
  QList<QDockWidget*> horizontal;
  QList<int> widths;
  for (CCoolBar* bar : findChildren<CCoolBar*>()) {
    Qt::DockWidgetArea area = dockWidgetArea(bar);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
      horizontal.append(bar);
      widths.append(bar->sizeHint().width());
    }
  }
  resizeDocks(horizontal, widths, Qt::Horizontal);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() != nullptr && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  CTavelinApp* app = GetTavelinApp();
  if (app == nullptr || event->mimeData() == nullptr) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  event->acceptProposedAction();
  activateWindow();
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) app->OpenDocumentFile(FromQString(url.toLocalFile()));
  }
}

QMenu* CMainFrame::createPopupMenu() {
  const MenuData& menu = LoadMenuResource(IDR_BARMENU);
  if (menu.empty()) return nullptr;
  return BuildPopupMenu(menu.front().items, this, nullptr);  // the caller owns it
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_wndStatusBar && event->type() == QEvent::ContextMenu) {
    std::unique_ptr<QMenu> menu(createPopupMenu());
    if (menu) RunMenu(*menu, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
