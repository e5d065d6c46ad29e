/*
 * Keeps the values cells had before a change, grouped by column, and writes them back on undo or
 * redo. CSavedCells reads values as they are when Save is called, so it must run before the
 * change; Take then hands the collected block over, and Record wraps it in an action on one of two
 * lists. Undo and Redo run the newest action of their list, which first records the current values
 * on the opposite list, so each step leaves its own reverse. A step that fails empties both lists.
 */
#include "grid/undo_manager.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>

#include "grid/database_grid_ctrl.h"
#include "model/field.h"
#include "model/table_def.h"

CSavedBlock::CSavedBlock() = default;
CSavedBlock::~CSavedBlock() = default;
CSavedBlock::CSavedBlock(CSavedBlock&&) noexcept = default;
CSavedBlock& CSavedBlock::operator=(CSavedBlock&&) noexcept = default;

void CSavedBlock::Append(Column& column, int record, const FieldValue& value) {
  column.records.push_back(record);
  Value& kept = column.values.emplace_back();
  kept.type = value.m_type;
  kept.null = value.m_null != 0;
  // Numbers and dates are kept only as a double and other types only as text; ToFieldValue must
  // turn each numeric type back into its own member.
  if (IsNumberFieldType(value.m_type) || value.m_type == kFieldDateTime) {
    kept.number = value.ToDouble();
  } else {
    kept.text = value.m_text;
  }
  // A sub-table is copied: the cell's own table may change or go before the undo.
  if (value.m_subTable) {
    column.subTables.push_back(value.m_subTable->Clone());
    // A plain pointer beside its owner: the table keeps its address when subTables grows, Take
    // reorders the values or the block is moved.
    kept.subTable = column.subTables.back().get();
  }
}

FieldValue CSavedBlock::ToFieldValue(const Value& kept) {
  FieldValue value;
  value.m_type = kept.type;
  value.m_null = kept.null ? 1 : 0;
  value.m_text = kept.text;
  // Only lent: the block still owns the table, so a receiver that takes ownership needs a copy.
  value.m_subTable = kept.subTable;
  const double number = kept.number;
  switch (kept.type) {
    case kFieldLogical: value.m_logical = number != 0 ? 1 : 0; break;
    case kFieldByte: value.m_byte = static_cast<BYTE>(number); break;
    case kFieldInteger: value.m_integer = static_cast<int>(number); break;
    case kFieldLong: value.m_long = static_cast<LONG>(number); break;
    case kFieldDouble: value.m_double = number; break;
    case kFieldFloat: value.m_float = static_cast<float>(number); break;
    case kFieldDateTime: value.m_dateSerial = number; break;
    default: break;
  }
  return value;
}

void CSavedBlock::Add(const CString& fieldName, int record, const FieldValue& value) {
  auto column = std::find_if(m_columns.begin(), m_columns.end(), [&](const Column& c) { return c.fieldName == fieldName; });
  if (column == m_columns.end()) {
    m_columns.emplace_back();
    column = std::prev(m_columns.end());
    column->fieldName = fieldName;
  }
  // A record added twice gives two entries here; only CSavedCells::Take sorts and drops repeats.
  Append(*column, record, value);
}

bool CSavedBlock::IsEmpty() const { return CellCount() == 0; }

std::size_t CSavedBlock::CellCount() const {
  std::size_t count = 0;
  for (const Column& column : m_columns) count += column.records.size();
  return count;
}

CSavedBlock CSavedBlock::ReadCurrent(COTableDef* table) const {
  CSavedBlock current;
  for (const Column& column : m_columns) {
    COField* field = table ? table->FindField(column.fieldName) : nullptr;
    // A column the table no longer has is left out, and a null table gives an empty block.
    if (!field) continue;
    Column& now = current.m_columns.emplace_back();
    now.fieldName = column.fieldName;
    now.records.reserve(column.records.size());
    now.values.reserve(column.records.size());
    for (const int record : column.records) {
      FieldValue value;
      // A negative record is not read but still gets a blank entry, keeping records and values the
      // same length.
      if (record >= 0) field->GetCellValue(record, &value, 0);
      Append(now, record, value);
    }
  }
  return current;
}

void WriteSavedValue(COTableDef* table, const CString& fieldName, int record, const FieldValue& saved) {
  if (saved.m_null) {
    // An empty value is written as empty: the table's typed write of a null value would
    // leave a database record as it is.
    table->SetCellEmpty(fieldName, record, 1);
    return;
  }
  FieldValue value = saved;
  COField* field = record >= 0 ? table->FindField(fieldName) : nullptr;
  // A table takes the sub-table it is handed whenever the write gets past its checks of
  // field, type and lock; it gets a copy, so the saved one stays for a later redo.
  const bool takesSubTable = field && saved.m_subTable && field->GetType() == kFieldSubTable &&
                             value.m_type == kFieldSubTable && !(field->m_lockAfterInput && !field->IsCellEmpty(record));
  std::unique_ptr<COTableDef> copy = takesSubTable ? saved.m_subTable->Clone() : nullptr;
  // The released copy belongs to the table. When the write would be refused no copy is made, and
  // the null keeps the saved block's own table out of the call.
  value.m_subTable = takesSubTable ? copy.release() : nullptr;
  table->SetCellValue(fieldName, record, &value, 1);
}

