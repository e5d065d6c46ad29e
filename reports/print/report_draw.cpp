/*
 * Draws report objects on a device context, on screen and in print, converting report units of a
 * tenth of a millimetre to pixels through the canvas. DrawReportObject picks the routine by
 * runtime class and comes back through DrawChildren for what a band holds, while DrawBandForPrint
 * enters the same path for a single band. Bands and tables move the viewport origin to their
 * corner, draw their contents in local coordinates and then put the origin back, so each routine
 * relies on the origin its caller has set. The type of the DC decides whether stored text is
 * replaced by record values and print modes apply, or selection marks are drawn.
 */
#include "reports/print/report_draw.h"

#include <QPainter>
#include <algorithm>

#include "controls/line_drawer.h"
#include "controls/picture_object.h"
#include "model/field_value.h"
#include "platform/base/codepage.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/print_job.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/table_frame.h"
#include "reports/print/dash_pen.h"
#include "reports/print/report_printer.h"

namespace {

// Light grey for inner cell borders that have no pen, shown only while their table is selected on
// screen.
constexpr COLORREF kHiddenLineColor = 0xC0C0C0;
// Lengths read from a file can be anything: pens stay below 10 cm, fonts below the
// largest size a font dialog offers.
constexpr int kMaxPenUnits = 1000;
constexpr int kMaxFontPoints = 1638;

// With a canvas the width is in report units, without one it is already in pixels. The result is
// at least 1, so a width of 0 or below still gives a visible line.
int PenPixels(const CReportCanvas* canvas, int width) {
  width = std::clamp(width, 0, kMaxPenUnits);
  return canvas ? std::max(1, canvas->ToPixels(width)) : std::max(1, width);
}

// Styles 100 and 101 are solid pens 2 and 3 pixels wide, 4 and 8 units on a canvas.
void ResolveSolidStyles(const CReportCanvas* canvas, int& style, int& width) {
  // The style alone sets the thickness here, so the width passed in is overwritten. On a canvas
  // the new width is in report units and still goes through PenPixels, which lets it follow the
  // zoom or printer resolution.
  if (style == kPen2PixelSolid || style == kPen3PixelSolid) {
    const bool thin = style == kPen2PixelSolid;
    style = kPenSolid;
    width = canvas ? (thin ? 4 : 8) : (thin ? 2 : 3);
  }
}

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

// Children are drawn in list order, so a later one covers an earlier one where they overlap.
void DrawChildren(CReportPrinter& canvas, CDC* dc, const CReportRgn& band) {
  for (const auto& child : band.GetObjects()) DrawReportObject(canvas, dc, *child);
}

// A box's shape outline for shapes 1 to 3, in the box's own pen and background.
void DrawShape(const CReportCanvas& canvas, CDC* dc, const CReportRect& box, const CRect& r) {
  // Pen and brush are set on the painter directly, past the DC, so its state is saved here and
  // restored at the end.
  QPainter* painter = dc->GetPainter();
  painter->save();
  int style = box.m_penStyle, width = box.m_penWidth;
  ResolveSolidStyles(&canvas, style, width);
  QPen pen(ToQColor(box.m_penColor), PenPixels(&canvas, width));
  // Other styles fall through to a solid pen. That includes the null style, which reaches this
  // point only for a diagonal.
  switch (style) {
    case kPenDash: pen.setStyle(Qt::DashLine); break;
    case kPenDot: pen.setStyle(Qt::DotLine); break;
    case kPenDashDot: pen.setStyle(Qt::DashDotLine); break;
    case kPenDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  painter->setPen(pen);
  painter->setBrush(box.m_shape == kShapeDiagonal ? QBrush(Qt::NoBrush) : QBrush(ToQColor(box.m_backColor)));
  const QRect q = ToQRect(r);
  switch (box.m_shape) {
    case kShapeRoundRect:
      // Qt takes corner radii while the box stores full corner widths and heights, hence the
      // halving: a corner 20 pixels wide gets a radius of 10.
      painter->drawRoundedRect(q, canvas.ToPixels(std::clamp(box.m_cornerWidth, 0, 30000)) / 2.0,
                               canvas.ToPixels(std::clamp(box.m_cornerHeight, 0, 30000)) / 2.0);
      break;
    case kShapeEllipse: painter->drawEllipse(q); break;
    case kShapeDiagonal: painter->drawLine(r.left, r.top, r.right, r.bottom); break;
    default: break;
  }
  painter->restore();
}

}  // namespace

// Placement 2 stretches the picture over the rectangle, 1 tiles it, and other values centre it at
// its natural size. A picture that cannot be found draws nothing.
void DrawReportPicture(CReportPrinter& canvas, CDC* dc, const CRect& rect, const CString& path, int placement) {
  CPictureObject* picture = canvas.FindPicture(path);
  if (!picture) return;
  const CRect px = canvas.ToPixels(rect);
  // HIMETRIC units are hundredths of a millimetre, so dividing by 10 gives report units.
  const int naturalW = picture->GetHimetricWidth() / 10, naturalH = picture->GetHimetricHeight() / 10;
  // Tiling and centring need a natural size; a picture without one is stretched whatever the
  // placement.
  if (placement == 2 || naturalW <= 0 || naturalH <= 0) {
    picture->Render(dc, px);
    return;
  }
  if (placement == 1) {
    picture->DrawTiled(dc, px, CSize(std::max(1, canvas.ToPixels(naturalW)), std::max(1, canvas.ToPixels(naturalH))));
    return;
  }
  // A picture larger than the rectangle is cropped evenly on both sides, a smaller one is centred.
  // With a rectangle 500 wide, a picture of 800 shows its middle 500, starting (800 - 500) / 2 *
  // 10 = 1500 HIMETRIC units in; a picture of 300 is shown whole, 100 units from the left.
  const int shownW = std::min<int>(naturalW, rect.Width()), shownH = std::min<int>(naturalH, rect.Height());
  if (shownW <= 0 || shownH <= 0) return;
  const int left = rect.left + (rect.Width() - shownW) / 2, top = rect.top + (rect.Height() - shownH) / 2;
  picture->RenderHimetric(dc, canvas.ToPixels(CRect(left, top, left + shownW, top + shownH)),
                          (naturalW - shownW) / 2 * 10.0, (naturalH - shownH) / 2 * 10.0, shownW * 10.0,
                          shownH * 10.0);
}

namespace {

// Serves free boxes and table cells alike; for a cell, DrawTable has already moved the origin to
// the table's corner.
void DrawBox(CReportPrinter& canvas, CDC* dc, const CReportRect& box) {
  const bool printing = IsPrintingDC(dc);
  if (printing && box.GetPrintMode() == CReportObj::kPrintNever) return;
  CRect r = canvas.ToPixels(box.GetRect());
  // A rectangle gets its background even without a pen. The other shapes take theirs from
  // DrawShape, so a rounded box or ellipse with the null pen shows neither outline nor fill.
  if (box.m_shape == kShapeRectangle) {
    dc->FillSolidRect(r, box.m_backColor);
    if (box.m_penStyle != kPenNull) DrawRectBorder(&canvas, dc, r, box.m_penStyle, box.m_penWidth, box.m_penColor);
  } else if (box.m_penStyle != kPenNull || box.m_shape == kShapeDiagonal) {
    DrawShape(canvas, dc, box, r);
  }

  CString text = box.m_text;
  UINT format = (box.m_textFlags & DT_SINGLELINE) ? DT_SINGLELINE : DT_WORDBREAK;
  if (printing) text = canvas.GetObjectText(text, box.GetRecord(), box.m_expression);
  // Tested after the record's value is in place, so a field that holds a picture's file name
  // prints the picture. The text is then emptied, or the name would be drawn over it.
  if (IsPictureName(text)) {
    // The same member serves as placement for pictures and as alignment for text, so the
    // alignments 3 to 8 count as stretched here.
    const int placement = box.m_position >= 0 && box.m_position <= 2 ? box.m_position : 2;
    DrawReportPicture(canvas, dc, box.GetRect(), canvas.ResolvePicturePath(text), placement);
    text.Empty();
  } else if (printing && canvas.GetReferencedFieldType(box.m_text) == kFieldMemo) {
    CString name;
    // The stored text is examined, since the local one already holds the field's value. A box made
    // of one bracketed memo field wraps its text even if it is marked as single line.
    if (BracketedName(box.m_text, &name)) format = DT_WORDBREAK;
  }
  // Indexed as 3 * row + column, rows being top, middle and bottom and columns left, centre and
  // right: position 5 is 3 * 1 + 2, right-aligned in the middle.
  static constexpr UINT kAlign[] = {0,         DT_CENTER,           DT_RIGHT,
                                    DT_VCENTER, DT_CENTER | DT_VCENTER, DT_RIGHT | DT_VCENTER,
                                    DT_BOTTOM, DT_CENTER | DT_BOTTOM, DT_RIGHT | DT_BOTTOM};
  if (box.m_position >= 0 && box.m_position <= 8) format |= kAlign[box.m_position];
  // Only the exact text "0" is blanked; "0.00" stays.
  if (box.m_blankWhenZero && text == "0") text.Empty();

  if (!text.IsEmpty()) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The text colour applies: it is what the font dialog chose.
    const COLORREF oldColor = dc->SetTextColor(box.m_textColor);
    LOGFONT lf;
    const int points = std::clamp(box.m_size, 1, kMaxFontPoints);
    // A negative height asks for the character height without internal leading. A point is 1/72
    // inch, so 12 points at 96 dots per inch give -16, and a printer's higher resolution scales
    // the font up by itself.
    lf.lfHeight = -MulDiv(points, dc->GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfWeight = box.m_weight;
    lf.lfItalic = static_cast<BYTE>(box.m_italic);
    lf.lfUnderline = static_cast<BYTE>(box.m_underline);
    lf.lfStrikeOut = static_cast<BYTE>(box.m_strikeOut);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.SetFaceName(box.m_fontFace);
    CFont font;
    // The font in use before may be none (null): it is put back all the same, or the DC
    // keeps this one after it is gone.
    const bool selected = font.CreateFontIndirect(&lf);
    CFont* oldFont = selected ? dc->SelectObject(&font) : nullptr;
    // DrawText centres vertically only for single lines, so wrapped text is measured first and the
    // rectangle trimmed at both ends. Text 40 high in a box of 100 leaves 60 free, 30 off the top
    // and 30 off the bottom; text taller than the box keeps the full rectangle.
    if (!(format & DT_SINGLELINE) && (format & DT_VCENTER)) {
      CRect measured = r;
      dc->DrawText(text, &measured, format | DT_CALCRECT);
      const int free = r.Height() - measured.Height();
      if (free > 0) {
        r.top += free / 2;
        r.bottom -= free / 2;
      }
    }
    // Without DT_NOPREFIX an ampersand in the text would be taken as an underline mark.
    dc->DrawText(text, r, format | DT_NOPREFIX);
    if (selected) dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
  }
  if (!printing && canvas.IsSelected(&box)) DrawTracker(canvas, dc, box);
}

void DrawLine(CReportPrinter& canvas, CDC* dc, const CReportLine& line) {
  const bool printing = IsPrintingDC(dc);
  if (printing && line.GetPrintMode() == CReportObj::kPrintNever) return;
  const CRect& r = line.GetRect();
  // The rectangle holds two end points rather than an area, so each is converted by itself and a
  // slanting line keeps its direction.
  const CPoint a = canvas.ToPixels(CPoint(r.left, r.top)), b = canvas.ToPixels(CPoint(r.right, r.bottom));
  DrawReportLine(&canvas, dc, a.x, a.y, b.x, b.y, line.m_penStyle, line.m_penWidth, line.m_penColor);
  if (!printing && canvas.IsSelected(&line)) DrawTracker(canvas, dc, line);
}

void DrawTable(CReportPrinter& canvas, CDC* dc, const CTableFrame& table) {
  const bool printing = IsPrintingDC(dc);
  if (printing && table.GetPrintMode() == CReportObj::kPrintNever) return;
  const CRect tablePx = canvas.ToPixels(table.GetRect());
  // Cell rectangles count from the table's corner, so the origin moves there until all cells and
  // borders are drawn.
  const CPoint saved = dc->OffsetViewportOrg(tablePx.left, tablePx.top);
  std::vector<const CTableCell*> cells;
  for (int i = 0; i < table.GetRowCount(); ++i) {
    for (const CTableCell* cell : table.GetRow(i)->GetCells()) cells.push_back(cell);
  }
  // All cells are painted before any border, because a cell's background would otherwise cover a
  // line already drawn along its neighbour's edge.
  for (const CTableCell* cell : cells) DrawBox(canvas, dc, *cell);

  const bool lines = !(printing && table.GetPrintMode() == CReportObj::kPrintWithoutLines);
  const bool showHidden = !printing && canvas.IsSelected(&table);
  auto side = [&](int x1, int y1, int x2, int y2, int style, int width, COLORREF color) {
    if (style == kPenNull) {
      // No canvas is passed, so the width of 1 means one pixel at every zoom.
      if (showHidden) DrawReportLine(nullptr, dc, x1, y1, x2, y2, kPenSolid, 1, kHiddenLineColor);
      return;
    }
    DrawReportLine(&canvas, dc, x1, y1, x2, y2, style, width, color);
  };
  if (lines) {
    for (const CTableCell* cell : cells) {
      const CRect c = canvas.ToPixels(cell->GetRect());
      // Both sides of the comparison are in report units from the table's corner. Edges that reach
      // the table's size are left to the outer border below, so a cell from 500 to 1000 in a table
      // 1000 wide draws no right side.
      const bool atRight = cell->GetRight() >= table.GetWidth();
      const bool atBottom = cell->GetBottom() >= table.GetHeight();
      if (!atBottom) {
        side(c.left, c.bottom, c.right, c.bottom, cell->m_bottomStyle, cell->m_bottomWidth, cell->m_bottomColor);
      }
      if (!atRight) {
        side(c.right, c.bottom, c.right, c.top, cell->m_rightStyle, cell->m_rightWidth, cell->m_rightColor);
      }
    }
  }
  // The frame marks a single selected cell and is drawn just inside its edges; with several cells
  // selected none is drawn here.
  if (!printing && table.GetSelection().size() == 1) {
    const CRect c = canvas.ToPixels(table.GetSelection().front()->GetRect());
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->SelectStockObject(HOLLOW_BRUSH);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->Rectangle(c.left + 1, c.top + 1, c.right, c.bottom);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldPen);
  }
  dc->SelectStockObject(HOLLOW_BRUSH);
  if (lines) {
    const int W = tablePx.Width(), H = tablePx.Height();
    // Single-line styles draw each side by itself, since any of the four can be switched off.
    // Multi-line styles go to a painter that receives all four switches at once.
    if (table.m_lineStyle < kPenFirstMultiLine) {
      if (table.m_borderLeft) DrawReportLine(&canvas, dc, 0, 0, 0, H, table.m_lineStyle, table.m_lineWidth, table.m_lineColor);
      if (table.m_borderRight) DrawReportLine(&canvas, dc, W, 0, W, H, table.m_lineStyle, table.m_lineWidth, table.m_lineColor);
      if (table.m_borderTop) DrawReportLine(&canvas, dc, 0, 0, W, 0, table.m_lineStyle, table.m_lineWidth, table.m_lineColor);
      if (table.m_borderBottom) DrawReportLine(&canvas, dc, 0, H, W, H, table.m_lineStyle, table.m_lineWidth, table.m_lineColor);
    } else {
      CStyledLinePainter painter(dc);
      painter.m_style = table.m_lineStyle;
      // The lower limits of 1 and 2 keep thin and thick lines apart when a small scale rounds both
      // to the same pixel count.
      painter.m_thinWidth = std::max(1, canvas.ToPixels(2));
      painter.m_thickWidth = std::max(2, canvas.ToPixels(4));
      painter.m_color = table.m_lineColor;
      painter.DrawBorder(0, 0, W, H, table.m_borderLeft, table.m_borderTop, table.m_borderRight, table.m_borderBottom);
    }
  }
  // The origin goes back before the tracker is drawn, because the table's handle points are in the
  // coordinates of its surroundings, not of its cells.
  dc->SetViewportOrg(saved.x, saved.y);
  if (!printing && canvas.IsSelected(&table)) DrawTracker(canvas, dc, table);
}

}  // namespace

