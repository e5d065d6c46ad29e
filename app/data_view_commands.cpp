// The document's table view: the commands it runs beside the bodies of CGridView (the
// switches of the table, the language, the merge of sub-tables) and what it
// does after a body: filing a new table in the tree, showing it, and telling the
// document's other windows that a table they show changed.

#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "document/folder.h"
#include "grid/table_def_ctrl.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "tabletools/description_text_dlg.h"
#include "tableview/table_view_ids.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr BYTE kCharsets[] = {134, 136, 1};  // simplified, traditional, English

// The table flag each of 33188 .. 33192 switches.
int COTableDef::*AutoShowFlag(UINT id) {
  switch (id) {
    case ID_AUTO_SHOW_RECORD: return &COTableDef::m_autoShowRecord;
    case ID_AUTO_SHOW_RECORD + 1: return &COTableDef::m_autoShowMemo;
    case ID_AUTO_SHOW_RECORD + 2: return &COTableDef::m_autoShowPicture;
    case ID_AUTO_SHOW_RECORD + 3: return &COTableDef::m_autoShowSubTable;
    default: return &COTableDef::m_autoShowInputWindow;
  }
}

BYTE CharsetOf(UINT id) {
  return id == ID_LANGUAGE_SIMPLIFIED    ? kCharsets[0]
         : id == ID_LANGUAGE_TRADITIONAL ? kCharsets[1]
                                         : kCharsets[2];
}

}  // namespace

void CDataView::MapViewCommands() {
  auto table = [this] { return GetGrid()->GetTableDef(); };
  for (UINT id : {ID_LANGUAGE_SIMPLIFIED, ID_LANGUAGE_TRADITIONAL, ID_LANGUAGE_ENGLISH}) {
    MapCommand(id, [this, id] { OnLanguage(id); });
    MapUpdate(id, [id](CCmdUI* ui) { ui->SetCheck(DefaultCharset() == CharsetOf(id) ? 1 : 0); });
  }
  MapCommandRange(ID_AUTO_SHOW_RECORD, ID_AUTO_SHOW_INPUT, this, &CDataView::OnAutoShowWindow);
  MapUpdateRange(ID_AUTO_SHOW_RECORD, ID_AUTO_SHOW_INPUT, [table](CCmdUI* ui) {
    if (COTableDef* t = table()) ui->SetCheck(t->*AutoShowFlag(ui->m_nID) != 0 ? 1 : 0);
  });
  MapCommand(ID_UPDATE_DATA, [this, table] {
    if (table() != nullptr) GetGrid()->RefreshGrid();
  });
  MapUpdate(ID_UPDATE_DATA, [table](CCmdUI* ui) {
    COTableDef* t = table();
    ui->Enable(t != nullptr && t->GetDatabase() != nullptr &&
               !t->GetDatabase()->m_connectionString.IsEmpty());
  });
  MapCommand(ID_CANCEL_SORT, [this, table] {
    COTableDef* t = table();
    if (t == nullptr) return;
    t->m_sortText.Empty();
    t->SaveTableDef();
    GetGrid()->RefreshGrid();
  });
  MapUpdate(ID_CANCEL_SORT, [table](CCmdUI* ui) {
    if (COTableDef* t = table()) ui->Enable(!t->m_sortText.IsEmpty());
  });
  MapCommand(ID_HIDE_ZERO, [this, table] {
    COTableDef* t = table();
    if (t == nullptr) return;
    t->m_hideZero = t->m_hideZero != 0 ? 0 : 1;
    t->SaveTableDef();
    GetGrid()->RefreshGrid();
  });
  MapUpdate(ID_HIDE_ZERO, [table](CCmdUI* ui) {
    COTableDef* t = table();
    ui->Enable(t != nullptr);
    ui->SetCheck(t != nullptr && t->m_hideZero != 0 ? 1 : 0);
  });
  MapCommand(ID_NORMAL_MODE, [this, table] {
    COTableDef* t = table();
    if (t == nullptr) return;
    t->m_displayMode = 0;
    t->SaveTableDef();
    GetGrid()->RefreshGrid();
  });
  MapUpdate(ID_NORMAL_MODE, [table](CCmdUI* ui) {
    COTableDef* t = table();
    ui->Enable(t != nullptr);
    ui->SetCheck(t != nullptr && t->m_displayMode == 0 ? 1 : 0);
  });
  for (UINT id : {ID_ONE_DIM_STATISTICS, ID_TWO_DIM_STATISTICS, ID_UNIVERSAL_STATISTICS}) {
    MapCommand(id, [this, id] { OnDimensionStatistics(id); });
  }
  // The rights live in the users of the database object, which a database-backed
  // document keeps in its database.
  MapCommand(ID_COLUMN_RIGHTS, [this] {
    if (GetGrid()->OnColumnRights() == FALSE) return;
    if (CDataDoc* doc = GetDataDoc()) doc->SaveDatabaseInfoToADO();
  });
  MapUpdate(ID_COLUMN_RIGHTS, [this](CCmdUI* ui) { ui->Enable(GetGrid()->HasDataFocus()); });
  // Sent after a business window was designed: the tree files what it lacks and shows
  // the table again.
  MapCommand(ID_UPDATE_FAVOURITES, [this] {
    if (GetGrid()->GetTableDef() != nullptr) FileAddedTables(GetTableName());
  });
  MapCommand(ID_DESCRIPTION, this, &CDataView::OnDescription);
  MapUpdate(ID_DESCRIPTION, [table](CCmdUI* ui) { ui->Enable(table() != nullptr); });
  // Both work on the table or folder selected in the table tree, and are on whenever the
  // grid shows a table: with nothing chosen in the tree they take the table shown.
  MapCommand(ID_DELETE_TABLE, [this] {
    SelectShownTableInTree();
    OnDeleteTable();
  });
  MapCommand(ID_RENAME_TABLE, [this] {
    SelectShownTableInTree();
    OnRenameTable();
  });
  for (UINT id : {ID_DELETE_TABLE, ID_RENAME_TABLE}) {
    MapUpdate(id, [table](CCmdUI* ui) { ui->Enable(table() != nullptr); });
  }
}

