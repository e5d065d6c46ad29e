#include "grid/relation_def_ctrl.h"

#include "model/database.h"
#include "model/table_def.h"

CORelationDefCtrl::CORelationDefCtrl(QWidget* parent) : COTableDefCtrl(0, 0, 0, 0, parent) {
  m_nMasterRecord = -1;
  MapCommand(ID_ADD_ROW, [this] { WithMasterLink(&COTableDefCtrl::OnAddRow); });
  MapCommand(ID_INSERT_ROW, [this] { WithMasterLink(&COTableDefCtrl::OnInsertRow); });
  MapCommand(ID_ADD_ROWS, [this] { WithMasterLink(&COTableDefCtrl::OnAddRows); });
  MapCommand(ID_INSERT_ROWS, [this] { WithMasterLink(&COTableDefCtrl::OnInsertRows); });
}

void CORelationDefCtrl::SetMaster(const CString& table, int record) {
  m_strMasterTableName = table;
  m_nMasterRecord = record;
}

void CORelationDefCtrl::RefreshGrid() {
  COTableDef* table = GetTableDef();
  if (!table) return;
  CODatabase* database = table->GetDatabase();
  // The joined fields are shown before the layout, by name: the fields at the first
  // positions need not be the joined ones.
  if (database && !m_strMasterTableName.IsEmpty() && m_nMasterRecord >= 0 && !table->GetName().IsEmpty() &&
      database->AreTablesRelated(table->GetName(), m_strMasterTableName, nullptr, FALSE)) {
    CStringArray masterFields, ownFields;
    database->GetRelationFields(m_strMasterTableName, table->GetName(), masterFields, ownFields);
    for (const CString& name : ownFields) {
      if (COField* field = table->FindField(name)) field->m_hidden = 0;
    }
  }
  SetReloadFlag(FALSE);
  const bool rowRights =
      !table->m_userFilter.IsEmpty() && database && !database->IsCurrentUserAdministrator();
  // The rows are loaded before they are looked up (a database table's first show).
  if (!table->m_rowsLoaded && table->IsDatabaseBacked()) table->LoadRows();
  table->m_rowsLoaded = 1;
  if (database && !rowRights && !m_strMasterTableName.IsEmpty() && m_nMasterRecord >= 0 &&
      table->m_fillFormula.IsEmpty() && table->m_queryText.IsEmpty() && table->m_displayMode != 2 &&
      m_index.FindRelatedRows(database, m_strMasterTableName, m_nMasterRecord, table->GetName(),
                              m_masterRows)) {
    RefreshShowingRecords(m_masterRows);
    return;
  }
  COTableDefCtrl::RefreshGrid();
  // The related rows' filter has been shown; the barred rows keep their own marks.
  table->ShowAllRows(TRUE);
}

void CORelationDefCtrl::WithMasterLink(void (COTableDefCtrl::*command)()) {
  COTableDef* table = GetTableDef();
  if (!table) return;
  table->m_masterTable = m_strMasterTableName;
  table->m_masterRow = m_nMasterRecord;
  (this->*command)();
  table->m_masterTable.Empty();
  table->m_masterRow = -1;
}
