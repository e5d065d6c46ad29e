// The date edit: phrases become dates when the focus leaves, the display format, and the
// drop-down calendar (a day picks, Esc changes nothing); the calendar's paging.

#include "controls/date_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTest>

#include "platform/ui/colors.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

namespace {

COleDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return COleDateTime(y, mo, d, h, mi, 0); }

class DateEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSmartDate::SetClock([] { return At(2004, 6, 16, 15, 20); });  // a Wednesday
    auto* layout = MakeQtChild<QHBoxLayout>(&m_dialog);
    m_edit = MakeQtChild<CDateEdit>();
    m_edit->EnableDropButton(TRUE);
    m_other = MakeQtChild<QLineEdit>();
    layout->addWidget(m_edit);
    layout->addSpacing(24);
    layout->addWidget(m_other);
    m_dialog.resize(320, 60);
    m_dialog.show();
    QApplication::setActiveWindow(&m_dialog);
  }
  void TearDown() override { CSmartDate::SetClock({}); }

  // Types `text` into the edit and tabs away.
  QString TypeAndLeave(const char* text) {
    m_edit->setFocus();
    m_edit->clear();
    QTest::keyClicks(m_edit, text);
    m_other->setFocus();
    QApplication::processEvents();
    return m_edit->text();
  }

  QDialog m_dialog;
  CDateEdit* m_edit = nullptr;
  QLineEdit* m_other = nullptr;
};

TEST_F(DateEditTest, PhrasesBecomeDatesWhenTheFocusLeaves) {
  EXPECT_EQ(TypeAndLeave("next friday"), "2004-06-18");
  EXPECT_EQ(TypeAndLeave("today+10"), "2004-06-26");
  EXPECT_EQ(TypeAndLeave("3 days after christmas"), "2004-12-28");
  EXPECT_EQ(TypeAndLeave("xyz"), "xyz");
  EXPECT_FALSE(m_edit->GetDate().IsValid());
  EXPECT_EQ(TypeAndLeave(""), "");

  // A text set while another control has the focus is rewritten shortly afterwards.
  m_edit->setText("tomorrow");
  EXPECT_EQ(m_edit->text(), "tomorrow");
  QApplication::processEvents();
  EXPECT_EQ(m_edit->text(), "2004-06-17");
  m_edit->SetDate(COleDateTime());
  EXPECT_EQ(m_edit->text(), "1899-12-30");
  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  m_edit->SetDate(invalid);
  EXPECT_TRUE(m_edit->text().isEmpty());
}

TEST_F(DateEditTest, DisplayFormats) {
  struct {
    const char* format;
    COleDateTime date;
    const char* shown;
  } cases[] = {
      {"%y-%m-%d", At(2004, 12, 31), "2004-12-31"},  // a two-digit year gets its century
      {"%y-%m-%d", At(1999, 12, 31), "99-12-31"},
      {"%H:%M", At(2004, 1, 1, 9, 30), "09:30"},
      {"%m/%d/%Y", At(2004, 1, 5), "01/05/2004"},  // not "2001/05/2004"
      {"%Y-%m-%d", At(2004, 1, 5), "2004-01-05"},
  };
  for (const auto& c : cases) {
    m_edit->SetFormat(c.format);
    EXPECT_EQ(m_edit->FormatDate(c.date), c.shown) << c.format;
  }
}

