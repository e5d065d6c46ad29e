// The document's windows: the table a window shows, swapping the view of a window, and
// the back and forward history of the views shown.

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_rights.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"

namespace {

constexpr const char* kTableEntry = "Table:";

}  // namespace

void CDataDoc::MapNavigationCommands() {
  MapCommand(ID_NAVIGATE_BACK, this, &CDataDoc::OnNavigateBack);
  MapUpdate(ID_NAVIGATE_BACK, [this](CCmdUI* ui) { ui->Enable(!m_backList.empty()); });
  MapCommand(ID_NAVIGATE_FORWARD, this, &CDataDoc::OnNavigateForward);
  MapUpdate(ID_NAVIGATE_FORWARD, [this](CCmdUI* ui) { ui->Enable(!m_forwardList.empty()); });
}

CChildFrame* CDataDoc::TableWindow() const {
  CMainFrame* frame = GetMainFrame();
  CChildFrame* child = frame != nullptr ? frame->GetActiveChildFrame() : nullptr;
  if (child != nullptr && child->GetDocument() == this) return child;
  CDataView* first = GetFirstView();
  return first != nullptr ? qobject_cast<CChildFrame*>(first->parentWidget()) : nullptr;
}

CString CDataDoc::ViewHistoryEntry(const CChildFrame* frame) {
  if (frame == nullptr || frame->GetOtherView() != nullptr) return CString();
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
  CDataView* view = child != nullptr ? child->GetActiveDataView() : nullptr;
  if (view == nullptr) return FALSE;
  // Another view (the flow lists, for one) gives its place back to the table view; its
  // history entry is the empty one.
  const bool fromOther = child->GetOtherView() != nullptr;
  const CString left = ViewHistoryEntry(child);
  if (fromOther) child->ShowDataView();
  const CString shown = view->GetTableName();
  if (!fromOther && shown == table->GetName()) return TRUE;
  const BOOL result = shown == table->GetName() ? TRUE : view->ShowTable(db, table->GetName());
  // The group view follows every table shown, also back and forward, so that it never
  // filters a table by another table's groups.
  CMainFrame* frame = GetMainFrame();
  if (result && frame != nullptr) frame->ShowGroupsOf(view);
  if (result && history) {
    if (fromOther || !left.IsEmpty()) m_backList.push_back(left);
    m_forwardList.clear();
  }
  return result;
}

void CDataDoc::OnNavigateBack() { Navigate(m_backList, m_forwardList); }

void CDataDoc::OnNavigateForward() { Navigate(m_forwardList, m_backList); }

void CDataDoc::Navigate(CStringArray& from, CStringArray& to) {
  if (from.empty()) return;
  const CString entry = from.back();
  from.pop_back();
  const CString current = ViewHistoryEntry(TableWindow());
  if (!current.IsEmpty()) to.push_back(current);
  const CString prefix = kTableEntry;
  if (entry.Left(prefix.GetLength()) == prefix) OpenTable(entry.Mid(prefix.GetLength()), FALSE);
  // "Input:" entries come with business windows in the document's frames; none can be
  // recorded before then, and the empty entry shows nothing.
}
