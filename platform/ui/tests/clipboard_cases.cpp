/*
 * Puts the clipboard into the states that reading code must cope with, and plays the other program
 * that owns it. Under X11 a helper process takes the clipboard and is steered by lines on its
 * standard input and output; on other platforms the case is set through QClipboard, or a
 * CHeldOffers stands in for the clipboard reader. Functions that set up a case first call
 * EndOwner, so one owner is active at a time. Those returning a QString give an empty one on
 * success and otherwise the reason.
 */
#include "platform/ui/tests/clipboard_cases.h"

#include <poll.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/ui/clipboard_read.h"

// The other program of an offscreen hold: what it offers, whether it answers now, and how
// often it was asked. The reading threads share it with the test.
struct CHeldOffers {
  // Guards all the fields below, since Read runs on reading threads while the test changes the
  // flags and reads the count.
  std::mutex mutex;
  std::condition_variable changed;
  ClipboardOffers offers;
  bool answering = false;
  // Outranks `answering`: with it set, a read ends only by time, by cancel or by the owner's
  // leaving.
  bool never = false;
  bool gone = false;
  int asked = 0;

  // A read as the program makes it of another program's clipboard: answered once the test
  // says so (from the offers: of each group the first target offered), given up after
  // `limit` or when cancelled, and nothing once the owner went.
  SelectionReadResult Read(const std::vector<std::vector<std::string>>& wanted,
                           std::chrono::milliseconds limit, int cancel) {
    SelectionReadResult result;
    // One piece per wanted group, made up front, so every way out returns as many pieces as were
    // asked for and an unmatched group stays an empty piece.
    result.pieces.resize(wanted.size());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(mutex);
    // Counted before the wait, so WaitUntilAsked sees a read that is still held.
    ++asked;
    for (;;) {
      // Checked before the answer, so an owner that left gives empty pieces even to a read already
      // waiting, with neither timedOut nor cancelled set.
      if (gone) return result;
      if (answering && !never) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        result.timedOut = true;
        return result;
      }
      pollfd watched{cancel, POLLIN, 0};
      // A negative descriptor means the read cannot be cancelled. The poll waits one millisecond
      // at most, because the mutex is held meanwhile.
      if (cancel >= 0 && poll(&watched, 1, 0) > 0) {
        result.cancelled = true;
        return result;
      }
      // The wait is short because a write to the cancel descriptor does not wake the condition
      // variable: the loop has to come round to notice it, and the deadline as well.
      changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    // The order in the group decides, not the order of the offers. For the groups {UTF8_STRING,
    // text/plain} and {image/png} with only text/plain offered, the first piece holds the
    // text/plain data and the second stays empty.
    for (std::size_t g = 0; g < wanted.size(); ++g) {
      for (const std::string& target : wanted[g]) {
        const auto offer = std::find_if(offers.begin(), offers.end(),
                                        [&](const auto& o) { return o.first == target.c_str(); });
        if (offer == offers.end()) continue;
        result.pieces[g] = {target, offer->second.toStdString()};
        break;
      }
    }
    return result;
  }

  void Set(bool answer, bool ownerGone) {
    {
      // The inner block frees the mutex before the notify, so a woken reader can take it at once.
      const std::lock_guard<std::mutex> lock(mutex);
      answering = answer;
      gone = ownerGone;
    }
    changed.notify_all();
  }
};

namespace {

// Another program's own format, which no part of this program reads.
const char kForeignFormat[] = "application/x-ledger-private";

// Offers text until the owner leaves, then nothing: the formats answer empty and the
// data cannot be had.
class CLeavingOwnerData : public QMimeData {
 public:
  void Leave() { m_gone = true; }
  QStringList formats() const override { return m_gone ? QStringList() : QStringList{QStringLiteral("text/plain")}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (m_gone || format != QLatin1String("text/plain")) return {};
    (void)type;
    return kClipboardCaseText;
  }

