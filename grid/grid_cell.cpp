/*
 * Draws, measures, prints and edits the cells of a grid. Draw settles the rectangle of a merged
 * block, then the colours and borders, and hands what is left to DrawContents; printing takes its
 * own path through BeginPrintCell and PrintColours. Format, margin, font and colours that a cell
 * leaves unset come from the grid's default cell for its kind, so a cell needs its grid before it
 * can draw. An edit lasts from Edit, which opens the box, to OnEndEdit, which forgets it.
 */
#include "grid/grid_cell.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <optional>

#include "grid/cell_edit_box.h"
#include "grid/grid_ctrl.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/measure_dc.h"
#include "platform/ui/qt_owned.h"

IMPLEMENT_DYNAMIC(CGridCellBase, CObject)
IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)

namespace {

// A one-pixel frame inside `rect` in `color`; the DC's background colour is kept.
void FrameRect(CDC* dc, const CRect& rect, COLORREF color) {
  if (rect.IsRectEmpty()) return;
  const COLORREF bk = dc->GetBkColor();
  dc->FillSolidRect(rect.left, rect.top, rect.Width(), 1, color);
  dc->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, color);
  dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), color);
  dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), color);
  dc->SetBkColor(bk);
}

// The sort mark of a header: an outlined triangle, tip up when ascending.
void DrawSortMark(CDC* dc, int left, int top, int size, bool ascending, COLORREF color) {
  CPen pen(PS_SOLID, 1, color);
  // The pen is a local object, so the old one must be selected back before this function returns.
  CPen* old = dc->SelectObject(&pen);
  if (ascending) {
    dc->MoveTo(left + size / 2, top);
    dc->LineTo(left + size, top + size);
    dc->LineTo(left, top + size);
    dc->LineTo(left + size / 2, top);
  } else {
    dc->MoveTo(left + size / 2, top + size);
    dc->LineTo(left + size, top);
    dc->LineTo(left, top);
    dc->LineTo(left + size / 2, top + size);
  }
  dc->SelectObject(old);
}

// lfEscapement counts tenths of a degree, so these are the two quarter turns; a null font counts
// as not rotated.
bool IsRotated(const LOGFONT* lf) { return lf && (lf->lfEscapement == 900 || lf->lfEscapement == -900); }

}  // namespace

// ---- CGridCellBase -------------------------------------------------------------------

CGridCellBase::CGridCellBase() { CGridCellBase::Reset(); }
CGridCellBase::~CGridCellBase() = default;

void CGridCellBase::ClearMerge() {
  m_JoinRight = m_JoinDown = m_Covered = m_MergeTag = 0;
  m_ExtraRows = m_ExtraCols = m_MasterRow = m_MasterCol = 0;
}

void CGridCellBase::Reset() {
  m_nState = 0;
  ClearMerge();
}

// The fixed bits of the state choose among the default cells, so a change of state can also change
// the format, margin, font and colours the cell inherits.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const {
  CGridCtrl* grid = GetGrid();
  if (!grid) return nullptr;
  return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

void CGridCellBase::CopyFrom(const CGridCellBase& source) {
  SetGrid(source.GetGrid());
  SetText(source.GetText());
  SetImage(source.GetImage());
  SetData(source.GetData());
  SetState(source.GetState());
  // GetFormat and GetMargin of a CGridCell answer with the default cell's value when none is set,
  // so the copy receives that value as its own. The font differs: an inherited one is passed on as
  // null and stays inherited.
  SetFormat(source.GetFormat());
  SetTextClr(source.GetTextClr());
  SetBackClr(source.GetBackClr());
  SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
  SetMargin(source.GetMargin());
  SetFieldIndex(source.GetFieldIndex());
  SetRecordIndex(source.GetRecordIndex());
  // The master's row and column are grid coordinates and are copied unchanged, so a copy put
  // elsewhere still refers to the same master cell. ClearMerge drops the link.
  m_JoinRight = source.m_JoinRight;
  m_JoinDown = source.m_JoinDown;
  m_Covered = source.m_Covered;
  m_MergeTag = source.m_MergeTag;
  m_ExtraRows = source.m_ExtraRows;
  m_ExtraCols = source.m_ExtraCols;
  m_MasterRow = source.m_MasterRow;
  m_MasterCol = source.m_MasterCol;
}

