/*
 * Shows one picture window while the program starts and takes it down on a timer, a key, a click
 * or a call to HideSplashScreen. ShowSplashScreen finds the picture, opens the window and then
 * blocks. The constructor records the window in g_current and the destructor clears it, which
 * allows another splash.
 */
#include "app/splash_wnd.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "app/app_paths.h"
#include "model/text_utils.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {
bool g_enabled = true;
CSplashWnd* g_current = nullptr;
}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { g_enabled = enable; }

CSplashWnd* CSplashWnd::Current() { return g_current; }

void CSplashWnd::ShowSplashScreen(QWidget* owner) {
  if (!g_enabled || g_current != nullptr) return;
  CWinApp* app = AfxGetApp();
  CString path = app != nullptr ? app->GetProfileString("Settings", "Face") : CString();
  if (path.IsEmpty()) path = ProgramFolder() + "Face.bmp";
  if (!FileExists(path)) return;
  QImage picture(ToQString(path));
  if (!picture.isNull()) {
    auto* splash = MakeQtChild<CSplashWnd>(std::move(picture), owner);  // deletes itself on close
    splash->show();
    // Paints at once, because the sleep below runs no event loop that would deliver the paint
    // event.
    splash->repaint();
  }
  QThread::msleep(2000);
}

void CSplashWnd::HideSplashScreen() {
  if (g_current != nullptr) g_current->close();
}

CSplashWnd::CSplashWnd(QImage picture, QWidget* owner)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(std::move(picture)),
      m_owner(owner) {
  g_current = this;
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
  resize(m_picture.size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  // Runs from construction, so the 2 second sleep in ShowSplashScreen counts: about 1.5 seconds
  // remain after it.
  QTimer::singleShot(3500, this, [this] { close(); });
  // Filters the whole application, since the key or click may be meant for another window.
  qApp->installEventFilter(this);
}

CSplashWnd::~CSplashWnd() {
  qApp->removeEventFilter(this);
  if (g_current == this) g_current = nullptr;
  if (m_owner != nullptr) m_owner->update();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(rect(), m_picture);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: close(); return true;  // the key or click reaches no window
    default: return QWidget::eventFilter(watched, event);
  }
}