TEST_F(DateEditTest, DropDownCalendarPicksADayAndEscChangesNothing) {
  auto* button = m_dialog.findChild<CDropButton*>(QString::number(CDateEdit::kDropButtonId));
  ASSERT_NE(button, nullptr);
  m_edit->SetDate(At(2004, 6, 16));
  QApplication::processEvents();
  QTest::mouseClick(button, Qt::LeftButton);
  CCalendarPopup* popup = m_edit->GetCalendarPopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->isVisible());
  CMiniCalendarCtrl* calendar = popup->findChild<CMiniCalendarCtrl*>(QString::number(CDateEdit::kCalendarId));
  ASSERT_EQ(calendar, popup->GetCalendar());
  EXPECT_EQ(calendar->GetDate(), At(2004, 6, 16));
  (void)calendar->grab();

  // The shot: the dialog with the calendar open below the edit.
  QImage shot(m_dialog.width(), m_dialog.height() + popup->height() + 4, QImage::Format_RGB32);
  shot.fill(Qt::white);
  {
    QPainter painter(&shot);
    m_dialog.render(&painter);
    popup->render(&painter, QPoint(m_edit->x(), m_dialog.height() + 4));
  }
  SaveScreenshot(shot, QStringLiteral("controls/date_edit_calendar.png"));

  // Esc closes it without a change.
  QTest::keyClick(calendar, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(m_edit->GetCalendarPopup(), nullptr);
  EXPECT_EQ(m_edit->text(), "2004-06-16");

  // A click on the 25th writes that day and closes the pop-up.
  m_edit->ShowCalendar();
  calendar = m_edit->GetCalendarPopup()->GetCalendar();
  (void)calendar->grab();
  const CRect day = calendar->GetDayRect(At(2004, 6, 25));
  ASSERT_FALSE(day.IsRectEmpty());
  QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(day.left + 4, day.top + 4));
  QApplication::processEvents();
  EXPECT_EQ(m_edit->text(), "2004-06-25");
  EXPECT_EQ(m_edit->GetCalendarPopup(), nullptr);

  // None empties the edit; Today writes today.
  for (bool none : {true, false}) {
    m_edit->ShowCalendar();
    calendar = m_edit->GetCalendarPopup()->GetCalendar();
    (void)calendar->grab();
    const CRect r = none ? calendar->GetNoneButtonRect() : calendar->GetTodayButtonRect();
    ASSERT_FALSE(r.IsRectEmpty());
    QTest::mouseClick(calendar, Qt::LeftButton, {}, QPoint(r.left + 3, r.top + 3));
    QApplication::processEvents();
    EXPECT_EQ(m_edit->text(), none ? "" : "2004-06-16");
  }

  // A read-only edit opens nothing.
  m_edit->setReadOnly(true);
  m_edit->ShowCalendar();
  EXPECT_EQ(m_edit->GetCalendarPopup(), nullptr);
}

TEST(MiniCalendar, PagingWrapsYearsAndStopsAtTheCalendarsEnds) {
  CMiniCalendarCtrl calendar(MCS_TODAYBUTTON);
  calendar.SetCurrentMonthAndYear(12, 2004);
  calendar.ScrollRight(1);
  EXPECT_EQ(calendar.GetCurrentMonth() * 10000 + calendar.GetCurrentYear(), 1 * 10000 + 2005);
  calendar.ScrollLeft(1);
  EXPECT_EQ(calendar.GetCurrentMonth() * 10000 + calendar.GetCurrentYear(), 12 * 10000 + 2004);
  calendar.SetCurrentMonthAndYear(12, 9999);
  calendar.ScrollRight(1);
  EXPECT_EQ(calendar.GetCurrentYear(), 9999);
  calendar.SetCurrentMonthAndYear(1, 100);
  calendar.ScrollLeft(3);
  EXPECT_EQ(calendar.GetCurrentYear(), 100);
  // Both ends paint: the days before 100-01-01 and after 9999-12-31 stay empty.
  calendar.SizeToFit();
  (void)calendar.grab();
  calendar.SetCurrentMonthAndYear(12, 9999);
  (void)calendar.grab();
  EXPECT_FALSE(calendar.GetDayRect(At(9999, 12, 31)).IsRectEmpty());

  calendar.SetCurrentMonthAndYear(13, 50);  // both out of range: ignored
  EXPECT_EQ(calendar.GetCurrentMonth(), 12);
  calendar.SetDate(At(2004, 3, 5, 10, 30));
  EXPECT_EQ(calendar.GetDate(), At(2004, 3, 5));
}

