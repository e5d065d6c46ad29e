#include "controls/picture_object.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "controls/core/dib_pixels.h"
#include "controls/core/jpeg_decoder.h"
#include "controls/metafile_protocol.h"
#include "controls/wmf_render.h"
#include "platform/base/file.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kPixelsPerInch = 96;
constexpr DWORD kPlaceableKey = 0x9AC6CDD7;  // the first bytes of a placeable Windows metafile
constexpr DWORD kEnhancedHeader = 1;         // EMR_HEADER, the first record of an enhanced metafile

QImage ImageOfBitmapFile(std::vector<BYTE> bytes) {
  CMemFile file(std::move(bytes));
  CDibmap dib;
  DibPixels pixels;
  if (!dib.ReadFromFile(&file) || !DecodeDibPixels(dib, &pixels)) return QImage();
  QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
  for (int y = 0; y < pixels.height; ++y)
    std::memcpy(image.scanLine(y), pixels.argb.data() + std::size_t(y) * pixels.width, std::size_t(pixels.width) * 4);
  return image;
}

DWORD Read32(const BYTE* p) { return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24; }
int Read16s(const BYTE* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

// The HIMETRIC size of an enhanced metafile (its frame), a placeable Windows metafile (its
// box in its own units per inch) or a plain one (its window, a unit a pixel, as the
// metafile library and other readers take it); false for anything else.
bool MetafileSize(const BYTE* b, std::size_t n, int* w, int* h) {
  if (n >= 88 && Read32(b) == kEnhancedHeader && Read32(b + 40) == 0x464D4520) {  // EMR_HEADER, " EMF"
    // The frame's corners are any 32-bit values: their difference is taken wide, and a
    // frame no int can hold is no picture.
    const std::int64_t fw = std::int64_t{static_cast<std::int32_t>(Read32(b + 32))} - static_cast<std::int32_t>(Read32(b + 24));
    const std::int64_t fh = std::int64_t{static_cast<std::int32_t>(Read32(b + 36))} - static_cast<std::int32_t>(Read32(b + 28));
    if (fw <= 0 || fh <= 0 || fw > std::numeric_limits<std::int32_t>::max() || fh > std::numeric_limits<std::int32_t>::max())
      return false;
    *w = static_cast<int>(fw);
    *h = static_cast<int>(fh);
    return true;
  }
  if (n >= 22 && Read32(b) == kPlaceableKey) {
    int units = b[14] | b[15] << 8;
    if (units == 0) return false;
    *w = MulDiv(Read16s(b + 10) - Read16s(b + 6), kHimetricPerInch, units);
    *h = MulDiv(Read16s(b + 12) - Read16s(b + 8), kHimetricPerInch, units);
    return *w > 0 && *h > 0;
  }
  if (QRect window; PlainMetafileWindow(b, n, &window)) {
    *w = MulDiv(window.width(), kHimetricPerInch, kPixelsPerInch);
    *h = MulDiv(window.height(), kHimetricPerInch, kPixelsPerInch);
    return *w > 0 && *h > 0;
  }
  return false;
}

}  // namespace

void CPictureObject::Free() {
  m_image = QImage();
  m_metafile = MetafileBytes();
  m_width = m_height = m_himetricWidth = m_himetricHeight = 0;
  m_fileSize = 0;
}

void CPictureObject::SetSizes(int himetricWidth, int himetricHeight) {
  m_himetricWidth = himetricWidth;
  m_himetricHeight = himetricHeight;
  m_width = MulDiv(himetricWidth, kPixelsPerInch, kHimetricPerInch);
  m_height = MulDiv(himetricHeight, kPixelsPerInch, kHimetricPerInch);
}

BOOL CPictureObject::Load(const CString& path) {
  Free();
  std::vector<BYTE> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const CFileException&) {
    return FALSE;
  }
  m_name = QFileInfo(ToQString(path)).fileName();
  BOOL loaded = !bytes.empty() && LoadFromMemory(bytes.data(), bytes.size());
  m_fileSize = bytes.size();
  return loaded;
}

BOOL CPictureObject::LoadFromMemory(const BYTE* bytes, std::size_t length) {
  m_image = QImage();
  m_metafile = MetafileBytes();
  SetSizes(0, 0);
  if (!bytes || length == 0) return FALSE;
  int w = 0, h = 0;
  if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    m_image = ImageOfBitmapFile(std::vector<BYTE>(bytes, bytes + length));
  } else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
    CJpegDecoder decoder;
    if (decoder.DecodeMemory(bytes, length) == kJpegOk) m_image = ImageOfBitmapFile(decoder.GetBitmapFile());
  } else if (MetafileSize(bytes, length, &w, &h)) {
    SetSizes(w, h);
    // Nothing is drawn here: the helper draws it at each size it is shown at, and what a
    // header claims costs nothing until then.
    m_metafile = MakeMetafileBytes(std::vector<BYTE>(bytes, bytes + length));
    return TRUE;
  } else {
    QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(static_cast<int>((kMaxDibPixels * 4) >> 20));
    m_image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (m_image.isNull()) return FALSE;
  SetSizes(MulDiv(m_image.width(), kHimetricPerInch, kPixelsPerInch),
           MulDiv(m_image.height(), kHimetricPerInch, kPixelsPerInch));
  return TRUE;
}