void CSavedCells::Save(COTableDef* table, const CString& fieldName, int recordIndex) {
  auto& columns = m_block.m_columns;
  // A block is saved row by row over a few fields: the field of the last save, or one
  // of the few before it, is this one.
  std::size_t at = m_last;
  if (at >= columns.size() || columns[at].fieldName != fieldName) {
    at = 0;
    while (at < columns.size() && columns[at].fieldName != fieldName) ++at;
  }
  if (at == columns.size()) {
    COField* field = table ? table->FindField(fieldName) : nullptr;
    if (!field) return;
    CSavedBlock::Column& added = columns.emplace_back();
    added.fieldName = fieldName;
    added.records.reserve(m_reserve);
    added.values.reserve(m_reserve);
    // m_fields and m_rising run parallel to the columns. The field pointers are kept to spare a
    // lookup for each cell, so the fields must outlive the collecting, until Take clears them.
    m_fields.push_back(field);
    m_rising.push_back(true);
  }
  m_last = at;
  CSavedBlock::Column& column = columns[at];
  // Records 0, 1, 2 keep the column rising; a repeat or a step back, as in 0, 2, 2, marks it for
  // sorting in Take.
  if (!column.records.empty() && column.records.back() >= recordIndex) m_rising[at] = false;
  FieldValue value;
  if (recordIndex >= 0) m_fields[at]->GetCellValue(recordIndex, &value, 0);
  CSavedBlock::Append(column, recordIndex, value);
}

CSavedBlock CSavedCells::Take() {
  for (std::size_t c = 0; c < m_block.m_columns.size(); ++c) {
    if (m_rising[c]) continue;
    CSavedBlock::Column& column = m_block.m_columns[c];
    std::vector<std::size_t> order(column.records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The sort must be stable so that the earliest save of a record wins, as a later one may hold
    // a value already changed. Records 5, 3, 5 give the order 1, 0, 2 and end as 3, 5 with the
    // first value saved for 5.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return column.records[a] < column.records[b]; });
    // Of equal records the first saved comes first: the later ones go.
    std::vector<int> records;
    std::vector<CSavedBlock::Value> values;
    records.reserve(order.size());
    values.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i > 0 && column.records[order[i - 1]] == column.records[order[i]]) continue;
      records.push_back(column.records[order[i]]);
      values.push_back(std::move(column.values[order[i]]));
    }
    column.records = std::move(records);
    column.values = std::move(values);
  }
  m_fields.clear();
  m_rising.clear();
  m_last = 0;
  m_reserve = 0;
  return std::exchange(m_block, CSavedBlock());
}

BOOL CDelRowsAction::Do() {
  if (!CanDo()) return FALSE;
  CODatabaseGridCtrl* grid = m_pManager->GetOwnerGrid();
  COTableDef* table = grid ? grid->GetTableDef() : nullptr;
  if (!table) return FALSE;
  // An undo (kind 1) records for redo (mode 0), a redo for undo (mode 1). This must precede the
  // write: if qty went from 1 to 99, undoing keeps 99 for the redo and then writes 1; afterwards
  // it would read back 1.
  m_pManager->Record(m_nKind == 1 ? 0 : 1, m_Cells.ReadCurrent(table));
  // Through the grid, so its value indexes follow the restored values.
  grid->WriteBackSaved(m_Cells);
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

void CUndoManager::Record(int mode, CSavedBlock cells) {
  if (!m_pOwnerGrid || !m_pOwnerGrid->GetTableDef()) return;
  auto action = std::make_unique<CDelRowsAction>(this, std::move(cells));
  switch (mode) {
    case 0: PushRedo(std::move(action)); break;
    case 1: PushUndo(std::move(action)); break;
    default:
      // Any other mode is a new edit: the undone steps no longer follow from the table's present
      // state, so redo is emptied. Modes 0 and 1 leave the remaining redo steps alone.
      PushUndo(std::move(action));
      ClearRedo();
      break;
  }
}

void CUndoManager::Run(std::deque<std::unique_ptr<CUndoAction>>& list) {
  if (list.empty()) return;
  // The action leaves its list before it runs, because Do pushes onto the other list and a failure
  // clears both; the local pointer keeps it alive until the end.
  std::unique_ptr<CUndoAction> action = std::move(list.back());
  list.pop_back();
  if (!action->Do()) {
    ClearUndo();
    ClearRedo();
  }
}

void CUndoManager::Undo() { Run(m_undoList); }
void CUndoManager::Redo() { Run(m_redoList); }
