#pragma once
// Another program (a window manager's "destroy", a tool that destroys windows) can
// destroy the main window's X window while the program runs; Qt keeps the widget as if it
// were shown, and the program would live on with no window at all. The watch sees the
// X server's notice of that destruction and tells the main frame, which shows a new
// window in its place (CMainFrame::OnWindowLost). Only on X11; elsewhere it watches
// nothing.

#include <QAbstractNativeEventFilter>
#include <QPointer>

class CMainFrame;

class CMainWindowWatch : public QAbstractNativeEventFilter {
 public:
  // Watches `frame`'s window from now on (on X11); the watch ends with the object.
  explicit CMainWindowWatch(CMainFrame* frame);
  ~CMainWindowWatch() override;
  CMainWindowWatch(const CMainWindowWatch&) = delete;
  CMainWindowWatch& operator=(const CMainWindowWatch&) = delete;

  // Never filters an event out: the platform goes on handling each one.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QPointer<CMainFrame> m_frame;
  bool m_installed = false;
};
