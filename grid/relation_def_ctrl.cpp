#include "grid/relation_def_ctrl.h"

#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

CORelationDefCtrl::CORelationDefCtrl(QWidget* parent) : COTableDefCtrl(0, 0, 0, 0, parent) {
  m_nMasterRecord = -1;
  MapCommand(ID_ADD_ROW, [this] { WithMasterLink(&COTableDefCtrl::OnAddRow); });
  MapCommand(ID_INSERT_ROW, [this] { WithMasterLink(&COTableDefCtrl::OnInsertRow); });
  MapCommand(ID_ADD_ROWS, [this] { WithMasterLink(&COTableDefCtrl::OnAddRows); });
  MapCommand(ID_INSERT_ROWS, [this] { WithMasterLink(&COTableDefCtrl::OnInsertRows); });
}

COTableDef* CORelationDefCtrl::MasterTable() const {
  COTableDef* table = GetTableDef();
  CODatabase* database = table != nullptr ? table->GetDatabase() : nullptr;
  if (database == nullptr || m_strMasterTableName.IsEmpty() || m_nMasterRecord < 0) return nullptr;
  return database->FindTable(m_strMasterTableName);
}

std::vector<CString> CORelationDefCtrl::MasterValues(int record) const {
  std::vector<CString> values;
  COTableDef* table = GetTableDef();
  COTableDef* master = MasterTable();
  if (master == nullptr || record < 0 || record >= master->GetRowCount(FALSE)) return values;
  CStringArray masterFields, ownFields;
  table->GetDatabase()->GetRelationFields(m_strMasterTableName, table->GetName(), masterFields, ownFields);
  for (const CString& name : masterFields) {
    CString text;
    master->GetCellText(name, record, &text, 0);
    values.push_back(text);
  }
  return values;
}

int CORelationDefCtrl::FindMasterRow(const std::vector<CString>& values) const {
  COTableDef* master = MasterTable();
  if (master == nullptr) return -1;
  const int rows = master->GetRowCount(FALSE);
  for (int row = 0; row < rows; ++row) {
    if (MasterValues(row) == values) return row;
  }
  return -1;
}

BOOL CORelationDefCtrl::FollowTable() {
  COTableDef* table = GetTableDef();
  if (table == nullptr) return FALSE;
  COTableDef* master = MasterTable();
  const bool masterChanged = master != nullptr && TableRowsStamp(master) != m_masterStamp;
  if (!TableChangedSinceShown() && !masterChanged) return FALSE;
  // A cell's handler on the stack keeps using its cell; an open in-place edit its text.
  if (CellsHeld()) return FALSE;
  const CCellID focus = GetFocusCell();
  if (IsValid(focus) && IsCellEditing(focus.row, focus.col)) return FALSE;
  if (masterChanged && !m_masterValues.empty() && MasterValues(m_nMasterRecord) != m_masterValues) {
    // The master's rows moved under the grid: its record is the row holding its values now.
    const int row = FindMasterRow(m_masterValues);
    if (row < 0) {
      SetMaster(CString(), -1);
      SetTableDef(nullptr);
      return TRUE;
    }
    m_nMasterRecord = row;
  }
  RefreshGrid();
  return TRUE;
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
    NoteShownStamps();
    return;
  }
  COTableDefCtrl::RefreshGrid();
  // The related rows' filter has been shown; the barred rows keep their own marks.
  table->ShowAllRows(TRUE);
  NoteShownStamps();
}

void CORelationDefCtrl::NoteShownStamps() {
  NoteTableShown();
  m_masterStamp = TableRowsStamp(MasterTable());
  m_masterValues = MasterValues(m_nMasterRecord);
}

void CORelationDefCtrl::WithMasterLink(void (COTableDefCtrl::*command)()) {
  COTableDef* table = GetTableDef();
  if (!table) return;
  // A command on a focus row laid out before the table changed would name another record.
  FollowTable();
  table->m_masterTable = m_strMasterTableName;
  table->m_masterRow = m_nMasterRecord;
  (this->*command)();
  table->m_masterTable.Empty();
  table->m_masterRow = -1;
}
