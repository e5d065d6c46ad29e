#include "grid/undo_manager.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

#include "grid/database_grid_ctrl.h"
#include "model/table_def.h"

IMPLEMENT_DYNAMIC(CDelCell, CObject)

CDelCell::CDelCell(const CString& fieldName, int recordIndex, const FieldValue& value)
    : m_strFieldName(fieldName), m_nRecordIndex(recordIndex), m_Value(value) {
  // A sub-table is copied: the cell's own table may change or go before the undo.
  if (m_Value.m_subTable) {
    m_subTable = m_Value.m_subTable->Clone();
    m_Value.m_subTable = m_subTable.get();
  }
}

CDelCell::~CDelCell() = default;

void CDelCell::WriteBack(COTableDef* table) const {
  if (m_Value.m_null) {
    // An empty value is written as empty: the table's typed write of a null value would
    // leave a database record as it is.
    table->SetCellEmpty(m_strFieldName, m_nRecordIndex, 1);
    return;
  }
  FieldValue value = m_Value;
  const COField* field = m_nRecordIndex >= 0 ? table->FindField(m_strFieldName) : nullptr;
  // A table takes the sub-table it is handed whenever the write gets past its checks of
  // field, type and lock; it gets a copy, so the saved one stays for a later redo.
  const bool takesSubTable = field && m_subTable && field->GetType() == kFieldSubTable &&
                             value.m_type == kFieldSubTable &&
                             !(field->m_lockAfterInput && !const_cast<COField*>(field)->IsCellEmpty(m_nRecordIndex));
  std::unique_ptr<COTableDef> copy = takesSubTable ? m_subTable->Clone() : nullptr;
  value.m_subTable = takesSubTable ? copy.release() : nullptr;
  table->SetCellValue(m_strFieldName, m_nRecordIndex, &value, 1);
}

std::unique_ptr<CDelCell> SaveCell(COTableDef* table, const CString& fieldName, int recordIndex) {
  if (!table || !table->FindField(fieldName)) return nullptr;
  FieldValue value;
  table->GetCellValue(fieldName, recordIndex, &value, 0);
  return std::make_unique<CDelCell>(fieldName, recordIndex, value);
}

void CSavedCells::Save(COTableDef* table, const CString& fieldName, int recordIndex) {
  const COField* field = table ? table->FindField(fieldName) : nullptr;
  if (!field) return;
  if (auto saved = SaveCell(table, fieldName, recordIndex)) {
    m_cells.push_back(std::move(saved));
    m_keys.push_back({field, recordIndex});
  }
}

std::vector<std::unique_ptr<CDelCell>> CSavedCells::Take() {
  if (m_cells.size() > 1) {
    std::vector<std::size_t> order(m_cells.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto less = [&](std::size_t a, std::size_t b) {
      const Key& x = m_keys[a];
      const Key& y = m_keys[b];
      return std::less<const void*>()(x.field, y.field) || (x.field == y.field && x.record < y.record);
    };
    std::stable_sort(order.begin(), order.end(), less);
    // Of equal keys the first saved comes first: the later ones go.
    for (std::size_t i = 1; i < order.size(); ++i) {
      if (!less(order[i - 1], order[i])) m_cells[order[i]].reset();
    }
    std::erase_if(m_cells, [](const std::unique_ptr<CDelCell>& cell) { return !cell; });
  }
  m_keys.clear();
  return std::exchange(m_cells, {});
}

CDelRowsAction::~CDelRowsAction() {
  while (!m_Cells.empty()) m_Cells.pop_back();  // the last first
}

BOOL CDelRowsAction::Do() {
  if (!CanDo()) return FALSE;
  CODatabaseGridCtrl* grid = m_pManager->GetOwnerGrid();
  COTableDef* table = grid ? grid->GetTableDef() : nullptr;
  if (!table) return FALSE;
  std::vector<std::unique_ptr<CDelCell>> mirror;
  for (const auto& cell : m_Cells) {
    if (auto saved = SaveCell(table, cell->m_strFieldName, cell->m_nRecordIndex)) mirror.push_back(std::move(saved));
  }
  m_pManager->Record(m_nKind == 1 ? 0 : 1, std::move(mirror));
  // Through the grid, so its value indexes follow the restored values.
  for (const auto& cell : m_Cells) grid->WriteBackSaved(*cell);
  grid->SendCommand(ID_FILL_GRID_DATA);
  return TRUE;
}

BOOL CUndoManager::PushUndo(std::unique_ptr<CUndoAction> action) {
  if (!action) return FALSE;
  action->SetKind(1);
  m_undoList.push_back(std::move(action));
  while (static_cast<int>(m_undoList.size()) > kLimit) m_undoList.pop_front();
  return TRUE;
}

BOOL CUndoManager::PushRedo(std::unique_ptr<CUndoAction> action) {
  if (!action) return FALSE;
  action->SetKind(0);
  m_redoList.push_back(std::move(action));
  while (static_cast<int>(m_redoList.size()) > kLimit) m_redoList.pop_front();
  return TRUE;
}

void CUndoManager::Record(int mode, std::vector<std::unique_ptr<CDelCell>> cells) {
  if (!m_pOwnerGrid || !m_pOwnerGrid->GetTableDef()) return;
  auto action = std::make_unique<CDelRowsAction>(this, std::move(cells));
  switch (mode) {
    case 0: PushRedo(std::move(action)); break;
    case 1: PushUndo(std::move(action)); break;
    default:
      PushUndo(std::move(action));
      ClearRedo();
      break;
  }
}

void CUndoManager::Run(std::deque<std::unique_ptr<CUndoAction>>& list) {
  if (list.empty()) return;
  std::unique_ptr<CUndoAction> action = std::move(list.back());
  list.pop_back();
  if (!action->Do()) {
    ClearUndo();
    ClearRedo();
  }
}

void CUndoManager::Undo() { Run(m_undoList); }
void CUndoManager::Redo() { Run(m_redoList); }