TEST(MiniCalendar, RangeDragKeepsTheMaximumLength) {
  CMiniCalendarCtrl calendar(MCS_MULTISELECT);
  calendar.SetCurrentMonthAndYear(6, 2004);
  calendar.SetMaxRange(3);
  calendar.SizeToFit();
  calendar.show();
  (void)calendar.grab();
  const CRect from = calendar.GetDayRect(At(2004, 6, 10)), to = calendar.GetDayRect(At(2004, 6, 20));
  QTest::mousePress(&calendar, Qt::LeftButton, {}, QPoint(from.left + 3, from.top + 3));
  QMouseEvent move(QEvent::MouseMove, QPointF(to.left + 3, to.top + 3), calendar.mapToGlobal(QPointF(to.left + 3, to.top + 3)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&calendar, &move);
  QTest::mouseRelease(&calendar, Qt::LeftButton, {}, QPoint(to.left + 3, to.top + 3));
  COleDateTime start, end;
  calendar.GetDateSel(&start, &end);
  EXPECT_EQ(start, At(2004, 6, 10));
  EXPECT_EQ(end, At(2004, 6, 13));
  EXPECT_FALSE(calendar.GetDate().IsValid());  // multiple selection has no single date
}

// Presses on the first panel's header, which opens the month list; where it pressed.
QPoint PressOnHeader(CMiniCalendarCtrl& calendar) {
  calendar.SizeToFit();
  calendar.show();
  (void)calendar.grab();
  const CRect header = calendar.GetHeaderRect(0);
  const QPoint at((header.left + header.right) / 2, (header.top + header.bottom) / 2);
  QTest::mousePress(&calendar, Qt::LeftButton, {}, at);
  return at;
}

TEST(MiniCalendar, MonthListPicksAMonth) {
  CMiniCalendarCtrl calendar(0);
  calendar.SetCurrentMonthAndYear(12, 2004);
  const QPoint at = PressOnHeader(calendar);
  ASSERT_NE(calendar.GetMonthList(), nullptr);
  EXPECT_EQ(calendar.GetMonthList()->GetCentreMonth(), 12);
  CMonthListPopup* list = calendar.GetMonthList();
  // Held far above the list, it scrolls back two months every five ticks.
  const QPoint above = list->geometry().topLeft() - QPoint(0, 40);
  for (int i = 0; i < 10; ++i) list->ForwardMessage(above);
  EXPECT_EQ(list->GetCentreMonth(), 8);
  // Released two rows below the middle row: the month two after the centre.
  const QPoint centre = list->geometry().center();
  list->ForwardMessage(centre + QPoint(0, 2 * list->GetRowHeight()));
  EXPECT_EQ(list->GetHotMonth(), 10);
  QTest::mouseRelease(&calendar, Qt::LeftButton, {}, at);
  EXPECT_EQ(calendar.GetMonthList(), nullptr);
  EXPECT_EQ(calendar.GetCurrentMonth(), 10);
  EXPECT_EQ(calendar.GetCurrentYear(), 2004);
}

// The month list writes its rows in the calendar's days font (here larger than any
// default) and has a thin border of the window-frame colour.
TEST(MiniCalendar, MonthListUsesTheDaysFontInsideAThinBorder) {
  CMiniCalendarCtrl calendar(0);
  CMiniCalendarCtrl::FontRecord days;
  days.face = CString::FromUtf8("宋体");
  days.size = 20;
  calendar.SetDaysFont(days);
  calendar.SetCurrentMonthAndYear(6, 2024);
  const QPoint at = PressOnHeader(calendar);
  CMonthListPopup* list = calendar.GetMonthList();
  ASSERT_NE(list, nullptr);
  const QFont font = calendar.GetDaysFont();
  EXPECT_EQ(list->font().pixelSize(), font.pixelSize());
  EXPECT_EQ(list->font().family(), font.family());
  EXPECT_EQ(list->GetRowHeight(),
            QFontMetrics(font)
                .boundingRect("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                .height());
  const QImage shot = list->grab().toImage();
  const QColor frame = ToQColor(GetSysColor(COLOR_WINDOWFRAME));
  for (const QPoint& corner :
       {QPoint(0, 0), QPoint(shot.width() - 1, shot.height() - 1), QPoint(shot.width() / 2, 0)})
    EXPECT_EQ(shot.pixelColor(corner), frame) << corner.x() << "," << corner.y();
  EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::white)) << "the first row lies inside the border";
  SaveScreenshot(shot, QStringLiteral("controls/month_list.png"));
  QTest::mouseRelease(&calendar, Qt::LeftButton, {}, at);
}

// The month names are the program's language's: the program makes Chinese the default
// locale at start, whatever the desktop speaks, so the header and the month list read
// "三月 2024", not "March 2024".
TEST(MiniCalendar, MonthNamesSpeakTheProgramsLanguage) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  CMiniCalendarCtrl calendar(0);
  calendar.SetCurrentMonthAndYear(3, 2024);
  EXPECT_EQ(calendar.GetMonthName(3), CString::FromUtf8("三月"));
  EXPECT_EQ(calendar.GetMonthName(12), CString::FromUtf8("十二月"));
  const QPoint at = PressOnHeader(calendar);
  ASSERT_NE(calendar.GetMonthList(), nullptr);
  SaveScreenshot(calendar.grab().toImage(), QStringLiteral("controls/calendar_chinese_header.png"));
  SaveScreenshot(calendar.GetMonthList()->grab().toImage(),
                 QStringLiteral("controls/month_list_chinese.png"));
  QTest::mouseRelease(&calendar, Qt::LeftButton, {}, at);
  QLocale::setDefault(before);
}

}  // namespace
