/*
 * Paints and edits four kinds of data cell: amounts ruled into digit columns, check boxes,
 * drop-down choices and dates. The base class paints whatever m_strText holds, so the check and
 * combo cells swap that text for the length of a paint and put it back afterwards. Check cells
 * change in place, while combo and date cells open a child window kept in m_pEditWnd. Check and
 * date values reach the table through the bound grid's write methods, followed by redraws or
 * recalculation as each path needs. The date picker collects typed characters, reinterprets them
 * as a whole after every key, and reports once when it ends; the date cell then takes its serial
 * or refuses unreadable text.
 */
#include "grid/table_cells.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <set>

#include "formula/db_expression.h"
#include "grid/cell_combo_list.h"
#include "grid/check_cell.h"
#include "grid/database_grid_ctrl.h"
#include "grid/drop_button.h"
#include "grid/record_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/win_app.h"

IMPLEMENT_DYNCREATE(CChinaMoneyCell, CDataCell)
IMPLEMENT_DYNCREATE(CGridCellCheck, CDataCell)
IMPLEMENT_DYNCREATE(CGridCellCombo, CDataCell)
IMPLEMENT_DYNCREATE(CGridCellDateTime, CDataCell)

namespace {

constexpr UINT IDS_MONEY_CAPTIONS = 33963;  // "分角元十百千万十百千亿十百千万"
constexpr UINT IDS_SUMMARY_ROW = 33949;
constexpr UINT IDS_FORMULA_COLUMN = 33950;
constexpr UINT IDS_CELL_LOCKED = 33962;
constexpr UINT IDS_NOT_A_DATE = 61765;  // a date field's text that is no date
constexpr UINT IDS_LONG_DATE = 34308;   // "%d年%d月%d日"
constexpr UINT IDS_MONTH_DAY = 34309;   // "%d月%d日"

// Needs both a table and a field, so an unbound cell is not masked. The right is looked up at each
// call rather than kept in the cell.
bool StarHidden(const CDataCell& cell) {
  COTableDef* table = cell.GetTableDef();
  return table && cell.GetField() && table->GetFieldRight(cell.GetFieldName()) == "StarHide";
}

}  // namespace

// ---- Money ledger ----------------------------------------------------------------------

void CChinaMoneyCell::DrawFocusEdgeMark(CDC* dc, const CRect& rect) {
  // The marker is drawn only in an empty cell; otherwise it would lie over the digits.
  if (!GetText().IsEmpty()) return;
  // The current row's marker: a small black triangle pointing right.
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  QPainter* p = dc->GetPainter();
  p->save();
  p->setClipRect(QRect(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1), Qt::IntersectClip);
  p->setPen(Qt::NoPen);
  p->setBrush(Qt::black);
  const QPoint corners[3] = {QPoint(cx - 2, cy - 6), QPoint(cx - 2, cy + 6), QPoint(cx + 4, cy)};
  p->drawPolygon(corners, 3);
  p->restore();
}