BOOL CGridCellBase::OnSetCursor() {
  if (CGridCtrl* grid = GetGrid()) grid->viewport()->setCursor(Qt::ArrowCursor);
  return TRUE;
}

BOOL CGridCellBase::Draw(CDC* dc, int row, int col, CRect rect, BOOL erase) {
  CGridCtrl* grid = GetGrid();
  if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
  CGridDefaultCell* def = GetDefaultCell();
  if (!def) return FALSE;

  // A covered cell shows its master's block, drawn as the master.
  if (m_Covered) {
    CGridCellBase* master = grid->GetCell(m_MasterRow, m_MasterCol);
    // A master that is this cell, or is itself covered, is not followed, since that could recurse
    // without end; the cell is then drawn as an ordinary one.
    if (master && master != this && !master->m_Covered) return master->Draw(dc, m_MasterRow, m_MasterCol, rect, erase);
  } else if (m_ExtraRows || m_ExtraCols) {
    // The whole block as one rectangle: to the last cell's far edges, from the first
    // visible cell of the block (the master may be scrolled out of view).
    const int lastRow = row + m_ExtraRows, lastCol = col + m_ExtraCols;
    CRect last;
    if (grid->GetCellRect(lastRow, lastCol, &last)) {
      rect.right = last.right;
      rect.bottom = last.bottom;
      const CCellID topLeft = grid->GetTopLeftCell();
      // Fixed rows and columns do not scroll, so only the others are clamped to the top left
      // visible cell. A master in row 2 with m_ExtraRows 4 while row 5 is the first visible one
      // gives lastRow 6 and cornerRow 5.
      const int cornerRow = row >= grid->GetFixedRowCount() ? std::max(topLeft.row, row) : row;
      const int cornerCol = col >= grid->GetFixedColumnCount() ? std::max(topLeft.col, col) : col;
      CRect corner;
      if (grid->GetCellRect(cornerRow, cornerCol, &corner)) {
        rect.left = corner.left;
        rect.top = corner.top;
      }
    }
  }

  // Everything selected or set on the DC from here on, the font included, is undone by the
  // RestoreDC at the end; a return added in between must restore it too.
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);

  COLORREF textClr = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
  COLORREF backClr = def->GetBackClr();
  // A background of the cell's own is painted even when the caller asked for no erasing.
  if (GetBackClr() != CLR_DEFAULT) {
    backClr = GetBackClr();
    erase = TRUE;
  }
  const bool gridLines = grid->GetGridLines() != GRIDLINES_NONE;

  // A focused cell takes the highlight colours only when it is selected as well; otherwise it
  // keeps its own colours and is told apart by the frame.
  if (IsFocused() || IsDropHighlighted()) {
    if (IsSelected()) {
      backClr = ::GetSysColor(COLOR_HIGHLIGHT);
      textClr = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      erase = TRUE;
    }
    // The rectangle includes its right and bottom pixels while fills exclude them, hence the
    // growth by one. With grid lines it shrinks back before the frame, which then stays off the
    // line; without them it shrinks afterwards, so the frame takes the full area. Both ways the
    // text area starts from the same size.
    rect.right++;
    rect.bottom++;
    if (erase) dc->FillSolidRect(rect, backClr);
    if (gridLines) {
      rect.right--;
      rect.bottom--;
    }
    if (grid->GetFrameFocusCell()) FrameRect(dc, rect, textClr);
    dc->SetTextColor(textClr);
    if (!gridLines) {
      rect.right--;
      rect.bottom--;
    }
    rect.DeflateRect(1, 1);
  } else if (IsSelected()) {
    rect.right++;
    rect.bottom++;
    // This fill ignores both `erase` and the cell's own background.
    dc->FillSolidRect(rect, ::GetSysColor(COLOR_HIGHLIGHT));
    rect.right--;
    rect.bottom--;
    dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    if (erase) {
      rect.right++;
      rect.bottom++;
      dc->FillSolidRect(rect, backClr);
      rect.right--;
      rect.bottom--;
    }
    dc->SetTextColor(textClr);
  }
  dc->SetBkColor(backClr);

  if (IsFixed() && gridLines) {
    const CCellID focus = grid->GetFocusCell();
    // The sunken edge needs focus tracking and a valid focus cell; DrawsFocusEdge then decides
    // whether this header belongs to it.
    if (grid->GetTrackFocusCell() && grid->IsValid(focus) && DrawsFocusEdge(row, col, focus)) {
      rect.right++;
      rect.bottom++;
      DrawFocusEdgeMark(dc, rect);
      dc->DrawEdge(&rect, BDR_SUNKENINNER, BF_RECT);
      rect.DeflateRect(1, 1);
    } else {
      CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
      CPen dark(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
      CPen* old = dc->SelectObject(&light);
      // One continuous path: the light pen goes up the left side and along the top, and the dark
      // pen carries on from that corner down the right side and back along the bottom. Changing
      // the order of the strokes breaks the raised look.
      dc->MoveTo(rect.left, rect.bottom);
      dc->LineTo(rect.left, rect.top);
      dc->LineTo(rect.right, rect.top);
      dc->SelectObject(&dark);
      dc->LineTo(rect.right, rect.bottom);
      dc->LineTo(rect.left, rect.bottom);
      dc->SelectObject(old);
      rect.DeflateRect(1, 1);
    }
  }

  if (!dc->IsPrinting()) {
    // On a printing DC no font is selected here, so the one the caller selected stays in use.
    if (CFont* font = GetFontObject()) dc->SelectObject(font);
  }
  rect.DeflateRect(static_cast<int>(GetMargin()), 0);
  DrawContents(dc, row, col, rect);
  dc->RestoreDC(saved);
  return TRUE;
}

