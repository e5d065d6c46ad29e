/*
 * Draws a grid of consecutive months and lets the user pick a day or a range by mouse, page
 * through months, or choose one from a pop-up list. Painting also does the layout: it measures the
 * fonts and stores the rectangles of days, headers, arrows and buttons, and the mouse handlers
 * hit-test against those, so they act on what was last painted. A press sets the state that later
 * moves and the release follow, and selection signals go out at the release. The month list is a
 * separate window that gets no mouse events from this code; the calendar passes cursor positions
 * to it and reads back its highlighted month.
 */
#include "controls/mini_calendar.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "controls/core/smart_date.h"
#include "platform/base/string_table.h"
#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/font.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_CALENDAR_TODAY = 34208;  // 今天
constexpr UINT IDS_CALENDAR_NONE = 34209;   // 空白
constexpr COLORREF kTodayFrame = RGB(132, 0, 0);

COleDateTime Day(int year, int month, int day) {
  COleDateTime d;
  d.SetDate(year, month, day);
  return d;
}

// Drops the time of day, so that dates can be compared with == and a selection covers its last day
// whichever hour it was given with.
COleDateTime DateOnly(const COleDateTime& d) {
  int y, m, day, h, mi, s;
  if (!d.GetParts(y, m, day, h, mi, s)) return COleDateTime();
  return Day(y, m, day);
}

void AddMonths(int& month, int& year, int count) {
  // Counts months from year 0, which makes year changes plain division: January 2024 with count -1
  // gives 24288 - 1 = 24287, so year 2023, month 12. The index must not go negative, since C++
  // division rounds toward zero.
  int index = year * 12 + month - 1 + count;
  year = index / 12;
  month = index % 12 + 1;
}

int TextWidth(const QFont& font, const QString& text) { return QFontMetrics(font).horizontalAdvance(text); }
int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

bool Invalid(const COleDateTime& d) { return !d.IsValid(); }

// Stands for "nothing selected" and "no anchor" throughout the calendar.
COleDateTime InvalidDate() {
  COleDateTime d;
  d.SetStatus(COleDateTime::invalid);
  return d;
}

}  // namespace

CMiniCalendarCtrl::CMiniCalendarCtrl(DWORD style, QWidget* parent) : QWidget(parent) {
  COleDateTime now = CSmartDate::Now();
  m_month = now.GetMonth();
  m_year = now.GetYear();
  m_selStart = m_selEnd = m_anchor = InvalidDate();
  m_background = GetSysColor(COLOR_WINDOW);
  m_specialColor = GetSysColor(COLOR_BTNFACE);
  m_otherMonthColor = GetSysColor(COLOR_GRAYTEXT);
  for (FontRecord* f : {&m_header, &m_weekdays, &m_days, &m_special}) f->color = GetSysColor(COLOR_BTNTEXT);
  m_header.bold = m_special.bold = true;
  // In the program's language (the default locale the program sets), not the desktop's.
  for (int m = 1; m <= 12; ++m) m_monthNames[m - 1] = FromQString(QLocale().monthName(m));
  m_multiSelect = style & MCS_MULTISELECT;
  m_highlightToday = !(style & MCS_NOHIGHLIGHTTODAY);
  m_todayButton = style & MCS_TODAYBUTTON;
  m_noneButton = style & MCS_NONEBUTTON;
  m_border = !(style & MCS_NOBORDER);
  BuildPanels();
  // The timer reports the cursor even while the mouse rests, so a list held above or below its
  // edge keeps scrolling. It runs only while a list is open.
  m_listTimer.setInterval(30);
  connect(&m_listTimer, &QTimer::timeout, this, [this] {
    if (m_monthList) m_monthList->ForwardMessage(QCursor::pos());
  });
  // Comes last because sizing measures the month names and depends on the panels, buttons and
  // border set up above.
  if (style & MCS_AUTOSIZEFONTS) {
    m_autoSize = true;
    AutoSizeFonts();
  }
}

// Closes without applying, so that no monthChanged goes out from a calendar being destroyed.
CMiniCalendarCtrl::~CMiniCalendarCtrl() { CloseMonthList(false); }

void CMiniCalendarCtrl::SetFont(FontRecord& record, const FontRecord& font) {
  // A size outside 1 to 72 or an empty face leaves the old record untouched.
  if (font.size < 1 || font.size > 72 || font.face.IsEmpty()) return;
  record = font;
  update();
}

