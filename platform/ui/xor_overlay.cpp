/*
 * Lays a child over a widget and inverts the pixels beneath it for a list of shapes. The drawing
 * calls do not paint: they add a shape, or remove an equal one already listed, and ask for a
 * repaint, which draws the whole list in white difference mode. An event filter on the widget
 * keeps the layer at its full size and above children added later.
 */
#include "platform/ui/xor_overlay.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

CXorOverlay::CXorOverlay(QWidget* target) : QWidget(target) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Same origin as the target, so shapes are in the target's own coordinates.
  setGeometry(target->rect());
  target->installEventFilter(this);
  raise();
  show();
}

bool CXorOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // Children created after the layer would cover it.
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded) raise();
  // The target still gets the event.
  return false;
}

void CXorOverlay::Toggle(const Shape& shape) {
  auto it = std::find(m_shapes.begin(), m_shapes.end(), shape);
  if (it != m_shapes.end()) {
    m_shapes.erase(it);
  } else {
    m_shapes.push_back(shape);
  }
  raise();
  update();
}

void CXorOverlay::DrawFocusRect(const CRect& rect) {
  Toggle(Shape{Shape::Kind::focus, rect.Normalized(), {}});
}

void CXorOverlay::DrawDragRect(const CRect& rect, const CSize& size) {
  Toggle(Shape{Shape::Kind::frame, rect.Normalized(), size});
}

void CXorOverlay::InvertRect(const CRect& rect) { Toggle(Shape{Shape::Kind::fill, rect.Normalized(), {}}); }

void CXorOverlay::InvertLine(const CPoint& from, const CPoint& to) {
  // Not normalized: (10, 0) to (0, 10) would become the other diagonal, (0, 0) to (10, 10).
  Toggle(Shape{Shape::Kind::line, CRect(from.x, from.y, to.x, to.y), {}});
}

void CXorOverlay::Clear() {
  if (m_shapes.empty()) return;
  m_shapes.clear();
  update();
}

void CXorOverlay::paintEvent(QPaintEvent*) {
  if (m_shapes.empty()) return;
  QPainter p(this);
  // White "difference" inverts the pixels below, as XOR with white does.
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  // Each channel becomes 255 minus its value: 200 gives 55, and a second pass 200 again.
  const QColor white(255, 255, 255);
  for (const Shape& s : m_shapes) {
    const CRect& r = s.rect;
    switch (s.kind) {
      case Shape::Kind::fill: p.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), white); break;
      case Shape::Kind::frame: {
        // Sides first, then top and bottom between them, so no pixel is inverted twice.
        int cx = std::min<LONG>(s.size.cx, r.Width() / 2), cy = std::min<LONG>(s.size.cy, r.Height() / 2);
        // The sides never overlap: a width of 5 with sides of 3 gives cx 2, leaving one column
        // between.
        p.fillRect(QRect(r.left, r.top, cx, r.Height()), white);
        p.fillRect(QRect(r.right - cx, r.top, cx, r.Height()), white);
        p.fillRect(QRect(r.left + cx, r.top, r.Width() - 2 * cx, cy), white);
        p.fillRect(QRect(r.left + cx, r.bottom - cy, r.Width() - 2 * cx, cy), white);
        break;
      }
      case Shape::Kind::focus: {
        // Every other pixel along the frame, starting at the top-left corner.
        int w = r.Width(), h = r.Height();
        if (w <= 0 || h <= 0) break;
        // One count runs through all four sides, so the dots keep their spacing round the corners.
        int i = 0;
        auto dot = [&](int x, int y) {
          if (i++ % 2 == 0) p.fillRect(QRect(x, y, 1, 1), white);
        };
        for (int x = r.left; x < r.right; ++x) dot(x, r.top);
        for (int y = r.top + 1; y < r.bottom; ++y) dot(r.right - 1, y);
        // With a height of 1 this would walk the top row again and invert its dots back; the left
        // side has the same guard for a width of 1.
        if (h > 1) {
          for (int x = r.right - 2; x >= r.left; --x) dot(x, r.bottom - 1);
        }
        if (w > 1) {
          for (int y = r.bottom - 2; y > r.top; --y) dot(r.left, y);
        }
        break;
      }
      case Shape::Kind::line: {
        QPen pen(white, 0);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
        break;
      }
    }
  }
}
