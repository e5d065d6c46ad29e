#pragma once
// CXorOverlay: drag feedback that the platform draws with XOR on a window, drawn on a
// transparent layer over the widget instead. Each call toggles one shape as XOR
// drawing does: drawing the same shape again erases it, so code that draws the old
// frame and then the new one on every mouse move keeps working unchanged. Shapes
// invert what lies under them (where two overlap, the overlap shows through again).
// The layer covers the widget, follows its size and lets the mouse through.

#include <QWidget>
#include <vector>

#include "platform/base/geometry.h"

class CXorOverlay : public QWidget {
 public:
  // A layer over `target` (which owns it); coordinates are target's.
  explicit CXorOverlay(QWidget* target);

  // A dotted one-pixel frame (a focus rectangle).
  void DrawFocusRect(const CRect& rect);
  // A frame `size.cx` pixels wide at the sides and `size.cy` at top and bottom (a
  // tracker being dragged).
  void DrawDragRect(const CRect& rect, const CSize& size);
  // The whole rectangle inverted (a splitter or a selection band).
  void InvertRect(const CRect& rect);
  // A one-pixel line; the end point is left out.
  void InvertLine(const CPoint& from, const CPoint& to);
  // Removes every shape.
  void Clear();
  bool IsEmpty() const { return m_shapes.empty(); }
  int ShapeCount() const { return static_cast<int>(m_shapes.size()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Shape {
    enum class Kind { focus, frame, fill, line } kind;
    CRect rect;  // for a line: (x1, y1, x2, y2)
    CSize size;
    friend bool operator==(const Shape&, const Shape&) = default;
  };
  void Toggle(const Shape& shape);

  std::vector<Shape> m_shapes;
};