QFont CMiniCalendarCtrl::MakeFont(const FontRecord& r) const {
  LOGFONT lf{};
  // Sizes are in points, 72 to the inch: 12 points at 96 dots per inch become 16 pixels. The minus
  // sign asks for character height rather than line height.
  lf.lfHeight = -MulDiv(r.size, logicalDpiY(), 72);
  lf.lfWeight = r.bold ? 700 : 100;
  lf.lfItalic = r.italic;
  lf.lfUnderline = r.underline;
  lf.lfCharSet = GB2312_CHARSET;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", r.face.GetString());
  return LogFontToQFont(lf);
}

void CMiniCalendarCtrl::SetRowsAndColumns(int rows, int columns) {
  if (rows < 1 || rows > 99 || columns < 1 || columns > 99) return;
  m_rows = rows;
  m_columns = columns;
  // Rebuilding empties the day and header rectangles, so no day or header can be hit until the
  // next paint fills them.
  BuildPanels();
  if (m_autoSize) AutoSizeFonts();
  update();
}

// Panels lie row by row, so a panel's index is also its distance in months from the first one; the
// header press and CloseMonthList rely on that. Row and column count from 1.
void CMiniCalendarCtrl::BuildPanels() {
  m_panels.assign(std::size_t(m_rows) * m_columns, Panel{});
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_columns; ++c) {
      m_panels[r * m_columns + c].row = r + 1;
      m_panels[r * m_columns + c].column = c + 1;
    }
}

void CMiniCalendarCtrl::SetCurrentMonthAndYear(int month, int year) {
  // Month and year are checked separately: a bad month is ignored while a good year beside it
  // still takes effect.
  if (month >= 1 && month <= 12) m_month = month;
  if (year >= 100 && year <= 9999) m_year = year;
  update();
}

// Sets a one-day selection, or clears it for an invalid date. The months on view stay as they are
// and no signal is sent.
void CMiniCalendarCtrl::SetDate(const COleDateTime& date) {
  if (Invalid(date)) {
    m_selStart = m_selEnd = InvalidDate();
  } else {
    m_selStart = m_selEnd = DateOnly(date);
  }
  update();
}

// With multiple selection there is no single date to give, so the result is invalid even when one
// day is selected; GetDateSel serves that case.
COleDateTime CMiniCalendarCtrl::GetDate() const { return m_multiSelect ? InvalidDate() : m_selStart; }

void CMiniCalendarCtrl::GetDateSel(COleDateTime* start, COleDateTime* end) const {
  *start = m_selStart;
  *end = m_selEnd;
}

// The callback runs inside painting, once for each day drawn, so it should be quick. Setting it
// does not repaint.
void CMiniCalendarCtrl::SetSpecialDaysCallback(SpecialDaysCallback callback, DWORD userData) {
  m_callback = callback;
  m_userData = userData;
}

// Only stores the limits for the next AutoSizeFonts. There, -2 for both means no limit and -1 for
// both means the space left in the parent.
void CMiniCalendarCtrl::SetMaxSize(int width, int height) {
  m_maxWidth = width;
  m_maxHeight = height;
}

void CMiniCalendarCtrl::SetMinFontSize(int size) {
  if (size >= 0 && size <= 72) m_minFontSize = size;
}

void CMiniCalendarCtrl::SetDefaultFontName(const CString& face) {
  if (!face.IsEmpty()) m_defaultFace = face;
}

void CMiniCalendarCtrl::SetMonthName(int month, const CString& name) {
  if (month >= 1 && month <= 12) m_monthNames[month - 1] = name;
}

CString CMiniCalendarCtrl::GetMonthName(int month) const {
  return month >= 1 && month <= 12 ? m_monthNames[month - 1] : CString();
}

