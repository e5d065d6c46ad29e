// Another X client destroys the program's main window (as a window manager's "destroy" or
// a tool that destroys windows does): the program shows a new main window in its place,
// with its documents and their unsaved edits, and a later start hands its document to it.
// Runs on a real X server (app_window_x11); offscreen, where no other client exists, it
// is skipped.

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <future>

#include "app/data_doc.h"
#include "app/document_forwarding.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"

// Last: Xlib's macros would change the names of the headers above.
#include <X11/Xlib.h>

namespace {

bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class MainWindowLossTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "another client destroys a window on an X server only";
    ProgramTest::SetUp();
  }
};

TEST_F(MainWindowLossTest, AWindowDestroyedByAnotherClientIsShownAgainAndTakesDocuments) {
  const CString path = Scratch("门诊.odb");
  WriteDocument(path, Tables(MakeTable("Visits", 2)));
  CDataDoc* doc = Open(path);
  ASSERT_NE(doc, nullptr);
  doc->SetModifiedFlag(TRUE);
  CMainFrame* frame = Frame();
  frame->show();
  ASSERT_TRUE(
      RunUntil([frame] { return frame->windowHandle() != nullptr && frame->windowHandle()->isExposed(); }));
  const WId lost = frame->winId();

  // Another client: a connection of its own to the X server.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, static_cast<Window>(lost));
  XSync(other, False);
  XCloseDisplay(other);

  ASSERT_TRUE(RunUntil([frame, lost] {
    return frame->windowHandle() != nullptr && frame->windowHandle()->handle() != nullptr &&
           frame->winId() != lost && frame->windowHandle()->isExposed();
  })) << "no new main window showed";
  EXPECT_TRUE(frame->IsWindowShown());
  EXPECT_EQ(m_app->FindOpenDocument(path), doc);
  EXPECT_TRUE(doc->IsModified()) << "the unsaved edit is still there";
  ProcessEvents();
  EXPECT_TRUE(SaveScreenshot(frame->grab().toImage(), QStringLiteral("app/main_window_after_loss.png")));

  // A later start hands its document to the program, which now shows it.
  const QString name = ToQString(Scratch("documents.socket"));
  ASSERT_TRUE(m_app->ListenForDocuments(name));
  const CString next = Scratch("复诊.odb");
  WriteDocument(next, Tables(MakeTable("Visits", 1)));
  std::future<bool> handed =
      std::async(std::launch::async, [&] { return ForwardDocument(name, ToQString(next)); });
  ASSERT_TRUE(
      RunUntil([&] { return handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(handed.get());
  EXPECT_TRUE(RunUntil([&] { return m_app->FindOpenDocument(next) != nullptr; }));
}

}  // namespace
