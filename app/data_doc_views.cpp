// The document's windows: the table or business window a window shows, swapping the view
// of a window, and the back and forward history of the views shown.

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_rights.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Turns what a child window shows into text entries and replays them later. Opening a table or
// business window with history on normally pushes the entry of the view being left on m_backList
// and empties m_forwardList. Going back or forward pops an entry from one list, pushes the current
// view's on the other and opens the popped one with history off. Both lists work as stacks, newest
// entry last. The prefix decides which opener takes an entry, so writing and reading must share
// these two constants.
constexpr const char* kTableEntry = "Table:";
constexpr const char* kInputEntry = "Input:";

// A window Order bound to the table Sales gives "Input:Order|Sales", an unbound one "Input:Order";
// without a view or design the entry is empty.
CString InputViewEntry(const CInputView* view) {
  if (view == nullptr || view->m_design == nullptr) return CString();
  CString entry = kInputEntry + view->m_design->GetName();
  if (view->m_design->GetTable() != nullptr) entry += "|" + view->m_design->GetTable()->GetName();
  return entry;
}

bool StartsWith(const CString& text, const char* prefix) {
  const CString head = prefix;
  return text.Left(head.GetLength()) == head;
}

}  // namespace

void CDataDoc::MapNavigationCommands() {
  MapCommand(ID_NAVIGATE_BACK, this, &CDataDoc::OnNavigateBack);
  MapUpdate(ID_NAVIGATE_BACK, [this](CCmdUI* ui) { ui->Enable(!m_backList.empty()); });
  MapCommand(ID_NAVIGATE_FORWARD, this, &CDataDoc::OnNavigateForward);
  MapUpdate(ID_NAVIGATE_FORWARD, [this](CCmdUI* ui) { ui->Enable(!m_forwardList.empty()); });
  MapCommand(ID_SHOW_NAVIGATION_WINDOW, this, &CDataDoc::OnShowNavigationWindow);
}

// A newly opened view starts a new branch, so the entries that lay ahead of the old one are
// dropped.
void CDataDoc::AddHistory(const CString& entry) {
  m_backList.push_back(entry);
  m_forwardList.clear();
}

// The active child counts only when it belongs to this document; otherwise the window of the
// document's first view is taken. The result can be null.
CChildFrame* CDataDoc::TableWindow() const {
  CMainFrame* frame = GetMainFrame();
  CChildFrame* child = frame != nullptr ? frame->GetActiveChildFrame() : nullptr;
  if (child != nullptr && child->GetDocument() == this) return child;
  CDataView* first = GetFirstView();
  return first != nullptr ? qobject_cast<CChildFrame*>(first->parentWidget()) : nullptr;
}

CString CDataDoc::ViewHistoryEntry(const CChildFrame* frame) {
  if (frame == nullptr) return CString();
  // A view shown in the table's place decides the entry alone; one that is no business window
  // gives the empty entry.
  if (frame->GetOtherView() != nullptr) return InputViewEntry(frame->GetActiveInputView());
  CDataView* view = frame->GetActiveDataView();
  if (view == nullptr || view->GetTableName().IsEmpty()) return CString();
  return kTableEntry + view->GetTableName();
}