void CChinaMoneyCell::DrawContents(CDC* dc, int row, int col, CRect rect) {
  UINT format = 0;
  if (!DrawImageAndMarks(dc, row, col, rect, true, &format)) return;
  CGridCtrl* grid = GetGrid();
  // Only whole columns count, and the count is held between 0 and kMaxColumns. Rulings, digits and
  // header captions all use it, so they line up from the right edge.
  const int columns = std::clamp<int>(rect.Width() / kColumnWidth, 0, kMaxColumns);
  if (!IsFixedRow()) {
    for (int k = 1; k <= columns; ++k) {
      const int x = rect.right - kColumnWidth * k + 1;
      COLORREF color = grid->GetGridLineColor();
      if (k == 2) {
        color = RGB(255, 0, 0);  // the decimal point, between 元 and 角
      } else if (k > 2 && (k - 2) % 3 == 0) {
        color = RGB(140, 140, 140);  // thousands
      }
      CPen pen(PS_SOLID, 1, color);
      CPen* old = dc->SelectObject(&pen);
      dc->MoveTo(x, rect.top);
      dc->LineTo(x, rect.bottom);
      dc->SelectObject(old);
    }
    CString digits = GetText();
    // Whole amounts get two zeros so that their last digit lands left of the red line: 123 becomes
    // 12300, while 123.45 becomes 12345 once the point is removed. An empty text stays empty and
    // draws no zeros.
    if (!digits.IsEmpty() && digits.Find('.') < 0) digits += "00";
    digits.Remove('.');
    // Works from the right: the last digit goes into column 0 and is cut off, then the next goes
    // into column 1. With 12345 the order is 5, 4, 3, 2, 1.
    for (int i = 0; i < columns && !digits.IsEmpty(); ++i) {
      const CRect box(rect.right - kColumnWidth * i - 7, rect.top, i == 0 ? rect.right : rect.right - kColumnWidth * i + 2,
                      rect.bottom);
      dc->DrawText(digits.Right(1), box, DT_VCENTER);
      digits = digits.Left(digits.GetLength() - 1);
    }
    return;
  }
  // A header: the captions in a band at the bottom, the heading above a line.
  LOGFONT lf;
  lf.lfHeight = 14;
  lf.lfWidth = 4;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  lf.SetFaceName(LoadResString(34122));
  CFont captionFont;
  // Put back even when no font was selected before (null): the DC must not keep this one.
  const bool selected = captionFont.CreateFontIndirect(&lf);
  CFont* oldFont = selected ? dc->SelectObject(&captionFont) : nullptr;
  const CString captions = LoadResString(IDS_MONEY_CAPTIONS);
  // The captions take the lowest 13 pixels. The heading's rectangle later loses 15, which leaves
  // room for the separating line between them.
  const int bandTop = rect.bottom - 13;
  for (int i = 0; i < columns; ++i) {
    const CRect box(rect.right - kColumnWidth * (i + 1) + 3, bandTop, i == 0 ? rect.right : rect.right - kColumnWidth * i + 2,
                    rect.bottom);
    // Each caption takes two units of the string, and the string starts with the smallest unit of
    // money: i = 2 reads units 4 and 5, the third caption, for the third column from the right.
    dc->DrawText(captions.Mid(2 * i, 2), box, DT_BOTTOM);
  }
  rect.bottom -= 15;
  dc->MoveTo(rect.left - 2, rect.bottom);
  dc->LineTo(rect.right + 2, rect.bottom);
  if (selected) dc->SelectObject(oldFont);
  // Drawn after the old font is back and the rectangle is shortened, so the heading has the cell's
  // own font and stays above the line.
  dc->DrawText(GetText(), &rect, format);
}

// ---- Check cell ------------------------------------------------------------------------

CGridCellCheck::CGridCellCheck() { m_strText = "0"; }

// Keeps m_bChecked and m_strText in step and returns the earlier state. It changes the cell alone;
// storing is left to ToggleAndStore.
int CGridCellCheck::SetCheck(int checked) {
  const int previous = m_bChecked;
  m_bChecked = checked ? 1 : 0;
  m_strText = m_bChecked ? "1" : "0";
  return previous;
}

// Painting, printing and click testing share this geometry, so a change here moves the clickable
// area with the box. With a 16-pixel scroll bar the size is 12 and h is 6, giving a box 13 wide
// and high around the centre; a column narrower than 12 shrinks it.
CRect CGridCellCheck::GetCheckBoxRect(const CRect& rect) const {
  const int size = std::min<int>(GetSystemMetrics(SM_CXHSCROLL) * 3 / 4, rect.Width());
  const int h = size / 2;
  const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  return CRect(cx - h - 1, cy - h, cx + h, cy + h + 1);
}

// Replaces m_strText with what the base class has to paint, so the caller must save the text first
// and restore it afterwards. The mask is tested before the field's two texts and therefore wins
// over them. TRUE means that the text was emptied and the caller draws the box.
bool CGridCellCheck::ShowStateAsText() {
  CString checked, unchecked;
  if (StarHidden(*this)) {
    m_strText = "***";
  } else if (DisplayTexts(checked, unchecked)) {
    m_strText = m_bChecked ? checked : unchecked;
  } else {
    m_strText.Empty();
    return true;
  }
  return false;
}