// Depends on the DC alone, so one canvas can draw on screen and in print. A null pointer gives
// false.
bool IsPrintingDC(const CDC* dc) { return dynamic_cast<const CPrintDC*>(dc) != nullptr; }

// Looks only at the last four characters, in either case, and not at whether such a file exists.
// "logo.jpg" passes; "logo.jpeg" does not, as its last four characters lack the dot.
bool IsPictureName(const CString& text) {
  if (text.GetLength() < 4) return false;
  CString ext = text.Right(4);
  ext.MakeUpper();
  // PNG too: the picture object draws it in cells, boxes and windows alike.
  for (const char* known : {".BMP", ".DIB", ".EMF", ".GIF", ".ICO", ".JPG", ".PNG", ".WMF"}) {
    if (ext == known) return true;
  }
  return false;
}

// An object of none of these classes is skipped without a sign, so a new kind of object needs a
// branch here to appear.
void DrawReportObject(CReportPrinter& canvas, CDC* dc, const CReportObj& object) {
  if (const auto* band = DynamicDowncast<CReportRgn>(&object)) {
    const CPoint saved =
        dc->OffsetViewportOrg(canvas.ToPixels(band->GetLeft()), canvas.ToPixels(band->GetTop()));
    DrawChildren(canvas, dc, *band);
    dc->SetViewportOrg(saved.x, saved.y);
  } else if (const auto* table = DynamicDowncast<CTableFrame>(&object)) {
    DrawTable(canvas, dc, *table);
  } else if (const auto* box = DynamicDowncast<CReportRect>(&object)) {
    DrawBox(canvas, dc, *box);
  } else if (const auto* line = DynamicDowncast<CReportLine>(&object)) {
    DrawLine(canvas, dc, *line);
  }
}

