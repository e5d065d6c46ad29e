/*
 * Answers metric queries from three sources: the primary screen's geometry, the application
 * style's scroll bar extent, and fixed numbers for borders, edges and the double-click distance.
 */
#include "platform/ui/system_metrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {
int ScrollBarExtent() {
  // The cast fails for a plain QGuiApplication or no application at all, and style() is then not
  // called. All four scroll bar metrics share this one extent.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::style())
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return 17;
}
}  // namespace

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      QScreen* screen = QGuiApplication::primaryScreen();
      if (!screen) return 0;
      return index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return ScrollBarExtent();
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
