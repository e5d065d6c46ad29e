#include "grid/title_tip.h"

#include <QApplication>
#include <QFontMetrics>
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
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

BOOL CGridTitleTip::Show(const CRect& rect, const CString& text, int indent, const CRect* hover, const LOGFONT* font,
                         COLORREF textColor, COLORREF backColor, BOOL force) {
  if (rect.IsRectEmpty() || isVisible()) return FALSE;
  m_rectHover = hover ? *hover : rect;
  m_rectHover.right++;
  m_rectHover.bottom++;
  if (!QApplication::focusWidget()) return FALSE;
  m_strText = CString(" ") + text + " ";
  m_font = font ? LogFontToQFont(*font) : m_pGrid->font();
  const int width = QFontMetrics(m_font).horizontalAdvance(ToQString(m_strText));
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
