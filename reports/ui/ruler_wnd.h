#pragma once
// The rulers of the report designer. CRulerWndCtrl (control 1611 of the designer) holds
// a horizontal ruler along its top, a vertical one along its left edge and the report
// canvas in the rest; RefreshRulers (run at idle time) brings the rulers in line with the
// canvas's report size and scroll position. A RulerBar draws a millimetre scale with
// labels, the page as a white band, and a dotted marker that follows the mouse over
// the canvas.

#include <QWidget>
#include <vector>

#include "platform/base/geometry.h"

class CReporterCtrl;

// One mark of a ruler's scale: its place in 0.1 mm from the scale's zero, and its label
// in mm (0 for a plain tick).
struct RulerMark {
  int position;
  int label;
  bool operator==(const RulerMark&) const = default;
};

// The marks of a scale `length` units long for labels `textHeight` pixels high at
// `resolution` pixels per inch: a tick every mm and a label every cm while the labels
// have room, thinning to ticks every 5 mm, then every cm with labels every 2 cm, then
// every 2 cm with labels every 4 cm.
std::vector<RulerMark> RulerMarks(int textHeight, int resolution, int length);

class RulerBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHorizontal = 1;
  static constexpr int kVertical = 2;

  RulerBar(int kind, QWidget* parent);

  int GetKind() const { return m_kind; }
  // Pixels across the ruler: twice the text height without its leading, plus 2.
  int GetThickness() const { return m_thickness; }
  int GetTextHeight() const { return m_textHeight; }
  // Takes the ruler's place along the top (horizontal) or left (vertical) edge of the
  // parent's client area, as thick as it is, cut to the parent's size.
  void Place();
  // The values a refresh sets; TRUE (and a repaint) when any changed.
  bool SetScale(int length, int origin, int visibleStart, int visibleEnd, const CRect& page);
  // The horizontal ruler leaves the corner above the vertical ruler alone.
  void SetLeftOffset(int offset) { m_leftOffset = offset; }
  // The mouse at `global` (screen coordinates): the marker moves there.
  void MoveMarker(const QPoint& global);
  int GetMarker() const { return m_marker; }
  int GetLength() const { return m_length; }
  int GetOrigin() const { return m_origin; }
  // A length in 0.1 mm as pixels of this ruler, rounded.
  int ToPixels(int units) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The one-pixel strip of the marker at `at`, in client coordinates.
  QRect MarkerRect(int at) const;

  int m_kind;
  int m_textHeight = 0;
  int m_thickness = 0;
  int m_resolution = 96;
  int m_scale = 100;
  CRect m_page;
  int m_visibleStart = 0;
  int m_visibleEnd = 0;
  int m_length = 0;
  int m_origin = 0;
  int m_marker = -1;
  int m_leftOffset = 0;
};

class CRulerWndCtrl : public QWidget {
  Q_OBJECT
 public:
  static constexpr unsigned kCanvasId = 1009;

  explicit CRulerWndCtrl(QWidget* parent = nullptr);
  ~CRulerWndCtrl() override;

  // The canvas, a child of this window.
  CReporterCtrl* GetCanvas() const { return m_canvas; }
  RulerBar* GetHorizontalRuler() const { return m_horizontal; }
  RulerBar* GetVerticalRuler() const { return m_vertical; }
  // Gives the rulers the canvas's report width and height, the 15 mm title strip and
  // the scroll position; a ruler repaints only when one of its values changed.
  void RefreshRulers();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();

  RulerBar* m_horizontal;
  RulerBar* m_vertical;
  CReporterCtrl* m_canvas;
};
