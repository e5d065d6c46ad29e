#include "tabletools/ops/table_copy.h"

#include "model/table_def.h"

BOOL HaveSameStructure(const COTableDef* a, const COTableDef* b) {
  if (!a || !b || a->GetFieldCount() != b->GetFieldCount()) return FALSE;
  for (int i = 0; i < a->GetFieldCount(); ++i) {
    const COField* field = a->GetField(i);
    const COField* other = b->FindField(field->GetName());
    if (!other || other->GetType() != field->GetType()) return FALSE;
  }
  return TRUE;
}

void CopyValueInto(COTableDef* target, const CString& field, int row, const FieldValue& value,
                   int writeThrough) {
  COField* to = target->FindField(field);
  if (!to || row < 0 || to->GetType() != value.m_type || to->GetType() == kFieldInternalFile) return;
  if (to->m_lockAfterInput && !to->IsCellEmpty(row)) return;
  FieldValue copy = value;
  if (copy.m_type == kFieldSubTable && copy.m_subTable && !copy.m_null) {
    // The cell takes the table it is given.
    copy.m_subTable = copy.m_subTable->Clone().release();
  }
  target->SetCellValue(field, row, &copy, writeThrough);
}

CStringArray TableFieldNames(const COTableDef* table) {
  CStringArray names;
  for (int i = 0; i < table->GetFieldCount(); ++i) names.push_back(table->GetField(i)->GetName());
  return names;
}

void CopyRowInto(COTableDef* source, const CStringArray& names, int row, COTableDef* target, int targetRow,
                 int writeThrough) {
  for (const CString& name : names) {
    FieldValue value;
    source->GetCellValue(name, row, &value, 0);
    CopyValueInto(target, name, targetRow, value, writeThrough);
  }
}