void CGridCellBase::DrawContents(CDC* dc, int row, int col, CRect rect) {
  CGridCtrl* grid = GetGrid();
  const int margin = static_cast<int>(GetMargin());
  if (const QImage* image = grid->GetImage(GetImage())) {
    const int w = image->width(), h = image->height();
    // The margins are already off `rect`, so the image may reach into them. With margin 3, an
    // image 16 wide at left 3 is drawn when right is at least 13, as 19 <= 13 + 6.
    if (w + rect.left <= rect.right + 2 * margin && h + rect.top <= rect.bottom + 2 * margin)
      dc->GetPainter()->drawImage(QPoint(rect.left, rect.top), *image);
  }
  // The order matters: the mark first takes its room from the right of `rect`, then GetTextRect
  // takes the image's room from the left, and the text gets the rest.
  DrawSortMarkIn(dc, row, col, rect);
  GetTextRect(&rect);
  dc->DrawText(GetText(), &rect, GetFormat() | DT_NOPREFIX);
}

void CGridCellBase::DrawSortMarkIn(CDC* dc, int row, int col, CRect& rect) {
  CGridCtrl* grid = GetGrid();
  if (col != grid->GetSortColumn() || row != 0) return;
  const int margin = static_cast<int>(GetMargin());
  // The size follows the font selected in the DC, so the cell's font has to be selected before. A
  // text height of 16 gives 12; in a rectangle 10 high that is too tall and becomes 6.
  int size = dc->GetTextExtent("M").cy - 4;
  if (size >= rect.Height()) size = rect.Height() - 4;
  // A column too narrow for the mark shows none, and the text keeps the whole width.
  if (rect.left + size >= rect.right + 2 * margin) return;
  // For text turned upwards the mark is centred at the bottom and takes no width from the text.
  const bool vertical = GetFont() && GetFont()->lfEscapement == 900;
  const int left = vertical ? (rect.left + rect.right - size) / 2 : rect.right - size;
  const int top = rect.bottom - size - 2;
  const bool ascending = grid->GetSortAscending();
  // The light copy, one pixel down and right, goes first so that the dark one lies over it and the
  // mark looks embossed.
  DrawSortMark(dc, left + 1, top + 1, size, ascending, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawSortMark(dc, left, top, size, ascending, ::GetSysColor(COLOR_BTNSHADOW));
  if (!vertical) rect.right -= size;
}

BOOL CGridCellBase::GetTextRect(CRect* rect) {
  CGridCtrl* grid = GetGrid();
  if (grid) {
    // With margin 3 and an image 16 wide the text starts 20 pixels further right.
    if (const QImage* image = grid->GetImage(GetImage())) rect->left += static_cast<int>(GetMargin()) + image->width() + 1;
  }
  return TRUE;
}

CSize CGridCellBase::GetTextExtent(const CString& text, CDC* dc) {
  CGridCtrl* grid = GetGrid();
  // Holds the measuring DC made here until the function returns, because `dc` points into it.
  std::optional<CMeasureDC> own;
  if (!dc && !text.IsEmpty() && grid) {
    own.emplace(grid->viewport());
    dc = &*own;
  }
  if (!dc || text.IsEmpty()) {
    CGridDefaultCell* def = GetDefaultCell();
    return def ? CSize(def->GetWidth(), def->GetHeight()) : CSize(0, 0);
  }
  const int saved = dc->SaveDC();
  if (CFont* font = GetFontObject()) dc->SelectObject(font);
  const DWORD format = GetFormat();
  CSize size;
  if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    int widest = 0;
    int start = 0;
    // Finds the widest line between explicit breaks. For "ab\ncde" the pieces start at 0 and 3,
    // and the next start, 7, lies past the length 6 and ends the loop.
    while (start <= text.GetLength()) {
      int end = text.Find('\n', start);
      if (end < 0) end = text.GetLength();
      widest = std::max<int>(widest, dc->GetTextExtent(text.Mid(start, end - start)).cx);
      start = end + 1;
    }
    // One pixel more than the widest line, so that only the explicit breaks split the text;
    // DT_CALCRECT then measures the height without drawing.
    CRect calc(0, 0, widest + 1, 0);
    dc->DrawText(text, &calc, format | DT_CALCRECT);
    size = CSize(calc.Width(), calc.Height());
  } else {
    size = dc->GetTextExtent(text);
  }
  const int margin = static_cast<int>(GetMargin());
  size.cx += 4 * margin;  // a proportional font has no overhang here
  size.cy += 2 * margin;
  // A text of 50 x 14 with margin 3 has become 62 x 20 by now; turned, it is 20 x 62, and the
  // extra margins along the text make it 20 x 74.
  if (IsRotated(GetFont())) {
    std::swap(size.cx, size.cy);
    size.cy += 4 * margin;
  }
  dc->RestoreDC(saved);
  return size;
}

