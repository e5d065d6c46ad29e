#pragma once
// CGridTitleTip: a small borderless window that shows the whole text of a grid cell
// over the cell when it does not fit. The user works through it: where the window system
// lets the pointer through, clicks and keys reach the grid beneath directly; where it
// gives them to the tip, the tip hides and passes them on to the window beneath (two
// presses within the double-click time as a double click, so that double-clicking a cell
// through its tip edits it). The grid hides it when the pointer leaves the cell's area, on
// a key or a button, before scrolling and when an edit starts.

#include <QEvent>
#include <QWidget>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/logfont.h"

class CGridCtrl;

class CGridTitleTip : public QWidget {
  Q_OBJECT

 public:
  // A tip for `grid` (which owns it).
  explicit CGridTitleTip(CGridCtrl* grid);

  // Shows `text` over `rect` (grid client coordinates) when it does not fit between the
  // rectangle's edges less `indent`, or always with `force`. `hover` (or `rect`) is the
  // area the pointer may move in without hiding the tip. Colours of CLR_DEFAULT are the
  // tip's own. FALSE when nothing was shown: an empty rectangle, a tip already shown, the
  // text fits, or no window of the program has the keyboard focus.
  BOOL Show(const CRect& rect, const CString& text, int indent, const CRect* hover, const LOGFONT* font,
            COLORREF textColor, COLORREF backColor, BOOL force);
  void Hide();
  // The hover area in grid client coordinates.
  const CRect& HoverRect() const { return m_rectHover; }
  const CString& GetText() const { return m_strText; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // Sends `event` as `type` to the window of the program beneath its point: the grid's
  // where the point lies over it. Nothing where no window is.
  void PassOn(QMouseEvent* event, QEvent::Type type);

  CGridCtrl* m_pGrid;
  CRect m_rectHover;
  CString m_strText;
  QFont m_font;
  COLORREF m_crText;
  COLORREF m_crBack;
  ulong m_lastPress = 0;         // time of the last left press on the tip; 0 for none
  bool m_passedDouble = false;  // that press went on as a double click
};