// Only a list of exactly two values counts, the first standing for checked. With any other length
// both arguments are left as they were.
bool CGridCellCheck::DisplayTexts(CString& checked, CString& unchecked) const {
  const COField* field = GetField();
  if (!field || static_cast<int>(field->m_valueList.size()) != 2) return false;
  checked = field->m_valueList[0];
  unchecked = field->m_valueList[1];
  return true;
}

BOOL CGridCellCheck::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  const CString kept = m_strText;
  const bool box = ShowStateAsText();
  const BOOL result = CDataCell::Draw(dc, row, col, rect, erase);
  m_strText = kept;
  // The box comes after the base class has painted, since the cell's background would otherwise
  // cover it.
  if (box && result) {
    CRect boxRect = GetCheckBoxRect(rect);
    dc->DrawFrameControl(&boxRect, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (m_bChecked ? DFCS_CHECKED : 0));
  }
  // OnClick and InvalidateDrawn rely on this rectangle. PrintCell leaves it alone because a
  // printed position says nothing about the screen.
  m_Rect = rect;
  return result;
}

BOOL CGridCellCheck::PrintCell(CDC* dc, int row, int col, CRect rect) {
  const CString kept = m_strText;
  const bool box = ShowStateAsText();
  const BOOL result = CDataCell::PrintCell(dc, row, col, rect);
  m_strText = kept;
  if (box && result) {
    CRect boxRect = GetCheckBoxRect(rect);
    dc->DrawFrameControl(&boxRect, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (m_bChecked ? DFCS_CHECKED : 0));
  }
  return result;
}

void CGridCellCheck::InvalidateDrawn() const {
  // A cell that has not been drawn has an empty rectangle and nothing to repaint.
  if (!m_pGrid || m_Rect.IsRectEmpty()) return;
  m_pGrid->viewport()->update(m_Rect.left, m_Rect.top, m_Rect.Width() + 1, m_Rect.Height() + 1);
}

// The state flips first because the new m_bChecked is the value written. Without a bound grid, a
// field or a record of at least 0, only the cell itself changes.
void CGridCellCheck::ToggleAndStore() {
  SetCheck(!m_bChecked);
  CODatabaseGridCtrl* grid = GetBoundGrid();
  COField* field = GetField();
  if (grid && field && m_nRecordIndex >= 0)
    grid->WriteCellValue(field, m_nRecordIndex, FieldValueOfNumber(field->GetType(), m_bChecked));
}

BOOL CGridCellCheck::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  (void)row, (void)col, (void)rect, (void)point, (void)id;
  // A space toggles the box and stores it, so check boxes can be typed without the
  // mouse; no edit window opens. The grid only starts an edit on an editable cell.
  if (EditStartChar(ch) != VK_SPACE) return TRUE;
  CODatabaseGridCtrl* grid = GetBoundGrid();
  ToggleAndStore();
  InvalidateDrawn();
  if (!grid) return TRUE;
  // A grid in virtual mode lends this cell to the next cell it lays out: keep what the
  // notices below need before the grid recalculates.
  const int cellRow = m_nRow, cellCol = m_nCol, fieldIndex = m_nFieldIndex, record = m_nRecordIndex;
  grid->SendCommand(ID_RECALC_GRID);
  grid->NotifyDocumentModified();
  if (auto* recordGrid = dynamic_cast<CORecordCtrl*>(grid))
    recordGrid->PostMessageToOwner(WM_GRID_CELLCHANGED, static_cast<WPARAM>(fieldIndex), record);
  // In virtual mode this object may stand for another cell by now, so the redraw goes by the row
  // and column saved above.
  if (grid->GetVirtualMode()) grid->RedrawCell(cellRow, cellCol);
  return TRUE;
}

void CGridCellCheck::OnClick(CPoint point) {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  CString checked, unchecked;
  // A field with two display texts shows no box, so a single click does not toggle it; a double
  // click still can.
  if (!grid || DisplayTexts(checked, unchecked) || !grid->IsCellEditable(m_nRow, m_nCol)) return;
  // The click is tested against the box where it was drawn.
  point.Offset(m_Rect.left, m_Rect.top);
  if (!GetCheckBoxRect(m_Rect).PtInRect(point)) return;
  ToggleAndStore();
  grid->SendCommand(ID_RECALC_GRID);
  grid->NotifyDocumentModified();
  InvalidateDrawn();
  if (grid->GetVirtualMode()) grid->RedrawCell(m_nRow, m_nCol);
}

