#include "tabletools/ops/user_view.h"

#include <vector>

#include "model/formula_hook.h"
#include "model/table_def.h"

CUserTableView::CUserTableView(COTableDef* table) : m_table(table) {
  if (!table) return;
  table->GetRowCount(TRUE);  // a database-backed table reads its rows on first use
  CFormulaOperation operation;
  table->UpdateBarredRows();
  std::vector<int> hidden;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    const COField* field = table->GetField(i);
    if (field && !table->CanUserReadField(field->GetName())) hidden.push_back(i);
  }
  if (!table->HasBarredRows() && hidden.empty()) return;

  const std::vector<char> barred = table->BarredRowMarks();
  m_copy = table->CloneRows(barred);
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
  if (!hidden.empty()) {
    std::vector<int> kept;
    for (int row = 0; row < static_cast<int>(barred.size()); ++row) {
      if (!barred[static_cast<std::size_t>(row)]) kept.push_back(row);
    }
    for (int i = 0; i < m_copy->GetFieldCount(); ++i) {
      COField* field = m_copy->GetField(i);
      if (!field || field->GetFormula().IsEmpty()) continue;
      const CString name = field->GetName();
      field->SetFormula(CString());
      FieldValue value;
      for (std::size_t at = 0; at < kept.size() && static_cast<int>(at) < m_copy->GetRowCount(FALSE); ++at) {
        if (!table->GetCellValue(name, kept[at], &value, 0)) continue;
        m_copy->ClearCell(name, static_cast<int>(at), 0);  // a locked-after-input cell takes it too
        m_copy->SetCellValueCopy(name, static_cast<int>(at), value, 0);
      }
    }
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
      m_copy->m_fields.erase(m_copy->m_fields.begin() + *it);
  }
  m_table = m_copy.get();
}

CUserTableView::~CUserTableView() = default;
