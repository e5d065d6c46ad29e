// CGridCtrl: sorting rows by a column, and sizing columns and rows to their contents.

#include <algorithm>
#include <numeric>

#include "grid/grid_cell.h"
#include "grid/grid_ctrl.h"
#include "platform/ui/measure_dc.h"

namespace {
// In virtual mode, sizing to the headers measures no rows past this one.
constexpr int kVirtualMeasureRows = 1000;
}  // namespace

BOOL CGridCtrl::SortTextItems(int col, BOOL ascending, LPARAM data) {
  SetSortColumn(col);
  m_bAscending = ascending;
  ResetSelectedRange();
  if (m_pfnCompare) return SortItems(m_pfnCompare, col, ascending, data);
  if (col < 0 || col >= m_nCols) return FALSE;
  const int low = m_nFixedRows, high = m_nRows - 1;
  if (high - low < 1) return FALSE;
  // Each row's text is read once; texts compare byte by byte. A row without a cell sorts
  // as an empty text: "equal to every text" is no order a sort can keep (it would make
  // "a" and "b" both equal to it and so to each other), and every grid that sorts by text
  // here makes all its cells.
  std::vector<CString> keys(static_cast<std::size_t>(high - low + 1));
  if (m_bVirtualMode) SendCacheHint(CCellRange(low, col, high, col));
  for (int row = low; row <= high; ++row) {
    if (const CGridCellBase* cell = GetCell(row, col)) keys[static_cast<std::size_t>(row - low)] = cell->GetText();
  }
  if (m_bVirtualMode) SendCacheHint(CCellRange());
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = keys[static_cast<std::size_t>(a)].Compare(keys[static_cast<std::size_t>(b)]);
    return ascending ? c < 0 : c > 0;
  });
  for (int& index : order) index += low;
  ApplyRowOrder(order);
  return TRUE;
}

BOOL CGridCtrl::SortItems(GridCompare compare, int col, BOOL ascending, LPARAM data) {
  SetSortColumn(col);
  m_bAscending = ascending;
  ResetSelectedRange();
  if (!compare || col < 0 || col >= m_nCols) return FALSE;
  const int low = m_nFixedRows, high = m_nRows - 1;
  if (high - low < 1) return FALSE;
  std::vector<int> order(static_cast<std::size_t>(high - low + 1));
  std::iota(order.begin(), order.end(), low);
  // Stored cells are compared where they are; virtual ones are fetched into two copies.
  CGridCell first, second;
  auto cellOf = [&](int row, CGridCell& scratch) -> const CGridCellBase* {
    if (!m_bVirtualMode) return StoredCell(row, col);
    const CGridCellBase* cell = GetCell(row, col);
    if (!cell) return nullptr;
    scratch.CopyFrom(*cell);
    return &scratch;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const CGridCellBase* ca = cellOf(a, first);
    const CGridCellBase* cb = cellOf(b, second);
    if (!ca || !cb) return false;
    const int c = compare(ca, cb, data);
    return ascending ? c < 0 : c > 0;
  });
  ApplyRowOrder(order);
  return TRUE;
}

void CGridCtrl::ApplyRowOrder(const std::vector<int>& order) {
  // order[i] is the row that moves to row m_nFixedRows + i. Cells, heights and record
  // indexes travel together, so each row keeps the record it shows.
  const int low = m_nFixedRows;
  std::vector<int> full(static_cast<std::size_t>(m_nRows));
  std::iota(full.begin(), full.end(), 0);
  std::copy(order.begin(), order.end(), full.begin() + low);
  m_arRowHeights.Permute(full);
  std::vector<int> records(m_arRowRecordIndex.size());
  for (std::size_t i = 0; i < full.size(); ++i) records[i] = m_arRowRecordIndex[static_cast<std::size_t>(full[i])];
  m_arRowRecordIndex.swap(records);
  if (!m_bVirtualMode && static_cast<int>(m_RowData.size()) == m_nRows) {
    std::vector<std::unique_ptr<GridRow>> rows(m_RowData.size());
    for (std::size_t i = 0; i < full.size(); ++i) rows[i] = std::move(m_RowData[static_cast<std::size_t>(full[i])]);
    m_RowData.swap(rows);
  }
  ResetTopLeft();
}

