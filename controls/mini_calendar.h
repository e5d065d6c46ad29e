#pragma once
// CMiniCalendarCtrl: a painted month calendar of one or more month panels, each with a
// header (month name and year, scroll arrows on the outer panels), weekday initials and
// six weeks of days, with optional "今天" (today) and "空白" (none) buttons. A press on a
// header opens CMonthListPopup, a list of months that follows the mouse and scrolls while
// the mouse stays above or below it. Picks reach the owner through signals standing for
// the platform's notifications: clicked (NM_CLICK), doubleClicked (NM_DBLCLK) and
// monthChanged (1025).

#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/base/date_time.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;
class CMonthListPopup;

// Style bits read at creation.
constexpr DWORD MCS_MULTISELECT = 0x40;
constexpr DWORD MCS_NOHIGHLIGHTTODAY = 0x80;
constexpr DWORD MCS_TODAYBUTTON = 0x100;
constexpr DWORD MCS_NONEBUTTON = 0x200;
constexpr DWORD MCS_AUTOSIZEFONTS = 0x400;
constexpr DWORD MCS_NOBORDER = 0x800;

// Nonzero for a day drawn as special.
using SpecialDaysCallback = BOOL (*)(const COleDateTime& date, DWORD userData);

class CMiniCalendarCtrl : public QWidget {
  Q_OBJECT
 public:
  struct FontRecord {
    CString face = "Tahoma";
    int size = 10;
    bool bold = false, italic = false, underline = false;
    COLORREF color = 0;
  };

  CMiniCalendarCtrl(DWORD style, QWidget* parent = nullptr);
  ~CMiniCalendarCtrl() override;

  void SetRowsAndColumns(int rows, int columns);  // each 1-99
  void SetCurrentMonthAndYear(int month, int year);
  int GetCurrentMonth() const { return m_month; }
  int GetCurrentYear() const { return m_year; }
  // An invalid date clears the selection; a valid one selects that day.
  void SetDate(const COleDateTime& date);
  // The selected day; invalid with multiple selection or nothing selected.
  COleDateTime GetDate() const;
  void GetDateSel(COleDateTime* start, COleDateTime* end) const;
  void SetSpecialDaysCallback(SpecialDaysCallback callback, DWORD userData);
  // Limits of automatic font sizes: -1, -1 the parent's room, -2, -2 none.
  void SetMaxSize(int width, int height);
  void SetMinFontSize(int size);
  void SetDefaultFontName(const CString& face);
  void SetMaxRange(int days) { m_maxRange = days; }
  void SetMonthName(int month, const CString& name);
  CString GetMonthName(int month) const;
  // Each ignored for a size outside 1-72 or an empty face.
  void SetHeaderFont(const FontRecord& font) { SetFont(m_header, font); }
  void SetDaysOfWeekFont(const FontRecord& font) { SetFont(m_weekdays, font); }
  void SetDaysFont(const FontRecord& font) { SetFont(m_days, font); }
  void SetSpecialDaysFont(const FontRecord& font) { SetFont(m_special, font); }
  // The font the days are drawn in (the month list's too).
  QFont GetDaysFont() const { return MakeFont(m_days); }
  QSize ComputeTotalSize();
  void SizeToFit();
  void ScrollLeft(int count);
  void ScrollRight(int count);

  // Hit rectangles of the last paint, for tests and the month list.
  CRect GetDayRect(const COleDateTime& date) const;
  CRect GetHeaderRect(int panel) const;
  CRect GetTodayButtonRect() const { return m_todayRect; }
  CRect GetNoneButtonRect() const { return m_noneRect; }
  CRect GetLeftArrowRect() const { return m_leftRect; }
  CRect GetRightArrowRect() const { return m_rightRect; }
  CMonthListPopup* GetMonthList() const { return m_monthList.get(); }

 signals:
  void clicked();
  void doubleClicked();
  void monthChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Cell {
    CRect rect;
    COleDateTime date;
  };
  struct Panel {
    CRect header;
    int row = 1, column = 1;
    CRect days;
    Cell cells[42];
  };
  void SetFont(FontRecord& record, const FontRecord& font);
  QFont MakeFont(const FontRecord& record) const;
  void Measure();
  void AutoSizeFonts();
  void BuildPanels();
  void DrawPanel(CDC& dc, Panel& panel, int x, int y, int month, int year);
  void DrawButtons(CDC& dc, int top);
  const Cell* CellAt(const QPoint& p) const;
  int HeaderAt(const QPoint& p) const;
  void SelectRange(const COleDateTime& day);
  void CloseMonthList(bool apply);

  int m_month, m_year;
  FontRecord m_header, m_weekdays, m_days, m_special;
  CString m_monthNames[12];
  CString m_defaultFace = "Tahoma";
  int m_minFontSize = 5;
  int m_maxWidth = -1, m_maxHeight = -1;
  COLORREF m_background, m_specialColor, m_otherMonthColor;
  bool m_highlightToday = true, m_todayButton = false, m_noneButton = false, m_border = true;
  bool m_multiSelect = false, m_autoSize = false;
  int m_rows = 1, m_columns = 1;
  COleDateTime m_selStart, m_selEnd, m_anchor;
  int m_maxRange = -1;
  SpecialDaysCallback m_callback = nullptr;
  DWORD m_userData = 0;
  std::vector<Panel> m_panels;
  CRect m_leftRect, m_rightRect, m_todayRect, m_noneRect;
  int m_dayWidth = 0, m_dayHeight = 0, m_weekdayHeight = 0, m_headerHeight = 0, m_headerTextHeight = 0;
  int m_panelWidth = 0, m_panelHeight = 0;
  bool m_dragging = false, m_arrowLeft = false, m_arrowRight = false;
  bool m_todayDown = false, m_todayOver = false, m_noneDown = false, m_noneOver = false;
  std::unique_ptr<CMonthListPopup> m_monthList;  // a top-level window while open
  int m_listPanel = 0;
  QTimer m_listTimer;  // 1001, 30 ms, while the month list is open
};

class CMonthListPopup : public QWidget {
  Q_OBJECT
 public:
  CMonthListPopup(CMiniCalendarCtrl* calendar, int month, int year, const QPoint& centre);
  void SetCurrentMonthAndYear(int month, int year);
  void SetRowCount(int rows);  // odd and above 2
  int GetHotMonth() const { return m_hotMonth; }
  int GetHotYear() const { return m_hotYear; }
  int GetCentreMonth() const { return m_month; }
  int GetCentreYear() const { return m_year; }
  int GetRowHeight() const { return m_rowHeight; }
  // The thin border around the rows.
  static constexpr int kBorder = 1;
  // A mouse move or a timer tick, with the cursor's screen position.
  void ForwardMessage(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Scroll(int months, int& counter, int& other);
  void UpdateHot();
  CMiniCalendarCtrl* m_calendar;
  int m_month, m_year, m_rows = 7, m_rowHeight = 16;
  int m_hotMonth = 0, m_hotYear = 0, m_hotRow = 3;
  int m_up = 0, m_down = 0;
  QPoint m_cursor;
};
