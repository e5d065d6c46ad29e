/*
 * Keeps the table's cells in m_cells, which owns them, and two sorted indexes that only list them:
 * row records by top edge and column records by left edge. AddCell files a new cell in both; after
 * edits that move edges, Rebuild collects the cells through the rows and makes both indexes again,
 * so a cell missing from the rows is lost to it. Saving writes the rows alone, and loading derives
 * the columns from them. Selection and current cell are plain pointers into m_cells and must be
 * dropped before a cell is destroyed.
 */
#include "reports/model/table_frame.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTableFrame, CReportObj, 2002 | VERSIONABLE_SCHEMA)

namespace {
// Rows are keyed by top edges and ordered within by left edges; columns the other way.
int LineEdge(const CReportObj& obj, bool byColumn) { return byColumn ? obj.GetLeft() : obj.GetTop(); }
int AlongEdge(const CReportObj& obj, bool byColumn) { return byColumn ? obj.GetTop() : obj.GetLeft(); }

void SetCellRecord(CTableCell& cell, CTableRC* record, bool byColumn) {
  if (byColumn) {
    cell.SetColumnRecord(record);
  } else {
    cell.SetRowRecord(record);
  }
}
}  // namespace

CTableFrame::CTableFrame(int left, int top, int right, int bottom) {
  m_rect = CRect(left, top, right, bottom);
}

// Cells use table coordinates starting at 0, wherever the table stands. The division drops the
// remainder: a width of 100 in 3 columns gives 0..33, 33..66 and 66..99, while m_rect keeps the
// 100 until a Rebuild measures the cells. A count of 0 or less gives a table without cells.
CTableFrame::CTableFrame(int left, int top, int right, int bottom, int rows, int columns)
    : CTableFrame(left, top, right, bottom) {
  if (rows <= 0 || columns <= 0) return;
  LONGLONG width = (static_cast<LONGLONG>(right) - left) / columns;
  LONGLONG height = (static_cast<LONGLONG>(bottom) - top) / rows;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      AddCell(std::make_unique<CTableCell>(SaturateInt(i * width), SaturateInt(j * height),
                                           SaturateInt((i + 1) * width), SaturateInt((j + 1) * height),
                                           this));
    }
  }
}

CTableFrame::~CTableFrame() { DeleteContents(); }

void CTableFrame::DeleteContents() {
  m_selection.clear();
  m_currentCell = nullptr;
  m_rows.clear();  // the records observe the cells: they go first
  m_columns.clear();
  m_cells.clear();
}

void CTableFrame::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    SerializeBase(ar);
    WriteObArray(ar, m_rows);
    ar << m_borderLeft << m_borderTop << m_borderRight << m_borderBottom;
    ar << m_lineStyle << m_lineColor << m_lineWidth;
    ar << static_cast<WORD>(m_reserved16) << m_reserved32;
    return;
  }
  DeleteContents();
  SerializeBase(ar);
  COwnedArray<CTableRC> rows;
  ReadObArray(ar, rows);
  // The row records own the cells they have just read; ownership moves to m_cells, and the records
  // go on listing them.
  for (auto& row : rows) {
    COwnedArray<CTableCell> loaded = row->TakeLoadedCells();
    for (auto& cell : loaded) m_cells.push_back(std::move(cell));
  }
  // Must be in place before Rebuild, which finds the cells through m_rows.
  m_rows = std::move(rows);
  ar >> m_borderLeft >> m_borderTop >> m_borderRight >> m_borderBottom;
  ar >> m_lineStyle >> m_lineColor >> m_lineWidth;
  // Stored as a WORD, so it is read into one and then assigned to the member.
  WORD reserved16;
  ar >> reserved16 >> m_reserved32;
  m_reserved16 = reserved16;
  Rebuild();
}

void CTableFrame::CopyFrom(const CReportObj& source) {
  // A copy onto itself would lose its cells in DeleteContents below.
  if (&source == this) return;
  CReportObj::CopyFrom(source);
  const CTableFrame* s = DynamicDowncast<CTableFrame>(&source);
  if (!s) return;
  m_borderLeft = s->m_borderLeft;
  m_borderTop = s->m_borderTop;
  m_borderRight = s->m_borderRight;
  m_borderBottom = s->m_borderBottom;
  m_lineStyle = s->m_lineStyle;
  m_lineColor = s->m_lineColor;
  m_lineWidth = s->m_lineWidth;
  // Both stored values travel: a copy that is saved stores what the original stored.
  m_reserved16 = s->m_reserved16;
  m_reserved32 = s->m_reserved32;
  DeleteContents();
  for (const auto& row : s->m_rows) {
    for (const CTableCell* cell : row->GetCells()) {
      std::unique_ptr<CReportObj> copy = cell->Clone();
      if (!copy) return;  // out of memory: the cells copied so far stay
      // AddCell files the copy in this table's records and points it at them, so it shares no
      // record with the source.
      AddCell(std::unique_ptr<CTableCell>(static_cast<CTableCell*>(copy.release())));
    }
  }
}

