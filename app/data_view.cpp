#include "app/data_view.h"

#include <utility>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/main_frame.h"
#include "app/table_rights.h"
#include "app/table_tree_view.h"
#include "grid/database_grid_ctrl.h"  // ID_TABLE_RIGHTS
#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"
#include "tabletools/merge_sub_table_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/ops/merge_sub_tables.h"
#include "users/column_rights_dlg.h"
#include "users/role_menu_dlg.h"
#include "users/table_rights_dlg.h"
#include "users/users_ids.h"

namespace {
constexpr UINT kMergeSubTablesCommand = 33193;  // 合并格中表...
}  // namespace

CDataView::CDataView(QWidget* parent) : CGridView(parent) {
  setMinimumSize(160, 120);
  MapCommand(ID_TABLE_RIGHTS, this, &CDataView::OnTableRights);
  MapCommand(ID_ROW_RIGHTS_FORMULA, this, &CDataView::OnRowRightsFormula);
  MapCommand(ID_ROLE_MENU, this, &CDataView::OnRoleMenu);
  MapCommand(kMergeSubTablesCommand, this, &CDataView::OnMergeSubTables);
  MapViewCommands();
  MapQueryCommands();
  MapDropMenus();
  FollowGridClicks();
}

void CDataView::OnMergeSubTables() {
  CDataDoc* doc = GetDataDoc();
  COTableDef* table = GetTableDef();
  if (doc == nullptr || table == nullptr) return;
  CMergeSubTableDlg dlg(this);
  dlg.m_table = table;
  if (dlg.DoModal() != IDOK) return;
  std::unique_ptr<COTableDef> merged = MergeSubTables(table, dlg.m_subTableField, &dlg.m_linkFields, 0, -1);
  CODatabase* database = table->GetDatabase();
  if (!merged || database == nullptr) return;
  CNewTableNameDlg name(this);
  name.m_database = database;
  name.m_table = merged.get();
  name.m_name = dlg.m_subTableField;
  if (name.DoModal() != IDOK) return;
  merged->SetTableName(name.m_name);
  // The merged rows belong to the shown table's users: its rights, and the user who
  // merged them is its creator and may open it (AddNewTable), before it is stored.
  merged->m_allowedDepartments = table->m_allowedDepartments;
  merged->m_allowedUsers = table->m_allowedUsers;
  merged->m_barredViewUsers = table->m_barredViewUsers;
  merged->m_barredModifyUsers = table->m_barredModifyUsers;
  merged->m_barredModifyDepartments = table->m_barredModifyDepartments;
  merged->m_barredDeleteUsers = table->m_barredDeleteUsers;
  merged->m_barredDeleteDepartments = table->m_barredDeleteDepartments;
  merged->m_barredDesignUsers = table->m_barredDesignUsers;
  COTableDef* added = merged.get();
  if (!database->AddNewTable(std::move(merged))) return;
  for (const CString& field : dlg.m_linkFields)
    database->AddRelation(table->GetName() + "@" + field, added->GetName() + "@" + field, FALSE);
  table->m_reservedTexts.push_back(added->GetName());
  RemoveDuplicateStrings(table->m_reservedTexts);
  ShowNewTable(added);
  if (m_pTree != nullptr) m_pTree->AddTableToFolder(added->GetName(), TRUE);
  doc->SetModifiedFlag(TRUE);
  doc->SaveDatabaseInfoToADO();
}

void CDataView::OnTableRights() {
  CDataDoc* doc = GetDataDoc();
  COTableDef* table = GetTableDef();
  if (doc == nullptr || table == nullptr) return;
  if (EditTableRights(table, this)) doc->SetModifiedFlag(TRUE);
}

void CDataView::OnRowRightsFormula() {
  CDataDoc* doc = GetDataDoc();
  COTableDef* table = GetTableDef();
  if (doc != nullptr && table != nullptr && EditRowRightsFormula(table, this)) doc->SetModifiedFlag(TRUE);
}

