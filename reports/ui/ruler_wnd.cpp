/*
 * Draws the rulers along the top and left of the report canvas and keeps them in step with its
 * scrolling and the mouse. CRulerWndCtrl creates the canvas and both rulers, places them, and in
 * RefreshRulers turns the report's size and scroll position into SetScale calls. paintEvent draws
 * from those stored values, taking the marks from RulerMarks and turning units of 0.1 mm into
 * pixels with ToPixels. The mouse marker has its own path, from the canvas's listener to
 * MoveMarker.
 */
#include "reports/ui/ruler_wnd.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "platform/ui/colors.h"
#include "platform/ui/qt_owned.h"
#include "reports/model/report_types.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_ui_ids.h"

namespace {

QColor SysColor(int index) { return ToQColor(GetSysColor(index)); }

}  // namespace

// Chooses how dense the marks are from the room the text needs; a label of 0 means a bare tick.
// With text 11 pixels high at 96 dpi, `needed` is 16 and a centimetre 37 pixels, so ticks is 2: a
// tick at 50, label 10 at 100, a tick at 150, label 20 at 200.
std::vector<RulerMark> RulerMarks(int textHeight, int resolution, int length) {
  std::vector<RulerMark> marks;
  if (resolution <= 0) return marks;
  const int needed = 3 * textHeight / 2;
  const int perCentimetre = 100 * resolution / 254;
  int labelStep = 100, labelValue = 10, ticks = 10, multiplier = 1;
  // The tests go from fine to coarse and later ones override earlier ones: 10 marks a centimetre,
  // then 2, then one with every second mark labelled, then one mark per 2 cm with a label every 4
  // cm.
  if (needed >= perCentimetre / 5) ticks = 2;
  if (needed >= perCentimetre) {
    ticks = 1;
    multiplier = 2;
  }
  if (needed >= 2 * perCentimetre) {
    labelStep = 200;
    labelValue = 20;
    ticks = 1;
    multiplier = 2;
  }
  const int half = (ticks * multiplier + 1) / 2;
  // Starts at 1, so zero gets no mark; a mark exactly at `length` is still included.
  for (int i = 1;; ++i) {
    const int position = i * labelStep / ticks;
    if (position > length) break;
    const bool tick = (half != 0 && i % half != 0) || i % (ticks * multiplier) != 0;
    marks.push_back({position, tick ? 0 : i * labelValue / ticks});
  }
  return marks;
}

// ---- a ruler -----------------------------------------------------------------------------

RulerBar::RulerBar(int kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(7);
  setFont(font);
  const QFontMetrics metrics(font);
  m_textHeight = metrics.height();
  const int leading = std::max(0, metrics.height() - QFontInfo(font).pixelSize());
  // Twice the text height without its leading, plus 2: height 11 and leading 2 give 20.
  m_thickness = (m_textHeight - leading) * 2 + 2;
  const int dpi = kind == kHorizontal ? logicalDpiX() : logicalDpiY();
  // RulerMarks returns nothing for a resolution of 0, hence the fallback.
  m_resolution = dpi > 0 ? dpi : 96;
  // paintEvent fills the whole widget first, so Qt can skip clearing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int RulerBar::ToPixels(int units) const {
  // An inch is 254 units and m_scale is a percentage, hence the divisor 25400; half of it is added
  // away from zero to round. At 100 % and 96 dpi, 100 units give 972700 / 25400 = 38. The product
  // is 64-bit because it can pass the range of int.
  const long long scaled = static_cast<long long>(units) * m_scale * m_resolution;
  return static_cast<int>((scaled >= 0 ? scaled + 12700 : scaled - 12700) / 25400);
}

void RulerBar::Place() {
  // isVisibleTo covers the time before the window is shown, when isVisible is still false. Only a
  // ruler that was itself hidden is skipped.
  if (!isVisible() && !isVisibleTo(parentWidget())) return;
  const QRect client = parentWidget()->rect();
  if (m_kind == kHorizontal) {
    setGeometry(0, 0, client.width(), std::min(m_thickness, client.height()));
  } else {
    setGeometry(0, 0, std::min(m_thickness, client.width()), client.height());
  }
}