 private:
  bool m_gone = false;
};

// Encodes a small red image in memory, so the image case needs no file from the source tree.
QByteArray PngBytes() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void Settle() {
  // Several passes, since handling one event may post others.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Runs `act` (another X client taking or leaving the clipboard) and waits, 5 s at most,
// until this program has heard of the change: until then it answers from what it knew.
bool AfterChange(const std::function<void()>& act) {
  bool changed = false;
  QEventLoop loop;
  const QMetaObject::Connection heard =
      QObject::connect(QApplication::clipboard(), &QClipboard::changed, &loop, [&](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard) return;
        changed = true;
        loop.quit();
      });
  act();
  // The change may already have arrived while `act` ran. Starting the loop then would wait out the
  // full five seconds for a signal that has been and gone.
  if (!changed) {
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
  }
  QObject::disconnect(heard);
  return changed;
}

}  // namespace

// Lets a read that is under way finish while events keep being handled. It gives up after 3000
// turns, at least 30 seconds of sleep, and returns without saying so; a caller that must know
// checks ClipboardReadUnderWay again.
void SettleClipboardRead() {
  for (int turn = 0; ClipboardReadUnderWay() && turn < 3000; ++turn) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  Settle();
}

QString WindowFreeWhileReading() {
  // Shared with the event: a window that never processed it must not see it write here.
  const auto ran = std::make_shared<bool>(false);
  // A queued call runs only when the event loop gets to it, so it shows that the window's thread
  // is not blocked by the read. Call this while an owner holds its answer, or the second check
  // fails.
  QMetaObject::invokeMethod(
      qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
  QApplication::processEvents();
  if (!*ran) return QStringLiteral("the window did not process a posted event");
  if (!ClipboardReadUnderWay()) return QStringLiteral("no read under way while the owner held its answer");
  if (QApplication::overrideCursor() == nullptr || QApplication::overrideCursor()->shape() != Qt::BusyCursor)
    return QStringLiteral("no busy cursor while the read is under way");
  return QString();
}

std::string ClipboardCaseName(ClipboardCase kind) {
  switch (kind) {
    case ClipboardCase::empty: return "empty";
    case ClipboardCase::image: return "image";
    case ClipboardCase::foreign: return "foreign";
    case ClipboardCase::ownerGone: return "ownerGone";
    case ClipboardCase::text: return "text";
  }
  return "?";
}

CClipboardCases::CClipboardCases() : m_folder(std::make_unique<QTemporaryDir>()) {}

// Ends the owner while the members still exist: the helper process is stopped and the reader
// installed by HoldOffscreen is taken out.
CClipboardCases::~CClipboardCases() { EndOwner(); }

QString CClipboardCases::Offer(ClipboardCase kind) {
  EndOwner();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) return OfferOnX11(kind);
  QClipboard* clipboard = QApplication::clipboard();
  switch (kind) {
    case ClipboardCase::empty: clipboard->setMimeData(std::make_unique<QMimeData>().release()); break;
    case ClipboardCase::image: clipboard->setImage(QImage::fromData(PngBytes())); break;
    case ClipboardCase::foreign: {
      auto data = std::make_unique<QMimeData>();
      // The length is given outright: two control bytes, a blank and six letters make 9.
      data->setData(QString::fromLatin1(kForeignFormat), QByteArray("\x01\x02 ledger", 9));
      clipboard->setMimeData(data.release());
      break;
    }
    case ClipboardCase::ownerGone: {
      auto data = std::make_unique<CLeavingOwnerData>();
      // The plain pointer stays good after the clipboard takes the object, as long as nothing
      // replaces the clipboard's data before Leave.
      CLeavingOwnerData* leaving = data.get();
      clipboard->setMimeData(data.release());  // the clipboard owns it
      // Reading the text first proves that the offer was there, so what is missing later is due to
      // the leaving.
      if (clipboard->text() != kClipboardCaseText) return QStringLiteral("the leaving owner offered no text");
      leaving->Leave();
      break;
    }
    case ClipboardCase::text: clipboard->setText(kClipboardCaseText); break;
  }
  Settle();
  return QString();
}

