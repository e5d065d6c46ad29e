#pragma once
// CMainFrame: the program's main window. It holds the MDI area of the documents'
// windows, the menu bar (the default menu 128 while no document is shown, else the
// document's menu), the standard and edit tool bars, the status bar with its six
// information panes, and the docking bars: note, workspace (with the table tree),
// group, sub-grid, four grid bars, record, image and find bars. It remembers which bars
// are shown in the profile, runs the autosave timer, starts the calculator and accepts
// dropped files.
//
// Its commands come after the active child frame's (view, document, frame) and before
// the application's.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "platform/ui/frame_route.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/resource_data.h"

class CChildFrame;
class CDataDoc;
class CDataView;
class CInputView;
class CFindBar;
class CGridBar;
class CGroupView;
class CGridView;
class CImageBar;
class CNoteBar;
class CORecordCtrl;
class CSubGridView;
class CStatusBar;
class CTabSizingBar;
class CTableTreeView;
class CTableHolder;
class COTableDef;
class CGridCtrl;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolBar;

class CMainWindowWatch;

class CMainFrame : public QMainWindow, public CMDIFrameWnd {
  Q_OBJECT

 public:
  // The Window menu lists this many open windows, commands ID_FIRST_MDI_CHILD on.
  static constexpr int kListedWindows = 9;

  CMainFrame();
  ~CMainFrame() override;

  // Creates the bars, the status bar and the menus from resource `id` and titles the
  // window. FALSE when a part cannot be created.
  BOOL LoadFrame(UINT id);
  // The places and sizes of the tool bars and docking bars, kept in the profile (section
  // "BarState", value "Layout") when the frame closes and laid out again by LoadFrame.
  // Which bars show is decided by the frame's own settings, not by the saved layout.
  void SaveBarState();
  void LoadBarState();

  // Whether the user sees the program's window: shown, and its window not destroyed by
  // another program. Documents are handed over from later starts only then.
  bool IsWindowShown() const;
  // Another program destroyed the window (CMainWindowWatch): until a new window shows in
  // its place, from the event loop, the frame counts as not shown. The documents, bars
  // and any dialog stay as they are.
  void OnWindowLost();

  CMDIChildWnd* MDIGetActive() const override;
  // The active document window; null when none.
  CChildFrame* GetActiveChildFrame() const;
  // Its table view; null when none or while another view shows in its place.
  CDataView* GetActiveDataView() const;
  // The active window's business-window view; null when it shows another view.
  CInputView* GetActiveInputView() const;
  // Shows `text` in the note bar, showing the bar for a text and hiding it for none.
  void SetNoteText(const CString& text);
  QMdiArea* MdiArea() const { return m_mdiArea; }
  // Puts a document window into the MDI area.
  void AddChildFrame(CChildFrame* frame);
  // Makes `window` the active document window, and the bars follow it even while the
  // program's window is inactive (when the MDI area sends no activation).
  void ActivateChildFrame(QMdiSubWindow* window);

  // The menu bar of the active window's document, else the default menu.
  void UpdateFrameMenu();
  // The menu data shown now (the default menu or a document's); start-up adds the mail
  // item to it and calls RefreshMenu.
  MenuData* ShownMenuData() const { return m_shownMenu; }
  // Builds the bar of the shown menu data anew; while a command an item started still
  // runs, the bar is built once it has returned (with the menu of the window active then).
  void RefreshMenu();
  MenuData& DefaultMenuData() { return m_defaultMenu; }
  // The title: "青格舟XP" (or the company of tvsystem.ini), then " - " and the active
  // document's title.
  void UpdateTitle();
  // The route of the framework. Before a command that runs in no other, every document
  // reads again what another program changed of its definitions since it read them
  // (CDataDoc::ReadWhatOthersChanged); writes that fail while it runs are told once, as
  // it ends (write_failures.h); after it, every document stores what it changed
  // (CDataDoc::StorePendingChanges).
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

  // The autosave timer (3000): every `minutes` minutes; 0 or less stops it.
  void SetAutoSaveTimer(int minutes);
  // Its period in milliseconds; 0 while stopped.
  int AutoSaveTimerPeriod() const;
  // What one tick of the timer does.
  void OnTimer();