CSize CGridCellBase::GetCellExtent(CDC* dc) {
  CSize size = GetTextExtent(GetText(), dc);
  if (CGridCtrl* grid = GetGrid()) {
    if (const QImage* image = grid->GetImage(GetImage())) {
      // The image stands beside the text, so widths add up while the greater height wins: 62 x 20
      // with an image of 16 x 24 gives 78 x 24.
      size.cx += image->width();
      size.cy = std::max<LONG>(size.cy, image->height());
    }
  }
  return size;
}

BOOL CGridCellBase::PrintCell(CDC* dc, int row, int col, CRect rect) {
  (void)row, (void)col;
  CGridCtrl* grid = GetGrid();
  if (!grid || !dc || rect.IsRectEmpty()) return FALSE;
  int saved = 0;
  // BeginPrintCell has already restored the DC when it fails; after a success the RestoreDC below
  // is this method's duty.
  if (!BeginPrintCell(dc, rect, &saved)) return FALSE;
  if (const QImage* image = grid->GetImage(GetImage())) {
    dc->GetPainter()->drawImage(QPoint(rect.left, rect.top), *image);
    rect.left += image->width() + static_cast<int>(GetMargin());
  }
  dc->DrawText(GetText(), &rect, GetFormat() | DT_NOPREFIX);
  dc->RestoreDC(saved);
  return TRUE;
}

