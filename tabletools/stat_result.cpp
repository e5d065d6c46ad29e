#include "tabletools/stat_result.h"

#include "model/database.h"
#include "model/table_def.h"
#include "tabletools/dialog_util.h"
#include "tabletools/new_table_name_dlg.h"
#include "tabletools/tabletools_strings.h"

bool SaveStatResult(QWidget* parent, COTableDef* source, const COTableDef* result) {
  CODatabase* database = source != nullptr ? source->GetDatabase() : nullptr;
  if (database == nullptr) return false;
  if (result == nullptr) {
    ShowMessage(IDS_NO_QUERY_RESULT);
    return false;
  }
  std::unique_ptr<COTableDef> copy = result->Clone();
  if (!copy) return false;
  CNewTableNameDlg dlg(parent);
  dlg.m_database = database;
  dlg.m_table = copy.get();
  dlg.m_name = FormatResString(IDS_NEW_TABLE_NUMBERED, database->GetTableCount() + 1);
  if (dlg.DoModal() != IDOK) return false;
  copy->SetTableName(dlg.m_name);
  return database->AddNewTable(std::move(copy)) != FALSE;
}