int CTableFrame::HitTest(const CReportCanvas& canvas, const CPoint& point, bool handles) const {
  if (!handles) return CReportObj::HitTest(canvas, point, handles);
  // When handles are asked for, just these two can be hit; a point elsewhere answers 0.
  for (int h : {4, 6}) {
    if (GetHandleRect(canvas, h).PtInRect(point)) return h;
  }
  return 0;
}

void CTableFrame::OnDeselect(CReportCanvas& canvas) {
  CReportObj::OnDeselect(canvas);
  ClearSelection(canvas);
  m_currentCell = nullptr;
  m_penMode = kPenNone;
}

void CTableFrame::SetRecord(int record) {
  CReportObj::SetRecord(record);
  for (auto& cell : m_cells) cell->SetRecord(record);
}

// A single selected cell does not count by itself; there must be two, or the current cell must
// report a selection of its own.
bool CTableFrame::HasCellSelection() const {
  return (m_currentCell && m_currentCell->HasCellSelection()) || m_selection.size() > 1;
}

CRect CTableFrame::GetDeviceRect(const CReportCanvas& canvas) const {
  if (m_currentCell) return m_currentCell->GetDeviceRect(canvas);
  return CReportObj::GetDeviceRect(canvas);
}

void CTableFrame::EndEditing() {
  CReportObj::EndEditing();
  if (m_currentCell) m_currentCell->EndEditing();
}

CTableRC* CTableFrame::GetRow(int index) const {
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_rows[static_cast<std::size_t>(index)].get();
}

CTableRC* CTableFrame::GetColumn(int index) const {
  if (index < 0 || index >= GetColumnCount()) return nullptr;
  return m_columns[static_cast<std::size_t>(index)].get();
}

// Measured to the next row's top, because a merged cell can reach below that line: rows starting
// at 20 and 45 give 25. The last row has no next one and uses its own bottom. An index outside the
// table gives 0.
int CTableFrame::GetRowHeight(int index) const {
  const CTableRC* row = GetRow(index);
  if (!row) return 0;
  const CTableRC* next = GetRow(index + 1);
  LONGLONG end = next ? next->GetTop() : row->GetBottom();
  return SaturateInt(end - row->GetTop());
}

int CTableFrame::GetColumnWidth(int index) const {
  const CTableRC* column = GetColumn(index);
  if (!column) return 0;
  const CTableRC* next = GetColumn(index + 1);
  LONGLONG end = next ? next->GetLeft() : column->GetRight();
  return SaturateInt(end - column->GetLeft());
}

// A cell is listed only in the row and column where it starts, so the other places a merged cell
// covers give null.
CTableCell* CTableFrame::GetCellAt(int row, int column) const {
  const CTableRC* r = GetRow(row);
  const CTableRC* c = GetColumn(column);
  if (!r || !c) return nullptr;
  for (CTableCell* cell : r->GetCells()) {
    if (c->Contains(cell)) return cell;
  }
  return nullptr;
}

// Either part is -1 if the cell has no record or the record is not in this table.
std::pair<int, int> CTableFrame::GetCellPosition(const CTableCell* cell) const {
  auto indexOf = [](const COwnedArray<CTableRC>& records, const CTableRC* record) {
    if (!record) return -1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].get() == record) return static_cast<int>(i);
    }
    return -1;
  };
  if (!cell) return {-1, -1};
  return {indexOf(m_rows, cell->GetRowRecord()), indexOf(m_columns, cell->GetColumnRecord())};
}

CTableCell* CTableFrame::CellFromPoint(int x, int y) const {
  for (const auto& row : m_rows) {
    for (CTableCell* cell : row->GetCells()) {
      // PtInRect leaves out the right and bottom edges, so a point on a shared line belongs to the
      // cell to the right or below.
      if (cell->GetRect().PtInRect(CPoint(x, y))) return cell;
    }
  }
  return nullptr;
}

// Takes ownership; the returned pointer holds until the cell is deleted. The table's rectangle
// does not grow here, that is left to the caller or to Rebuild.
CTableCell* CTableFrame::AddCell(std::unique_ptr<CTableCell> cell) {
  if (!cell) return nullptr;
  CTableCell* raw = cell.get();
  raw->SetParent(this);
  m_cells.push_back(std::move(cell));
  FileCell(m_rows, raw, false);
  FileCell(m_columns, raw, true);
  return raw;
}

std::unique_ptr<CTableRC> CTableFrame::NewRecord(int edge, bool byColumn) {
  auto record = std::make_unique<CTableRC>(byColumn ? CRect(edge, 0, 0, 0) : CRect(0, edge, 0, 0));
  record->SetParent(this);
  return record;
}