QString CClipboardCases::OfferOnX11(ClipboardCase kind) {
  QClipboard* clipboard = QApplication::clipboard();
  switch (kind) {
    case ClipboardCase::empty:
      // Held by this program for a moment and let go: the clipboard has no owner.
      clipboard->setText(QStringLiteral("held"));
      clipboard->clear();
      Settle();
      return clipboard->mimeData() != nullptr && !clipboard->mimeData()->formats().isEmpty()
                 ? QStringLiteral("the clipboard still has an owner")
                 : QString();
    case ClipboardCase::image: return StartOwner({{"image/png", PngBytes()}});
    case ClipboardCase::foreign: return StartOwner({{kForeignFormat, QByteArray("\x01\x02 ledger", 9)}});
    case ClipboardCase::ownerGone: {
      const QString why = StartOwner({{"UTF8_STRING", kClipboardCaseText.toUtf8()}});
      if (!why.isEmpty()) return why;
      // The text is read while the owner lives, so the program has dealt with this owner before it
      // goes.
      if (clipboard->text() != kClipboardCaseText) return QStringLiteral("the owner offered no text");
      EndOwner();
      return QString();
    }
    case ClipboardCase::text: {
      const QString why = StartOwner({{"UTF8_STRING", kClipboardCaseText.toUtf8()}});
      if (!why.isEmpty()) return why;
      // The first read after a change of owner may still be answered from what the program
      // knew of the last one: the case is ready once the text reads back.
      for (int tries = 0; clipboard->text() != kClipboardCaseText; ++tries) {
        // Fifty pauses of 100 ms give the text about five seconds to arrive.
        if (tries == 50) return QStringLiteral("the owner's text does not read back");
        QThread::msleep(100);
        Settle();
      }
      return QString();
    }
  }
  return QStringLiteral("no such case");
}

QString CClipboardCases::StartOwner(const ClipboardOffers& offers, const QStringList& options) {
  QStringList arguments = options;
  for (const auto& [target, bytes] : offers) {
    // The argument count makes the name unique, because each offer adds two arguments: after two
    // options the files are offer2, offer4 and so on. Each file is closed at the end of its turn,
    // so the bytes are on disk before the client starts.
    const QString file = m_folder->filePath(QStringLiteral("offer%1").arg(arguments.size()));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
      return QStringLiteral("no offer file");
    arguments << QString::fromLatin1(target) << file;
  }
  return StartOwnerWith(arguments);
}

QString CClipboardCases::HoldOffering(const ClipboardOffers& offers) {
  EndOwner();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return HoldOffscreen(offers, false);
  // The count belongs to one client, so requests made to an earlier one must not show up in it.
  m_asked = 0;
  return StartOwner(offers, {QStringLiteral("--hold"), QStringLiteral("--primary-too")});
}

QString CClipboardCases::HoldOffscreen(const ClipboardOffers& offers, bool never) {
  m_held = std::make_shared<CHeldOffers>();
  m_held->offers = offers;
  m_held->never = never;
  // The reader shares ownership of the state. A reading thread still inside Read can therefore
  // finish after EndOwner has dropped m_held.
  SetClipboardReaderForTesting([held = m_held](const std::string&,
                                               const std::vector<std::vector<std::string>>& wanted,
                                               std::chrono::milliseconds limit,
                                               int cancel) { return held->Read(wanted, limit, cancel); });
  return QString();
}

QString CClipboardCases::OfferInPieces(const ClipboardOffers& offers, int pieceBytes) {
  EndOwner();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return QStringLiteral("no X server");
  return StartOwner(offers, {QStringLiteral("--pieces"), QString::number(pieceBytes)});
}

QString CClipboardCases::OfferRefusingFirst(const QByteArray& refused, bool unwritten,
                                            const ClipboardOffers& offers) {
  EndOwner();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return QStringLiteral("no X server");
  // The option and the refused target travel as two arguments, in front of the pairs of target and
  // file that StartOwner adds.
  return StartOwner(offers, {unwritten ? QStringLiteral("--refuse-unwritten") : QStringLiteral("--refuse"),
                             QString::fromLatin1(refused)});
}

QString CClipboardCases::OfferAnsweringTwice(const ClipboardOffers& offers) {
  EndOwner();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return QStringLiteral("no X server");
  return StartOwner(offers, {QStringLiteral("--twice")});
}

