/*
 * Paints a cell's text in a window above the grid and forwards the mouse events that land on it.
 * Show measures the text and keeps it with its font, colours and hover area for the later paint
 * and move events. It refuses while the tip is visible, so moving to another cell needs Hide
 * first. A press hides the tip before PassOn sends it on, and the rest of that click is forwarded
 * too if it still arrives here.
 */
#include "grid/title_tip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "grid/grid_ctrl.h"
#include "platform/ui/colors.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_text.h"

CGridTitleTip::CGridTitleTip(CGridCtrl* grid)
    : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                        Qt::WindowDoesNotAcceptFocus),
      m_pGrid(grid),
      m_crText(CLR_DEFAULT),
      m_crBack(CLR_DEFAULT) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

BOOL CGridTitleTip::Show(const CRect& rect, const CString& text, int indent, const CRect* hover, const LOGFONT* font,
                         COLORREF textColor, COLORREF backColor, BOOL force) {
  if (rect.IsRectEmpty() || isVisible()) return FALSE;
  m_rectHover = hover ? *hover : rect;
  // PtInRect leaves out the right and bottom edges, so the area grows by one: with right at 50, a
  // pointer at x = 50 still counts as inside.
  m_rectHover.right++;
  m_rectHover.bottom++;
  if (!QApplication::focusWidget()) return FALSE;
  m_strText = CString(" ") + text + " ";
  m_font = font ? LogFontToQFont(*font) : m_pGrid->font();
  const int width = QFontMetrics(m_font).horizontalAdvance(ToQString(m_strText));
  // One indent stays free at each end: with left 0, right 100 and indent 4, a padded text up to 88
  // wide fits (4 + 88 + 4 <= 96) and gets no tip.
  if (!force && rect.left + indent + width + indent <= rect.right - indent) return FALSE;
  m_crText = textColor;
  m_crBack = backColor;
  const QPoint origin = m_pGrid->viewport()->mapToGlobal(QPoint(rect.left + indent, rect.top));
  setGeometry(origin.x(), origin.y(), indent + width, rect.Height());
  show();
  raise();
  update();
  return TRUE;
}

void CGridTitleTip::Hide() {
  if (isVisible()) hide();
}

void CGridTitleTip::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  const QPalette pal = QApplication::palette();
  painter.fillRect(rect(), m_crBack != CLR_DEFAULT ? ToQColor(m_crBack) : pal.color(QPalette::ToolTipBase));
  painter.setPen(m_crText != CLR_DEFAULT ? ToQColor(m_crText) : pal.color(QPalette::ToolTipText));
  painter.setFont(m_font);
  painter.drawText(QPoint(0, QFontMetrics(m_font).ascent()), ToQString(m_strText));
}

void CGridTitleTip::PassOn(QMouseEvent* event, QEvent::Type type) {
  const QPoint global = event->globalPosition().toPoint();
  QWidget* target = m_pGrid->viewport();
  if (!target->rect().contains(target->mapFromGlobal(global))) {
    target = QApplication::widgetAt(global);
    // With the tip itself as target, the event would come straight back into its own handler.
    if (target == nullptr || target == this) return;
  }
  const QPoint local = target->mapFromGlobal(global);
  QMouseEvent passed(type, QPointF(local), QPointF(global), event->button(), event->buttons(), event->modifiers());
  passed.setTimestamp(event->timestamp());
  QApplication::sendEvent(target, &passed);
}

void CGridTitleTip::mousePressEvent(QMouseEvent* event) {
  Hide();
  QEvent::Type type = QEvent::MouseButtonPress;
  if (event->button() == Qt::LeftButton) {
    // Zero in m_lastPress means no press yet, so a press stamped 0 is kept as 1. With an interval
    // of 400, presses at 1000 and 1300 make a double click.
    const ulong time = std::max<ulong>(event->timestamp(), 1);
    if (m_lastPress != 0 && time - m_lastPress <= static_cast<ulong>(QApplication::doubleClickInterval()))
      type = QEvent::MouseButtonDblClick;
    m_lastPress = time;
  }
  m_passedDouble = type == QEvent::MouseButtonDblClick;
  PassOn(event, type);
  event->accept();
}

void CGridTitleTip::mouseDoubleClickEvent(QMouseEvent* event) {
  // Mostly its press already went on as the double click.
  if (!m_passedDouble) PassOn(event, QEvent::MouseButtonDblClick);
  m_passedDouble = false;
  event->accept();
}

void CGridTitleTip::mouseReleaseEvent(QMouseEvent* event) {
  PassOn(event, QEvent::MouseButtonRelease);
  event->accept();
}

void CGridTitleTip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint inGrid = m_pGrid->viewport()->mapFromGlobal(event->globalPosition().toPoint());
  if (isVisible() && m_rectHover.PtInRect(CPoint(inGrid.x(), inGrid.y()))) return;
  // The pointer has left the hover area: the tip goes first, then the window beneath gets the
  // move.
  Hide();
  PassOn(event, QEvent::MouseMove);
  event->accept();
}