void CDataView::SelectShownTableInTree() {
  if (m_pTree == nullptr || GetTableDef() == nullptr) return;
  if (CTableTreeView::ItemFolder(m_pTree->currentItem()) != nullptr) return;
  // The table is shown already: choosing its item must not show it again.
  const QSignalBlocker quiet(m_pTree);
  FindTreeItem(m_pTree, m_tableName, nullptr, TRUE, TRUE);
}

void CDataView::OnDimensionStatistics(UINT id) {
  COTableDef* table = GetGrid()->GetTableDef();
  CODatabase* db = GetDatabase();
  if (table == nullptr || db == nullptr) return;
  const int tables = db->GetTableCount();
  const CString shown = table->GetName();
  GetGrid()->CCmdTarget::SendCommand(id);
  // A result saved as a new table is filed and the tree keeps the table of the command.
  if (db->GetTableCount() != tables) FileAddedTables(shown);
}

void CDataView::OnDescription() {
  COTableDef* table = GetGrid()->GetTableDef();
  if (table == nullptr) return;
  CDescriptionTextDlg dlg(this);
  dlg.m_text = table->m_description;
  dlg.m_showWindow = table->m_showDescription;
  if (dlg.DoModal() != IDOK) return;
  table->m_description = dlg.m_text;
  table->m_showDescription = dlg.m_showWindow;
  table->SaveTableDef();
  if (CMainFrame* frame = GetMainFrame()) frame->SetNoteText(table->m_description);
}

void CDataView::OnLanguage(UINT id) {
  const BYTE charset = CharsetOf(id);
  SetDefaultCharset(charset);
  if (CDataDoc* doc = GetDataDoc()) doc->m_data.m_charset = charset;
  if (GetGrid()->GetTableDef() != nullptr) GetGrid()->RefreshGrid();
  update();
}

void CDataView::OnAutoShowWindow(UINT id) {
  COTableDef* table = GetGrid()->GetTableDef();
  if (table == nullptr) return;
  int& flag = table->*AutoShowFlag(id);
  flag = flag == 0 ? 1 : 0;
  table->SaveTableDef();
}

void CDataView::ShowNewTable(COTableDef* table) {
  m_tableName = table != nullptr ? table->GetName() : CString();
  BindTable(table);
  UpdateFrameTitle();
  ShowTableBars();
}

void CDataView::AnnounceTableChange(COTableDef* table, BOOL structure) {
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr || table == nullptr) return;
  if (CMainFrame* frame = GetMainFrame(); frame != nullptr && structure) frame->TableChanged(table);
  for (CDataView* view : doc->GetViews()) {
    if (view == this || view->GetGrid()->GetTableDef() != table) continue;
    // Cells recorded for undo no longer fit a table whose fields changed.
    if (structure) {
      view->GetGrid()->GetUndoManager().ClearUndo();
      view->GetGrid()->GetUndoManager().ClearRedo();
    }
    view->GetGrid()->RefreshGrid();
  }
}

void CDataView::ReleaseSubTables(COTableDef* table) {
  if (CMainFrame* frame = GetMainFrame()) frame->ForgetTable(table, FALSE);
}

void CDataView::FileNewTable(COTableDef* table, Filing filing) {
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr || table == nullptr || m_pTree == nullptr) return;
  const CString name = table->GetName();
  if (filing == Filing::selectedFolder) {
    if (m_pTree->AddTableToFolder(name, TRUE)) doc->OnSaveDatabaseInfo();
    return;
  }
  QTreeWidgetItem* item = nullptr;
  if (filing == Filing::rebuiltTree) {
    item = m_pTree->GetSelectedFolderItem();
  } else {
    if (m_pTree->topLevelItemCount() == 0) m_pTree->AddRootFolder();
    item = m_pTree->topLevelItem(0);
  }
  if (item == nullptr) return;
  if (CFolder* folder = CTableTreeView::ItemFolder(item)) folder->AddTable(name);
  doc->OnSaveDatabaseInfo();
  m_pTree->SetFolders(&doc->GetFolders());
  FindTreeItem(m_pTree, name, nullptr, TRUE, TRUE);
}
