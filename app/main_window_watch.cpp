#include "app/main_window_watch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include "app/main_frame.h"

CMainWindowWatch::CMainWindowWatch(CMainFrame* frame) : m_frame(frame) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || QCoreApplication::instance() == nullptr)
    return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  m_installed = true;
}

CMainWindowWatch::~CMainWindowWatch() {
  if (m_installed && QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool CMainWindowWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t" || message == nullptr || m_frame == nullptr) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_DESTROY_NOTIFY) return false;
  // The program destroys its own windows only after Qt has let go of them: a notice for
  // the window the frame still has is another program's doing.
  const QWindow* window = m_frame->windowHandle();
  if (window == nullptr || window->handle() == nullptr) return false;
  if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window != window->winId()) return false;
  m_frame->OnWindowLost();
  return false;
}