void DrawBandForPrint(CReportPrinter& canvas, CDC* dc, const CReportRgn& band) {
  // Shifts the contents left by the label strip so that it takes no room on paper. The band's own
  // left and top are not added: the caller's origin decides where the band lands.
  const CPoint saved = dc->OffsetViewportOrg(-canvas.ToPixels(kReportLabelWidth), 0);
  DrawChildren(canvas, dc, band);
  dc->SetViewportOrg(saved.x, saved.y);
}

void DrawRectBorder(const CReportCanvas* canvas, CDC* dc, const CRect& rect, int style, int width, COLORREF color) {
  if (style == kPenNull) return;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  ResolveSolidStyles(canvas, style, width);
  const int px = PenPixels(canvas, width);
  // On a canvas a patterned border may be wider than one pixel, which CDashPen can draw and the
  // DC's own pens cannot. Without a canvas the style goes to a plain pen.
  if (canvas && style >= kPenDash && style <= kPenDashDotDot) {
    CDashPen pen(dc);
    pen.SetStyle(style, px, color);
    pen.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
  } else {
    CPen pen(style, px, color);
    CPen* oldPen = dc->SelectObject(&pen);
    // The hollow brush leaves the interior, already filled by the caller, untouched.
    CBrush* oldBrush = dc->SelectObject(GetStockBrush(HOLLOW_BRUSH));
    dc->Rectangle(rect);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  dc->SetBkMode(oldMode);
}

void DrawReportLine(const CReportCanvas* canvas, CDC* dc, int x1, int y1, int x2, int y2, int style, int width,
                    COLORREF color) {
  if (style == kPenNull) return;
  ResolveSolidStyles(canvas, style, width);
  int px = PenPixels(canvas, width);
  // The DC's patterned pens are one pixel wide, so dashed and dotted lines give up their width
  // here, unlike the borders of DrawRectBorder.
  if (canvas && style >= kPenDash && style <= kPenDashDotDot) px = 1;
  CPen pen(style, px, color);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
}

void InvertArea(CDC* dc, const CRect& rect) {
  if (rect.IsRectEmpty()) return;
  QPainter* painter = dc->GetPainter();
  painter->save();
  // This mode flips the pixels already there and ignores the fill colour, so inverting the same
  // area twice brings the picture back. The mode must not outlast the call, or later drawing would
  // invert as well.
  painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  painter->fillRect(ToQRect(rect), Qt::black);
  painter->restore();
}

void DrawTracker(const CReportCanvas& canvas, CDC* dc, const CReportObj& object) {
  for (int handle = 1; handle <= object.GetHandleCount(); ++handle) {
    bool valid = false;
    const CPoint p = canvas.ToPixels(object.GetHandlePoint(handle, &valid));
    // The right and bottom edges are exclusive, so -3 and +4 make a square of 7 by 7 pixels
    // centred on the handle at every zoom.
    if (valid) InvertArea(dc, CRect(p.x - 3, p.y - 3, p.x + 4, p.y + 4));
  }
}
