// Imports into the document's database: a text table, or tables of a data source. Each
// table is added under a free name as the current user's (CODatabase::AddNewTable),
// shown and filed.

#include <memory>

#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/import_data_dlg.h"
#include "tabletools/import_text_dlg.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/tabletools_strings.h"
#include "tableview/grid_view.h"
#include "tableview/table_view_ids.h"

namespace {

constexpr UINT IDS_SET_FIELD_TYPES = 34284;  // 导入完毕，是否需要设置字段类型？

// Renames `table` when `database` already has a table of its name; FALSE when the user
// cancelled the prompt.
BOOL FreeTableName(QWidget* parent, CODatabase* database, COTableDef* table) {
  if (!database->HasTable(table->GetName())) return TRUE;
  CNewTableNameDlg prompt(parent);
  prompt.m_database = database;
  prompt.m_table = table;
  prompt.m_name = table->GetName();
  if (prompt.DoModal() != IDOK) return FALSE;
  table->m_name = prompt.m_name;
  return TRUE;
}

// Adds `table` to `database` as the current user's; a database-backed document writes
// its rows into the new database table meanwhile, under a progress window whose Cancel
// stops it and leaves no table (FALSE, as when the database refuses it, with `cancelled`
// set).
BOOL AddImportedTable(QWidget* parent, CODatabase* database, std::unique_ptr<COTableDef>&& table,
                      bool* cancelled) {
  CWaitCursor wait;
  CLongOperation operation(parent, LoadResString(IDS_IMPORTING));
  const BOOL added = database->AddNewTable(std::move(table), operation.Progress());
  *cancelled = operation.WasCancelled();
  return added;
}

}  // namespace

void CGridView::OnImportText() {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return;
  CImportTextDlg dialog(this);
  if (dialog.DoModal() != IDOK || !dialog.m_pTable) return;
  std::unique_ptr<COTableDef> table = std::move(dialog.m_pTable);
  if (!FreeTableName(this, db, table.get())) return;
  COTableDef* added = table.get();
  bool cancelled = false;
  if (!AddImportedTable(this, db, std::move(table), &cancelled)) return;
  ShowNewTable(added);
  FileImportedTable(added);
  if (AfxMessageBox(IDS_SET_FIELD_TYPES, MB_YESNO | MB_ICONQUESTION) == IDYES) SendCommand(ID_DESIGN_TABLE);
  SetModified(TRUE);
}

void CGridView::OnImportDatabase() {
  CODatabase* db = GetDatabase();
  if (db == nullptr) return;
  CImportDataDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  for (std::size_t i = 0; i < dialog.m_names.size(); ++i) {
    if (i >= dialog.m_flags.size() || dialog.m_flags[i] == 0) continue;
    const COTableDef* source = dialog.m_database.FindTable(dialog.m_names[i]);
    if (source == nullptr) return;
    std::unique_ptr<COTableDef> copy = source->Clone();
    if (!FreeTableName(this, db, copy.get())) continue;
    COTableDef* added = copy.get();
    // The source's users are not this document's: the copy is the importer's alone.
    copy->m_allowedUsers.clear();
    bool cancelled = false;
    if (!AddImportedTable(this, db, std::move(copy), &cancelled)) {
      // Cancel stops the import; the tables added before it stay, each whole.
      if (cancelled) break;
      continue;
    }
    ShowNewTable(added);
    FileImportedTable(added);
  }
  SetModified(TRUE);
}
