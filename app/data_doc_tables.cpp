// The document's commands over its database as a whole: its summary texts, the table
// shown first, the relations between tables, and new data and query tables.

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "model/database.h"
#include "model/definitions.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/property_sheet.h"
#include "tabletools/data_summary_page.h"
#include "tabletools/first_table_dlg.h"
#include "tabletools/new_table_prompt_dlg.h"
#include "tabletools/sql_statement_dlg.h"

namespace {

constexpr UINT IDS_DATABASE_PROPERTIES = 34258;  // 数据库属性
constexpr UINT IDS_NETWORK_ONLY = 34190;         // 此功能在网络版下才能使用。
constexpr UINT IDS_ASK_TABLE_RIGHTS = 34342;     // 是否为新表设置权限？建议！
constexpr UINT ID_DESIGN_TABLE = 33465;
constexpr UINT ID_NEW_TABLE_RIGHTS = 33449;  // the table rights of the table shown
constexpr UINT ID_SET_RELATIONS = 32901;
constexpr UINT IDS_NO_RIGHT = 34145;  // 你无权进行此操作！

}  // namespace

void CDataDoc::MapTableCommands() {
  MapCommand(ID_DATABASE_PROPERTIES, this, &CDataDoc::OnDatabaseProperties);
  MapCommand(ID_SET_FIRST_TABLE, this, &CDataDoc::OnSetFirstTable);
  MapCommand(ID_SET_RELATIONS, this, &CDataDoc::OnSetRelations);
  MapCommand(ID_NEW_DATA_TABLE, this, &CDataDoc::OnNewDataTable);
  MapCommand(ID_NEW_QUERY_TABLE, this, &CDataDoc::OnNewQueryTable);
}

void CDataDoc::OnDatabaseProperties() {
  if (m_data.m_database == nullptr) return;
  CDataSummaryPage page;
  page.ReadFrom(*m_data.m_database);
  CPropertySheet sheet(LoadResString(IDS_DATABASE_PROPERTIES), GetMainFrame());
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  page.WriteTo(*m_data.m_database);
  OnSaveDatabaseInfo();
}

void CDataDoc::OnSetFirstTable() {
  CODatabase* db = m_data.m_database.get();
  if (db == nullptr) return;
  CFirstTableDlg dlg(GetMainFrame());
  // A table he may not open is not offered; one stored as the first stays unless he
  // chooses another.
  dlg.m_names = db->TableNamesToRead();
  dlg.m_firstTable = db->GetFirstTableName();
  if (dlg.DoModal() != IDOK) return;
  db->m_firstTable = dlg.m_firstTable;
  SetModifiedFlag(TRUE);
  SaveDatabaseInfoToADO();
}

void CDataDoc::OnSetRelations() {
  CMainFrame* frame = GetMainFrame();
  CChildFrame* child = frame != nullptr ? frame->GetActiveChildFrame() : nullptr;
  CDataView* view = child != nullptr && child->GetDocument() == this && child->GetOtherView() == nullptr
                        ? child->GetActiveDataView()
                        : nullptr;
  CODatabase* db = m_data.m_database.get();
  if (view == nullptr || db == nullptr) return;
  if (!db->IsCurrentUserAdministrator()) {
    AfxMessageBox(IDS_NO_RIGHT);
    return;
  }
  if (!view->OnTableRelations()) return;
  SaveDatabaseInfoToADO();
  // An archive keeps the relations only when it is saved again.
  SetModifiedFlag(TRUE);
}

CDataView* CDataDoc::EnsureTableView() {
  CChildFrame* child = TableWindow();
  CDataView* view = child != nullptr ? child->GetTableView() : nullptr;
  if (view == nullptr) return nullptr;
  if (child->GetOtherView() != nullptr) {
    // The view left (another kind) goes into the history with its entry. The table view
    // comes back empty: the table it held before is no part of this command, and showing
    // it again for a moment would read it and bind it to the grid for nothing.
    const CString left = ViewHistoryEntry(child);
    if (!child->ShowDataView()) return nullptr;
    view->ShowTable(GetDatabase(), CDataView::kNoTable);
    RebuildMenu();
    AddHistory(left);
  }
  return view;
}

COTableDef* CDataDoc::NewTableInView(CDataView* view, const CString& queryText) {
  COTableDef* table = view != nullptr ? view->NewTable(CString(), queryText) : nullptr;
  if (table == nullptr) return nullptr;
  // The view shows the new table by name, as every other table.
  view->ShowTable(GetDatabase(), table->GetName());
  return table;
}

BOOL CDataDoc::FinishNewTable(CDataView* view, COTableDef* table) {
  view->SetFilesFolder(GetFilesFolder());
  CMainFrame* frame = GetMainFrame();
  if (CTableTreeView* tree = frame != nullptr ? frame->m_pTableTree : nullptr) {
    tree->SetActiveDataView(view);
    view->m_pTree = tree;
    if (tree->GetFolders() != &GetFolders()) tree->SetFolders(&GetFolders());
    tree->AddTableToFolder(table->GetName(), TRUE);
  }
  SetModifiedFlag(TRUE);
  if (CNewTablePromptDlg::ShouldAsk()) {
    CNewTablePromptDlg prompt(GetMainFrame());
    const int answer = prompt.DoModal();
    prompt.RememberChoice();
    if (answer != IDOK) return FALSE;
    view->SendCommand(ID_DESIGN_TABLE);
  }
  SaveDatabaseInfoToADO();
  return TRUE;
}

void CDataDoc::OnNewDataTable() {
  CDataView* view = EnsureTableView();
  if (view == nullptr) return;
  if (COTableDef* table = NewTableInView(view)) FinishNewTable(view, table);
}

void CDataDoc::OnNewQueryTable() {
  // A query reads a database: an archive document has none to ask.
  if (!IsConnected()) {
    AfxMessageBox(IDS_NETWORK_ONLY, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CChildFrame* child = TableWindow();
  CDataView* view = child != nullptr ? child->GetActiveDataView() : nullptr;
  if (view == nullptr) return;
  CSqlStatementDlg dlg(GetMainFrame());
  dlg.m_pDatabase = GetDatabase();
  if (dlg.DoModal() != IDOK) return;
  // Made a query table, stored with its statement whatever is answered below, and shown
  // with the statement's rows.
  COTableDef* table = NewTableInView(view, dlg.m_statement);
  if (table == nullptr) return;
  if (!FinishNewTable(view, table)) return;
  if (AfxMessageBox(IDS_ASK_TABLE_RIGHTS, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    if (CMainFrame* frame = GetMainFrame()) frame->SendCommand(ID_NEW_TABLE_RIGHTS);
  }
}