// Works out the cell and panel sizes from the current fonts, names and year. Painting and
// ComputeTotalSize both call it first, as the stored sizes are stale once any of these change.
void CMiniCalendarCtrl::Measure() {
  const QFont days = MakeFont(m_days), special = MakeFont(m_special), weekdays = MakeFont(m_weekdays),
              header = MakeFont(m_header);
  m_dayWidth = m_dayHeight = 0;
  for (int d = 1; d <= 31; ++d) {
    QString text = QString("%1").arg(d, 2, 10, QChar('0'));
    // Both fonts count, so a day that turns special still fits its cell and the grid does not
    // shift.
    for (const QFont* f : {&days, &special}) {
      m_dayWidth = std::max(m_dayWidth, TextWidth(*f, text));
      m_dayHeight = std::max(m_dayHeight, TextHeight(*f));
    }
  }
  int weekdayWidth = 0;
  for (const char* letter : {"S", "M", "T", "W", "F"}) weekdayWidth = std::max(weekdayWidth, TextWidth(weekdays, letter));
  m_weekdayHeight = TextHeight(weekdays);
  // Kept before the weekday letters widen the cell, because the panel width below weighs the two
  // separately.
  const int widestDay = m_dayWidth;
  m_dayWidth = std::max(m_dayWidth, weekdayWidth);
  int headerWidth = 0;
  for (int m = 0; m < 12; ++m)
    for (int y = m_year - 10; y <= m_year + 10; ++y)
      headerWidth = std::max(headerWidth, TextWidth(header, ToQString(m_monthNames[m]) + " " + QString::number(y)));
  m_headerTextHeight = TextHeight(header);
  m_headerHeight = m_headerTextHeight + 6;
  // The grid needs seven cells and 30 pixels of gaps; the other 30 are margin. With a header of
  // 120, letters of 12 and days of 16 the candidates are 150, 144 and 172, so the panel is 172
  // wide.
  m_panelWidth = std::max({headerWidth + 30, weekdayWidth * 7 + 60, widestDay * 7 + 60});
  // Each of the six weeks has a gap of 2, hence 12. Of the last 18 pixels, DrawPanel uses 6 in the
  // header and 4 under the weekday letters, leaving 8 below the grid.
  m_panelHeight = 6 * m_dayHeight + 12 + m_weekdayHeight + m_headerTextHeight + 18;
}

QSize CMiniCalendarCtrl::ComputeTotalSize() {
  Measure();
  int w = m_columns * m_panelWidth, h = m_rows * m_panelHeight;
  // DrawButtons leaves 4 pixels above the buttons and makes them 6 taller than their text, so 5
  // remain below.
  if (m_todayButton || m_noneButton) h += TextHeight(MakeFont(m_weekdays)) + 15;
  if (m_border) w += 6, h += 6;
  return QSize(w, h);
}

void CMiniCalendarCtrl::SizeToFit() { resize(ComputeTotalSize()); }

void CMiniCalendarCtrl::AutoSizeFonts() {
  const int screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1024;
  int size = screen < 800 ? 9 : screen < 1024 ? 10 : screen < 1280 ? 12 : 14;
  // Overwrites face, size, colour and boldness in all four records, including what SetFont stored.
  // It captures size by reference, so calling it again after a decrement applies the smaller size.
  auto apply = [&] {
    for (FontRecord* f : {&m_header, &m_weekdays, &m_days, &m_special}) {
      f->face = m_defaultFace;
      f->size = size;
      f->color = GetSysColor(COLOR_BTNTEXT);
    }
    m_header.bold = m_special.bold = true;
    m_weekdays.bold = m_days.bold = false;
  };
  apply();
  if (!(m_maxWidth == -2 && m_maxHeight == -2)) {
    int limitW = m_maxWidth, limitH = m_maxHeight;
    // The calendar's own position counts: at x = 300 in a parent 800 wide, 500 pixels are left.
    // Without a parent the limits stay negative and no shrinking takes place.
    if (m_maxWidth == -1 && m_maxHeight == -1 && parentWidget()) {
      limitW = parentWidget()->width() - x();
      limitH = parentWidget()->height() - y();
    }
    if (limitW >= 0 && limitH >= 0) {
      // Shrinks one point at a time, measuring afresh after each step, until the calendar fits or
      // the minimum size is reached; at the minimum it may still be larger than the limit.
      for (QSize need = ComputeTotalSize(); (need.width() > limitW || need.height() > limitH) && size > m_minFontSize;
           need = ComputeTotalSize()) {
        --size;
        apply();
      }
    }
  }
  SizeToFit();
}

// A step is a whole page, rows times columns, so a grid of 2 by 3 moves six months. monthChanged
// is emitted even when the limit stops the move.
void CMiniCalendarCtrl::ScrollLeft(int count) {
  for (int i = 0; i < count; ++i) {
    // The calendar stays within the years 100 to 9999.
    if (m_year * 12 + m_month - 1 - m_rows * m_columns < 100 * 12) break;
    AddMonths(m_month, m_year, -m_rows * m_columns);
  }
  // Until the next paint the old rectangles would still map a click to a date no longer on view.
  for (Panel& p : m_panels)
    for (Cell& c : p.cells) c.rect = CRect();
  update();
  emit monthChanged();
}

void CMiniCalendarCtrl::ScrollRight(int count) {
  for (int i = 0; i < count; ++i) {
    // The page reached ends 2 x rows x columns - 1 months after the present first month, so
    // looking two pages ahead keeps its last panel within year 9999 too.
    if (m_year * 12 + m_month - 1 + 2 * m_rows * m_columns > 9999 * 12 + 11) break;
    AddMonths(m_month, m_year, m_rows * m_columns);
  }
  for (Panel& p : m_panels)
    for (Cell& c : p.cells) c.rect = CRect();
  update();
  emit monthChanged();
}

