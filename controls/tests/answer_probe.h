#pragma once
// What the metafile tests use to show that the window thread never waits on the helper:
// a converter held until the test releases it, and an event posted to the window thread
// that is answered meanwhile. No clock is read: the proof is that the answer came while
// the helper was still held.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QThread>
#include <functional>
#include <utility>

// A converter script that writes its process id and its parent's (the helper) to
// `started`, waits until `release` exists, and then runs `then` with its arguments
// (`then` empty: the real converter at `real`).
inline QString HeldConverterScript(const QString& started, const QString& release, const QString& real) {
  return QStringLiteral(
             "#!/bin/sh\necho $$ $PPID >> '%1'\nwhile [ ! -e '%2' ]; do /bin/sleep 0.02; done\nexec '%3' "
             "\"$@\"\n")
      .arg(started, release, real);
}

// A converter script that appends to `order` the digest of the metafile it is given (its
// SHA-256 in hexadecimal, as drawings are kept by), waits until `release` or `release`,
// '-' and that digest exists, and then runs the real converter at `real`: each drawing
// held until the test releases it, and the order in which the helpers took them.
inline QString OrderedConverterScript(const QString& order, const QString& release, const QString& real) {
  return QStringLiteral(
             "#!/bin/sh\nd=$(/usr/bin/sha256sum \"$2\" | /usr/bin/cut -c1-64)\necho $d >> '%1'\n"
             "while [ ! -e '%2' ] && [ ! -e '%2'-$d ]; do /bin/sleep 0.02; done\nexec '%3' \"$@\"\n")
      .arg(order, release, real);
}

// Processes the window thread's events until `done` holds, at most `boundMs` (a bound
// against a test hanging, never a measure); false when it did not come.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int boundMs = 120000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// An event posted to the window thread on construction; `during` runs when the thread
// answers it.
class CPostedProbe : public QObject {
 public:
  explicit CPostedProbe(std::function<void()> during) : m_during(std::move(during)) {
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }
  bool Answered() const { return m_answered; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    m_during();
    m_answered = true;
    return true;
  }

 private:
  std::function<void()> m_during;
  bool m_answered = false;
};

// Posts an event to the window thread and processes events until it is answered; returns
// what `during` says at the moment of the answer (whether the helper was still held).
inline bool AnsweredWhile(const std::function<bool()>& during) {
  bool held = false;
  CPostedProbe probe([&] { held = during(); });
  while (!probe.Answered()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return held;
}
