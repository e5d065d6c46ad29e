#pragma once
// CCellSelection: the selected cells of a grid as an ordered list of ranges, each
// selecting or deselecting its cells; a later range overrides an earlier one where they
// overlap. Selecting all cells, whole rows or whole columns is one entry, so "is this
// cell selected" costs the number of entries (one after a select-all), never the number
// of cells, and there is no limit on the rows or columns of a grid.

#include <vector>

#include "grid/grid_defs.h"

class CCellSelection {
 public:
  struct Entry {
    CCellRange range;
    bool selected = true;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  void Clear() { m_entries.clear(); }
  bool IsEmpty() const { return m_entries.empty(); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  void SetEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }

  // Selects (or deselects) every cell of a valid range. Entries the range covers
  // wholly no longer count and are dropped; a range that continues the last entry
  // (same columns, the next rows, same state) extends it.
  void Add(const CCellRange& range, bool selected);
  // Add for ranges of one row each, in rising rows (the lines of a paste): the cells come
  // out as if each were added in turn, in time linear in the entries and the ranges. A
  // deselecting range that meets no selected entry would change nothing and is left out.
  void AddRows(const std::vector<CCellRange>& ranges, bool selected);
  bool IsSelected(int row, int col) const;
  // Drops what lies outside rows 0 .. rowCount - 1 and columns 0 .. colCount - 1.
  void ClipTo(int rowCount, int colCount);
  // The smallest range holding every selected cell inside the grid (rows < rowCount,
  // columns < colCount); an invalid range when none is selected.
  CCellRange GetBounds(int rowCount, int colCount) const;

 private:
  // Appends an entry, or extends the last one when the range continues it.
  void Append(const CCellRange& range, bool selected);

  std::vector<Entry> m_entries;
};