  // Toggles a bar: shows a hidden one, hides a shown one.
  void ToggleBar(QWidget* bar);
  // A table is about to be deleted (`deleted`), or its fields to change: the sub-grid
  // bar's tabs showing a sub-table of one of its cells, or (deleted) the table or a record
  // of it, are unbound and removed, and the find bar lets go of what may go
  // (main_frame_tables.cpp). Called while the table and its sub-tables still exist.
  void ForgetTable(COTableDef* table, BOOL deleted);
  // After a change of the table's fields: the sub-grid tabs showing it are rebuilt.
  void TableChanged(COTableDef* table);
  // The bars whose grid let go of a table that went (CODatabaseGridCtrl::WasLetGo), by
  // any road: as ForgetTable leaves them for a deleted table. The frame does it by itself
  // at the next turn of the event loop after a held table went (model/table_holders.h).
  void ForgetLetGoTables();
  // The grid `owner` (a table view's) goes: the sub-grid tabs of its record let go of the
  // tables they show, which may go with its document.
  void ForgetGrid(CGridCtrl* owner);
  // Removes the sub-grid bar's sub-table and memo tabs and hides the bar.
  void EmptySubGridBar();
  // The record bar shows no table and tells no grid of edits, and hides.
  void EmptyRecordBar();
  // The picture window shows no picture and no field's name, and hides.
  void EmptyImageBar();
  // `doc` is closing: unless another document's window is the active one (the bars then
  // show that window's data), every bar that shows data of the active window is emptied:
  // the picture, record, sub-table and sub-grid bars, the note bar, the group view and
  // the find bar's lists. Called while the document's windows and tables still exist.
  void ForgetDocument(CDataDoc* doc);
  // Shows a hidden bar at its default size; nothing for a shown one.
  void ShowBar(QWidget* bar);
  // The group view takes `view` as its owner and is rebuilt from its table; the group
  // bar shows exactly while that table has grouping columns (null: emptied and hidden).
  void ShowGroupsOf(CGridView* view);
  // The record window's grid and the view that hosts it (in the record bar); null
  // when the bar has none.
  CSubGridView* GetRecordView() const;
  // The view filling grid bar `index` (0 to 3); null outside them.
  CSubGridView* GetGridBarView(int index) const;
  CORecordCtrl* GetRecordGrid() const;
  // Shows the user's record number `number` (none when negative) in the tool bar's row box,
  // as a click on a cell does.
  void ShowInRowBox(int number);

  // Members other windows use.
  CStatusBar* m_wndStatusBar = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  QToolBar* m_wndEditBar = nullptr;
  QLineEdit* m_wndRowEdit = nullptr;
  CNoteBar* m_wndNoteBar = nullptr;
  CTabSizingBar* m_wndWorkSpace = nullptr;
  CImageBar* m_wndImageBar = nullptr;
  std::array<CGridBar*, 4> m_wndGridBar{};
  CGridBar* m_wndRecordBar = nullptr;
  CTabSizingBar* m_wndGroupBar = nullptr;
  CTabSizingBar* m_wndSubGridBar = nullptr;
  CFindBar* m_wndFindBar = nullptr;
  CTableTreeView* m_pTableTree = nullptr;
  CGroupView* m_pGroupView = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  QMenu* createPopupMenu() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateToolBars();
  void CreateStatusBar();
  void CreateDockingBars();
  void MapCommands();
  void ShowMenu(MenuData* data);
  // The active window's document menu, else the default menu.
  MenuData* ActiveMenuData();
  void RefreshRecentFiles(QMenu* menu);
  // The open windows at the end of the Window menu.
  void RefreshWindowList(QMenu* menu);
  static CString WindowListText(int index, CChildFrame* child);
  void OnChildActivated(QMdiSubWindow* window);
  void ToggleProfileBar(QWidget* bar, const char* entry);
  void SetAutoSaveInterval(int minutes);
  void OnCalculator();

  // Status panes 1 to 5.
  void OnUpdatePaneFormula(CCmdUI* ui);
  void OnUpdatePaneUser(CCmdUI* ui);
  void OnUpdatePaneTable(CCmdUI* ui);
  void OnUpdatePaneRecords(CCmdUI* ui);
  void OnUpdatePaneRecord(CCmdUI* ui);
  // The user's own number of the record of the active table grid's focus cell; -1 with no
  // table, no valid focus cell or a focus on a summary or group row.
  int FocusRecordNumber() const;
  // Makes the row box show the focus record when that changed since it last did.
  void FollowFocusRecord();

  QMdiArea* m_mdiArea = nullptr;
  QTimer* m_autoSaveTimer = nullptr;
  MenuData m_defaultMenu;
  MenuData* m_shownMenu = nullptr;
  CommandIcons m_defaultIcons;
  CommandIcons m_documentIcons;
  QPointer<QMenu> m_recentItems;  // the recent-file items in the File menu
  QPointer<QMdiSubWindow> m_lastActive;
  bool m_barsSized = false;
  // What the row box last followed (view, number) and the text it put there, so that a
  // number typed there stays until the user goes to it.
  std::pair<const void*, int> m_rowBoxShows{nullptr, -1};
  QString m_rowBoxText;
  bool m_menuRefreshWaiting = false;  // a RefreshMenu waits for a running command
  int m_commandDepth = 0;             // commands running through OnCmdMsg, one in another
  bool m_windowLost = false;          // another program destroyed the window
  std::unique_ptr<CMainWindowWatch> m_windowWatch;
  // Shows a new window in place of the one another program destroyed.
  void ShowNewWindow();
  // Hears of held tables going and asks for ForgetLetGoTables once per turn of the loop.
  std::unique_ptr<CTableHolder> m_letGoHolder;
  void MakeLetGoHolder();
  // Unbinds every sub-grid tab showing a table, removes them and hides the bar when
  // nothing is left in it.
  void DropSubGridTabs();
};

// The main frame of the running program; null before it exists.
CMainFrame* GetMainFrame();
