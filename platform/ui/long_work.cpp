/*
 * Tracks the long runs in progress and decides whether a window may close meanwhile. Each
 * CLongWorkScope adds its work to a shared list; the first one installs a native event filter and
 * the last one removes it. The filter turns a window manager's close request into a call of the
 * window's close(), and MayCloseDuringLongWork then asks the user and stops the runs if he agrees.
 */
#include "platform/ui/long_work.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/command_ids.h"

namespace {

// The window manager's close of a blocked window, taken before Qt drops it and handed to
// the window's own close.
class CBlockedCloseFilter : public QAbstractNativeEventFilter {
 public:
  explicit CBlockedCloseFilter(xcb_connection_t* connection)
      : m_protocols(Atom(connection, "WM_PROTOCOLS")), m_delete(Atom(connection, "WM_DELETE_WINDOW")) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || m_protocols == XCB_ATOM_NONE || m_delete == XCB_ATOM_NONE)
      return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a window manager's are; masking it lets
    // 161 match the client message code 33.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_delete)
      return false;
    // The window on top answers its own close (the progress window's is its Cancel).
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // internalWinId reads the id without creating a native window, as winId would. The modal
      // window is skipped so that Qt delivers its close as usual.
      if (window->internalWinId() != client->window || window == modal) continue;
      // Closing waits for the event loop, since close() may open a question and should not do so
      // inside the native filter. A window destroyed before then is left alone.
      QTimer::singleShot(0, window, [window = QPointer<QWidget>(window)] {
        if (window != nullptr) window->close();
      });
      return true;
    }
    return false;
  }

 private:
  static xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. The reply belongs to the
    // caller, hence the free below, which accepts null.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
  }

  xcb_atom_t m_protocols;
  xcb_atom_t m_delete;
};

// Pointers in order of registration, not owned; the last is the run started most recently, whose
// label the question shows.
std::vector<ILongWork*>& Running() {
  static std::vector<ILongWork*> running;
  return running;
}

std::unique_ptr<CBlockedCloseFilter>& Filter() {
  static std::unique_ptr<CBlockedCloseFilter> filter;
  return filter;
}

bool g_asking = false;

void InstallFilter() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;  // no X server: nothing drops a close
  Filter() = std::make_unique<CBlockedCloseFilter>(x11->connection());
  app->installNativeEventFilter(Filter().get());
}

void RemoveFilter() {
  if (!Filter()) return;
  // The filter is taken off the application before it is freed, so Qt keeps no pointer to a dead
  // object.
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(Filter().get());
  Filter().reset();
}

}  // namespace

CLongWorkScope::CLongWorkScope(ILongWork* work) : m_work(work) {
  if (Running().empty()) InstallFilter();
  Running().push_back(work);
}

CLongWorkScope::~CLongWorkScope() {
  auto& running = Running();
  running.erase(std::remove(running.begin(), running.end(), m_work), running.end());
  if (running.empty()) RemoveFilter();
}

bool IsLongWorkRunning() { return !Running().empty(); }

bool MayCloseDuringLongWork() {
  const std::vector<ILongWork*>& running = Running();
  if (running.empty()) return true;
  // The message box runs an event loop, so a second close can arrive while the first question is
  // open; it is refused rather than asked again.
  if (g_asking) return false;
  // A single run that is not yet stopping is enough to bring up the question.
  const bool stopping =
      std::all_of(running.begin(), running.end(), [](ILongWork* w) { return w->IsStopping(); });
  if (stopping) return true;
  CString text = FormatString(LoadResString(IDS_STOP_LONG_WORK_TO_CLOSE).GetString(),
                              running.back()->Label().GetString());
  int answer = IDNO;
  {
    // The destructor clears the flag on every way out of the block, so later closes can ask again.
    struct Asking {
      Asking() { g_asking = true; }
      ~Asking() { g_asking = false; }
    } asking;
    answer = AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION);
  }
  if (answer != IDYES) return false;
  // The work may have ended while the question showed: what runs now stops.
  const std::vector<ILongWork*> now = Running();
  // Walks a copy, because a Stop that ends a scope would change the shared list during the loop.
  for (ILongWork* work : now) work->Stop();
  return true;
}
