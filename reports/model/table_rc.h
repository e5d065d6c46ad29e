#pragma once
// CTableRC: a row or column record of a report table. It lists the cells whose top edge
// (a row) or left edge (a column) it is, and its rectangle is the union of theirs. The
// table owns the cells; a record only observes them, except while it is being read
// from an archive, before its table adopts what it read.
//
// Archive form (schema 2000): the cell array only, as an object array of CTableCell.

#include <memory>
#include <vector>

#include "platform/base/collections.h"
#include "reports/model/report_obj.h"
#include "reports/model/table_cell.h"

class CTableRC : public CReportObj {
  DECLARE_SERIAL(CTableRC)
 public:
  CTableRC() = default;
  explicit CTableRC(const CRect& rect) { m_rect = rect; }
  ~CTableRC() override;

  void Serialize(CArchive& ar) override;

  // Both ignore a cell the record holds already (and nullptr). The cell's parent
  // becomes the record's parent; the rectangle is recomputed.
  void AddCell(CTableCell* cell);
  void InsertCell(int index, CTableCell* cell);
  void RemoveCell(const CTableCell* cell);
  void RemoveAt(int index);
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  const std::vector<CTableCell*>& GetCells() const { return m_cells; }
  // nullptr out of range (or at the ends, or for a cell the record does not hold).
  CTableCell* GetCell(int index) const;
  CTableCell* First() const { return m_cells.empty() ? nullptr : m_cells.front(); }
  CTableCell* Last() const { return m_cells.empty() ? nullptr : m_cells.back(); }
  bool IsFirst(const CTableCell* cell) const { return cell && cell == First(); }
  bool IsLast(const CTableCell* cell) const { return cell && cell == Last(); }
  CTableCell* Next(const CTableCell* cell) const;
  CTableCell* Prev(const CTableCell* cell) const;
  virtual bool Contains(const CTableCell* cell) const;
  // Move every cell, then recompute the rectangle.
  void OffsetCellsX(int dx);
  void OffsetCellsY(int dy);
  // The union of the cells' rectangles; unchanged when the record holds no cell.
  void RecalcRect();
  // Forgets every cell (the cells stay with the table).
  void Clear();

  // The cells read by Serialize, handed to the table that read this record.
  COwnedArray<CTableCell> TakeLoadedCells() { return std::move(m_loadedCells); }

 private:
  friend class CTableFrame;
  // For the table's ordered insertion: the cell is known not to be held yet.
  void InsertUnchecked(std::size_t index, CTableCell* cell);
  void Forget(CTableCell* cell);

  std::vector<CTableCell*> m_cells;
  COwnedArray<CTableCell> m_loadedCells;  // owned only until the table adopts them
};