bool CGridCellBase::BeginPrintCell(CDC* dc, CRect& rect, int* saved) {
  *saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  if (!PrintColours(dc, rect)) {
    dc->RestoreDC(*saved);
    return false;
  }
  if (CFont* font = GetFontObject()) dc->SelectObject(font);
  rect.DeflateRect(static_cast<int>(GetMargin()), 0);
  return true;
}

// `rect` is a copy, so growing it for the fill does not reach the caller.
BOOL CGridCellBase::PrintColours(CDC* dc, CRect rect) {
  CGridCtrl* grid = GetGrid();
  if (grid->GetShadedPrintOut()) {
    CGridDefaultCell* def = GetDefaultCell();
    if (!def) return FALSE;
    // CLR_DEFAULT stands for no fill: the paper shows through unless one of the cases below picks
    // a colour.
    COLORREF back = CLR_DEFAULT, text;
    if (IsFixed() && !dc->IsPrinting()) {
      back = GetBackClr() == CLR_DEFAULT ? def->GetBackClr() : GetBackClr();
    } else if (GetBackClr() != CLR_DEFAULT && GetBackClr() != def->GetBackClr()) {
      back = GetBackClr();
    }
    if (IsFixed() && !dc->IsPrinting()) {
      text = back != CLR_DEFAULT ? GetTextClr() : def->GetTextClr();
    } else if (back != CLR_DEFAULT) {
      text = GetTextClr();
    } else {
      // Without a fill, a text colour that is unset or the default cell's prints black; only a
      // differing colour is kept.
      text = (GetTextClr() == CLR_DEFAULT || GetTextClr() == def->GetTextClr()) ? RGB(0, 0, 0) : GetTextClr();
    }
    if (back != CLR_DEFAULT) {
      rect.right++;
      rect.bottom++;
      dc->FillSolidRect(rect, back);
      rect.right--;
      rect.bottom--;
    }
    // The mask clears the top byte, which turns a CLR_DEFAULT that came through from GetTextClr
    // into black.
    dc->SetTextColor(text & 0x00FFFFFF);
  } else {
    dc->SetTextColor(RGB(0, 0, 0));
  }
  return TRUE;
}

// ---- CGridCell -------------------------------------------------------------------------

CGridCell::CGridCell() { CGridCell::Reset(); }

CGridCell::~CGridCell() = default;

// An open edit box is not closed here, only forgotten, and the grid pointer goes too. A caller
// that reuses the cell must call SetGrid again and, during an edit, carry the state across with
// GetEditState and SetEditState.
void CGridCell::Reset() {
  CGridCellBase::Reset();
  m_strText.Empty();
  m_nImage = -1;
  // -1 in format and margin means unset: the getters then ask the default cell.
  m_nFormat = static_cast<DWORD>(-1);
  m_nMargin = static_cast<UINT>(-1);
  m_bEditing = FALSE;
  m_pGrid = nullptr;
  m_pEditWnd = nullptr;
  m_crFgClr = CLR_DEFAULT;
  m_crBkClr = CLR_DEFAULT;
  m_plfFont.reset();
}

void CGridCell::SetFont(const LOGFONT* font) {
  if (!font) {
    m_plfFont.reset();
    return;
  }
  // An existing record is overwritten in place, so a pointer from GetFont then shows the new font;
  // passing null frees the record and ends such pointers.
  if (!m_plfFont) m_plfFont = std::make_unique<LOGFONT>();
  *m_plfFont = *font;
}

DWORD CGridCell::GetFormat() const {
  if (m_nFormat == static_cast<DWORD>(-1)) {
    // CGridDefaultCell overrides this getter with its stored value, so the lookup ends there and
    // cannot recurse.
    CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFormat() : 0;
  }
  return m_nFormat;
}

UINT CGridCell::GetMargin() const {
  if (m_nMargin == static_cast<UINT>(-1)) {
    CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetMargin() : 0;
  }
  return m_nMargin;
}

const LOGFONT* CGridCell::GetFont() const {
  if (m_plfFont) return m_plfFont.get();
  CGridDefaultCell* def = GetDefaultCell();
  return def ? def->GetFont() : nullptr;
}