void CGridCellCheck::OnClickDown(CPoint point) {
  (void)point;
  COTableDef* table = GetTableDef();
  CODatabase* database = table ? table->GetDatabase() : nullptr;
  COField* field = GetField();
  CODatabaseGridCtrl* grid = GetBoundGrid();
  // Only a database with a connection string has its value looked at again here, and only for a
  // real record of a bound field.
  if (!database || database->m_connectionString.IsEmpty() || !field || m_nRecordIndex < 0 || !grid) return;
  // Any nonzero number counts as checked, so a stored 5 compares equal to a state of 1 and causes
  // no recalculation.
  const int stored = field->GetCellNumber(m_nRecordIndex, 1) != 0 ? 1 : 0;
  if (stored != m_bChecked) {
    SetCheck(stored);
    grid->SendCommand(ID_RECALC_GRID);
  }
  grid->RedrawCell(m_nRow, m_nCol);
}

void CGridCellCheck::OnDblClick(CPoint point) {
  (void)point;
  CODatabaseGridCtrl* grid = GetBoundGrid();
  if (!grid || !grid->IsValid(m_nRow, m_nCol)) return;
  // Unlike OnClick, a double click works anywhere in the cell. On a locked cell it explains the
  // refusal, trying the reasons in order: summary row (record -2 or below), formula field, then
  // the general message with the field's name.
  if (!grid->IsCellEditable(m_nRow, m_nCol)) {
    const COField* field = GetField();
    CString text;
    if (m_nRecordIndex <= -2) {
      AfxMessageBox(IDS_SUMMARY_ROW);
    } else if (field && !field->GetFormula().IsEmpty()) {
      text.Format(LoadResString(IDS_FORMULA_COLUMN).GetString(), field->GetFormula().GetString());
      AfxMessageBox(text);
    } else {
      text.Format(LoadResString(IDS_CELL_LOCKED).GetString(), GetFieldName().GetString());
      AfxMessageBox(text);
    }
    return;
  }
  ToggleAndStore();
  InvalidateDrawn();
  if (auto* record = dynamic_cast<CORecordCtrl*>(grid))
    record->PostMessageToOwner(WM_GRID_CELLCHANGED, static_cast<WPARAM>(m_nFieldIndex), m_nRecordIndex);
  if (grid->GetVirtualMode()) grid->RedrawCell(m_nRow, m_nCol);
}

// ---- Combo cell ------------------------------------------------------------------------

std::vector<CString> CGridCellCombo::CandidateOptions() const {
  COField* field = const_cast<COField*>(GetField());
  if (!field || !GetTableDef()) return {};
  // A cell without a record of its own has a negative index and asks for the candidates of record
  // 0.
  return field->CandidateValues(std::max(m_nRecordIndex, 0));
}

// Under CBS_DROPDOWNLIST callers see no edit window even while the list is open. Code here that
// needs the list must use m_pEditWnd directly.
QWidget* CGridCellCombo::GetEditWnd() const { return m_dwStyle == CBS_DROPDOWNLIST ? nullptr : m_pEditWnd.data(); }

CSize CGridCellCombo::GetCellExtent(CDC* dc) {
  CSize size = CDataCell::GetCellExtent(dc);
  size.cy = std::max<LONG>(size.cy, GetSystemMetrics(SM_CYHSCROLL));
  return size;
}

BOOL CGridCellCombo::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  // Splits the cell between text and button. The base class paints only the text part, and the
  // button is drawn last.
  const DropButtonPlace place = PlaceDropButton(GetGrid(), row, col, rect, IsEditing(), IsFocused());
  const CString kept = m_strText;
  if (IsEditing()) m_strText.Empty();  // the list covers the cell
  const BOOL result = CDataCell::Draw(dc, row, col, place.text, erase);
  m_strText = kept;
  DrawDropButton(dc, place);
  return result;
}