// The binary searches need records sorted by their edge and cells sorted along them. A record is
// shared on an exact match only: tops of 20 and 21 make two rows.
void CTableFrame::FileCell(COwnedArray<CTableRC>& records, CTableCell* cell, bool byColumn) {
  const int edge = LineEdge(*cell, byColumn);
  auto it = std::lower_bound(records.begin(), records.end(), edge, [byColumn](const auto& record, int value) {
    return LineEdge(*record, byColumn) < value;
  });
  if (it == records.end() || LineEdge(**it, byColumn) != edge)
    it = records.insert(it, NewRecord(edge, byColumn));
  CTableRC* record = it->get();
  const auto& cells = record->GetCells();
  // Before the first cell further along; after cells level with it.
  auto pos = std::upper_bound(
      cells.begin(), cells.end(), AlongEdge(*cell, byColumn),
      [byColumn](int value, const CTableCell* c) { return value < AlongEdge(*c, byColumn); });
  record->InsertUnchecked(static_cast<std::size_t>(pos - cells.begin()), cell);
  record->RecalcRect();
  SetCellRecord(*cell, record, byColumn);
}

// Destroys the existing records and makes new ones, so a CTableRC pointer or a record index taken
// earlier must not be used afterwards. Rows left without cells vanish, since records arise from
// cells alone.
void CTableFrame::Rebuild() {
  // Filing every cell into records one by one, as the designer does for a single cell,
  // gives records sorted by their edge with equal keys in arrival order: a stable sort
  // reaches the same records in O(n log n), which a table read from a file needs.
  std::vector<CTableCell*> cells;
  // The cell pointers are copied out first, because building the rows clears the lists they come
  // from.
  for (const auto& row : m_rows) {
    for (CTableCell* cell : row->GetCells()) cells.push_back(cell);
  }
  auto build = [this, &cells](COwnedArray<CTableRC>& records, bool byColumn) {
    records.clear();
    std::stable_sort(cells.begin(), cells.end(), [byColumn](const CTableCell* a, const CTableCell* b) {
      int a1 = LineEdge(*a, byColumn), b1 = LineEdge(*b, byColumn);
      if (a1 != b1) return a1 < b1;
      return AlongEdge(*a, byColumn) < AlongEdge(*b, byColumn);
    });
    CTableRC* record = nullptr;
    int key = 0;
    for (CTableCell* cell : cells) {
      int edge = LineEdge(*cell, byColumn);
      if (!record || edge != key) {
        if (record) record->RecalcRect();
        key = edge;
        records.push_back(NewRecord(edge, byColumn));
        record = records.back().get();
      }
      cell->SetParent(this);
      record->InsertUnchecked(static_cast<std::size_t>(record->GetCellCount()), cell);
      SetCellRecord(*cell, record, byColumn);
    }
    if (record) record->RecalcRect();
  };
  build(m_columns, true);
  build(m_rows, false);

  LONGLONG width = 0, height = 0;
  for (const CTableCell* cell : cells) {
    // Cells with an edge at or past kSizeLimit stay in the records but do not count towards the
    // table's size.
    if (cell->GetRight() < kSizeLimit && cell->GetBottom() < kSizeLimit) {
      width = std::max<LONGLONG>(width, cell->GetRight());
      height = std::max<LONGLONG>(height, cell->GetBottom());
    }
  }
  // Cell edges are relative to the table, so they are added to its left and top; a table without
  // cells shrinks to zero size.
  m_rect.right = SaturateInt(m_rect.left + width);
  m_rect.bottom = SaturateInt(m_rect.top + height);
}

void CTableFrame::SelectCell(CReportCanvas& canvas, CTableCell* cell) {
  if (!cell) return;
  // A cell is listed once however often it is selected, so the size of m_selection is a true
  // count.
  if (std::find(m_selection.begin(), m_selection.end(), cell) == m_selection.end())
    m_selection.push_back(cell);
  cell->Invalidate(canvas, false);
}

void CTableFrame::DeselectCell(CTableCell* cell) {
  auto it = std::find(m_selection.begin(), m_selection.end(), cell);
  if (it != m_selection.end()) m_selection.erase(it);
}

void CTableFrame::ClearSelection(CReportCanvas& canvas) {
  // The list is moved out first, so the selection is already empty while the cells' OnDeselect
  // runs. The clear that follows is needed because a moved-from vector has no guaranteed content.
  std::vector<CTableCell*> selected = std::move(m_selection);
  m_selection.clear();
  for (CTableCell* cell : selected) {
    cell->Invalidate(canvas, false);
    cell->OnDeselect(canvas);
  }
}

void CTableFrame::SetOuterBorders(CReportCanvas& canvas, int left, int top, int right, int bottom) {
  m_borderLeft = left;
  m_borderTop = top;
  m_borderRight = right;
  m_borderBottom = bottom;
  Invalidate(canvas, false);
}

void CTableFrame::SetBorderStyle(CReportCanvas& canvas, int style) {
  m_lineStyle = style;
  Invalidate(canvas, false);
}

void CTableFrame::SetBorderColor(CReportCanvas& canvas, COLORREF color) {
  m_lineColor = color;
  // The colour also replaces the cells' own border colours, whereas SetBorderStyle and
  // SetBorderWidth change the table's values alone.
  for (auto& cell : m_cells) {
    cell->m_rightColor = color;
    cell->m_bottomColor = color;
  }
  Invalidate(canvas, false);
}

void CTableFrame::SetBorderWidth(CReportCanvas& canvas, int width) {
  m_lineWidth = width;
  Invalidate(canvas, false);
}
