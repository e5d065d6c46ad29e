// Deleting and renaming the table or favourite folder selected in the table tree. Every
// window of the document that shows a deleted or renamed table is told, so none keeps a
// table that is gone or a name that no longer finds it.

#include <QTreeWidgetItem>
#include <algorithm>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "document/folder.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/database_columns.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/qt_text.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/rename_dlg.h"

namespace {

constexpr UINT IDS_NO_DELETE_TABLE_RIGHT = 34272;
constexpr UINT IDS_FOLDER_NOT_EMPTY = 34273;
constexpr UINT IDS_REALLY_DELETE = 34274;
constexpr UINT IDS_REALLY_DELETE_TABLE = 34275;
constexpr UINT IDS_TABLE_IN_USE = 34149;
constexpr UINT IDS_BAD_TABLE_NAME = 34150;
constexpr UINT IDS_TABLE_EXISTS = 34260;
// The characters a table name may not hold (the underscore may stand).
constexpr char kForbidden[] = "`~!@#$%^&*()-+=|\\{[}]:;\"'<,>.?/";

CString Formatted(UINT id, const CString& text) {
  CString out;
  out.Format(LoadResString(id).GetString(), text.GetString());
  return out;
}

// Removes `item` (and its children) from its tree.
void DeleteTreeItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  QTreeWidgetItem* parent = item->parent();
  std::unique_ptr<QTreeWidgetItem> taken(parent != nullptr
                                             ? parent->takeChild(parent->indexOfChild(item))
                                             : tree->takeTopLevelItem(tree->indexOfTopLevelItem(item)));
}

// Removes the folder's entry of `name`: the exact entry, else one that contains it.
void RemoveEntry(CFolder* folder, const CString& name) {
  if (folder != nullptr && !folder->RemoveTable(name, TRUE)) folder->RemoveTable(name, FALSE);
}

}  // namespace

void CDataView::OnDeleteTable() {
  CDataDoc* doc = GetDataDoc();
  CODatabase* db = doc != nullptr ? doc->GetDatabase() : nullptr;
  QTreeWidgetItem* item = m_pTree != nullptr ? m_pTree->currentItem() : nullptr;
  if (db == nullptr || item == nullptr) return;
  CFolder* folder = CTableTreeView::ItemFolder(item);
  if (folder == nullptr) return;
  const CString text = CTableTreeView::ItemText(item);
  if (CTableTreeView::IsFolderItem(item)) {
    if (!folder->m_entries.empty()) {
      AfxMessageBox(Formatted(IDS_FOLDER_NOT_EMPTY, text));
      return;
    }
    if (AfxMessageBox(IDS_REALLY_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    DeleteTreeItem(m_pTree, item);
    if (CFolder* parent = folder->GetParent()) {
      parent->RemoveSubFolder(folder, TRUE);
    } else {
      auto& folders = doc->GetFolders();
      folders.erase(std::remove_if(folders.begin(), folders.end(),
                                   [folder](const auto& f) { return f.get() == folder; }),
                    folders.end());
    }
    doc->OnSaveDatabaseInfo();
    return;
  }
  if (AfxMessageBox(Formatted(IDS_REALLY_DELETE_TABLE, text), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  COTableDef* table = db->FindTable(text);
  if (table == nullptr) {
    // An entry naming no table (a kept file, a table gone): only the folder changes.
    RemoveEntry(folder, text);
    DeleteTreeItem(m_pTree, item);
    doc->OnSaveDatabaseInfo();
    return;
  }
  if (!db->CanDeleteTables(CString())) {
    AfxMessageBox(IDS_NO_DELETE_TABLE_RIGHT);
    return;
  }
  const CString name = table->GetName();
  if (db->EnsureConnection(FALSE)) {
    table->m_recordset.Close();
    CADOXCatalog catalog(db->m_connection.GetActiveConnection());
    if (catalog.HasTable(name) && !catalog.DeleteTable(name)) {
      AfxMessageBox(IDS_TABLE_IN_USE);
      return;
    }
    // The stored definition goes with the table, or the next open would bring it back.
    if (catalog.HasTable(kSystemTable)) {
      CADOXTable system(&catalog, kSystemTable);
      if (system.HasField(ColumnNameOf(name))) system.DeleteField(ColumnNameOf(name));
    }
  }
  // Every window and bar showing the table lets go of it before it is destroyed.
  if (CMainFrame* frame = GetMainFrame()) frame->ForgetTable(table, TRUE);
  for (CDataView* view : doc->GetViews()) {
    if (view->GetGrid()->GetTableDef() == table || view->GetTableName() == name) {
      view->ShowTable(db, kNoTable);
      view->GetGrid()->DeleteAllItems();
    }
  }
  if (!db->DeleteTable(name) && db->FindTable(name) != nullptr) return;
  RemoveEntry(folder, text);
  DeleteTreeItem(m_pTree, item);
  doc->SaveDatabaseInfoToADO();
  doc->SetModifiedFlag(TRUE);
}

void CDataView::OnRenameTable() {
  CDataDoc* doc = GetDataDoc();
  CODatabase* db = doc != nullptr ? doc->GetDatabase() : nullptr;
  QTreeWidgetItem* item = m_pTree != nullptr ? m_pTree->currentItem() : nullptr;
  if (db == nullptr || item == nullptr) return;
  CFolder* folder = CTableTreeView::ItemFolder(item);
  if (folder == nullptr) return;
  const CString oldName = CTableTreeView::ItemText(item);
  CRenameDlg dlg(this);
  dlg.m_name = oldName;
  if (CTableTreeView::IsFolderItem(item)) {
    if (dlg.DoModal() != IDOK || dlg.m_name == oldName) return;
    folder->m_name = dlg.m_name;
    item->setText(0, ToQString(dlg.m_name));
    doc->OnSaveDatabaseInfo();
    return;
  }
  CString newName;
  for (;;) {
    if (dlg.DoModal() != IDOK || dlg.m_name == oldName) return;
    newName = dlg.m_name;
    newName.Trim(' ');
    if (newName.FindOneOf(kForbidden) >= 0) {
      AfxMessageBox(IDS_BAD_TABLE_NAME);
      return;
    }
    if (db->HasTable(newName)) {
      AfxMessageBox(Formatted(IDS_TABLE_EXISTS, newName));
      dlg.m_name = oldName;
      continue;
    }
    break;
  }
  COTableDef* table = db->FindTable(oldName);
  if (table != nullptr) {
    table->SetTableName(newName);
    // The document opens on the table it named first, whatever it is called now.
    if (db->m_firstTable.CompareNoCase(oldName) == 0) db->m_firstTable = newName;
    for (CDataView* view : doc->GetViews()) {
      if (view->m_tableName == oldName) {
        view->m_tableName = newName;
        view->UpdateFrameTitle();
      }
    }
    item->setText(0, ToQString(newName));
    folder->RemoveTable(oldName, TRUE);
    folder->AddTable(newName);
    if (db->EnsureConnection(FALSE)) {
      table->m_recordset.Close();
      CADOXCatalog catalog(db->m_connection.GetActiveConnection());
      if (catalog.HasTable(oldName)) catalog.RenameTable(newName, oldName);
      doc->SaveDatabaseInfoToADO();
      if (catalog.HasTable(kSystemTable)) {
        CADOXTable system(&catalog, kSystemTable);
        system.RenameField(ColumnNameOf(newName), ColumnNameOf(oldName));
      }
      table->SaveTableDef();
    }
  }
  doc->SaveDatabaseInfoToADO();
  doc->SetModifiedFlag(TRUE);
}