BOOL CGridCellCombo::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  // A second start while the list is open passes the character on to it instead of creating
  // another window.
  if (m_bEditing) {
    if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->SendChar(ch);
    return TRUE;
  }
  if (!m_pGrid) return FALSE;
  m_bEditing = TRUE;
  CString text = GetText();
  // For a real record the list starts from the field's own text, not from the text the cell
  // happens to show.
  if (COField* field = GetField(); field && m_nRecordIndex >= 0) text = field->GetCellText(m_nRecordIndex, 0);
  m_pEditWnd = MakeQtChild<CCellComboList>(m_pGrid, rect, m_dwStyle, id, row, col, GetTextClr(), GetBackClr(),
                                           CandidateOptions(), text, ch, StartedOnDropButton(point, rect));
  return TRUE;
}

// ---- Date-time cell --------------------------------------------------------------------

CGridCellDateTime::CGridCellDateTime() {
  // Until SetTime runs, the cell holds the present moment, and that is where Edit would open the
  // picker.
  m_dSerial = COleDateTime::GetCurrentTime().m_dt;
}

// Turns a serial into the cell's text by the field's date style: 45292 is 1 January 2024, so style
// 0 gives 2024-01-01 and style 100 only month and day. An unlisted style keeps the present text.
// Without a field or with an invalid serial the cell becomes null; test m_bNull for that, since
// serial 0 is itself a valid date, 30 December 1899.
void CGridCellDateTime::SetTime(double serial) {
  m_dSerial = serial;
  const COField* field = GetField();
  COleDateTime date(serial);
  if (field && date.GetStatus() == COleDateTime::valid) {
    m_bNull = false;
    CString text;
    switch (field->m_dateStyle) {
      case 0: text = date.Format("%Y-%m-%d"); break;
      case 4:
        text.Format(LoadResString(IDS_LONG_DATE).GetString(), date.GetYear(), date.GetMonth(), date.GetDay());
        break;
      case 9: text = date.Format("%H:%M:%S"); break;
      case 100: text.Format(LoadResString(IDS_MONTH_DAY).GetString(), date.GetMonth(), date.GetDay()); break;
      default: text = m_strText; break;
    }
    // The mask is applied last, over every style, and covers only the text: m_dSerial keeps the
    // real date.
    if (StarHidden(*this)) text = "***";
    m_strText = text;
  } else {
    m_strText.Empty();
    m_dSerial = 0;
    m_bNull = true;
  }
  // An ampersand is drawn as itself, and text too long for the cell ends in an ellipsis.
  SetFormat(GetFormat() | DT_NOPREFIX | DT_END_ELLIPSIS);
}

BOOL CGridCellDateTime::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  (void)point;
  if (!m_pGrid) return FALSE;
  m_bEditing = TRUE;
  // A low row gets a taller picker centred on it. With a 17-pixel scroll bar the minimum is 23 and
  // half is 11, so a row from 100 to 118 gives a picker from 98 to 120.
  const int minHeight = GetSystemMetrics(SM_CXVSCROLL) + 6;
  if (rect.Height() < minHeight) {
    const int mid = (rect.top + rect.bottom) / 2, half = minHeight / 2;
    rect.top = mid - half;
    rect.bottom = mid + half;
  }
  // Tested on m_wStyle before DTS_UPDOWN is added below: that flag is bit 0x1, and with it every
  // picker would get the 75-pixel width. Extra width goes to the right only.
  const int minWidth = (m_wStyle & 0x9) ? 75 : (m_wStyle & DTS_LONGDATEFORMAT) ? 115 : 90;
  if (rect.Width() < minWidth) rect.right = rect.left + minWidth;
  auto* picker = MakeQtChild<CCellDateTimeCtrl>(m_pGrid, m_dSerial, rect, m_wStyle | DTS_UPDOWN, id, row, col);
  m_pEditWnd = picker;
  ch = EditStartChar(ch);
  // A mouse click, Enter or a code from VK_PRIOR to VK_DOWN only opens the picker; other
  // characters become its first typed input.
  if (ch != VK_LBUTTON && ch != VK_RETURN && !(ch >= VK_PRIOR && ch <= VK_DOWN)) picker->SendChar(ch);
  return TRUE;
}