// ---- painting -------------------------------------------------------------------------

void CMiniCalendarCtrl::paintEvent(QPaintEvent* event) {
  CPaintDC dc(this, event);
  dc.SetBkMode(TRANSPARENT);
  // Fonts, names or the year may have changed since the last paint, and the drawing below uses the
  // measured sizes.
  Measure();
  dc.FillSolidRect(CRect(0, 0, width(), height()), m_background);
  int x0 = 0, y0 = 0;
  if (m_border) {
    dc.Draw3dRect(CRect(0, 0, width(), height()), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
    dc.Draw3dRect(CRect(1, 1, width() - 1, height() - 1), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNSHADOW));
    dc.Draw3dRect(CRect(2, 2, width() - 2, height() - 2), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(CRect(3, 3, width() - 3, height() - 3), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_WINDOW));
    x0 = y0 = 4;
  }
  // Works on copies, so that stepping through the panels does not move the calendar itself.
  int month = m_month, year = m_year;
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_columns; ++c) {
      DrawPanel(dc, m_panels[r * m_columns + c], x0 + c * m_panelWidth, y0 + r * m_panelHeight, month, year);
      AddMonths(month, year, 1);
    }
  DrawButtons(dc, y0 + m_rows * m_panelHeight);
}

// Draws one month and records its header, day and arrow rectangles for the mouse handlers. Only
// the top row's outer panels carry arrows.
void CMiniCalendarCtrl::DrawPanel(CDC& dc, Panel& panel, int x, int y, int month, int year) {
  // Header with the month name and year, and the arrows of the outer panels.
  dc.FillSolidRect(CRect(x, y, x + m_panelWidth - 1, y + m_headerHeight), GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(CRect(x, y, x + m_panelWidth - 1, y + m_headerHeight), GetSysColor(COLOR_WINDOW),
                GetSysColor(COLOR_BTNSHADOW));
  QFont headerFont = MakeFont(m_header);
  QPainter* p = dc.GetPainter();
  p->setFont(headerFont);
  p->setPen(ToQColor(m_header.color));
  CString title;
  title.Format("%s %d", m_monthNames[month - 1].GetString(), year);
  p->drawText(QRect(x + 1, y + 1, m_panelWidth - 11, m_headerHeight - 3), Qt::AlignCenter, ToQString(title));
  panel.header = CRect(x + 10, y + 1, x + m_panelWidth - 20, y + m_headerHeight - 2);
  if (panel.row == 1) {
    const int q = m_headerHeight / 4, m = y + m_headerHeight / 2;
    p->setPen(ToQColor(m_header.color));
    if (panel.column == 1) {
      // Lines fanned out from the tip to each point of the upright base fill the triangle.
      for (int v = m - q; v <= m + q; ++v) p->drawLine(x + 6, m, x + 6 + q, v);
      m_leftRect = CRect(x + 5, m - q - 1, x + 6 + q + 1, m + q + 1);
    }
    if (panel.column == m_columns) {
      const int tip = x + m_panelWidth - 10;
      for (int v = m - q; v <= m + q; ++v) p->drawLine(tip, m, tip - q, v);
      m_rightRect = CRect(tip - q - 1, m - q - 1, tip + 1, m + q + 1);
    }
  }
  int top = y + m_headerHeight;

  // Weekday initials and the line under them.
  const int gridLeft = x + m_panelWidth / 2 - (m_dayWidth * 7 + 30) / 2;
  p->setFont(MakeFont(m_weekdays));
  p->setPen(ToQColor(m_weekdays.color));
  const char* letters = "SMTWTFS";
  for (int i = 0; i < 7; ++i)
    p->drawText(QRect(gridLeft + i * (m_dayWidth + 5), top + 1, m_dayWidth, m_weekdayHeight + 1),
                Qt::AlignRight | Qt::AlignBottom, QString(QChar(letters[i])));
  dc.FillSolidRect(CRect(gridLeft, top + m_weekdayHeight + 3, x + m_panelWidth / 2 + (m_dayWidth * 7 + 30) / 2,
                         top + m_weekdayHeight + 4),
                   GetSysColor(COLOR_BTNSHADOW));
  top += m_weekdayHeight + 4;

  // Six weeks from the Sunday on or before the 1st.
  const bool first = panel.row == 1 && panel.column == 1, last = panel.row == m_rows && panel.column == m_columns;
  COleDateTime firstDay = Day(year, month, 1);
  // The date value counts days, and the weekday runs from 1 for Sunday. 1 May 2024 is a Wednesday,
  // 4, so the grid starts 3 days earlier, on Sunday 28 April.
  LONG start = static_cast<LONG>(firstDay.m_dt) - (firstDay.GetDayOfWeek() - 1);
  const QFont daysFont = MakeFont(m_days), specialFont = MakeFont(m_special);
  const COleDateTime today = DateOnly(CSmartDate::Now());
  panel.days = CRect(gridLeft - 3, top, gridLeft + 7 * (m_dayWidth + 5), top + 6 * (m_dayHeight + 2));
  // Six weeks hold any month: 31 days starting on a Saturday take up 6 + 31 = 37 of the 42 cells.
  for (int i = 0; i < 42; ++i) {
    const int xi = gridLeft + (i % 7) * (m_dayWidth + 5), yi = top + (i / 7) * (m_dayHeight + 2);
    COleDateTime day(static_cast<double>(start + i));
    Cell& cell = panel.cells[i];
    // An empty rectangle marks a cell that is not drawn; CellAt and GetDayRect skip it, although
    // its date is set.
    cell.rect = CRect();
    cell.date = day;
    if (!day.IsValid()) continue;
    const bool inMonth = day.GetMonth() == month;
    const bool before = day < firstDay;
    // Days of neighbouring months appear only before the first panel's month and after the last
    // panel's, so no date shows up twice in the grid.
    if (!inMonth && !(before && first) && !(!before && last)) continue;
    COLORREF color = inMonth ? m_days.color : m_otherMonthColor;
    // Both ends belong to the selection. An invalid start or end means that nothing is
    // highlighted.
    if (m_selStart.IsValid() && m_selEnd.IsValid() && !(day < m_selStart) && !(m_selEnd < day)) {
      dc.FillSolidRect(CRect(xi - 3, yi, xi - 3 + m_dayWidth + 5, yi + m_dayHeight + 3), GetSysColor(COLOR_BTNFACE));
      color = m_background;
    }
    bool special = false;
    if (m_callback) {
      // An exception from the callback must not break off the paint; the day is then drawn as an
      // ordinary one.
      try {
        special = m_callback(day, m_userData) != 0;
      } catch (...) {
        special = false;
      }
    }
    p->setFont(special ? specialFont : daysFont);
    // The special colour wins over the selected and other-month colours.
    p->setPen(ToQColor(special ? m_specialColor : color));
    p->drawText(QRect(xi, yi, m_dayWidth, m_dayHeight), Qt::AlignRight | Qt::AlignBottom,
                QString("%1").arg(day.GetDay(), 2, 10, QChar('0')));
    if (m_highlightToday && day == today) {
      CPen pen(PS_SOLID, 1, kTodayFrame);
      CPen* old = dc.SelectObject(&pen);
      // With no brush, the frame leaves the number just drawn visible.
      dc.SelectStockObject(NULL_BRUSH);
      dc.Rectangle(xi - 3, yi, xi - 3 + m_dayWidth + 5, yi + m_dayHeight + 1);
      // The pen is local, so the old one must be back in place before it is destroyed.
      dc.SelectObject(old);
    }
    // Exactly as wide and high as the grid's step, day width + 5 by day height + 2, so
    // neighbouring cells meet without gap or overlap and a drag never falls between two days.
    cell.rect = CRect(xi - 3, yi, xi + m_dayWidth + 2, yi + m_dayHeight + 2);
  }
}

void CMiniCalendarCtrl::DrawButtons(CDC& dc, int top) {
  // A button that is not shown keeps an empty rectangle, which no press can hit.
  m_todayRect = m_noneRect = CRect();
  if (!m_todayButton && !m_noneButton) return;
  const QFont font = MakeFont(m_weekdays);
  const QString todayText = ToQString(LoadResString(IDS_CALENDAR_TODAY));
  const int w = TextWidth(font, todayText) + 12, h = TextHeight(font) + 6;
  const int y = top + 4;
  if (m_todayButton && m_noneButton) {
    // Centres the pair with 10 pixels between them: in a width of 200 with buttons of 50, left is
    // (200 - 110) / 2 = 45, giving 45 to 95 and 105 to 155.
    const int left = (width() - (2 * w + 10)) / 2;
    m_todayRect = CRect(left, y, left + w, y + h);
    m_noneRect = CRect(left + w + 10, y, left + 2 * w + 10, y + h);
  } else {
    const int left = (width() - w) / 2;
    (m_todayButton ? m_todayRect : m_noneRect) = CRect(left, y, left + w, y + h);
  }
  auto button = [&](const CRect& r, UINT textId, bool pressed) {
    if (r.IsRectEmpty()) return;
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    COLORREF a = GetSysColor(COLOR_BTNFACE), b = GetSysColor(COLOR_BTNTEXT), c = GetSysColor(COLOR_WINDOW),
             d = GetSysColor(COLOR_BTNSHADOW);
    // Swapping the light and dark edges makes the pressed button look sunken; its text moves by 2
    // pixels to match.
    dc.Draw3dRect(r, pressed ? b : a, pressed ? a : b);
    CRect inner = r;
    inner.DeflateRect(1, 1);
    dc.Draw3dRect(inner, pressed ? d : c, pressed ? c : d);
    QPainter* p = dc.GetPainter();
    p->setFont(font);
    p->setPen(ToQColor(m_weekdays.color));
    QRect text(r.left, r.top, r.Width(), r.Height());
    if (pressed) text.translate(2, 2);
    p->drawText(text, Qt::AlignCenter, ToQString(LoadResString(textId)));
  };
  button(m_todayRect, IDS_CALENDAR_TODAY, m_todayDown && m_todayOver);
  button(m_noneRect, IDS_CALENDAR_NONE, m_noneDown && m_noneOver);
}

// ---- hit tests and mouse ----------------------------------------------------------------

const CMiniCalendarCtrl::Cell* CMiniCalendarCtrl::CellAt(const QPoint& pt) const {
  // The result points into m_panels: rebuilding the panels invalidates it, and a repaint can
  // change the date it holds.
  CPoint p(pt.x(), pt.y());
  for (const Panel& panel : m_panels)
    for (const Cell& cell : panel.cells)
      if (!cell.rect.IsRectEmpty() && cell.rect.PtInRect(p)) return &cell;
  return nullptr;
}

int CMiniCalendarCtrl::HeaderAt(const QPoint& pt) const {
  for (std::size_t i = 0; i < m_panels.size(); ++i)
    if (m_panels[i].header.PtInRect(CPoint(pt.x(), pt.y()))) return static_cast<int>(i);
  return -1;
}

// Answers from the last paint, in the calendar's own coordinates; a date not drawn then gives an
// empty rectangle.
CRect CMiniCalendarCtrl::GetDayRect(const COleDateTime& date) const {
  for (const Panel& panel : m_panels)
    for (const Cell& cell : panel.cells)
      if (!cell.rect.IsRectEmpty() && cell.date == DateOnly(date)) return cell.rect;
  return CRect();
}

CRect CMiniCalendarCtrl::GetHeaderRect(int panel) const {
  return panel >= 0 && panel < static_cast<int>(m_panels.size()) ? m_panels[panel].header : CRect();
}

void CMiniCalendarCtrl::mousePressEvent(QMouseEvent* event) {
  setFocus();
  m_anchor = InvalidDate();
  const QPoint pos = event->position().toPoint();
  const CPoint p(pos.x(), pos.y());
  // The arrows are tested before the headers because the two can overlap: in a header 24 high the
  // left arrow reaches to x + 13, while the header area starts at x + 10.
  if (m_leftRect.PtInRect(p)) {
    m_arrowLeft = true;
    ScrollLeft(1);
  } else if (m_rightRect.PtInRect(p)) {
    m_arrowRight = true;
    ScrollRight(1);
  } else if (m_todayRect.PtInRect(p)) {
    m_todayDown = m_todayOver = true;
  } else if (m_noneRect.PtInRect(p)) {
    m_noneDown = m_noneOver = true;
  } else if (int panel = HeaderAt(pos); panel >= 0) {
    int month = m_month, year = m_year;
    // The list opens on the month of the pressed panel, not on the calendar's first month.
    AddMonths(month, year, panel);
    CloseMonthList(false);
    m_listPanel = panel;
    m_monthList = std::make_unique<CMonthListPopup>(this, month, year, event->globalPosition().toPoint());
    m_listTimer.start();
  } else if (const Cell* cell = CellAt(pos)) {
    // The anchor is the fixed end of a drag. It stays invalid in single selection, which makes
    // SelectRange select just the day under the cursor.
    if (m_multiSelect) m_anchor = cell->date;
    m_selStart = m_selEnd = cell->date;
    m_dragging = true;
  }
  update();
}

void CMiniCalendarCtrl::SelectRange(const COleDateTime& day) {
  if (!m_multiSelect || !m_anchor.IsValid()) {
    m_selStart = m_selEnd = day;
    return;
  }
  COleDateTime from = day < m_anchor ? day : m_anchor, to = day < m_anchor ? m_anchor : day;
  const double length = to.m_dt - from.m_dt;
  // A negative maximum means no limit. The length is a difference of days, so a maximum of 6
  // allows seven days.
  if (m_maxRange < 0 || m_maxRange >= length) {
    m_selStart = from;
    m_selEnd = to;
  } else if (day < m_anchor) {
    // A range that is too long is cut at the far end, keeping the anchor. With the anchor on the
    // 10th and a maximum of 6, dragging to the 1st selects the 4th to the 10th, and dragging to
    // the 20th the 10th to the 16th.
    m_selStart = m_anchor - COleDateTimeSpan(double(m_maxRange));
    m_selEnd = m_anchor;
  } else {
    m_selStart = m_anchor;
    m_selEnd = m_anchor + COleDateTimeSpan(double(m_maxRange));
  }
}

void CMiniCalendarCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const CPoint p(pos.x(), pos.y());
  if (m_monthList) {
    // The button went down on the calendar, so Qt keeps sending it the moves even over the list;
    // screen coordinates suit both windows.
    m_monthList->ForwardMessage(event->globalPosition().toPoint());
  } else if (m_dragging) {
    // Away from the days the range keeps its last value.
    if (const Cell* cell = CellAt(pos)) {
      SelectRange(cell->date);
      update();
    }
  } else if (m_arrowLeft && m_leftRect.PtInRect(p)) {
    // While the button is held on the arrow, each mouse move turns another page.
    ScrollLeft(1);
  } else if (m_arrowRight && m_rightRect.PtInRect(p)) {
    ScrollRight(1);
  } else if (m_todayDown || m_noneDown) {
    bool& over = m_todayDown ? m_todayOver : m_noneOver;
    bool now = (m_todayDown ? m_todayRect : m_noneRect).PtInRect(p);
    // Repaints only when the cursor crosses the button's edge, since the look changes only then.
    if (now != over) {
      over = now;
      update();
    }
  }
}