BOOL CDataDoc::OpenTable(const CString& name, BOOL history) {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return FALSE;
  if (!db->HasTable(name)) {
    CString text;
    text.Format(LoadResString(IDS_TABLE_MISSING).GetString(), name.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  COTableDef* table = db->FindTable(name);
  if (!CanViewTable(table)) {
    ReportNoViewRight(name);
    return FALSE;
  }
  CChildFrame* child = TableWindow();
  CDataView* view = child != nullptr ? child->GetTableView() : nullptr;
  if (view == nullptr) return FALSE;
  // Another view (a business window, the flow lists) gives its place back to the table
  // view; a business window's entry names it, the others' is the empty one.
  const bool fromOther = child->GetOtherView() != nullptr;
  // Taken before the views are swapped, since afterwards the frame would describe the new view.
  const CString left = ViewHistoryEntry(child);
  if (fromOther) {
    if (!child->ShowDataView()) return FALSE;
    RebuildMenu();
  }
  const CString shown = view->GetTableName();
  // Choosing the table already in front succeeds without rebinding the grid or adding a history
  // step.
  if (!fromOther && shown == table->GetName()) return TRUE;
  // The bars follow every table shown, also back and forward, so that the group view never
  // filters a table by another table's groups.
  BOOL result = TRUE;
  // The names can be equal here only after another view gave way; the table view already has this
  // table, so only the bars need refreshing.
  if (shown == table->GetName())
    view->ShowTableBars();
  else
    result = view->ShowTable(db, table->GetName());
  if (result && history) {
    // Leaving another view is recorded even when its entry is empty; a table view that showed no
    // table leaves no step.
    if (fromOther || !left.IsEmpty()) m_backList.push_back(left);
    m_forwardList.clear();
  }
  return result;
}

BOOL CDataDoc::OpenInputWindow(const CString& window, const CString& table, BOOL history, int mode) {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return FALSE;
  CWndDesignDataBase* found = nullptr;
  // When the table exists, only its own windows are searched; the search across the database is
  // for a name that HasTable rejects.
  if (COTableDef* owner = db->HasTable(table) ? db->FindTable(table) : nullptr)
    found = owner->FindInputWindow(window, FALSE);
  else
    found = db->FindAnyInputWindow(window, FALSE);
  auto* design = DynamicDowncast<CWndDesignData>(found);
  // Null covers both a window that was not found and a design of another type.
  if (design == nullptr) {
    AfxMessageBox(FormatResString(IDS_WINDOW_NOT_FOUND, window), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (design->GetTable() != nullptr && !CanViewTable(design->GetTable())) {
    AfxMessageBox(FormatResString(IDS_NO_INPUT_WINDOW_RIGHT, design->GetTable()->GetName()),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CChildFrame* child = TableWindow();
  if (child == nullptr) return FALSE;
  // A business window already in front does the switch itself and gets the history flag, so
  // nothing is recorded here.
  if (CInputView* shown = child->GetActiveInputView()) return shown->OpenInputWindow(window, table, history);

  const CString left = ViewHistoryEntry(child);
  if (CDataView* view = child->GetActiveDataView()) {
    // From the table the window is bound to, the window starts on the grid's record.
    COTableDefCtrl* grid = view->GetGrid();
    const bool sameTable = grid != nullptr && design->GetTable() != nullptr &&
                           view->GetTableName() == design->GetTable()->GetName();
    // A record index means something only within its own table: with the grid on record 7 of
    // Sales, a window bound to Sales starts at 7, one bound to Stock at 0.
    design->m_record = sameTable ? grid->GetFocusRecordIndex() : 0;
  }
  auto* input = MakeQtChild<CInputView>(child);  // the frame's, shown in its place
  input->SetDocument(this);
  input->m_design = design;
  input->m_database = db;
  input->m_showControls = mode;
  input->m_filesFolder = GetFilesFolder();
  // These callbacks hold a plain pointer to the document, so they must not run once it is gone.
  input->m_goBack = [this] { OnNavigateBack(); };
  input->m_openTable = [this](const CString& name) { OpenTable(name, TRUE); };
  input->m_setModified = [this] { SetModifiedFlag(TRUE); };
  input->m_addHistory = [this](const CString& entry) { AddHistory(entry); };
  if (!child->ShowOtherView(input, input)) return FALSE;
  if (CMainFrame* frame = GetMainFrame()) {
    frame->ShowGroupsOf(nullptr);
    if (frame->m_wndFindBar != nullptr) frame->m_wndFindBar->hide();
  }
  // Runs only after the design, database and callbacks are set and the frame has accepted the
  // view.
  input->OnInitialUpdate();
  RebuildMenu();
  if (history) AddHistory(left);
  return TRUE;
}

void CDataDoc::OnShowNavigationWindow() {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return;
  CWndDesignDataBase* first = db->GetNavigationWindow(0);
  if (first == nullptr) {
    AfxMessageBox(IDS_NO_NAVIGATION_WINDOW, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CString name = first->GetName();
  // An administrator gets the first navigation window; other users need the one assigned to them.
  if (!db->IsCurrentUserAdministrator()) {
    CWndDesignDataBase* own = db->FindNavigationWindow(db->m_currentUserNavigationWindow);
    if (own == nullptr) {
      AfxMessageBox(IDS_NO_USER_NAVIGATION_WINDOW, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    name = own->GetName();
  }
  OpenInputWindow(name, CString(), TRUE, 1);
}

void CDataDoc::OnNavigateBack() { Navigate(m_backList, m_forwardList); }

void CDataDoc::OnNavigateForward() { Navigate(m_forwardList, m_backList); }

// With A and B in the back list and C shown, Back opens B, leaving A in the back list and C in the
// forward list.
void CDataDoc::Navigate(CStringArray& from, CStringArray& to) {
  if (from.empty()) return;
  // Copied, because pop_back would leave a reference dangling.
  const CString entry = from.back();
  from.pop_back();
  CChildFrame* child = TableWindow();
  const CString current = ViewHistoryEntry(child);
  if (!current.IsEmpty()) to.push_back(current);
  if (StartsWith(entry, kTableEntry)) {
    // History is off: recording this step would clear the forward list that Back has just added
    // to.
    OpenTable(entry.Mid(CString(kTableEntry).GetLength()), FALSE);
  } else if (StartsWith(entry, kInputEntry)) {
    const CString rest = entry.Mid(CString(kInputEntry).GetLength());
    const int bar = rest.Find('|');
    const CString window = bar < 0 ? rest : rest.Left(bar);
    const CString table = bar < 0 ? CString() : rest.Mid(bar + 1);
    // Noted before opening, because afterwards a reused view and a new one look the same.
    const bool wasInput = child != nullptr && child->GetActiveInputView() != nullptr;
    OpenInputWindow(window, table, FALSE, 0);
    // A window reached from another kind of view shows as one opened from a menu.
    CInputView* shown = child != nullptr ? child->GetActiveInputView() : nullptr;
    if (!wasInput && shown != nullptr) shown->LayOut();
  }
  // The empty entry (a flow view) shows nothing.
}
