#pragma once
// CGridTitleTip: a small borderless window that shows the whole text of a grid cell
// over the cell when it does not fit. It takes no input: the pointer, clicks and keys
// reach the grid beneath it (so a double click through the tip starts editing as on the
// cell), and the grid hides it when the pointer leaves the cell's area, on a key or a
// button, before scrolling and when an edit starts.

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

 private:
  CGridCtrl* m_pGrid;
  CRect m_rectHover;
  CString m_strText;
  QFont m_font;
  COLORREF m_crText;
  COLORREF m_crBack;
};