void CMiniCalendarCtrl::mouseReleaseEvent(QMouseEvent* event) {
  const CPoint p(event->position().toPoint().x(), event->position().toPoint().y());
  if (m_dragging) {
    m_dragging = false;
    update();
    emit clicked();
  } else if (m_arrowLeft || m_arrowRight) {
    m_arrowLeft = m_arrowRight = false;
    update();
    emit monthChanged();
  } else if (m_todayDown || m_noneDown) {
    // Both values must be read before the next line clears the flags that tell which button was
    // pressed.
    const bool today = m_todayDown, over = (today ? m_todayRect : m_noneRect).PtInRect(p);
    m_todayDown = m_noneDown = m_todayOver = m_noneOver = false;
    update();
    // Releasing outside the button cancels it. Inside, either button brings the current month into
    // view, and only the selection differs.
    if (over) {
      const COleDateTime now = CSmartDate::Now();
      m_month = now.GetMonth();
      m_year = now.GetYear();
      if (today) {
        m_selStart = m_selEnd = DateOnly(now);
      } else {
        m_selStart = m_selEnd = InvalidDate();
      }
      emit clicked();
    }
  } else if (m_monthList) {
    CloseMonthList(true);
  }
}

void CMiniCalendarCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (const Cell* cell = CellAt(event->position().toPoint())) {
    // Qt sends a double click in place of the second press, so clicked has already gone out for
    // the first. Dragging is not started, so the release that follows emits nothing.
    m_selStart = m_selEnd = cell->date;
    update();
    emit doubleClicked();
  }
}