void CPictureObject::DrawFrame(QPainter* painter, const QRectF& target) const {
  painter->save();
  painter->setPen(QPen(Qt::gray, 0));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(target.adjusted(0, 0, -1, -1));
  painter->drawText(target, Qt::AlignCenter | Qt::TextWrapAnywhere, m_name);
  painter->restore();
}

QImage CPictureObject::MetafileAt(QPainter* painter, QSizeF deviceSize) const {
  // Larger than a drawing may be: the largest of its proportions, stretched.
  const double shrink = std::min({1.0, kMaxMetafileSide / std::max(1.0, deviceSize.width()),
                                  kMaxMetafileSide / std::max(1.0, deviceSize.height()),
                                  std::sqrt(double(kMaxMetafilePixelsDrawn) /
                                            std::max(1.0, deviceSize.width() * deviceSize.height()))});
  const QSize size(std::max(1, int(std::lround(deviceSize.width() * shrink))),
                   std::max(1, int(std::lround(deviceSize.height() * shrink))));
  // A window shows the frame until the drawing comes and is painted again then; a print
  // job asked for it before its pages and waited once for them all.
  MetafileDrawingState state = MetafileDrawingState::kFailed;
  QImage image = DrawnMetafile(m_metafile, size, &state, PaintedWindow(painter));
  if (state == MetafileDrawingState::kPending) NoteDeferredDrawing(painter);
  return image;
}

// The size in device pixels of `rect` drawn through `painter`.
static QSizeF DeviceSize(QPainter* painter, double width, double height) {
  const QTransform t = painter->deviceTransform();
  return QSizeF(std::abs(width) * std::hypot(t.m11(), t.m12()), std::abs(height) * std::hypot(t.m21(), t.m22()));
}

void CPictureObject::DrawHimetric(CDC* dc, const CRect& dest, double x, double y, double w, double h) {
  QPainter* painter = dc->GetPainter();
  QRectF target(dest.left, dest.top, dest.Width(), dest.Height());
  QImage image = m_image;
  if (IsMetafile()) {
    // Drawn so that the part shown fills the target at the device's own pixels.
    image = MetafileAt(painter, DeviceSize(painter, dest.Width() * m_himetricWidth / w,
                                           dest.Height() * m_himetricHeight / h));
    if (image.isNull()) {
      DrawFrame(painter, target);
      return;
    }
  }
  const double sx = image.width() / double(m_himetricWidth), sy = image.height() / double(m_himetricHeight);
  // A part that is whole pixels but for rounding is taken as such: a drawing made at the
  // target's size is then copied pixel for pixel, not resampled a hair off.
  auto snap = [](double v) {
    const double whole = std::round(v);
    return std::abs(v - whole) < 1e-6 ? whole : v;
  };
  painter->drawImage(target, image, QRectF(snap(x * sx), snap(y * sy), snap(w * sx), snap(h * sy)));
}

BOOL CPictureObject::Render(CDC* dc, const CRect& rect) {
  if (!dc || !HasPicture()) return FALSE;
  DrawHimetric(dc, rect, 0, 0, m_himetricWidth, m_himetricHeight);
  return TRUE;
}

BOOL CPictureObject::RenderPart(CDC* dc, const CRect& dest, const CRect& source) {
  if (!dc || !HasPicture()) return FALSE;
  const int W = m_himetricWidth, H = m_himetricHeight, w = source.Width(), h = source.Height();
  if (w <= 0 || h <= 0) return FALSE;
  int partW = W, partH = H;
  if (double(W) / w >= double(H) / h)
    partW = MulDiv(w, H, h);
  else
    partH = MulDiv(h, W, w);
  DrawHimetric(dc, dest, 0, 0, partW, partH);
  return TRUE;
}

BOOL CPictureObject::DrawTiled(CDC* dc, const CRect& rect) {
  if (!dc || m_width == 0 || m_height == 0 || rect.Width() == 0 || rect.Height() == 0) return FALSE;
  if (IsMetafile()) return DrawTiled(dc, rect, CSize(m_width, m_height));
  // One tiled draw, clipped to the rectangle: each tile shows the picture at its own size,
  // the last column and row its left and top parts.
  QPainter* painter = dc->GetPainter();
  painter->save();
  painter->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::IntersectClip);
  QImage tile = m_image.width() == m_width && m_image.height() == m_height
                    ? m_image
                    : m_image.scaled(m_width, m_height);
  painter->drawTiledPixmap(QRect(rect.left, rect.top, rect.Width(), rect.Height()), QPixmap::fromImage(tile));
  painter->restore();
  return TRUE;
}