CFont* CGridCell::GetFontObject() const {
  if (!m_plfFont) {
    CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : nullptr;
  }
  // One font object for all plain cells with a font of their own; made again only when
  // the font asked for differs from the last one.
  static CFont shared;
  static LOGFONT sharedFont;
  // IsCreated covers the first call, when there is no earlier font to compare with. Cells with two
  // different fonts drawn in turn rebuild the object at each switch.
  if (!shared.IsCreated() || !(sharedFont == *m_plfFont)) {
    shared.CreateFontIndirect(m_plfFont.get());
    sharedFont = *m_plfFont;
  }
  return &shared;
}

BOOL CGridCell::Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
  (void)point;
  // While an edit is open no second box is made; the character goes to the open one, and the
  // answer is TRUE even if that box no longer exists.
  if (m_bEditing) {
    if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->SendChar(ch);
    return TRUE;
  }
  if (!m_pGrid) return FALSE;
  const DWORD format = GetFormat();
  DWORD style = ES_LEFT;
  if (format & DT_RIGHT) {
    style = ES_RIGHT;
  } else if (format & DT_CENTER) {
    style = ES_CENTER;
  }
  if (!(format & DT_SINGLELINE)) style |= ES_MULTILINE;
  // Set before the box is made, so a call of Edit during its construction takes the branch at the
  // top.
  m_bEditing = TRUE;
  // The grid's client area owns the box; it deletes itself when the edit ends.
  m_pEditWnd = MakeQtChild<CCellEditBox>(m_pGrid, rect, style, id, row, col, GetText(), ch);
  return TRUE;
}

// Only asks the editor to finish; the editing flag stays up until OnEndEdit. Without an editor
// nothing happens.
void CGridCell::EndEdit() {
  if (auto* editor = dynamic_cast<IInPlaceEditor*>(m_pEditWnd.data())) editor->EndEdit();
}

// Drops the pointer but does not delete the box.
void CGridCell::OnEndEdit() {
  m_bEditing = FALSE;
  m_pEditWnd = nullptr;
}

// ---- CGridDefaultCell ------------------------------------------------------------------

CGridDefaultCell::CGridDefaultCell() { SetDefaults(); }

CGridDefaultCell::~CGridDefaultCell() = default;

void CGridDefaultCell::SetDefaults() {
  m_crFgClr = CLR_DEFAULT;
  m_crBkClr = CLR_DEFAULT;
  m_nWidth = 30;
  m_nHeight = 10;
  m_nFormat = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  m_dwStyle = 0;
  LOGFONT lf;
  // A negative height asks for the character height without the internal leading.
  lf.lfHeight = -14;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = GB2312_CHARSET;
  lf.SetFaceName(LoadResString(34122));
  // Comes last because it sets the margin and replaces the 30 x 10 above with a size fitted to the
  // font.
  SetFont(&lf);
}

void CGridDefaultCell::SetFont(const LOGFONT* font) {
  if (!font) return;
  m_Font.CreateFontIndirect(font);
  m_lfFont = *font;
  // The base keeps a record as well, so IsDefaultFont answers FALSE for a default cell.
  CGridCell::SetFont(font);
  // Text cannot be measured before the Qt application object exists, so fixed sizes stand in until
  // SetFont is called again.
  if (!QGuiApplication::instance()) {
    m_nMargin = 3;
    m_nWidth = 40;
    m_nHeight = 16;
    return;
  }
  CMeasureDC dc;
  dc.SelectObject(&m_Font);
  // Multiplying first matters in whole numbers: a space 4 wide gives 24 / 7 = 3, while 6 / 7 alone
  // would be 0. Likewise a text height of 16 gives a row height of 24.
  m_nMargin = static_cast<UINT>(dc.GetTextExtent(" ").cx * 6 / 7);
  const CSize size = dc.GetTextExtent(" XXXXXXXXXXXX ");
  m_nWidth = size.cx;
  m_nHeight = size.cy * 3 / 2;
}
