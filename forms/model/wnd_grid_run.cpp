// Grid and tab objects of a running window.

#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"

// ---- grid ----------------------------------------------------------------------------

void CWndDefGrid::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  auto* grid = dynamic_cast<CWndGridControl*>(GetControl());
  CWndDesignData* owner = GetOwner();
  if (!grid || !owner) return;
  if (ShowsOwnTable() && dx.m_bSaveAndValidate) {
    grid->RefreshGrid();
    return;
  }
  if (owner->m_editMode == CWndDesignData::kEditClearingConditions || owner->m_record == -1) {
    grid->SetTableDef(nullptr, CString());
    return;
  }
  if (!table || ShowsOwnTable()) return;
  const int record = owner->m_record;
  if (COField* field = table->FindField(m_fieldName); field && field->GetType() == kFieldSubTable) {
    // A field hidden from the user (or from every view) shows nothing: not the sub-table
    // of the record the window was made on either.
    if (field->IsHidden()) {
      if (!dx.m_bSaveAndValidate) grid->SetTableDef(nullptr, CString());
      return;
    }
    const BOOL editable = field->IsCellEditable(record);
    if (dx.m_bSaveAndValidate) {
      if (editable) table->StoreCell(m_fieldName, record);
      return;
    }
    // The cell's own table, made empty when the cell has none. Not read again from a
    // database record: that would delete the table the cell held, which other windows
    // (the sub-table tabs of the table view) may be showing.
    grid->SetTableDef(nullptr, CString());
    grid->SetTableDef(field->GetSubTable(record, FALSE), CString());
    // The sub-table is a cell of the record: its rows are typed into when the record's
    // other controls are (the cell's rights and locks, and the trigger lock).
    grid->SetReadOnly(!(editable && owner->m_triggerLock == 0));
    return;
  }
  CODatabase* db = table->GetDatabase();
  COTableDef* other = db ? db->FindTable(m_fieldName) : nullptr;
  if (!other || dx.m_bSaveAndValidate) return;
  grid->SetMaster(table->GetName(), record);
  if (grid->GetTableDef() == other)
    grid->RefreshGrid();
  else
    grid->SetTableDef(other, CString());
  // Binding judged the related table's own rights; a user who may not change the
  // window's table changes none of its related rows here either.
  if (!table->CanModify(CString())) grid->SetReadOnly(TRUE);
}

// ---- tab object ----------------------------------------------------------------------

void CWndTabCtrl::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* /*table*/) {
  CWndRunControl* control = GetControl();
  CWndDesignData* owner = GetOwner();
  if (!control || !owner) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    CWndDesignData* page = GetPage(i);
    page->m_record = owner->m_record;
    page->m_kind = owner->m_kind;
    page->m_editMode = owner->m_editMode;
    page->m_triggerLock = owner->m_triggerLock;
    page->m_inView = owner->m_inView;
    page->m_host = owner->m_host;
    CWndDataExchange pageDx(dx.m_bSaveAndValidate);
    page->DoDataExchange(pageDx);
    if (pageDx.Failed()) {
      control->SelectPage(i);
      dx.Fail();
      return;
    }
  }
}

BOOL CWndTabCtrl::Validate(CWndDataExchange& dx, UINT /*id*/, COTableDef* /*table*/) {
  CWndRunControl* control = GetControl();
  CWndDesignData* owner = GetOwner();
  if (!control || !owner) return TRUE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CWndDesignData* page = GetPage(i);
    page->m_record = owner->m_record;
    CWndDataExchange pageDx(dx.m_bSaveAndValidate);
    if (!page->ValidateData(pageDx)) {
      control->SelectPage(i);
      return FALSE;
    }
  }
  return TRUE;
}

CString CWndTabCtrl::GetQueryCondition() const {
  if (!GetControl()) return CString();
  CString condition;
  for (int i = 0; i < GetPageCount(); ++i) {
    const CString part = GetPage(i)->BuildQueryCondition();
    if (part.IsEmpty()) continue;
    // A blank after And, so that a page condition beginning with a function name is
    // never read as one word with it.
    condition = condition.IsEmpty() ? part : "(" + condition + ") And " + part;
  }
  return condition;
}
