#include "tabletools/ops/append_rows.h"

#include <memory>

#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/table_def.h"
#include "tabletools/ops/table_copy.h"

namespace {

bool ShareAFieldOfSameType(const COTableDef* target, const COTableDef* source) {
  for (int i = 0; i < target->GetFieldCount(); ++i) {
    const COField* field = target->GetField(i);
    const COField* other = source->FindField(field->GetName());
    if (other && other->GetType() == field->GetType()) return true;
  }
  return false;
}

}  // namespace

int AppendTableRows(COTableDef* target, COTableDef* source, BOOL addFields) {
  if (!target || !source) return 0;
  // The rows come from the current user's copy of the source: his rows, his columns, only
  // the sub-table contents he may see.
  const CUserTableView view(source);
  source = view.get();
  if (view.IsClosed()) return 0;
  const int sourceRows = source->GetRowCount(TRUE);
  if (addFields) {
    if (!ShareAFieldOfSameType(target, source)) return 0;
    const int targetRows = target->GetRowCount(TRUE);
    const CFieldNameIndex had(target);
    for (int i = 0; i < source->GetFieldCount(); ++i) {
      const COField* field = source->GetField(i);
      if (had.Find(field->GetName()) || !source->CanUserReadField(field)) continue;
      auto copy = std::make_unique<COField>(field->GetName(), field->GetType());
      copy->CopyFrom(field);
      copy->SetFormula(CString());
      COField* added = copy.get();
      target->AppendField(std::move(copy));
      added->SetRowCount(targetRows, FALSE);
    }
  }
  // The fields both tables have, that the current user may read in the source and write
  // in the target; the others are not read.
  CStringArray shared;
  const CFieldNameIndex targetFields(target);
  for (int i = 0; i < source->GetFieldCount(); ++i) {
    const COField* own = source->GetField(i);
    if (COField* field = targetFields.Find(own->GetName());
        field && source->CanUserReadField(own) && target->CanUserWriteField(field))
      shared.push_back(own->GetName());
  }
  source->UpdateBarredRows();
  int next = target->GetRowCount(TRUE);
  for (int i = 0; i < sourceRows; ++i) {
    if (source->IsRowBarred(i)) continue;
    target->AppendRow(-1);
    CopyRowInto(source, shared, i, target, next++, 1);
  }
  return 1;
}