void CGridCellDateTime::OnEndEdit() {
  // The picker's date is the cell's value, also when the grid refused the edit; typed
  // text it could not read changes nothing.
  auto* picker = qobject_cast<CCellDateTimeCtrl*>(m_pEditWnd.data());
  if (picker && !picker->IsUnreadable()) m_dSerial = picker->GetSerial();
  CDataCell::OnEndEdit();
}

void CGridCellDateTime::EndEdit() {
  if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->EndEdit();
}

BOOL CGridCellDateTime::ValidateEdit(const CString& text) {
  CODatabaseGridCtrl* grid = GetBoundGrid();
  COTableDef* table = GetTableDef();
  if (!grid || !table) return FALSE;
  COField* field = table->FindField(GetFieldName());
  if (!field) return FALSE;
  if (field->GetType() == kFieldDateTime) {
    auto* picker = qobject_cast<CCellDateTimeCtrl*>(m_pEditWnd.data());
    double serial = 0;
    // Must come before the other branches: the picker still holds its last readable date, which
    // would otherwise be written in place of what was typed.
    if (IsEditing() && picker && picker->IsUnreadable()) {
      ShowWhenSingle(LoadResString(IDS_NOT_A_DATE));
      return FALSE;
    }
    if (text.IsEmpty()) {
      grid->WriteCellEmpty(field, m_nRecordIndex);
    } else if (IsEditing() && picker) {
      // With the picker open its serial is used and the text is not parsed, so the result does not
      // depend on the display format. Parsing is for text that arrives without an editor.
      serial = picker->GetSerial();
      grid->WriteCellValue(field, m_nRecordIndex, FieldValueOfNumber(kFieldDateTime, serial));
      SetTime(serial);
    } else if (ParseTypedDate(text, !field->ShowsTimeOfDay(), &serial)) {
      grid->WriteCellValue(field, m_nRecordIndex, FieldValueOfNumber(kFieldDateTime, serial));
      SetTime(serial);
    } else {
      // No date (a pasted word): refused as typing refuses it, and the value stays.
      ShowWhenSingle(LoadResString(IDS_NOT_A_DATE));
      return FALSE;
    }
  }
  // Posted before the recalculation, while the field index and record still belong to this cell;
  // in virtual mode the grid may lend the object to another cell.
  if (auto* record = dynamic_cast<CORecordCtrl*>(grid))
    record->PostMessageToOwner(WM_GRID_CELLCHANGED, static_cast<WPARAM>(m_nFieldIndex), m_nRecordIndex);
  grid->RecalcGrid();
  return TRUE;
}

// ---- Date-time picker ------------------------------------------------------------------

