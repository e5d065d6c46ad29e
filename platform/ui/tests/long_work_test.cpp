// A close asked while long work runs behind its progress window: the question, its
// answers, and (on a real X server) the window manager's close of the window the progress
// window blocks, which Qt would drop before any of the program's code saw it.

#include "platform/ui/long_work.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <cstdlib>
#include <cstring>

#include "platform/base/cstring.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/event_loops.h"

namespace {

class CWork : public ILongWork {
 public:
  void Stop() override { m_stopped = true; }
  bool IsStopping() const override { return m_stopped; }
  CString Label() const override { return "exporting"; }
  bool m_stopped = false;
};

// A window that closes as the program's frames do while long work runs.
class CFrame : public QMainWindow {
 public:
  int m_closes = 0;
  int m_allowed = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++m_closes;
    if (!MayCloseDuringLongWork()) {
      event->ignore();
      return;
    }
    ++m_allowed;
    event->ignore();  // the test's window stays
  }
};

class LongWorkClose : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(LongWorkClose, AsksOnlyWhileWorkRunsAndStopsItOnYes) {
  EXPECT_FALSE(IsLongWorkRunning());
  EXPECT_TRUE(MayCloseDuringLongWork());
  EXPECT_TRUE(m_sink.Messages().empty()) << "nothing runs: nothing to ask";

  CWork work;
  {
    CLongWorkScope running(&work);
    EXPECT_TRUE(IsLongWorkRunning());
    const struct {
      int answer;
      bool mayClose;
    } cases[] = {{IDNO, false}, {IDYES, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.answer);
      m_sink.Clear();
      m_sink.QueueAnswer(c.answer);
      EXPECT_EQ(MayCloseDuringLongWork(), c.mayClose);
      ASSERT_EQ(m_sink.Messages().size(), 1u);
      EXPECT_GE(m_sink.Messages()[0].Find("exporting"), 0) << "the question names the work";
      EXPECT_EQ(work.m_stopped, c.mayClose);
    }
    // Stopping already, it is not asked about again.
    m_sink.Clear();
    EXPECT_TRUE(MayCloseDuringLongWork());
    EXPECT_TRUE(m_sink.Messages().empty());
  }
  EXPECT_FALSE(IsLongWorkRunning());
}

// Sends the window manager's close (WM_DELETE_WINDOW) to `window` on a connection of its
// own, as a window manager does.
void SendWindowManagerClose(unsigned long window) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(c));
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // A round trip before hanging up: a connection closed with its last request unread can
  // lose that request, and the close with it.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  xcb_disconnect(c);
}

// Delivers events until `done` holds (or a minute passes, so a broken case ends rather
// than hangs; a loaded machine must not fail it).
template <class Done>
bool DeliverUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 60000) ProcessEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST_F(LongWorkClose, TheWindowManagersCloseOfTheBlockedWindowReachesItAndAsks) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "an X server's close";
  CFrame frame;
  frame.resize(400, 300);
  frame.show();
  CWork work;
  CLongWorkScope running(&work);
  QProgressDialog progress(QStringLiteral("exporting"), QStringLiteral("cancel"), 0, 100, &frame);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  ASSERT_TRUE(
      DeliverUntil([&] { return progress.isVisible() && QApplication::activeModalWidget() == &progress; }));

  m_sink.QueueAnswer(IDNO);
  SendWindowManagerClose(frame.winId());
  ASSERT_TRUE(DeliverUntil([&] { return frame.m_closes == 1; })) << "the close is not dropped";
  EXPECT_EQ(m_sink.Messages().size(), 1u);
  EXPECT_EQ(frame.m_allowed, 0) << "kept working";
  EXPECT_FALSE(work.m_stopped);

  m_sink.QueueAnswer(IDYES);
  SendWindowManagerClose(frame.winId());
  ASSERT_TRUE(DeliverUntil([&] { return frame.m_closes == 2; }));
  EXPECT_EQ(frame.m_allowed, 1);
  EXPECT_TRUE(work.m_stopped);
}

}  // namespace