void CDataView::OnRoleMenu() {
  CDataDoc* doc = GetDataDoc();
  COTableDef* table = GetTableDef();
  if (doc == nullptr || table == nullptr || !EditRoleMenu(table, this)) return;
  doc->RebuildMenu();
  doc->SaveDatabaseInfoToADO();
  doc->SetModifiedFlag(TRUE);
}

CDataView::~CDataView() {
  // The document's tables outlive this view: the grid and the main frame's windows
  // that follow it let go of them first.
  m_bFollowing = true;
  ReleaseAuxWindows();
  BindTable(nullptr);
  if (m_bEmptyTreeOnDestroy && m_pTree != nullptr && m_pTree->GetActiveDataView() == this) {
    m_pTree->DeleteAllItems();
    m_pTree->SetActiveDataView(nullptr);
  }
  if (CDataDoc* doc = GetDataDoc()) doc->RemoveView(this);
}

CDataDoc* CDataView::GetDataDoc() const { return static_cast<CDataDoc*>(m_pDocument); }

CODatabase* CDataView::GetDatabase() const {
  if (COTableDef* table = GetTableDef(); table != nullptr && table->GetDatabase() != nullptr) {
    return table->GetDatabase();
  }
  CDataDoc* doc = GetDataDoc();
  return doc != nullptr ? doc->GetDatabase() : nullptr;
}

CODatabase* CDataView::GetDatabase() { return std::as_const(*this).GetDatabase(); }

void CDataView::SetModified(BOOL modified) {
  if (CDataDoc* doc = GetDataDoc()) doc->SetModifiedFlag(modified);
}

CString CDataView::GetCurrentUserName() {
  CDataDoc* doc = GetDataDoc();
  return doc != nullptr && doc->GetDatabase() != nullptr ? doc->GetDatabase()->m_currentUser : CString();
}

void CDataView::OnInitialUpdate() {
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr) return;
  CMainFrame* frame = GetMainFrame();
  if (frame != nullptr && frame->m_pTableTree != nullptr) m_pTree = frame->m_pTableTree;
  CODatabase* db = doc->GetDatabase();
  SetFilesFolder(doc->GetFilesFolder());
  if (m_pTree != nullptr) {
    m_pTree->SetDocument(doc);
    m_pTree->SetActiveDataView(this);
    if (m_pTree->GetFolders() != &doc->GetFolders()) m_pTree->SetFolders(&doc->GetFolders());
    m_pTree->AddMissingTables();
  }
  CString name = m_firstTable;
  if (name.IsEmpty()) name = db->GetFirstTableName();
  if (name.IsEmpty()) {
    // The first table the user may view, else the first table (which then says that
    // it may not be viewed).
    for (int i = 0; i < db->GetTableCount() && name.IsEmpty(); ++i) {
      if (CanViewTable(db->GetTable(i))) name = db->GetTableName(i);
    }
    if (name.IsEmpty()) name = db->GetTableName(0);
  } else if (name != kNoTable && db->FindTable(name) == nullptr && db->GetTableCount() > 0) {
    // A first table that is gone (deleted, or renamed before renames carried it) opens
    // the database's first table rather than an empty window.
    name = db->GetTableName(0);
  }
  // The frame was activated before its view showed a table: the bars follow the first
  // table now, or show none when it may not be viewed.
  if (!ShowTable(db, name)) ShowTableBars();
}

