/*
 * Turns device-context style drawing calls into QPainter calls. Attributes, selected objects and
 * mapping values sit in m_state; colours, pens and brushes are handed to the painter only when
 * something is drawn, while the font and the transform are also pushed as they change. The clip
 * area is held by the painter alone, so SaveDC stores m_state and saves the painter together, and
 * RestoreDC must undo both in step. Rectangles arrive with exclusive right and bottom edges and
 * are converted to QRect on the way in.
 */
#include "platform/ui/dc.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <cassert>

#include "platform/ui/colors.h"
#include "platform/ui/print_font.h"
#include "platform/ui/qt_text.h"

namespace {

QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// QRect::right() is left + width - 1, so the exclusive edge is rebuilt from the width: a CRect
// from 0 to 10 becomes a QRect of width 10 whose right() is 9, and comes back as 10.
CRect FromQRect(const QRect& r) {
  return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

// The platform's cosmetic pens: one pixel wide, patterned, the end point left out;
// wider pens are solid with round ends.
QPen ToQPen(const CPen& p) {
  if (p.m_style == PS_NULL) return QPen(Qt::NoPen);
  QPen pen(ToQColor(p.m_color));
  if (p.m_width > 1 && p.m_style != PS_INSIDEFRAME) {
    pen.setWidth(p.m_width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
  // Only PS_INSIDEFRAME gets here with a width above 1. The miter join keeps the corners of a
  // framed rectangle square.
  if (p.m_width > 1) {
    pen.setWidth(p.m_width);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
  }
  // Width 0 makes the pen cosmetic: it stays one device pixel wide under a scaling transform,
  // which a width of 1 would not. Qt's default square cap would lengthen the line, hence the flat
  // one.
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  switch (p.m_style) {
    case PS_DASH: pen.setDashPattern({18, 6}); break;
    case PS_DOT: pen.setDashPattern({3, 3}); break;
    case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); break;
    case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
  }
  return pen;
}

}  // namespace

// The stock objects are function statics shared by every DC, so the pointers stay valid without an
// owner and a change to one would show everywhere. An index that is not a pen gives null, which
// SelectStockObject relies on.
CPen* GetStockPen(int index) {
  static CPen white(PS_SOLID, 0, RGB(255, 255, 255));
  static CPen black(PS_SOLID, 0, RGB(0, 0, 0));
  static CPen null(PS_NULL, 0, 0);
  switch (index) {
    case WHITE_PEN: return &white;
    case BLACK_PEN: return &black;
    case NULL_PEN: return &null;
    default: return nullptr;
  }
}

CBrush* GetStockBrush(int index) {
  static CBrush white(RGB(255, 255, 255));
  static CBrush ltgray(RGB(192, 192, 192));
  static CBrush gray(RGB(128, 128, 128));
  static CBrush dkgray(RGB(64, 64, 64));
  static CBrush black(RGB(0, 0, 0));
  static CBrush null;
  switch (index) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &ltgray;
    case GRAY_BRUSH: return &gray;
    case DKGRAY_BRUSH: return &dkgray;
    case BLACK_BRUSH: return &black;
    case NULL_BRUSH: return &null;
    default: return nullptr;
  }
}

// The painter must already be active. Its state is saved before anything is changed, and its
// transform and font are kept as the base that the mapping is applied to and the font used while
// none is selected.
CDC::CDC(QPainter* painter) : m_painter(painter) {
  assert(painter && painter->isActive());
  painter->save();
  m_baseTransform = painter->worldTransform();
  m_initialFont = painter->font();
  painter->setRenderHint(QPainter::Antialiasing, false);
  QPaintDevice* device = painter->device();
  m_deviceBox = CRect(0, 0, device->width(), device->height());
}

CDC::~CDC() {
  // One restore for each SaveDC that was never restored, then one for the constructor's own save;
  // the painter's stack has to end where it began.
  for (std::size_t i = 0; i < m_saved.size(); ++i) m_painter->restore();
  m_painter->restore();
}

COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
// A value other than TRANSPARENT is stored as OPAQUE.
int CDC::SetBkMode(int mode) {
  return std::exchange(m_state.bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE);
}

// Unlike the pen and brush versions, this returns null when no font was selected; passing that
// null back selects the painter's initial font again.
CFont* CDC::SelectObject(CFont* font) {
  CFont* old = std::exchange(m_state.font, font);
  ApplyFont();
  return old;
}

CPen* CDC::SelectObject(CPen* pen) {
  CPen* old = std::exchange(m_state.pen, pen);
  return old ? old : GetStockPen(BLACK_PEN);
}

CBrush* CDC::SelectObject(CBrush* brush) {
  CBrush* old = std::exchange(m_state.brush, brush);
  return old ? old : GetStockBrush(WHITE_BRUSH);
}

// The index is tried as a pen and as a brush. The lookup that doesn't know it returns null and
// leaves that selection alone.
void CDC::SelectStockObject(int index) {
  if (CPen* pen = GetStockPen(index)) m_state.pen = pen;
  if (CBrush* brush = GetStockBrush(index)) m_state.brush = brush;
}

const CPen& CDC::CurrentPen() const { return m_state.pen ? *m_state.pen : *GetStockPen(BLACK_PEN); }
const CBrush& CDC::CurrentBrush() const {
  return m_state.brush ? *m_state.brush : *GetStockBrush(WHITE_BRUSH);
}

const QFont& CDC::CurrentQFont() const {
  // A selected font that has not been created counts as no selection.
  const QFont& font = m_state.font && m_state.font->IsCreated() ? m_state.font->GetQFont() : m_initialFont;
  // A printout measures and draws with the font its PDF keeps as text (print_font.h).
  return m_bPrinting ? PrintFontFor(font) : font;
}

void CDC::ApplyFont() { m_painter->setFont(CurrentQFont()); }

void CDC::SetDeviceMetrics(int horzRes, int vertRes, int dpiX, int dpiY) {
  m_metrics = DeviceMetrics{horzRes, vertRes, dpiX, dpiY};
  m_deviceBox = CRect(0, 0, horzRes, vertRes);
}

int CDC::GetDeviceCaps(int index) const {
  // Once metrics are set they answer alone; the painter's real device is not asked, even for an
  // index they lack.
  if (m_metrics) {
    switch (index) {
      case HORZRES: return m_metrics->horzRes;
      case VERTRES: return m_metrics->vertRes;
      case LOGPIXELSX: return m_metrics->dpiX;
      case LOGPIXELSY: return m_metrics->dpiY;
      default: return 0;
    }
  }
  QPaintDevice* d = m_painter->device();
  switch (index) {
    case HORZRES: return d->width();
    case VERTRES: return d->height();
    case LOGPIXELSX: return d->logicalDpiX();
    case LOGPIXELSY: return d->logicalDpiY();
    default: return 0;
  }
}

// Qt applies the left factor of a product first: shift by the window origin, scale, then shift by
// the viewport origin. With window origin 10, viewport origin 5 and extents 100 onto 200, x = 30
// gives (30 - 10) * 2 + 5 = 45; in MM_TEXT the extents are ignored and it gives 25.
QTransform CDC::Mapping() const {
  CPoint vp = m_state.viewportOrg, win = m_state.windowOrg;
  if (m_state.mapMode != MM_ANISOTROPIC) return QTransform::fromTranslate(vp.x - win.x, vp.y - win.y);
  qreal sx = static_cast<qreal>(m_state.viewportExt.cx) / m_state.windowExt.cx;
  qreal sy = static_cast<qreal>(m_state.viewportExt.cy) / m_state.windowExt.cy;
  return QTransform::fromTranslate(-win.x, -win.y) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(vp.x, vp.y);
}

// Sets the whole transform anew from the base, so repeated calls don't accumulate. Every change to
// the mode, an origin or an extent must end here to reach the painter.
void CDC::ApplyOrigins() { m_painter->setWorldTransform(Mapping() * m_baseTransform); }

int CDC::SetMapMode(int mode) {
  int old = std::exchange(m_state.mapMode, mode == MM_ANISOTROPIC ? MM_ANISOTROPIC : MM_TEXT);
  ApplyOrigins();
  return old;
}

// Zero is refused because Mapping divides by this extent.
CSize CDC::SetWindowExt(int cx, int cy) {
  CSize old = m_state.windowExt;
  if (cx == 0 || cy == 0) return old;
  m_state.windowExt = CSize(cx, cy);
  ApplyOrigins();
  return old;
}

// A zero here would make the mapping impossible to invert, which LogicalDeviceBox needs.
CSize CDC::SetViewportExt(int cx, int cy) {
  CSize old = m_state.viewportExt;
  if (cx == 0 || cy == 0) return old;
  m_state.viewportExt = CSize(cx, cy);
  ApplyOrigins();
  return old;
}

CPoint CDC::SetViewportOrg(int x, int y) {
  CPoint old = std::exchange(m_state.viewportOrg, CPoint(x, y));
  ApplyOrigins();
  return old;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  return SetViewportOrg(m_state.viewportOrg.x + dx, m_state.viewportOrg.y + dy);
}

CPoint CDC::SetWindowOrg(int x, int y) {
  CPoint old = std::exchange(m_state.windowOrg, CPoint(x, y));
  ApplyOrigins();
  return old;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  return SetWindowOrg(m_state.windowOrg.x + dx, m_state.windowOrg.y + dy);
}

// The device box seen in logical units, the reverse of Mapping. In MM_TEXT this is a plain integer
// shift: window origin 10 and viewport origin 5 turn 0..100 into 5..105.
CRect CDC::LogicalDeviceBox() const {
  if (m_state.mapMode != MM_ANISOTROPIC) {
    CRect box = m_deviceBox;
    box.OffsetRect(m_state.windowOrg.x - m_state.viewportOrg.x, m_state.windowOrg.y - m_state.viewportOrg.y);
    return box;
  }
  return FromQRect(Mapping().inverted().mapRect(ToQRect(m_deviceBox)));
}

int CDC::ClipResult() const {
  CRect box;
  return GetClipBox(&box);
}

int CDC::IntersectClipRect(const CRect& rect) {
  QRect r = ToQRect(rect.Normalized());
  // With no clip set there is nothing to intersect with, so the device box stands in and the new
  // clip cannot reach beyond it.
  if (m_painter->hasClipping()) {
    m_painter->setClipRect(r, Qt::IntersectClip);
  } else {
    m_painter->setClipRect(r.intersected(ToQRect(LogicalDeviceBox())), Qt::ReplaceClip);
  }
  return ClipResult();
}

int CDC::ExcludeClipRect(const CRect& rect) {
  QRegion base = m_painter->hasClipping() ? m_painter->clipRegion() : QRegion(ToQRect(LogicalDeviceBox()));
  m_painter->setClipRegion(base.subtracted(QRegion(ToQRect(rect.Normalized()))), Qt::ReplaceClip);
  return ClipResult();
}

int CDC::SelectClipRect(const CRect* rect) {
  if (rect == nullptr) {
    m_painter->setClipping(false);
  } else {
    // The painter reads clip rectangles through its current transform, so the mapping is taken off
    // while the device-unit rectangle is set. ApplyOrigins must follow, or later drawing would
    // ignore the origins and scale.
    m_painter->setWorldTransform(m_baseTransform);
    m_painter->setClipRect(ToQRect(rect->Normalized()), Qt::ReplaceClip);
    ApplyOrigins();
  }
  return ClipResult();
}

int CDC::GetClipBox(CRect* rect) const {
  QRect box = ToQRect(LogicalDeviceBox());
  // Only the bounds of the clip are used, rounded outwards to whole units, so a clip with a hole
  // in it still reports a plain box.
  if (m_painter->hasClipping()) box = box.intersected(m_painter->clipBoundingRect().toAlignedRect());
  *rect = box.isEmpty() ? CRect() : FromQRect(box);
  return box.isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::SaveDC() {
  m_saved.push_back(m_state);
  m_painter->save();
  return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int level) {
  int count = static_cast<int>(m_saved.size());
  // Negative levels count back from the newest: with three saves, -1 becomes 3 and -3 becomes 1.
  if (level < 0) level = count + level + 1;
  if (level < 1 || level > count) return FALSE;
  // Level n itself is popped too, so restoring level 1 of 3 pops three states and leaves none
  // saved.
  while (static_cast<int>(m_saved.size()) >= level) {
    m_state = m_saved.back();
    m_saved.pop_back();
    m_painter->restore();
  }
  ApplyFont();
  ApplyOrigins();
  return TRUE;
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
  m_state.bkColor = color;
  m_painter->fillRect(ToQRect(rect.Normalized()), ToQColor(color));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  FillSolidRect(CRect(x, y, x + cx, y + cy), color);
}

void CDC::FillRect(const CRect& rect, const CBrush* brush) {
  if (brush == nullptr || brush->IsNull()) return;
  m_painter->fillRect(ToQRect(rect.Normalized()), ToQColor(brush->GetColor()));
}

void CDC::Draw3dRect(const CRect& rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  // The negative width is turned round by Normalized in FillSolidRect: for x = 10 and cx = 5 the
  // rectangle runs from 15 to 14 and fills column 14, the last one inside. The bottom edge works
  // the same way.
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

BOOL CDC::Rectangle(const CRect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  CRect r = CRect(left, top, right, bottom).Normalized();
  const CPen& pen = CurrentPen();
  const CBrush& brush = CurrentBrush();
  // drawRect with a one-pixel pen covers one pixel more than the given size, so a rectangle from 0
  // to 10 is passed as 9 wide to cover 0..9.
  QRect inner(r.left, r.top, r.Width() - 1, r.Height() - 1);
  if (pen.m_style == PS_NULL) {
    if (!brush.IsNull() && !inner.isEmpty()) m_painter->fillRect(inner, ToQColor(brush.GetColor()));
    return TRUE;
  }
  m_painter->setPen(ToQPen(pen));
  m_painter->setBrush(brush.IsNull() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.GetColor())));
  m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter->setBackground(ToQColor(m_state.bkColor));
  if (pen.m_width > 1 && pen.m_style == PS_INSIDEFRAME) {
    // Qt centres the stroke on the path. Moving the path in by half the pen keeps the outline
    // inside: width 4 on 0..10 runs along 2..8 and paints 0..10.
    double half = pen.m_width / 2.0;
    m_painter->drawRect(
        QRectF(r.left + half, r.top + half, r.Width() - pen.m_width, r.Height() - pen.m_width));
  } else {
    m_painter->drawRect(inner);
  }
  return TRUE;
}

CPoint CDC::MoveTo(int x, int y) { return std::exchange(m_state.position, CPoint(x, y)); }

BOOL CDC::LineTo(int x, int y) {
  const CPen& pen = CurrentPen();
  CPoint from = m_state.position;
  // The position moves before the null-pen test, so an undrawn line still sets where the next one
  // starts.
  m_state.position = CPoint(x, y);
  if (pen.m_style == PS_NULL) return TRUE;
  m_painter->setPen(ToQPen(pen));
  // Gaps of patterned lines show the background colour in OPAQUE mode.
  m_painter->setBackgroundMode(m_state.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter->setBackground(ToQColor(m_state.bkColor));
  m_painter->drawLine(QPoint(from.x, from.y), QPoint(x, y));
  return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  // Fills one logical unit without using the pen, so it grows with the scale in MM_ANISOTROPIC.
  m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
  return color & 0x00FFFFFF;
}

BOOL CDC::TextOut(int x, int y, const CString& text) {
  // SetPrinting can change which font applies without touching the painter, so the font is set
  // again before measuring and drawing.
  ApplyFont();
  QString s = ToQString(text);
  QFontMetrics fm(m_painter->font(), m_painter->device());
  m_painter->save();
  m_painter->translate(x, y);
  // The escapement is in tenths of a degree counterclockwise, while Qt turns clockwise: 900
  // becomes rotate(-90) and the text runs upwards. The background is filled after this, so it
  // turns with the text.
  if (m_state.font && m_state.font->GetEscapement() != 0)
    m_painter->rotate(-m_state.font->GetEscapement() / 10.0);
  if (m_state.bkMode == OPAQUE)
    m_painter->fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.height()), ToQColor(m_state.bkColor));
  m_painter->setPen(ToQColor(m_state.textColor));
  // drawText takes the baseline, so going down by the ascent puts the cell's top at y.
  m_painter->drawText(QPoint(0, fm.ascent()), s);
  m_painter->restore();
  return TRUE;
}