bool RulerBar::SetScale(int length, int origin, int visibleStart, int visibleEnd, const CRect& page) {
  // Unchanged values return false and cause no repaint, so repeated calls with the same scale cost
  // little.
  if (length == m_length && origin == m_origin && visibleStart == m_visibleStart &&
      visibleEnd == m_visibleEnd && page == m_page)
    return false;
  m_length = length;
  m_origin = origin;
  m_visibleStart = visibleStart;
  m_visibleEnd = visibleEnd;
  m_page = page;
  update();
  return true;
}

QRect RulerBar::MarkerRect(int at) const {
  return m_kind == kHorizontal ? QRect(at, 0, 1, std::max(0, height() - 2))
                               : QRect(0, at, std::max(0, width() - 2), 1);
}

void RulerBar::MoveMarker(const QPoint& global) {
  const QPoint local = mapFromGlobal(global);
  const int at = m_kind == kHorizontal ? local.x() : local.y();
  if (at == m_marker) return;
  // A negative position lies before the ruler's start, so there is no strip to repaint.
  if (m_marker >= 0) update(MarkerRect(m_marker));
  m_marker = at;
  if (m_marker >= 0) update(MarkerRect(m_marker));
}

void RulerBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.fillRect(rect(), SysColor(COLOR_BTNFACE));
  const bool horizontal = m_kind == kHorizontal;
  // The thickness less 4 pixels on each side, which is why the drawing below is shifted by 4
  // across the ruler.
  const int inner = (horizontal ? height() : width()) - 8;

  // The corner box: a sunken frame with a raised one inside.
  const QRect corner(3, 3, inner + 2, inner + 2);
  auto frame = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  frame(corner, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT));
  frame(corner.adjusted(2, 2, -2, -2), SysColor(COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW));

  const int lengthPixels = ToPixels(m_length);
  // Skips the scale when the report lies wholly beyond one end of the visible part; the corner box
  // and the marker are still drawn.
  if (m_visibleStart + m_origin <= m_visibleEnd && m_origin + lengthPixels >= 0) {
    painter.save();
    // The horizontal ruler's marks begin only after the vertical ruler's thickness, which keeps
    // them off the corner box.
    const int from = horizontal ? std::max(m_leftOffset, m_visibleStart) : m_visibleStart;
    const QRect clip = horizontal ? QRect(from, 3, m_visibleEnd - from, inner + 3)
                                  : QRect(3, from, inner + 3, m_visibleEnd - from);
    painter.setClipRect(clip, Qt::IntersectClip);
    // Where unit 0 falls on the widget; after the translation positions along the ruler count from
    // here.
    const int zero = m_visibleStart + m_origin;
    if (horizontal) {
      painter.translate(zero, 4);
    } else {
      painter.translate(4, zero);
    }
    // Along the ruler: a, b; across it: 0 to inner.
    auto band = [&](int a, int b, const QColor& color) {
      if (b <= a) return;
      painter.fillRect(horizontal ? QRect(a, 0, b - a, inner) : QRect(0, a, inner, b - a), color);
    };
    const int pageStart = ToPixels(horizontal ? m_page.left : m_page.top);
    const int pageEnd = ToPixels(horizontal ? m_page.right : m_page.bottom);
    band(pageStart, pageEnd, SysColor(COLOR_WINDOW));
    // The 4 pixels leave a strip of the button colour beside the page. For a page that starts at 0
    // the range is 0 to -4 and nothing is drawn.
    band(0, pageStart - 4, SysColor(COLOR_BTNSHADOW));
    band(pageEnd + 4, lengthPixels, SysColor(COLOR_BTNSHADOW));

    painter.setPen(QPen(SysColor(COLOR_WINDOWTEXT), 0));
    const int middle = inner / 2;
    for (const RulerMark& mark : RulerMarks(m_textHeight, m_resolution, m_length)) {
      const int at = ToPixels(mark.position);
      if (mark.label == 0) {
        if (horizontal) {
          painter.drawLine(at, middle - 1, at, middle + 1);
        } else {
          painter.drawLine(middle - 1, at, middle + 1, at);
        }
        continue;
      }
      const QString text = QString::number(mark.label);
      // The box is centred on the mark's position, so the number stands where a tick would be.
      const QRect box =
          horizontal ? QRect(at - 20, 0, 40, inner) : QRect(0, at - m_textHeight, inner, 2 * m_textHeight);
      painter.drawText(box, Qt::AlignCenter, text);
    }
    painter.restore();
  }
  // The marker: a dotted line of alternate pixels; moving it repaints only its old and
  // new strips.
  if (m_marker >= 0)
    painter.fillRect(MarkerRect(m_marker), QBrush(SysColor(COLOR_WINDOWTEXT), Qt::Dense4Pattern));
}

