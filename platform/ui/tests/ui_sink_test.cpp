/*
 * Operates the message boxes, text prompt, wait cursor and status text of CQtUiSink as a user and
 * a program would. MessageBox and PromptText block in a modal loop, so a test first arms WhenModal
 * and then makes the call; the timer acts on the box from inside that loop. CScopedUiSink puts the
 * sink in place for code that reaches it through AfxMessageBox, CWaitCursor or UiSink(). Program
 * texts are GBK bytes and Qt's are Unicode, so the escaped literals come in both encodings.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_ui_sink.h"

namespace {

// Runs `act` on the modal window as soon as one is up (the code under test is then
// blocked in its exec()).
void WhenModal(std::function<void(QWidget*)> act) {
  // Owned by the application, since the timer has to outlive this function, which returns before
  // any box exists.
  auto* timer = MakeQtChild<QTimer>(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before acting, because the action may run events itself and a second tick would act
    // twice. Deletion is deferred because the running lambda belongs to the timer's connection.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

void Click(QWidget* box, int id) {
  // The sink names its buttons by their decimal id, so the lookup does not depend on captions.
  auto* button = box->findChild<QPushButton*>(QString::number(id));
  ASSERT_TRUE(button) << "no button " << id;
  button->click();
}

TEST(QtUiSink, MessageBoxesReturnThePressedButton) {
  CQtUiSink sink("Tavelin");
  struct Case {
    UINT style;
    int press;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE, IDABORT},
      {MB_ABORTRETRYIGNORE, IDIGNORE},
      {MB_RETRYCANCEL, IDRETRY},
  };
  for (const Case& c : cases) {
    // Capturing by reference holds here because MessageBox does not return before the press has
    // been made.
    WhenModal([&](QWidget* box) { Click(box, c.press); });
    // The icon bits share the style value with the button set and must not disturb the buttons or
    // the result.
    EXPECT_EQ(sink.MessageBox("Question?", "", c.style | MB_ICONQUESTION), c.press) << c.style;
  }
}

TEST(QtUiSink, EscapeAndEnterBehaveAsOnThePlatform) {
  CQtUiSink sink("Tavelin");
  struct Case {
    UINT style;
    Qt::Key key;
    int expected;
  };
  // Esc gives Cancel where there is one, and OK in a box with OK alone. Enter presses the default
  // button: the second of yes/no is No, the third of yes/no/cancel is Cancel, and without a
  // default flag it is the first.
  const Case cases[] = {
      {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
      {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
      {MB_OK, Qt::Key_Escape, IDOK},
      {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Return, IDCANCEL},
      {MB_YESNO, Qt::Key_Return, IDYES},
  };
  for (const Case& c : cases) {
    WhenModal([&](QWidget* box) { QTest::keyClick(box, c.key); });
    EXPECT_EQ(sink.MessageBox("Text", "", c.style), c.expected) << c.style;
  }
  // A yes/no box has no way out but its buttons: Esc and closing do nothing.
  WhenModal([](QWidget* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    box->close();
    // Shows that the box survived both attempts, so the result below comes from the click on No.
    EXPECT_TRUE(box->isVisible());
    Click(box, IDNO);
  });
  EXPECT_EQ(sink.MessageBox("Text", "", MB_YESNO), IDNO);
}

TEST(QtUiSink, TextCaptionAndButtonsComeFromTheProgram) {
  CQtUiSink sink("\xC3\xFB\xD7\xD6");  // 名字
  CScopedUiSink scope(&sink);
  QString title, text, yes;
  // Starts at a value other than the expected one, so that PlainText can only have come from the
  // box.
  Qt::TextFormat format = Qt::AutoText;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    // Everything is copied out before the click, as the box is not to be relied on once
    // AfxMessageBox has returned.
    title = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    yes = box->findChild<QPushButton*>(QString::number(IDYES))->text();
    Click(box, IDYES);
  });
  EXPECT_EQ(AfxMessageBox("<b>a</b>\r\nb", MB_YESNO), IDYES);
  EXPECT_EQ(title, QString::fromUtf8("\xE5\x90\x8D\xE5\xAD\x97"));
  // The line end CRLF becomes a single LF, while the tags stay as literal characters.
  EXPECT_EQ(text, "<b>a</b>\nb");
  EXPECT_EQ(format, Qt::PlainText) << "texts from documents are never markup";
  EXPECT_EQ(yes, ToQString(LoadResString(IDS_BUTTON_YES)));

  // A string-table text by its id.
  WhenModal([&](QWidget* w) {
    text = qobject_cast<QMessageBox*>(w)->text();
    Click(w, IDOK);
  });
  EXPECT_EQ(AfxMessageBox(AFX_IDP_PARSE_INT), IDOK);
  EXPECT_EQ(text, ToQString(LoadResString(AFX_IDP_PARSE_INT)));
  // Two empty texts would also compare equal, so this makes sure that the id has a text.
  EXPECT_FALSE(text.isEmpty());
}

TEST(QtUiSink, ABoxIsWideEnoughForItsTitle) {
  // Far longer than the message "OK?", so a box sized by its contents alone would cut the title
  // off.
  const CString title = CString::FromUtf8("自动存盘文件恢复：由于上次没有正常退出，产生了自动存盘文件");
  CQtUiSink sink(title);
  CScopedUiSink scope(&sink);
  int width = 0;
  int needed = 0;
  WhenModal([&](QWidget* w) {
    width = w->width();
    needed = w->fontMetrics().horizontalAdvance(w->windowTitle());
    Click(w, IDOK);
  });
  EXPECT_EQ(AfxMessageBox("OK?", MB_OK), IDOK);
  EXPECT_GT(width, needed);
}

TEST(QtUiSink, PromptReturnsTheTypedTextOrNothingOnCancel) {
  CQtUiSink sink("Tavelin");
  // Serves as the initial value and as the result: it is shown converted from GBK, and the typed
  // text comes back in GBK, with CA C7 for the first character.
  CString text = "\xC3\xFB\xD7\xD6";  // 名字
  QString shown;
  WhenModal([&](QWidget* w) {
    auto* dialog = qobject_cast<QInputDialog*>(w);
    ASSERT_TRUE(dialog);
    shown = dialog->textValue();
    dialog->setTextValue(QString::fromUtf8("\xE6\x98\xAF new"));  // 是
    dialog->accept();
  });
  EXPECT_TRUE(sink.PromptText("Name:", "", text));
  EXPECT_EQ(shown, QString::fromUtf8("\xE5\x90\x8D\xE5\xAD\x97"));
  EXPECT_EQ(text, "\xCA\xC7 new");
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(sink.PromptText("Name:", "", text));
  // Cancel leaves the caller's text as the first prompt set it.
  EXPECT_EQ(text, "\xCA\xC7 new");
}

TEST(QtUiSink, WaitCursorNestsAndStatusTextReachesTheMessagePane) {
  CQtUiSink sink("Tavelin");
  CScopedUiSink scope(&sink);
  {
    CWaitCursor outer;
    {
      CWaitCursor inner;
      ASSERT_TRUE(QApplication::overrideCursor());
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    // The inner cursor has ended but the outer one still counts, so the depth went from 2 to 1 and
    // the override stays.
    EXPECT_TRUE(QApplication::overrideCursor());
  }
  EXPECT_FALSE(QApplication::overrideCursor());
  sink.EndWaitCursor();  // one end too many changes nothing
  EXPECT_EQ(sink.WaitDepth(), 0);

  UiSink().SetStatusText("ignored without a status bar");
  QMainWindow window;
  auto* bar = MakeQtChild<CStatusBar>(&window);
  // The separator comes first and makes pane 0, which takes the status text; the indicator in pane
  // 1 must keep its own.
  bar->SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS});
  sink.SetStatusBar(bar);
  UiSink().SetStatusText("\xBE\xCD\xD0\xF7...");  // 就绪...
  EXPECT_EQ(bar->GetPaneText(0), "\xBE\xCD\xD0\xF7...");
  EXPECT_EQ(bar->GetPaneText(1), LoadResString(ID_INDICATOR_CAPS));
}

}  // namespace