// Releases a held read. Offscreen this sets a flag and wakes the readers; under X11 it returns
// once the client has confirmed, so what follows can rely on the new state.
QString CClipboardCases::Answer() {
  if (m_held == nullptr) return Tell("answer", "answering");
  m_held->Set(true, false);
  return QString();
}

QString CClipboardCases::Hold() {
  if (m_held == nullptr) return Tell("hold", "holding");
  m_held->Set(false, false);
  return QString();
}

QString CClipboardCases::Tell(const char* command, const char* ack) {
  if (m_owner == nullptr) return QStringLiteral("no other X client");
  m_owner->write(QByteArray(command) + '\n');
  m_owner->waitForBytesWritten(5000);
  for (int waits = 0; waits < 100; ++waits) {
    while (m_owner->canReadLine()) {
      const QByteArray line = m_owner->readLine().trimmed();
      // Requests reported while waiting for the confirmation are counted here, as the line is
      // consumed and TimesAsked could not find it again.
      if (line == "asked") ++m_asked;
      if (line == ack) return QString();
    }
    // Returns early when output comes; a silent client is given up after 100 waits, about ten
    // seconds.
    m_owner->waitForReadyRead(100);
  }
  return QStringLiteral("the other X client did not say \"%1\"").arg(QString::fromLatin1(ack));
}

QString CClipboardCases::HoldWithoutAnswering() {
  EndOwner();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return HoldOffscreen({}, true);
  m_asked = 0;
  return StartOwnerWith({QStringLiteral("--never-answer")});
}

int CClipboardCases::TimesAsked() {
  if (m_held != nullptr) {
    const std::lock_guard<std::mutex> lock(m_held->mutex);
    return m_held->asked;
  }
  // Once the client is gone the last count still stands.
  if (m_owner == nullptr) return m_asked;
  // The requests the program sent reach the client after a round trip to the server; the
  // client's answer to each is a line, read here when it came.
  QApplication::sync();
  m_owner->waitForReadyRead(200);
  while (m_owner->canReadLine()) {
    if (m_owner->readLine().startsWith("asked")) ++m_asked;
  }
  return m_asked;
}

bool CClipboardCases::WaitUntilAsked() {
  // Offscreen this gives up after about a second. Under X11 TimesAsked itself may wait 200 ms, so
  // fifty tries can take some eleven seconds.
  for (int tries = 0; tries < 50; ++tries) {
    if (TimesAsked() > 0) return true;
    QThread::msleep(20);
  }
  return false;
}

QString CClipboardCases::StartOwnerWith(const QStringList& arguments) {
  m_owner = std::make_unique<QProcess>();
  bool ready = false;
  const bool heard = AfterChange([&] {
    m_owner->start(QStringLiteral(TV_BINARY_DIR "/platform/ui/x_clipboard_owner"), arguments);
    // The client reports "ready" on its first line. `ready` is set inside the call and read after
    // it, and is checked before `heard`, so a client that did not start is named as the cause
    // rather than the change that never came.
    ready = m_owner->waitForReadyRead(10000) && m_owner->readLine().startsWith("ready");
  });
  if (!ready) return QStringLiteral("the other X client did not take the clipboard: ") + m_owner->errorString();
  if (!heard) return QStringLiteral("the program did not hear of the new owner");
  return QString();
}

void CClipboardCases::EndOwner() {
  if (m_held != nullptr) {
    // The order matters: first new reads stop going to the held state, then the waiting ones are
    // told that the owner went, and only then is this object's share dropped.
    SetClipboardReaderForTesting({});
    m_held->Set(false, true);
    m_held.reset();
  }
  if (m_owner == nullptr) return;
  AfterChange([this] {
    // The end of its input is the client's sign to leave; one that stays longer than five seconds
    // is killed. AfterChange then waits until the program has heard that the clipboard lost its
    // owner, so the next case does not start on old knowledge.
    m_owner->closeWriteChannel();
    if (!m_owner->waitForFinished(5000)) m_owner->kill();
    m_owner->waitForFinished(5000);
  });
  m_owner.reset();
  Settle();
}