void CMiniCalendarCtrl::CloseMonthList(bool apply) {
  // Stopped even when no list is open, so the timer never outlives the list.
  m_listTimer.stop();
  if (!m_monthList) return;
  if (apply) {
    int month = m_monthList->GetHotMonth(), year = m_monthList->GetHotYear();
    // The chosen month belongs to the panel whose header was pressed, so the first panel goes back
    // by that index: March 2024 picked in panel 2 puts January 2024 first.
    AddMonths(month, year, -m_listPanel);
    // A year out of range leaves the view where it was, yet monthChanged is still sent.
    if (year >= 100 && year <= 9999) {
      m_month = month;
      m_year = year;
    }
    emit monthChanged();
  }
  m_monthList.reset();
  update();
}

void CMiniCalendarCtrl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
}

// ---- month list -------------------------------------------------------------------------

CMonthListPopup::CMonthListPopup(CMiniCalendarCtrl* calendar, int month, int year, const QPoint& centre)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_calendar(calendar), m_month(month), m_year(year) {
  // The list must not take activation from the calendar's window, as the calendar goes on handling
  // the mouse.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The rows are written in the calendar's days font, inside a thin border.
  setFont(calendar->GetDaysFont());
  const QFontMetrics metrics(font());
  const QString sample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  m_rowHeight = metrics.boundingRect(sample).height();
  int widest = 0;
  for (int m = 1; m <= 12; ++m)
    widest = std::max(widest, metrics.horizontalAdvance(ToQString(calendar->GetMonthName(m)) + " 0000"));
  // The border lies inside the window's size, as the platform's thin border does.
  const int w = 2 * ((widest + 20) / 2), h = 2 * ((m_rows * m_rowHeight + 3) / 2);
  // Centred on the press, so the middle row, which shows the month passed in, starts out under the
  // cursor.
  setGeometry(centre.x() - w / 2, centre.y() - h / 2, w, h);
  m_cursor = centre;
  // Sets the highlighted month at once, so a release without any mouse move still finds a valid
  // choice.
  UpdateHot();
  show();
}

