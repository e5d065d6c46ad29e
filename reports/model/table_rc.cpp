/*
 * Keeps an ordered list of plain pointers to a table's cells and clears a cell's back-link to the
 * record when the cell leaves the list. AddCell goes through InsertCell, which turns away
 * duplicates and recomputes the rectangle after InsertUnchecked. Removal leaves the rectangle as
 * it was, so a caller that needs it tight calls RecalcRect.
 */
#include "reports/model/table_rc.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTableRC, CReportObj, 2000 | VERSIONABLE_SCHEMA)

CTableRC::~CTableRC() { Clear(); }

void CTableRC::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(m_cells.size()));
    for (const CTableCell* cell : m_cells) ar.WriteObject(cell);
    return;
  }
  // Clear writes to the listed cells, and after an earlier read m_loadedCells may own them, so it
  // has to run before that array is read into again.
  Clear();
  ReadObArray(ar, m_loadedCells);
  for (auto& cell : m_loadedCells) m_cells.push_back(cell.get());
}

// A cell may already be linked to another record, so a link is cleared only where it points here.
void CTableRC::Forget(CTableCell* cell) {
  if (cell->GetRowRecord() == this) cell->SetRowRecord(nullptr);
  if (cell->GetColumnRecord() == this) cell->SetColumnRecord(nullptr);
}

void CTableRC::AddCell(CTableCell* cell) { InsertCell(GetCellCount(), cell); }

void CTableRC::InsertCell(int index, CTableCell* cell) {
  if (!cell || Contains(cell)) return;
  // With three cells, -1 becomes 0 and 9 becomes 3, which appends.
  index = std::clamp(index, 0, GetCellCount());
  InsertUnchecked(static_cast<std::size_t>(index), cell);
  RecalcRect();
}

void CTableRC::InsertUnchecked(std::size_t index, CTableCell* cell) {
  m_cells.insert(m_cells.begin() + static_cast<std::ptrdiff_t>(index), cell);
  cell->SetParent(GetParent());
}

void CTableRC::RemoveCell(const CTableCell* cell) {
  auto it = std::find(m_cells.begin(), m_cells.end(), cell);
  if (it == m_cells.end()) return;
  Forget(*it);
  m_cells.erase(it);
}

void CTableRC::RemoveAt(int index) {
  if (index < 0 || index >= GetCellCount()) return;
  Forget(m_cells[static_cast<std::size_t>(index)]);
  m_cells.erase(m_cells.begin() + index);
}

CTableCell* CTableRC::GetCell(int index) const {
  if (index < 0 || index >= GetCellCount()) return nullptr;
  return m_cells[static_cast<std::size_t>(index)];
}

CTableCell* CTableRC::Next(const CTableCell* cell) const {
  auto it = std::find(m_cells.begin(), m_cells.end(), cell);
  if (it == m_cells.end() || it + 1 == m_cells.end()) return nullptr;
  return *(it + 1);
}

CTableCell* CTableRC::Prev(const CTableCell* cell) const {
  auto it = std::find(m_cells.begin(), m_cells.end(), cell);
  if (it == m_cells.end() || it == m_cells.begin()) return nullptr;
  return *(it - 1);
}

bool CTableRC::Contains(const CTableCell* cell) const {
  return std::find(m_cells.begin(), m_cells.end(), cell) != m_cells.end();
}

void CTableRC::OffsetCellsX(int dx) {
  for (CTableCell* cell : m_cells) cell->OffsetPosition(dx, 0);
  RecalcRect();
}

void CTableRC::OffsetCellsY(int dy) {
  for (CTableCell* cell : m_cells) cell->OffsetPosition(0, dy);
  RecalcRect();
}

void CTableRC::RecalcRect() {
  if (m_cells.empty()) return;
  CRect r = m_cells.front()->GetRect();
  for (const CTableCell* cell : m_cells) {
    const CRect& c = cell->GetRect();
    r.left = std::min(r.left, c.left);
    r.top = std::min(r.top, c.top);
    r.right = std::max(r.right, c.right);
    r.bottom = std::max(r.bottom, c.bottom);
  }
  m_rect = r;
}

// The cells must still be alive here. The destructor calls this while m_loadedCells still exists,
// so cells no table has taken can be reached too.
void CTableRC::Clear() {
  for (CTableCell* cell : m_cells) Forget(cell);
  m_cells.clear();
}