void CGridCtrl::MeasuredRows(UINT style, int* startRow, int* endRow) const {
  if (style == AUTOSIZE_DEFAULT) style = m_nAutoSizeColumnStyle;
  *startRow = (style & AUTOSIZE_HEADER) ? 0 : m_nFixedRows;
  *endRow = m_nFixedRows - 1;
  if (style & AUTOSIZE_DATA) {
    *endRow = m_nRows - 1;
  } else if (m_bVirtualMode) {
    *endRow = std::min(m_nRows - 1, kVirtualMeasureRows);
  }
}

BOOL CGridCtrl::AutoSizeColumn(int col, UINT style, BOOL resetScrollBars) {
  if (col < 0 || col >= m_nCols) return FALSE;
  int startRow = 0, endRow = 0;
  MeasuredRows(style, &startRow, &endRow);
  CMeasureDC dc(viewport());
  if (m_bVirtualMode) SendCacheHint(CCellRange(startRow, col, endRow, col));
  int width = 0;
  CSize size;
  for (int row = startRow; row <= endRow; ++row) {
    if (CGridCellBase* cell = GetCell(row, col)) size = cell->GetCellExtent(&dc);
    width = std::max<int>(width, size.cx);
  }
  if (m_bVirtualMode) SendCacheHint(CCellRange());
  // Through the overridable setter: a grid that keeps its widths elsewhere (a table grid
  // keeps them in its fields and lays its columns out from there) keeps this one too.
  SetColumnWidth(col, width, resetScrollBars);
  return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int row, BOOL resetScrollBars) {
  if (row < 0 || row >= m_nRows || GetRowHeight(row) == 0) return FALSE;
  CMeasureDC dc(viewport());
  if (m_bVirtualMode) SendCacheHint(CCellRange(row, 0, row, m_nCols - 1));
  int height = 0;
  CSize size;
  for (int col = 0; col < m_nCols; ++col) {
    if (CGridCellBase* cell = GetCell(row, col)) size = cell->GetCellExtent(&dc);
    height = std::max<int>(height, size.cy);
  }
  if (m_bVirtualMode) SendCacheHint(CCellRange());
  // Through the overridable setter, as a width is (a table grid keeps its rows' heights
  // in their rows' information).
  SetRowHeight(row, height);
  if (resetScrollBars) ResetScrollBars();
  return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT style) {
  for (int col = 0; col < m_nCols; ++col) {
    if (GetColumnWidth(col) > 0) AutoSizeColumn(col, style, FALSE);
  }
  ResetScrollBars();
}

void CGridCtrl::AutoSize(UINT style, BOOL resetScrollBars) {
  int startRow = 0, endRow = 0;
  MeasuredRows(style, &startRow, &endRow);
  CMeasureDC dc(viewport());
  if (m_bVirtualMode) SendCacheHint(CCellRange(startRow, 0, endRow, m_nCols - 1));
  for (int row = startRow; row <= endRow; ++row) {
    if (GetRowHeight(row) > 0) m_arRowHeights.SetSize(row, 1);
  }
  for (int col = 0; col < m_nCols; ++col) {
    int width = 0;
    for (int row = startRow; row <= endRow; ++row) {
      if (GetRowHeight(row) <= 0) continue;
      CGridCellBase* cell = GetCell(row, col);
      if (!cell) continue;
      const CSize size = cell->GetCellExtent(&dc);
      width = std::max<int>(width, size.cx);
      if (size.cy > GetRowHeight(row)) m_arRowHeights.SetSize(row, size.cy);
    }
    m_arColWidths.SetSize(col, width);
  }
  if (m_bVirtualMode) SendCacheHint(CCellRange());
  if (resetScrollBars) ResetScrollBars();
  Refresh();
}