void CMonthListPopup::SetCurrentMonthAndYear(int month, int year) {
  if (month >= 1 && month <= 12) m_month = month;
  if (year >= 100 && year <= 9999) m_year = year;
  update();
}

void CMonthListPopup::SetRowCount(int rows) {
  // An odd count of at least 3 gives a middle row with as many months above as below; other values
  // are ignored.
  if (rows > 2 && rows % 2 == 1) m_rows = rows;
}

void CMonthListPopup::Scroll(int months, int& counter, int& other) {
  // Slows scrolling down: ten calls with 1 move one month, five calls with 2 move two. At the
  // timer's 30 ms that is about 300 ms for one month or 150 ms for two, and mouse moves add
  // further calls.
  counter += std::abs(months);
  // A change of direction starts its count afresh.
  other = 0;
  if (counter < 10) return;
  counter = 0;
  for (int i = 0; i < std::abs(months); ++i) {
    // The limits hold the middle row's month between January 100 and December 9999; rows around it
    // can lie outside, which CloseMonthList checks.
    if (months < 0 && m_year == 100 && m_month == 1) break;
    if (months > 0 && m_year == 9999 && m_month == 12) break;
    AddMonths(m_month, m_year, months < 0 ? -1 : 1);
  }
}

void CMonthListPopup::ForwardMessage(const QPoint& globalPos) {
  m_cursor = globalPos;
  const QRect area = geometry();
  if (globalPos.y() < area.top()) {
    Scroll(area.top() - globalPos.y() > 15 ? -2 : -1, m_up, m_down);
  } else if (globalPos.y() > area.bottom()) {
    Scroll(globalPos.y() - area.bottom() > 15 ? 2 : 1, m_down, m_up);
  } else {
    // Back beside the rows, a half-filled count is dropped. Only the height matters; the cursor
    // may be left or right of the list.
    m_up = m_down = 0;
  }
  // Must follow Scroll, since the highlighted month is derived from the middle month.
  UpdateHot();
  repaint();
}

