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
