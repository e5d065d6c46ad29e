// Changed rows judged by the current user's row-rights formula before his change of them
// stands: one cell's write before it is written, the cells of one operation together
// once written (CEditingRows), each time in a table of their own of the table's
// definition, as new rows are judged (adding_rows.cpp).

#include "model/editing_rows.h"

#include <algorithm>
#include <memory>

#include "model/field.h"
#include "model/model_strings.h"
#include "model/table_def.h"
#include "model/table_writes.h"
#include "platform/base/string_table.h"

std::vector<char> COTableDef::RowsBarredAsEdited(const std::vector<int>& rows,
                                                 const std::function<void(COTableDef&)>& change) {
  if (rows.empty() || !RowRightsApply()) return std::vector<char>(rows.size(), 0);
  std::unique_ptr<COTableDef> trial = MakeTrialOfNewRows(static_cast<int>(rows.size()));
  {
    // The stored texts as they stand, empty cells as empty (not the new-row values).
    const CWritesAsTable asTable;
    for (std::size_t i = 0; i < m_fields.size() && i < trial->m_fields.size(); ++i) {
      const COField* from = m_fields[i].get();
      COField* to = trial->m_fields[i].get();
      // A sub-table or a kept file is no value a row formula compares.
      if (!from || !to || from->GetType() == kFieldSubTable || from->GetType() == kFieldInternalFile)
        continue;
      for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        const CString text = row >= 0 && row < from->GetValueCount()
                                 ? from->m_cellTexts[static_cast<std::size_t>(row)]
                                 : CString();
        to->SetCellText(static_cast<int>(k), text);
      }
    }
    if (change) change(*trial);
  }
  std::vector<char> bars = JudgeTrialRows(*trial);
  bars.resize(rows.size(), 1);
  return bars;
}

bool COTableDef::MayEditCell(COField* field, int row, const std::function<void(COTableDef&)>& write) {
  if (field == nullptr || row < 0 || CWritesAsTable::IsOpen() || !RowRightsApply()) return true;
  // A row past the end is a new one, and one being added is judged as its adder leaves it.
  if (static_cast<std::size_t>(row) >= m_rowInfos.size() || RowAddedBy(row) != nullptr) return true;
  // A sub-table or a kept file is no value a row formula compares.
  if (field->GetType() == kFieldSubTable || field->GetType() == kFieldInternalFile) return true;
  if (m_editing != nullptr) {
    m_editing->Note(field, row);
    return true;
  }
  // The trial's field of the same place takes the same write, as the trial's own.
  const std::vector<char> bars = RowsBarredAsEdited({row}, [&](COTableDef& trial) { write(trial); });
  if (bars.front() == 0) return true;
  TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
  return false;
}

CEditingRows::CEditingRows(COTableDef* table) : m_table(table) {
  if (m_table == nullptr || m_table->m_editing != nullptr) {
    m_table = nullptr;
    return;
  }
  m_table->m_editing = this;
  if (m_table->IsDatabaseBacked()) m_writes = std::make_unique<CDbWriteUnit>(m_table, 0);
}

CEditingRows::~CEditingRows() { Keep(); }

void CEditingRows::Drop() {
  if (m_done) return;
  m_done = true;
  m_kept = false;
  if (m_table != nullptr) m_table->m_editing = nullptr;
  if (m_writes) m_writes->Rollback();
}

void CEditingRows::Note(COField* field, int row) {
  auto at = std::find_if(m_noted.begin(), m_noted.end(),
                         [field](const auto& noted) { return noted.first == field; });
  if (at == m_noted.end()) at = m_noted.insert(m_noted.end(), {field, std::vector<bool>()});
  std::vector<bool>& rows = at->second;
  if (rows.size() <= static_cast<std::size_t>(row))
    rows.resize(std::max<std::size_t>(row + 1, rows.size() * 2));
  if (rows[static_cast<std::size_t>(row)]) return;
  rows[static_cast<std::size_t>(row)] = true;
  m_before.push_back({field, row, field->m_cellTexts[static_cast<std::size_t>(row)]});
}

bool CEditingRows::Keep() {
  if (m_done) return m_kept;
  m_done = true;
  if (m_table == nullptr) return true;
  m_table->m_editing = nullptr;
  std::vector<int> rows;
  rows.reserve(m_before.size());
  for (const Before& before : m_before) {
    const std::size_t row = static_cast<std::size_t>(before.row);
    if (row < before.field->m_cellTexts.size() && before.field->m_cellTexts[row] != before.text)
      rows.push_back(before.row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // A row the operation added meanwhile, or deleted, is not a changed row of his.
  std::erase_if(rows, [this](int row) {
    return row >= m_table->GetRowCount(FALSE) || m_table->RowAddedBy(row) != nullptr;
  });
  const std::vector<char> bars = m_table->RowsBarredAsEdited(rows, nullptr);
  if (std::none_of(bars.begin(), bars.end(), [](char bar) { return bar != 0; })) {
    m_kept = !m_writes || m_writes->Commit();
    return m_kept;
  }
  // The records go back with the transaction's undoing; the cells here.
  if (m_writes) m_writes->Rollback();
  {
    // Given back as the table's own: the marks the change moved do not refuse it.
    const CWritesAsTable asTable;
    const bool database = m_table->IsDatabaseBacked() && !m_writes;
    for (auto before = m_before.rbegin(); before != m_before.rend(); ++before) {
      COField* field = before->field;
      const std::size_t row = static_cast<std::size_t>(before->row);
      if (row >= field->m_cellTexts.size() || field->m_cellTexts[row] == before->text) continue;
      field->SetCellText(before->row, before->text);
      if (database) m_table->StoreCell(field->GetName(), before->row);
    }
  }
  m_table->NoteRowsChange();
  m_table->ForgetBarredRows();
  TellWriteRefusal(LoadResString(IDS_NEW_ROW_BARRED));
  m_kept = false;
  return false;
}