// The row under the cursor, or the first or last row when the cursor is above or below.
void CMonthListPopup::UpdateHot() {
  const int cursorY = m_cursor.y() - geometry().top() - kBorder;
  // With 7 rows of 15 pixels, a cursor 80 pixels down is in row 5, two below the middle row 3, so
  // the highlighted month is two after m_month.
  m_hotRow = cursorY < 0 ? 0 : cursorY >= m_rows * m_rowHeight ? m_rows - 1 : cursorY / m_rowHeight;
  m_hotMonth = m_month;
  m_hotYear = m_year;
  AddMonths(m_hotMonth, m_hotYear, m_hotRow - m_rows / 2);
}

void CMonthListPopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(ToQColor(GetSysColor(COLOR_WINDOWFRAME)));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.translate(kBorder, kBorder);
  const int width = this->width() - 2 * kBorder;
  int month = m_month, year = m_year;
  // The top row lies half the rows before the middle month, the same reckoning as in UpdateHot;
  // the two must agree or the highlighted text would not be the month chosen.
  AddMonths(month, year, -(m_rows / 2));
  for (int r = 0; r < m_rows; ++r, AddMonths(month, year, 1)) {
    QRect row(0, r * m_rowHeight, width, m_rowHeight);
    const bool isHot = r == m_hotRow;
    if (isHot) p.fillRect(row, Qt::black);
    p.setPen(isHot ? Qt::white : Qt::black);
    p.drawText(row.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
               ToQString(m_calendar->GetMonthName(month)) + " " + QString::number(year));
  }
}
