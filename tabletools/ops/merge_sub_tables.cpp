#include "tabletools/ops/merge_sub_tables.h"

#include "model/member_copy.h"
#include "model/table_def.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/table_copy.h"

std::unique_ptr<COTableDef> MergeSubTables(COTableDef* table, const CString& subTableField,
                                           const CStringArray* ownerFields, int firstRow, int lastRow) {
  if (!table) return nullptr;
  const int rows = table->GetRowCount(TRUE);
  COField* column = table->FindField(subTableField);
  // Contents the column's viewer lists (or his right on it) keep from the current user are
  // none of his to merge.
  if (rows <= 0 || !column || column->GetType() != kFieldSubTable || !table->MayViewFieldContent(column))
    return nullptr;
  table->UpdateBarredRows();
  if (firstRow < 0 || firstRow >= rows) firstRow = 0;
  if (lastRow < 0 || lastRow >= rows) lastRow = rows - 1;

  // Read without making one: the first row's sub-table, or the template an empty cell
  // would be made from; as the current user's copy, whose sub-table columns he may not see
  // into bring no template rows along.
  const COTableDef* structure = column->SubTableToRead(0);
  if (!structure) structure = column->m_subTableTemplate.get();
  if (!structure) return nullptr;
  const CUserTableView design(const_cast<COTableDef*>(structure));
  auto result = std::make_unique<COTableDef>();
  result->CopyDefinitionFrom(design.get());
  for (auto& field : result->m_fields) {
    if (field) field->SetFormula(CString());
  }
  CStringArray owners;
  if (ownerFields) {
    for (auto it = ownerFields->rbegin(); it != ownerFields->rend(); ++it) {
      result->InsertField(0, *it, table->GetFieldType(*it), 0);
    }
    for (const CString& name : *ownerFields) {
      if (table->CanUserReadField(name) && result->FindField(name)) owners.push_back(name);
    }
  }

  for (int r = firstRow; r <= lastRow; ++r) {
    // The sub-tables of rows barred to the current user are none of his. A cell that
    // holds no table adds nothing: the template it would be made from is no data of
    // its row's.
    const COTableDef* sub = table->IsRowBarred(r) ? nullptr : column->PeekSubTable(r);
    if (!sub) continue;
    const int before = result->GetRowCount(FALSE);
    // Read as the current user's copy of the sub-table (AppendTableRows), whose own
    // sub-table columns he may not see into carry nothing.
    AppendTableRows(result.get(), const_cast<COTableDef*>(sub), FALSE);  // reads the source only
    const int after = result->GetRowCount(FALSE);
    if (after == before) continue;
    std::vector<FieldValue> values(owners.size());
    for (std::size_t i = 0; i < owners.size(); ++i) table->GetCellValue(owners[i], r, &values[i], 0);
    for (int row = before; row < after; ++row) {
      for (std::size_t i = 0; i < owners.size(); ++i) result->SetCellValueCopy(owners[i], row, values[i], 0);
    }
  }
  return result;
}