CCellDateTimeCtrl::CCellDateTimeCtrl(CGridCtrl* grid, double serial, const CRect& rect, DWORD style, UINT id, int row,
                                     int col)
    : QDateTimeEdit(grid->viewport()), m_pGrid(grid), m_nRow(row), m_nCol(col), m_nID(id) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setCalendarPopup(false);
  // The whole range of a date serial; a partly typed year below it is not shown.
  setDateTimeRange(QDateTime(QDate(100, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
  // The whole mask must match. DTS_TIMEFORMAT is 0x9 and shares bit 0x1 with DTS_UPDOWN, which the
  // date cell always passes, so a plain nonzero test would turn every date picker into a time
  // picker.
  if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT) {
    m_bDateOnly = false;
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
  } else if (style & DTS_LONGDATEFORMAT) {
    setDisplayFormat(QString::fromUtf8("yyyy\xE5\xB9\xB4M\xE6\x9C\x88" "d\xE6\x97\xA5"));  // yyyy年M月d日
  } else {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  COleDateTime value(serial);
  // A serial that is no valid date opens the picker at the current time.
  if (value.GetStatus() != COleDateTime::valid) value = COleDateTime::GetCurrentTime();
  setDateTime(QDateTime(QDate(value.GetYear(), value.GetMonth(), value.GetDay()),
                        QTime(value.GetHour(), value.GetMinute(), value.GetSecond())));
  if (const LOGFONT* lf = grid->GetFont()) setFont(LogFontToQFont(*lf));
  setObjectName(QString::number(id));
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  show();
  setFocus(Qt::OtherFocusReason);
}

// For a date picker the fraction is dropped: 1 January 2024 at 14:30 gives 45292, not about
// 45292.604. A time picker keeps the day it was opened with, so editing the time does not move the
// date.
double CCellDateTimeCtrl::GetSerial() const {
  const QDateTime value = dateTime();
  const QDate date = value.date();
  // A date picker's time is the clock time the cell was opened at: not part of the date.
  const QTime time = m_bDateOnly ? QTime(0, 0) : value.time();
  return COleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()).m_dt;
}

void CCellDateTimeCtrl::SendChar(UINT ch) {
  const char32_t code = static_cast<char32_t>(EditStartChar(ch));
  // Control codes below 0x20 are not text and are ignored.
  if (code >= 0x20) TypeText(QString::fromUcs4(&code, 1));
}

void CCellDateTimeCtrl::TypeText(const QString& text) {
  // The first character of a run fixes the value and section that typing starts from. ApplyTyped
  // rereads all of m_typed from that point each time, so an unfinished date loses nothing.
  if (m_typed.isEmpty()) {
    m_typingStart = dateTime();
    m_nTypingSection = std::max(currentSectionIndex(), 0);
  }
  m_typed += text;
  ApplyTyped(false);
}

// Splits m_typed into one token per section, lays them over the starting value and shows the
// result if it is a real date. From 2024-01-31, typing 2025-2 gives 31 February, so it returns
// false and the display stays; adding -1 makes it 2025-02-01. A false result leaves the picker's
// value untouched. `complete` marks the end of the edit, when a short year is refused instead of
// skipped.
bool CCellDateTimeCtrl::ApplyTyped(bool complete) {
  static const QString kSeparators = QString::fromUtf8("-/.: \xE5\xB9\xB4\xE6\x9C\x88\xE6\x97\xA5"  // 年月日
                                                       "\xEF\xBC\x8D\xEF\xBC\x8F\xEF\xBC\x8E\xEF\xBC\x9A"  // －／．：
                                                       "\xE3\x80\x80");                                    // the wide space
  const int count = sectionCount();
  std::vector<QString> tokens(static_cast<std::size_t>(std::max(count, 0)));
  int section = m_nTypingSection;
  QString token;
  const auto widthOf = [this](int index) { return sectionAt(index) == YearSection ? 4 : 2; };
  const auto close = [&] {
    if (section < count) tokens[static_cast<std::size_t>(section)] = token;
    ++section;
    token.clear();
  };
  for (const QChar c : m_typed) {
    // digitValue also knows full-width digits, which are stored here as plain ones.
    if (const int digit = c.digitValue(); digit >= 0) {
      if (section >= count) return false;
      token += QChar('0' + digit);
      // A full section closes by itself, so 20250305 needs no separators and fills year, month and
      // day in turn. A digit after the last section makes the whole text unreadable.
      if (token.size() == widthOf(section)) close();
    } else if (kSeparators.contains(c)) {
      if (!token.isEmpty()) close();  // after a full section the picker has moved on already
    } else {
      return false;
    }
  }
  // A leftover token implies that section is below count, because the loop refuses digits beyond
  // the last section.
  if (!token.isEmpty()) tokens[static_cast<std::size_t>(section)] = token;

  const QDate startDate = m_typingStart.date();
  const QTime startTime = m_typingStart.time();
  int year = startDate.year(), month = startDate.month(), day = startDate.day();
  int hour = startTime.hour(), minute = startTime.minute(), second = startTime.second();
  for (int i = 0; i < count; ++i) {
    const QString& typed = tokens[static_cast<std::size_t>(i)];
    // Sections not typed keep the starting value, so typing only a month leaves year and day
    // alone.
    if (typed.isEmpty()) continue;
    const int value = typed.toInt();
    switch (sectionAt(i)) {
      case YearSection:
        // A year is shown once all four digits are typed; at the end it must have them.
        if (typed.size() != 4) {
          if (complete) return false;
          break;
        }
        year = value;
        break;
      case MonthSection: month = value; break;
      case DaySection: day = value; break;
      case HourSection: hour = value; break;
      case MinuteSection: minute = value; break;
      case SecondSection: second = value; break;
      default: break;
    }
  }
  const QDate date(year, month, day);
  // Checked on the combined values, since a day of 31 depends on the month beside it. Years below
  // 100 lie outside the range of date serials.
  if (year < 100 || !date.isValid() || !QTime::isValid(hour, minute, second)) return false;
  setDateTime(QDateTime(date, QTime(hour, minute, second)));
  // After the last section fills, section equals count: with three sections, 3 is brought back to
  // 2.
  setCurrentSectionIndex(std::min(section, count - 1));
  return true;
}

void CCellDateTimeCtrl::inputMethodEvent(QInputMethodEvent* event) {
  // 年, 月 and 日 arrive from an input method.
  if (!event->commitString().isEmpty()) {
    TypeText(event->commitString());
    event->accept();
    return;
  }
  QDateTimeEdit::inputMethodEvent(event);
}

void CCellDateTimeCtrl::keyPressEvent(QKeyEvent* event) {
  // The grid gets the modifiers before the edit ends. Tab and Backtab both report VK_TAB, so the
  // Shift state is what tells them apart.
  if (m_pGrid) m_pGrid->SetKeyState(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier);
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: EndWithKey(VK_TAB); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWithKey(VK_RETURN); return;
    case Qt::Key_Escape: EndWithKey(VK_ESCAPE); return;  // the change stands
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      // Without Ctrl or m_bExitOnArrows these keys stay in the picker, where they step the value
      // or move between sections.
      if (m_bExitOnArrows || (event->modifiers() & Qt::ControlModifier)) {
        static const std::pair<int, UINT> keys[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                                                    {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
                                                    {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN}};
        for (const auto& [qt, vk] : keys) {
          if (qt == event->key()) EndWithKey(vk);
        }
        return;
      }
      break;
    case Qt::Key_Backspace:
      // Removes the last typed character and replays the rest from the starting value. After 2025
      // is cut to 202 the old year returns, because a year needs four digits. With nothing typed
      // the base class handles the key.
      if (!m_typed.isEmpty()) {
        m_typed.chop(1);
        setDateTime(m_typingStart);
        if (!m_typed.isEmpty()) ApplyTyped(false);
        return;
      }
      break;
    default:
      if (const QString text = event->text(); !text.isEmpty() && text.at(0).isPrint() &&
                                              !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TypeText(text);
        return;
      }
      break;
  }
  // The spin arrows and the other keys change the value as shown: typing starts afresh.
  m_typed.clear();
  QDateTimeEdit::keyPressEvent(event);
}

void CCellDateTimeCtrl::focusOutEvent(QFocusEvent* event) {
  QDateTimeEdit::focusOutEvent(event);
  // Losing the focus ends the edit with the last recorded key. A popup such as a context menu
  // takes the focus only for a while and does not end it.
  if (event->reason() != Qt::PopupFocusReason) EndWithKey(m_nLastChar);
}

void CCellDateTimeCtrl::EndWithKey(UINT key) {
  if (m_bEnded) return;
  // Stored before the focus moves: setFocus can call focusOutEvent, which re-enters this method
  // with m_nLastChar and finishes the edit there. The second test of m_bEnded then stops this
  // outer call from reporting twice.
  m_nLastChar = key;
  if (hasFocus() && m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
  if (m_bEnded) return;
  m_bEnded = true;
  // Typing that is still incomplete now makes the edit unreadable: a lone 202 fails for lack of a
  // fourth digit, and the typed 202 is reported instead of the displayed date.
  if (!m_typed.isEmpty()) m_bUnreadable = !ApplyTyped(true);
  const CString shown = FromQString(m_bUnreadable ? m_typed : text());
  hide();
  // Deletion is deferred because this runs inside the picker's own event handlers, and the report
  // below still passes the object on.
  deleteLater();
  ReportEndEdit(m_pGrid, this, m_nID, m_nRow, m_nCol, m_nLastChar, shown);
}