// ---- the ruler window --------------------------------------------------------------------

CRulerWndCtrl::CRulerWndCtrl(QWidget* parent) : QWidget(parent) {
  setObjectName(QString::number(IDC_RULER_WND));
  m_canvas = MakeQtChild<CReporterCtrl>(this);
  m_canvas->setObjectName(QString::number(kCanvasId));
  m_horizontal = MakeQtChild<RulerBar>(RulerBar::kHorizontal, this);
  m_vertical = MakeQtChild<RulerBar>(RulerBar::kVertical, this);
  m_horizontal->SetLeftOffset(m_vertical->GetThickness());
  // The rulers lie over the canvas's border.
  m_horizontal->raise();
  m_vertical->raise();
  // The position is passed on in global coordinates, since each ruler maps it to its own.
  m_canvas->SetMouseMoveListener([this](const QPoint& global) {
    for (RulerBar* ruler : {m_horizontal, m_vertical}) {
      if (ruler->isVisible()) ruler->MoveMarker(global);
    }
  });
  LayOut();
}

CRulerWndCtrl::~CRulerWndCtrl() {
  // Done here while the canvas still exists; Qt deletes child widgets later, in the base class
  // destructor.
  if (m_canvas->IsPreviewRunning()) m_canvas->ClosePreview();
}

void CRulerWndCtrl::LayOut() {
  m_horizontal->Place();
  m_vertical->Place();
  // The canvas's own border goes under the rulers and past the window's edges.
  const int x = m_vertical->GetThickness() - 2, y = m_horizontal->GetThickness() - 2;
  // With rulers 20 thick and a window 400 wide, x is 18 and the width 386, so the right edge lies
  // 4 pixels past the window.
  m_canvas->setGeometry(x, y, std::max(0, width() + 4 - x), std::max(0, height() + 4 - y));
}

void CRulerWndCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void CRulerWndCtrl::RefreshRulers() {
  const CReporterData* report = m_canvas->GetReportData();
  // Without a report the rulers keep their last scale.
  if (!report) return;
  const CPoint scroll = m_canvas->GetScrollPosition();
  const int total = report->GetTotalHeight();
  const CRect page(0, 0, report->m_paperWidth, total);
  const QRect client(m_canvas->viewport()->mapTo(this, QPoint(0, 0)), m_canvas->viewport()->size());

  const int width = static_cast<std::int16_t>(report->m_paperWidth);
  const QPoint left = m_horizontal->mapFrom(this, client.topLeft());
  // QRect's right edge is the last pixel inside, so 1 is added to get an exclusive end.
  const QPoint right = m_horizontal->mapFrom(this, client.topRight() + QPoint(1, 0));
  // Horizontally zero starts kReportLabelWidth in from the canvas's left edge and moves with the
  // scroll position; the vertical ruler has no such offset.
  m_horizontal->SetScale(width, m_horizontal->ToPixels(kReportLabelWidth) - scroll.x, left.x(), right.x(),
                         page);

  const QPoint top = m_vertical->mapFrom(this, client.topLeft());
  const QPoint bottom = m_vertical->mapFrom(this, client.bottomLeft() + QPoint(0, 1));
  m_vertical->SetScale(total, -scroll.y, top.y(), bottom.y(), page);
}