// Measures the unturned text, with the same advance and height that TextOut uses for its
// background; the escapement plays no part.
CSize CDC::GetTextExtent(const CString& text) const {
  QFontMetrics fm(CurrentQFont(), m_painter->device());
  return CSize(fm.horizontalAdvance(ToQString(text)), fm.height());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
  const QFont& font = CurrentQFont();
  QFontMetrics fm(font, m_painter->device());
  tm->tmHeight = fm.height();
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  int em = QFontInfo(font).pixelSize();
  // The part of the line height beyond the em size: height 19 with an em of 16 gives 3. It is held
  // at 0 for fonts whose height is smaller.
  tm->tmInternalLeading = std::max(0, fm.height() - em);
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = font.weight();
  return TRUE;
}

dc_detail::CPainterOwner::CPainterOwner(QWidget* widget) : m_ownPainter(std::make_unique<QPainter>(widget)) {}
// Defined here because the header only forward-declares QPainter, and unique_ptr needs the full
// type to delete it.
dc_detail::CPainterOwner::~CPainterOwner() = default;

CPaintDC::CPaintDC(QWidget* widget, const QPaintEvent* event)
    : CPainterOwner(widget), CDC(m_ownPainter.get()) {
  // Without an event the box stays the whole widget, as the CDC constructor set it.
  if (event) SetDeviceBox(FromQRect(event->rect()));
}
