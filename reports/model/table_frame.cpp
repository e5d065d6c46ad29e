#include "reports/model/table_frame.h"

#include <algorithm>

IMPLEMENT_SERIAL(CTableFrame, CReportObj, 2002 | VERSIONABLE_SCHEMA)

CTableFrame::CTableFrame(int left, int top, int right, int bottom) {
  m_rect = CRect(left, top, right, bottom);
}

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
  for (auto& row : rows) {
    COwnedArray<CTableCell> loaded = row->TakeLoadedCells();
    for (auto& cell : loaded) m_cells.push_back(std::move(cell));
  }
  m_rows = std::move(rows);
  ar >> m_borderLeft >> m_borderTop >> m_borderRight >> m_borderBottom;
  ar >> m_lineStyle >> m_lineColor >> m_lineWidth;
  WORD reserved16;
  ar >> reserved16 >> m_reserved32;
  m_reserved16 = reserved16;
  Rebuild();
}

void CTableFrame::CopyFrom(const CReportObj& source) {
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
  m_reserved32 = s->m_reserved32;
  DeleteContents();
  for (const auto& row : s->m_rows) {
    for (const CTableCell* cell : row->GetCells()) {
      std::unique_ptr<CReportObj> copy = cell->Clone();
      if (!copy) return;  // out of memory: the cells copied so far stay
      AddCell(std::unique_ptr<CTableCell>(static_cast<CTableCell*>(copy.release())));
    }
  }
}

int CTableFrame::HitTest(const CReportCanvas& canvas, const CPoint& point, bool handles) const {
  if (!handles) return CReportObj::HitTest(canvas, point, handles);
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

CTableCell* CTableFrame::GetCellAt(int row, int column) const {
  const CTableRC* r = GetRow(row);
  const CTableRC* c = GetColumn(column);
  if (!r || !c) return nullptr;
  for (CTableCell* cell : r->GetCells()) {
    if (c->Contains(cell)) return cell;
  }
  return nullptr;
}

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
      if (cell->GetRect().PtInRect(CPoint(x, y))) return cell;
    }
  }
  return nullptr;
}

CTableCell* CTableFrame::AddCell(std::unique_ptr<CTableCell> cell) {
  if (!cell) return nullptr;
  CTableCell* raw = cell.get();
  raw->SetParent(this);
  m_cells.push_back(std::move(cell));
  InsertIntoRows(raw);
  InsertIntoColumns(raw);
  return raw;
}

bool CTableFrame::InsertIntoRows(CTableCell* cell) {
  int top = cell->GetTop();
  auto it = std::lower_bound(m_rows.begin(), m_rows.end(), top,
                             [](const auto& record, int value) { return record->GetTop() < value; });
  bool made = it == m_rows.end() || (*it)->GetTop() != top;
  if (made) {
    auto record = std::make_unique<CTableRC>(CRect(0, top, 0, 0));
    record->SetParent(this);
    it = m_rows.insert(it, std::move(record));
  }
  CTableRC* row = it->get();
  const auto& cells = row->GetCells();
  // Before the first cell further right; after cells with the same left.
  auto pos = std::upper_bound(cells.begin(), cells.end(), cell->GetLeft(),
                              [](int value, const CTableCell* c) { return value < c->GetLeft(); });
  row->InsertUnchecked(static_cast<std::size_t>(pos - cells.begin()), cell);
  row->RecalcRect();
  cell->SetRowRecord(row);
  return made;
}

bool CTableFrame::InsertIntoColumns(CTableCell* cell) {
  int left = cell->GetLeft();
  auto it = std::lower_bound(m_columns.begin(), m_columns.end(), left,
                             [](const auto& record, int value) { return record->GetLeft() < value; });
  bool made = it == m_columns.end() || (*it)->GetLeft() != left;
  if (made) {
    auto record = std::make_unique<CTableRC>(CRect(left, 0, 0, 0));
    record->SetParent(this);
    it = m_columns.insert(it, std::move(record));
  }
  CTableRC* column = it->get();
  const auto& cells = column->GetCells();
  auto pos = std::upper_bound(cells.begin(), cells.end(), cell->GetTop(),
                              [](int value, const CTableCell* c) { return value < c->GetTop(); });
  column->InsertUnchecked(static_cast<std::size_t>(pos - cells.begin()), cell);
  column->RecalcRect();
  cell->SetColumnRecord(column);
  return made;
}

void CTableFrame::Rebuild() {
  // Filing every cell into records one by one, as the designer does for a single cell,
  // gives records sorted by their edge with equal keys in arrival order: a stable sort
  // reaches the same records in O(n log n), which a table read from a file needs.
  std::vector<CTableCell*> cells;
  for (const auto& row : m_rows) {
    for (CTableCell* cell : row->GetCells()) cells.push_back(cell);
  }
  auto build = [this, &cells](COwnedArray<CTableRC>& records, bool byColumn) {
    records.clear();
    std::stable_sort(cells.begin(), cells.end(), [byColumn](const CTableCell* a, const CTableCell* b) {
      int a1 = byColumn ? a->GetLeft() : a->GetTop(), b1 = byColumn ? b->GetLeft() : b->GetTop();
      if (a1 != b1) return a1 < b1;
      int a2 = byColumn ? a->GetTop() : a->GetLeft(), b2 = byColumn ? b->GetTop() : b->GetLeft();
      return a2 < b2;
    });
    CTableRC* record = nullptr;
    int key = 0;
    for (CTableCell* cell : cells) {
      int edge = byColumn ? cell->GetLeft() : cell->GetTop();
      if (!record || edge != key) {
        if (record) record->RecalcRect();
        key = edge;
        auto made = std::make_unique<CTableRC>(byColumn ? CRect(edge, 0, 0, 0) : CRect(0, edge, 0, 0));
        made->SetParent(this);
        record = made.get();
        records.push_back(std::move(made));
      }
      cell->SetParent(this);
      record->InsertUnchecked(static_cast<std::size_t>(record->GetCellCount()), cell);
      if (byColumn) {
        cell->SetColumnRecord(record);
      } else {
        cell->SetRowRecord(record);
      }
    }
    if (record) record->RecalcRect();
  };
  build(m_columns, true);
  build(m_rows, false);

  LONGLONG width = 0, height = 0;
  for (const CTableCell* cell : cells) {
    if (cell->GetRight() < kSizeLimit && cell->GetBottom() < kSizeLimit) {
      width = std::max<LONGLONG>(width, cell->GetRight());
      height = std::max<LONGLONG>(height, cell->GetBottom());
    }
  }
  m_rect.right = SaturateInt(m_rect.left + width);
  m_rect.bottom = SaturateInt(m_rect.top + height);
}

void CTableFrame::SelectCell(CReportCanvas& canvas, CTableCell* cell) {
  if (!cell) return;
  if (std::find(m_selection.begin(), m_selection.end(), cell) == m_selection.end())
    m_selection.push_back(cell);
  cell->Invalidate(canvas, false);
}

void CTableFrame::DeselectCell(CTableCell* cell) {
  auto it = std::find(m_selection.begin(), m_selection.end(), cell);
  if (it != m_selection.end()) m_selection.erase(it);
}

void CTableFrame::ClearSelection(CReportCanvas& canvas) {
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