BOOL CDataView::ShowTable(CODatabase* database, const CString& name) {
  if (name.IsEmpty() || name == kNoTable) {
    m_tableName.Empty();
    BindTable(nullptr);
    UpdateFrameTitle();
    ShowTableBars();
    return TRUE;
  }
  if (database == nullptr) return FALSE;
  COTableDef* table = database->FindTable(name);
  if (table == nullptr) return FALSE;
  if (!CanViewTable(table)) {
    ReportNoViewRight(table->GetName());
    return FALSE;
  }
  // A database-backed table reads its rows when first shown, behind a progress window
  // that keeps the program answering: a million rows take seconds. Stopped, nothing is
  // shown and the table is as it was. Just read, the rows are not read again as the grid
  // binds them. A query table runs its statement as the grid binds it, and only there: a
  // statement the user waits for (or stops) runs once.
  if (table->m_queryText.IsEmpty() && table->IsDatabaseBacked() && !table->m_rowsLoaded) {
    {
      CLongOperation reading(GetMainFrame(), FormatString(LoadResString(IDS_READING_TABLE).GetString(),
                                                          table->GetName().GetString()));
      if (!table->LoadRowsFirst(reading.Progress())) return FALSE;
    }
    if (GetGrid() != nullptr) GetGrid()->SetReloadFlag(FALSE);
  }
  table->m_masterTable.Empty();
  table->m_masterRow = -1;
  if (table->m_queryText.IsEmpty()) table->GetRowCount(TRUE);
  m_tableName = table->GetName();
  BindTable(table);
  UpdateFrameTitle();
  ShowTableBars();
  return TRUE;
}

void CDataView::ShowTableBars() {
  // Every road that shows a table passes here, so no bar keeps the last table's note,
  // counts or groups (the group tree would filter this table by the other's groups).
  const COTableDef* table = GetGrid() != nullptr ? GetGrid()->GetTableDef() : nullptr;
  CMainFrame* frame = GetMainFrame();
  if (frame != nullptr) {
    // A description kept from showing leaves the bar empty, not with the last table's note.
    frame->SetNoteText(table != nullptr && table->m_showDescription != 0 ? table->m_description : CString());
  }
  if (table != nullptr) {
    ShowHiddenCounts();
  } else {
    UiSink().SetStatusText(CString());
  }
  if (frame != nullptr) frame->ShowGroupsOf(this);
}

void CDataView::ShowHiddenCounts() {
  COTableDefCtrl* grid = GetGrid();
  const int rows = grid != nullptr && grid->GetTableDef() != nullptr ? grid->GetFilteredOutCount() : 0;
  const int columns = grid != nullptr && grid->GetTableDef() != nullptr ? grid->GetHiddenFieldCount() : 0;
  UiSink().SetStatusText(rows > 0 || columns > 0
                             ? FormatString(LoadResString(IDS_HIDDEN_ROWS_COLUMNS).GetString(), rows, columns)
                             : LoadResString(AFX_IDS_IDLEMESSAGE));
}

COTableDef* CDataView::GetTableDef() const {
  if (m_tableName.IsEmpty()) return nullptr;
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr || doc->m_data.m_database == nullptr) return nullptr;
  return doc->m_data.m_database->FindTable(m_tableName);
}

void CDataView::UpdateFrameTitle() {
  auto* frame = qobject_cast<CChildFrame*>(parentWidget());
  if (frame == nullptr) return;
  CDataDoc* doc = GetDataDoc();
  CString title = !m_tableName.IsEmpty() ? m_tableName : doc != nullptr ? doc->GetTitle() : CString();
  frame->setWindowTitle(ToQString(title));
  if (CMainFrame* main = frame->GetMainFrame()) main->UpdateTitle();
}

void CDataView::SetFocusCell(const CString& field, int record) {
  m_focusField = field;
  m_focusRecord = record;
  m_focusTable = m_tableName;
}

BOOL CDataView::GetFocusCell(CString& field, int& record) const {
  if (m_focusField.IsEmpty() || m_focusRecord < 0 || m_focusTable != m_tableName || GetTableDef() == nullptr)
    return FALSE;
  field = m_focusField;
  record = m_focusRecord;

  return TRUE;
}

void CDataView::ShowFoldersAgain() {
  CDataDoc* doc = GetDataDoc();
  if (m_pTree == nullptr || doc == nullptr || m_pTree->GetActiveDataView() != this) return;
  m_pTree->SetFolders(&doc->GetFolders());
  m_pTree->AddMissingTables();
}
