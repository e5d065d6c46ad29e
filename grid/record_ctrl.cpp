#include "grid/record_ctrl.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include "grid/data_cell.h"
#include "grid/table_cells.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/dc.h"
#include "platform/ui/system_metrics.h"

CORecordCtrl::CORecordCtrl(QWidget* parent) : CODatabaseGridCtrl(0, 0, 0, 0, parent) {
  SetGridLineColor(RGB(210, 210, 210));
  for (const bool fixedRow : {false, true}) {
    for (const bool fixedCol : {false, true}) GetDefaultCell(fixedRow, fixedCol)->SetHeight(14);
  }
  SetCellMenuId(359);
  MapCommand(ID_RECALC_GRID, [this] { RefreshFormulaValues(); });
}

int CORecordCtrl::LeastWidth(const QStyle* style) {
  const int frame = style != nullptr ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 1;
  return CDataCell::kDefaultWidth + kLeastValueWidth + GetSystemMetrics(SM_CXVSCROLL) + 2 * frame;
}

void CORecordCtrl::SetRecord(int record) {
  m_nRecord = record;
  RefreshGrid();
}

void CORecordCtrl::RefreshGrid() {
  FillRows();
  NoteTableShown();
}

void CORecordCtrl::FillRows() {
  COTableDef* table = GetTableDef();
  if (table) table->UpdateBarredRows();
  // A record barred to the user is none of his: the control shows nothing of it.
  if (!table || m_nRecord < 0 || m_nRecord >= table->GetRowCount(TRUE) || table->IsRowBarred(m_nRecord)) {
    DeleteAllItems();
    return;
  }
  InvalidateValueIndexes();
  SetRowCount(table->GetFieldCount());
  SetColumnCount(2);
  LOGFONT lf = *GetDefaultCell(FALSE, FALSE)->GetFont();
  lf.lfHeight = -12;
  GetDefaultCell(FALSE, FALSE)->SetFont(&lf);
  int row = 0;
  for (int index = 0; index < table->GetFieldCount(); ++index) {
    COField* field = table->GetField(index);
    if (!field || !field->m_showInRecordGrid || field->IsHidden()) continue;
    SetRowRecordIndex(row, m_nRecord);
    SetCellType(row, 0, RUNTIME_CLASS(CDataCell));
    CGridCellBase* name = GetCell(row, 0);
    name->SetText(field->GetName());
    name->SetFieldIndex(index);
    name->SetFormat(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    name->SetState(name->GetState() | GCS_READONLY);
    name->SetMargin(1);
    SetValueCell(row, field);
    ++row;
  }
  SetRowCount(row);
  for (int r = 0; r < row; ++r) SetRowHeight(r, GetDefaultCell(FALSE, FALSE)->GetHeight());
  AutoSizeColumn(0, AUTOSIZE_DEFAULT, TRUE);
  FitValueColumn();
  Refresh();
}

void CORecordCtrl::FitValueColumn() {
  if (GetColumnCount() < 2) return;
  // The width the grid has now, less the rows' scroll bar when the rows need one: filled
  // before its window is laid out, or resized since, the grid would otherwise keep a value
  // column wider than itself, and a move to the next value would scroll the names away.
  const QSize room = maximumViewportSize();
  int client = room.width();
  if (GetVirtualHeight() > room.height()) client -= verticalScrollBar()->sizeHint().width();
  const int rest = client - GetColumnWidth(0);
  SetColumnWidth(1, rest >= kLeastValueWidth ? rest : kLeastValueWidth, FALSE);
  ResetScrollBars();
}

void CORecordCtrl::resizeEvent(QResizeEvent* event) {
  CODatabaseGridCtrl::resizeEvent(event);
  FitValueColumn();
}

void CORecordCtrl::SetValueCell(int row, COField* field) {
  COTableDef* table = GetTableDef();
  const CRuntimeClass* cls = RUNTIME_CLASS(CDataCell);
  switch (field->m_editStyle) {
    case 1: cls = RUNTIME_CLASS(CGridCellCombo); break;
    case 2: cls = RUNTIME_CLASS(CGridCellCheck); break;
    case 3: cls = RUNTIME_CLASS(CGridCellDateTime); break;
    case 8: cls = DataCellClassFor(field); break;
    default: break;  // money ledger cells are not used here
  }
  SetCellType(row, 1, cls);
  CGridCellBase* cell = GetCell(row, 1);
  // The value as the table grid shows it: a date reads as a date, not as its serial number.
  CString text;
  table->FormatCellText(field->GetName(), m_nRecord, &text);
  cell->SetText(text);
  cell->SetFormat(DT_VCENTER | DT_SINGLELINE);
  cell->SetState(cell->GetState() & ~GCS_READONLY);
  cell->SetFieldIndex(table->GetFieldIndex(field->GetName()));
  cell->SetRecordIndex(m_nRecord);
  cell->SetMargin(2);
  if (auto* check = DynamicDowncast<CGridCellCheck>(cell)) {
    short value = 0;
    table->GetCellShort(field->GetName(), m_nRecord, &value, 0);
    check->SetCheck(value);
  } else if (auto* date = DynamicDowncast<CGridCellDateTime>(cell)) {
    date->SetText(CString());
    FieldValue value;
    table->GetCellValue(field->GetName(), m_nRecord, &value, 0);
    if (value.m_type == kFieldDateTime && !value.m_null && value.m_dateSerial != 0) {
      date->SetStyle(static_cast<WORD>(field->m_dateStyle));
      date->SetTime(value.m_dateSerial);
    }
  }
}

void CORecordCtrl::RefreshFormulaValues() {
  COTableDef* table = GetTableDef();
  if (!table || m_nRecord < 0 || m_nRecord >= table->GetRowCount(TRUE)) {
    DeleteAllItems();
    return;
  }
  for (int row = 0; row < GetRowCount(); ++row) {
    CGridCellBase* cell = GetCell(row, 1);
    const auto* data = DynamicDowncast<CDataCell>(cell);
    COField* field = data ? data->GetField() : nullptr;
    if (!field || field->GetFormula().IsEmpty()) continue;
    SetValueCell(row, field);
  }
  Refresh();
  NoteTableShown();
}

BOOL CORecordCtrl::IsCellEditable(int row, int col) const { return CanChangeCell(row, col, true); }

BOOL CORecordCtrl::IsCellWritable(int row, int col) const { return CanChangeCell(row, col, false); }

BOOL CORecordCtrl::CanChangeCell(int row, int col, bool inPlace) const {
  BOOL editable = TRUE;
  if (COField* field = GetCellField(row, col)) {
    COTableDef* table = GetTableDef();
    // A column the user may only read (or not see) takes no value from him.
    editable = !(field->GetFlags() & COField::kLockedColumnFlag) &&
               table->CanUserWriteField(field->GetName()) && !table->IsRowBarred(m_nRecord);
    const FieldType type = field->GetType();
    if (!field->GetFormula().IsEmpty() || type == kFieldBinary || type == kFieldSubTable) {
      editable = FALSE;
    } else if (type == kFieldText || type == kFieldMemo) {
      // The memo editor takes long texts in place of the edit box; a clear still empties them.
      if (inPlace) {
        CString text;
        table->GetCellText(field->GetName(), m_nRecord, &text, 0);
        if (text.GetLength() > 36) editable = FALSE;
      }
    } else if (editable) {
      editable = !table->IsRowLocked(m_nRecord);
    }
  }
  return editable && CODatabaseGridCtrl::IsCellEditable(row, col);
}

void CORecordCtrl::keyPressEvent(QKeyEvent* event) {
  // The focus stays in the value column and never leaves the grid at its ends.
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: return;
    case Qt::Key_Up:
      if (GetFocusCell().row == 0) return;
      break;
    case Qt::Key_Down:
      if (GetFocusCell().row == GetRowCount() - 1) return;
      break;
    default: break;
  }
  CODatabaseGridCtrl::keyPressEvent(event);
}