BOOL CPictureObject::DrawTiled(CDC* dc, const CRect& rect, const CSize& tile) {
  if (!dc || !HasPicture() || tile.cx <= 0 || tile.cy <= 0 || rect.Width() <= 0 || rect.Height() <= 0) return FALSE;
  CRect clip;
  dc->GetClipBox(&clip);
  CRect visible;
  if (!visible.IntersectRect(rect, clip)) return TRUE;
  QPainter* painter = dc->GetPainter();
  QImage image = m_image;
  if (IsMetafile()) {
    // Drawn at the tile's size on the device.
    image = MetafileAt(painter, DeviceSize(painter, tile.cx, tile.cy));
    if (image.isNull()) {
      // Nothing to repeat: one frame per tile would only say the name again and again.
      const CRect first(rect.left, rect.top, rect.left + std::min<LONG>(tile.cx, rect.Width()),
                        rect.top + std::min<LONG>(tile.cy, rect.Height()));
      DrawFrame(painter, QRectF(first.left, first.top, first.Width(), first.Height()));
      return TRUE;
    }
  }
  // The image is drawn scaled by the painter, not scaled into a new image: a tile can be
  // larger than the picture (a printer's pixels) without a copy of that size.
  const double sx = double(tile.cx) / image.width(), sy = double(tile.cy) / image.height();
  painter->save();
  painter->setClipRect(QRect(visible.left, visible.top, visible.Width(), visible.Height()), Qt::IntersectClip);
  painter->translate(rect.left, rect.top);
  painter->scale(sx, sy);
  // Whole tiles before the visible part are skipped; the drawing starts with the tile
  // holding its top-left corner.
  const LONGLONG skipX = (LONGLONG(visible.left) - rect.left) / tile.cx, skipY = (LONGLONG(visible.top) - rect.top) / tile.cy;
  const double x0 = skipX * image.width(), y0 = skipY * image.height();
  const double w = visible.right - rect.left - skipX * double(tile.cx), h = visible.bottom - rect.top - skipY * double(tile.cy);
  painter->drawTiledPixmap(QRectF(x0, y0, w / sx, h / sy), QPixmap::fromImage(image));
  painter->restore();
  return TRUE;
}

BOOL CPictureObject::RenderHimetric(CDC* dc, const CRect& dest, double x, double y, double w, double h) {
  if (!dc || !HasPicture() || w <= 0 || h <= 0) return FALSE;
  DrawHimetric(dc, dest, x, y, w, h);
  return TRUE;
}

BOOL CPictureObject::DrawCentered(CDC* dc, const CRect& rect) {
  const int rw = rect.Width(), rh = rect.Height();
  if (!dc || m_width == 0 || m_height == 0 || rw == 0 || rh == 0) return FALSE;
  const int drawW = std::min(rw, m_width), drawH = std::min(rh, m_height);
  const int offsetX = m_width > rw ? (m_width - rw) / 2 : 0, offsetY = m_height > rh ? (m_height - rh) / 2 : 0;
  int left = rect.left, top = rect.top;
  if (drawW < rw) left += (rw - drawW) / 2;
  if (drawH < rh) top += (rh - drawH) / 2;
  return RenderPart(dc, CRect(left, top, left + drawW, top + drawH),
                    CRect(offsetX, offsetY, offsetX + drawW, offsetY + drawH));
}

BOOL CPictureObject::DrawScaled(CDC* dc, const CRect& rect) {
  if (!dc || m_width == 0 || m_height == 0) return FALSE;
  CRect r = rect;
  const double W = rect.Width(), H = rect.Height();
  if (static_cast<int>(m_height * (W / m_width)) < H)
    r.right = r.left + static_cast<int>(m_width * (H / m_height));
  else
    r.bottom = r.top + static_cast<int>(m_height * (W / m_width));
  return Render(dc, r);
}

BOOL CPictureObject::DrawFit(CDC* dc, const CRect& rect) {
  const int W = m_himetricWidth, H = m_himetricHeight, rw = rect.Width(), rh = rect.Height();
  if (!dc || W == 0 || H == 0 || rw == 0 || rh == 0) return FALSE;
  CRect r = rect;
  if (double(rw) / rh >= double(W) / H) {
    int width = static_cast<int>(LONGLONG{W} * rh / H);
    r.left += (rw - width) / 2;
    r.right = r.left + width;
  } else {
    int height = static_cast<int>(LONGLONG{H} * rw / W);
    r.top += (rh - height) / 2;
    r.bottom = r.top + height;
  }
  return RenderPart(dc, r, CRect(0, 0, W, H));
}
