#include "tabletools/ops/user_view.h"

#include <vector>

#include "model/formula_hook.h"
#include "model/table_def.h"

namespace {

// The fields of `table` hidden from the current user, by index.
std::vector<int> HiddenFields(COTableDef* table) {
  std::vector<int> hidden;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (field && !table->CanUserReadField(field)) hidden.push_back(i);
  }
  return hidden;
}

// The copy of `table` without the barred rows and the `hidden` fields (see CloneForUser).
// Where a field is hidden, or with `computed`, the formula columns of the copy hold the
// values `table` computes for the current user now (a stored formula cell is only the
// last result, of whoever computed it, and may have read what he may not see); they
// keep their formulas unless a field is hidden, since a formula might read it.
std::unique_ptr<COTableDef> Restricted(COTableDef* table, const std::vector<int>& hidden, bool computed) {
  const std::vector<char> barred = table->BarredRowMarks();
  std::unique_ptr<COTableDef> copy = table->CloneRows(barred);
  if (!copy) return nullptr;
  if (hidden.empty() && !computed) return copy;
  std::vector<int> kept;
  for (int row = 0; row < static_cast<int>(barred.size()); ++row) {
    if (!barred[static_cast<std::size_t>(row)]) kept.push_back(row);
  }
  for (int i = 0; i < copy->GetFieldCount(); ++i) {
    COField* field = copy->GetField(i);
    if (!field || field->GetFormula().IsEmpty()) continue;
    const CString name = field->GetName();
    const CString formula = field->GetFormula();
    field->SetFormula(CString());
    FieldValue value;
    for (std::size_t at = 0; at < kept.size() && static_cast<int>(at) < copy->GetRowCount(FALSE); ++at) {
      if (!table->GetCellValue(name, kept[at], &value, 0)) continue;
      copy->ClearCell(name, static_cast<int>(at), 0);  // a locked-after-input cell takes it too
      copy->SetCellValueCopy(name, static_cast<int>(at), value, 0);
    }
    if (hidden.empty()) field->SetFormula(formula);
  }
  for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
    copy->m_fields.erase(copy->m_fields.begin() + *it);
  return copy;
}

}  // namespace

std::unique_ptr<COTableDef> CloneForUser(COTableDef* table) {
  if (!table) return nullptr;
  table->GetRowCount(TRUE);  // a database-backed table reads its rows on first use
  CFormulaOperation operation;
  table->UpdateBarredRows();
  return Restricted(table, HiddenFields(table), true);
}

CUserTableView::CUserTableView(COTableDef* table) : m_table(table) {
  if (!table) return;
  table->GetRowCount(TRUE);
  CFormulaOperation operation;
  table->UpdateBarredRows();
  const std::vector<int> hidden = HiddenFields(table);
  if (!table->HasBarredRows() && hidden.empty()) return;
  m_copy = Restricted(table, hidden, false);
  if (!m_copy) {
    // Out of memory: better no rows than the barred ones.
    m_copy = std::make_unique<COTableDef>();
    m_copy->CopyDefinitionFrom(table);
  }
  // Its rows are the ones read here: the copy must never load the table's records, nor
  // apply the row-rights formula again.
  m_copy->m_rowsLoaded = 1;
  m_copy->m_userFilter.Empty();
  m_copy->SetDatabase(table->GetDatabase());
  m_table = m_copy.get();
}

CUserTableView::~CUserTableView() = default;
