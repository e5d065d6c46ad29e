#include "tabletools/ops/append_rows.h"

#include <memory>

#include "model/adding_rows.h"
#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "platform/base/string_table.h"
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

// Whether some listed row of `field` holds a value (COField::IsCellEmpty: a computed or a
// sub-table column always does).
bool HoldsAValue(COField* field, const std::vector<int>& rows) {
  for (const int row : rows) {
    if (!field->IsCellEmpty(row)) return true;
  }
  return false;
}

}  // namespace

int AppendTableRows(COTableDef* target, COTableDef* source, BOOL addFields, std::vector<int>* written) {
  if (written) written->clear();
  if (!target || !source) return 0;
  const int givenRows = source->GetRowCount(TRUE);
  if (written) written->assign(static_cast<std::size_t>(givenRows), -1);
  // The rows come from the current user's copy of the source: his rows, his columns, only
  // the sub-table contents he may see.
  const CUserTableView view(source);
  COTableDef* const given = source;
  source = view.get();
  if (view.IsClosed()) return 0;
  const int sourceRows = source->GetRowCount(TRUE);
  if (addFields && !ShareAFieldOfSameType(target, source)) return 0;
  // Every row of his copy, and the given table's row of each: the copy keeps his rows in
  // their order, and is the table itself only when none is barred to him.
  std::vector<int> rows, givenOf;
  given->UpdateBarredRows();
  for (int i = 0; i < givenRows && static_cast<int>(rows.size()) < sourceRows; ++i) {
    if (given->IsRowBarred(i)) continue;
    rows.push_back(static_cast<int>(rows.size()));
    givenOf.push_back(i);
  }

  // What is written, and what first: the fields the target lacks (with `addFields`) and the
  // fields both have, that the current user may read in the source.
  std::vector<const COField*> missing;
  CStringArray shared;
  const CFieldNameIndex targetFields(target);
  for (int i = 0; i < source->GetFieldCount(); ++i) {
    COField* own = source->GetField(i);
    if (!source->CanUserReadField(own)) continue;
    COField* field = targetFields.Find(own->GetName());
    if (!field) {
      if (addFields) missing.push_back(own);
      continue;
    }
    // A value of another type is not written there.
    if (field->GetType() != own->GetType()) continue;
    // A column he may not write takes none of his values: refused whole, before anything
    // is written, rather than rows arriving without what they held.
    if (!target->CanUserWriteField(field)) {
      if (HoldsAValue(own, rows)) {
        TellWriteRefusal(LoadResString(IDS_MAY_NOT_MODIFY));
        return -1;
      }
      continue;
    }
    shared.push_back(own->GetName());
  }
  if (!missing.empty() && !target->MayWrite(TableWrite::AddField)) return -1;
  // Rows his row-rights formula would take from him are refused before any is written.
  const std::vector<char> barred = target->RowsBarredAsNew(source, shared, rows);
  for (const char bar : barred) {
    if (bar != 0) {
      TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
      return -1;
    }
  }

  // The fields the target lacks are made as it makes its own: a database-backed table gets
  // their columns, so the values written into them stay.
  for (const COField* field : missing) {
    COField* added = target->AddNewField(field->GetName(), field->GetType(), target->IsDatabaseBacked());
    if (!added) return 0;
    added->CopyFrom(field);
    added->SetFormula(CString());
    target->NoteDefinitionChange();
    shared.push_back(field->GetName());
  }
  if (!missing.empty()) target->SaveTableDef();

  CAddingRows adding(target);
  std::vector<int> targetRows;
  targetRows.reserve(rows.size());
  for (const int row : rows) {
    // Stopped by the user: nothing of the append stays, and nothing more is said.
    if (!adding.GoesOn()) return -1;
    const int at = target->GetRowCount(TRUE);
    // A record the database refuses ends the append, and the rows so far go with it.
    if (!target->AppendRow(-1) || target->GetRowCount(FALSE) != at + 1) return 0;
    CopyRowInto(source, shared, row, target, at, 1);
    targetRows.push_back(at);
  }
  if (!adding.Keep()) return -1;
  if (written) {
    // What the target holds now, read back from its records in a database-backed table.
    const bool stored = target->IsDatabaseBacked();
    for (std::size_t k = 0; k < targetRows.size(); ++k) {
      const int at = targetRows[k];
      if (stored) target->LoadRowFromRecordset(at);
      if (RowHoldsValuesOf(target, at, source, rows[k], shared))
        (*written)[static_cast<std::size_t>(givenOf[k])] = at;
    }
  }
  return 1;
}
