/*
 * Draws pictures through a cache of decoded images. DrawFit works out a centred rectangle for
 * StretchDraw, and both get the image from DibImage, whose single cache lives as long as the
 * program. Entries are found by the picture's change id alone, so changed pixels show only under a
 * new id. The cache is shared state, so calls must not overlap between threads.
 */
#include "controls/dib_draw.h"

#include <QPainter>
#include <cstring>
#include <list>
#include <unordered_map>

#include "controls/core/dib_pixels.h"

namespace {

// Recently drawn pictures by change id, least recently used first out.
class ImageCache {
 public:
  QImage Get(const CDibmap& dib) {
    const std::uint64_t id = dib.GetChangeId();
    auto found = m_index.find(id);
    if (found != m_index.end()) {
      // Splicing moves the entry to the recently used end without invalidating the iterator kept
      // in m_index.
      m_order.splice(m_order.end(), m_order, found->second);
      return found->second->second;
    }
    // Stays null when decoding fails and is cached like that, so a bad picture is not decoded at
    // every repaint.
    QImage image;
    DibPixels pixels;
    if (DecodeDibPixels(dib, &pixels)) {
      image = QImage(pixels.width, pixels.height, QImage::Format_RGB32);
      for (int y = 0; y < pixels.height; ++y)
        std::memcpy(image.scanLine(y), pixels.argb.data() + std::size_t(y) * pixels.width, std::size_t(pixels.width) * 4);
    }
    m_bytes += image.sizeInBytes();
    m_order.emplace_back(id, image);
    m_index[id] = std::prev(m_order.end());
    // The newest entry stays even when it alone exceeds the limit.
    while (m_bytes > kLimit && m_order.size() > 1) {
      // The size and id are read from the entry before it is removed.
      m_bytes -= m_order.front().second.sizeInBytes();
      m_index.erase(m_order.front().first);
      m_order.pop_front();
    }
    return image;
  }

 private:
  static constexpr qsizetype kLimit = qsizetype{256} << 20;
  std::list<std::pair<std::uint64_t, QImage>> m_order;
  std::unordered_map<std::uint64_t, std::list<std::pair<std::uint64_t, QImage>>::iterator> m_index;
  qsizetype m_bytes = 0;
};

QPainter::CompositionMode ModeOf(DWORD rop) {
  switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace

QImage DibImage(const CDibmap& dib) {
  if (dib.IsEmpty()) return QImage();
  static ImageCache cache;
  return cache.Get(dib);
}

int StretchDraw(const CDibmap& dib, CDC* dc, int left, int top, int right, int bottom, int srcLeft, int srcTop,
                int srcRight, int srcBottom, DWORD rop) {
  if (!dc) return 0;
  QImage image = DibImage(dib);
  if (image.isNull()) return 0;
  QPainter* painter = dc->GetPainter();
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter->setCompositionMode(ModeOf(rop));
  painter->drawImage(QRectF(left, top, right - left, bottom - top), image,
                     QRectF(srcLeft, srcTop, srcRight - srcLeft, srcBottom - srcTop));
  painter->restore();
  // The height asked for, not clipped to the image.
  return srcBottom - srcTop;
}

void DrawFit(const CDibmap& dib, CDC* dc, int left, int top, int right, int bottom) {
  // The converted image's size: a top-down picture stores its height negative.
  const QImage image = DibImage(dib);
  const int w = image.width(), h = image.height();
  const int rw = right - left, rh = bottom - top;
  if (w == 0 || h == 0 || rw == 0 || rh == 0) return;
  // The rectangle is relatively wider, so the height fills it: a 50 x 50 picture in 200 x 100 gets
  // width 100 and moves right by 50.
  if (double(rw) / rh >= double(w) / h) {
    int width = rh * w / h;
    left += (rw - width) / 2;
    right = left + width;
  } else {
    int height = rw * h / w;
    top += (rh - height) / 2;
    bottom = top + height;
  }
  StretchDraw(dib, dc, left, top, right, bottom, 0, 0, w, h, SRCCOPY);
}
