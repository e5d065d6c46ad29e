#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "controls/metafile_drawing.h"

// The longest the window thread took to answer an event posted to it, with `window`
// painted again each time, while the helper draws (at most `boundMs`). A posted event
// measures what a key press would wait for, without a timer of its own.
inline qint64 LongestAnswerWhileDrawing(QWidget* window, int boundMs) {
  struct Probe : QObject {
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      answered = true;
      return true;
    }
    bool answered = false;
  } probe;
  qint64 longest = 0;
  QElapsedTimer total;
  total.start();
  do {
    probe.answered = false;
    QElapsedTimer clock;
    clock.start();
    window->update();
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    while (!probe.answered) QCoreApplication::processEvents(QEventLoop::AllEvents);
    longest = std::max(longest, clock.elapsed());
  } while (MetafileDrawingsUnderWay() && total.elapsed() < boundMs);
  return longest;
}
