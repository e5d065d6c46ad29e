#include "platform/ui/clipboard_read.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QStringDecoder>
#include <QWidget>
#include <atomic>
#include <list>
#include <memory>
#include <optional>
#include <thread>

#include "platform/ui/qt_owned.h"

namespace {

const QString kText = QStringLiteral("text/plain");
const QString kHtml = QStringLiteral("text/html");

std::chrono::milliseconds& Limit() {
  static std::chrono::milliseconds limit{1000};
  return limit;
}

ClipboardReader& TestReader() {
  static ClipboardReader reader;
  return reader;
}

// The reader of another program's clipboard on this platform; none where there is none.
ClipboardReader PlatformReader() {
  if (TestReader()) return TestReader();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
  // The display Qt opened, as $DISPLAY names it.
  return [display = qEnvironmentVariable("DISPLAY").toStdString()](
             const std::string& selection, const std::vector<std::vector<std::string>>& wanted,
             std::chrono::milliseconds limit,
             int cancel) { return ReadX11Selection(display, selection, wanted, limit, cancel); };
}

// The X11 targets that carry `format`, in order of preference.
std::vector<std::string> TargetsOf(const QString& format) {
  if (format == kText) return {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain"};
  return {format.toStdString()};
}

QString TextOfTarget(const std::string& target, std::string bytes) {
  // Some owners end their text with the zero of a C string.
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  if (target == "STRING") return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// HTML comes in UTF-8, or with a byte-order mark in UTF-16 (as browsers give it).
QString HtmlOf(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decode(QStringConverter::Utf16);
    return decode(bytes);
  }
  return QString::fromUtf8(bytes);
}

// What of `formats` `data` holds, for a receiver: text only when it is not empty, the
// HTML beside it only with it.
bool Holds(const QMimeData& data, const QStringList& formats) {
  for (const QString& format : formats) {
    if (format == kText ? !data.text().isEmpty() : format != kHtml && !data.data(format).isEmpty())
      return true;
  }
  return false;
}

void SetText(QMimeData* data, const QString& text, const QString& html) {
  if (text.isEmpty()) return;
  data->setText(text);
  if (!html.isEmpty()) data->setHtml(html);
}

// The formats of `source`, read where no other program is asked: each asked once.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* source, const QStringList& formats) {
  auto data = std::make_unique<QMimeData>();
  if (source == nullptr) return data;
  for (const QString& format : formats) {
    if (format == kText) {
      if (!source->hasText()) continue;
      SetText(data.get(), source->text(),
              formats.contains(kHtml) && source->hasHtml() ? source->html() : QString());
    } else if (format != kHtml && source->hasFormat(format)) {
      data->setData(format, source->data(format));
    }
  }
  return data;
}

// The formats of `source` read through Qt on a platform without a reader of its own:
// one question per format, each of which Qt's reader gives up after about a second.
std::unique_ptr<QMimeData> ReadOneByOne(const QMimeData* source, const QStringList& formats) {
  auto data = std::make_unique<QMimeData>();
  if (source == nullptr) return data;
  const QStringList offered = source->formats();
  const auto bytesOf = [&](const QStringList& candidates) {
    for (const QString& candidate : candidates)
      if (offered.contains(candidate)) return source->data(candidate);
    return QByteArray();
  };
  QString text, html;
  for (const QString& format : formats) {
    if (format == kText) {
      text = QString::fromUtf8(bytesOf({QStringLiteral("text/plain;charset=utf-8"), kText}));
    } else if (format == kHtml) {
      html = HtmlOf(bytesOf({kHtml}));
    } else if (const QByteArray bytes = bytesOf({format}); !bytes.isEmpty()) {
      data->setData(format, bytes);
    }
  }
  SetText(data.get(), text, html);
  return data;
}

std::unique_ptr<QMimeData> DataOf(const SelectionReadResult& result, const QStringList& formats) {
  auto data = std::make_unique<QMimeData>();
  QString text, html;
  for (qsizetype i = 0; i < formats.size() && static_cast<std::size_t>(i) < result.pieces.size(); ++i) {
    const SelectionReadResult::Piece& piece = result.pieces[static_cast<std::size_t>(i)];
    if (piece.target.empty()) continue;
    const QByteArray bytes(piece.bytes.data(), static_cast<qsizetype>(piece.bytes.size()));
    if (formats[i] == kText) {
      text = TextOfTarget(piece.target, piece.bytes);
    } else if (formats[i] == kHtml) {
      html = HtmlOf(bytes);
    } else if (!bytes.isEmpty()) {
      data->setData(formats[i], bytes);
    }
  }
  SetText(data.get(), text, html);
  return data;
}

// The reads of the application: the one a paste waits for, and the threads of reads
// dropped that have not yet seen their cancellation.
class CClipboardReads : public QObject {
 public:
  using QObject::QObject;
  ~CClipboardReads() override {
    End();
    for (Reader& reader : m_readers) Cancel(reader);
    for (Reader& reader : m_readers) Reap(reader);
  }
  CClipboardReads(const CClipboardReads&) = delete;
  CClipboardReads& operator=(const CClipboardReads&) = delete;

  static CClipboardReads* Of(QCoreApplication* app) {
    static QPointer<CClipboardReads> reads;
    if (reads == nullptr && app != nullptr) reads = MakeQtChild<CClipboardReads>(app);
    return reads;
  }

  void Start(QWidget* asker, QClipboard::Mode mode, const QStringList& formats, ClipboardReceiver receive) {
    Drop();
    if (asker == nullptr) return;
    ClipboardReader read = PlatformReader();
    if (ClipboardIsTheProgramsOwn(mode) || !read) {
      const QMimeData* source = QGuiApplication::clipboard()->mimeData(mode);
      const std::unique_ptr<QMimeData> data =
          ClipboardIsTheProgramsOwn(mode) ? CopyOf(source, formats) : ReadOneByOne(source, formats);
      if (Holds(*data, formats)) receive(*data);
      return;
    }
    Reader& reader = m_readers.emplace_back();
    reader.cancel = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    reader.serial = ++m_serial;
    std::vector<std::vector<std::string>> wanted;
    for (const QString& format : formats) wanted.push_back(TargetsOf(format));
    const std::string selection = mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD";
    reader.thread =
        std::thread([this, serial = reader.serial, done = reader.done, read = std::move(read), selection,
                     wanted = std::move(wanted), limit = Limit(), cancel = reader.cancel] {
          auto result = std::make_shared<SelectionReadResult>(read(selection, wanted, limit, cancel));
          done->store(true);
          // The reads outlive no thread: this object waits for each before it goes.
          QMetaObject::invokeMethod(
              this, [this, serial, result] { Arrived(serial, *result); }, Qt::QueuedConnection);
        });
    // What asked going drops its paste at once.
    const QMetaObject::Connection gone =
        QObject::connect(asker, &QObject::destroyed, this, [this] { Drop(); });
    m_pending.emplace(Pending{reader.serial, asker, formats, std::move(receive), gone});
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    QCoreApplication::instance()->installEventFilter(this);
  }

  bool UnderWay() const { return m_pending.has_value(); }

  void Drop() {
    if (!m_pending) return;
    for (Reader& reader : m_readers)
      if (reader.serial == m_pending->serial) Cancel(reader);
    End();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_pending) return false;
    switch (event->type()) {
      case QEvent::Hide:
        if (watched == m_pending->asker) Drop();  // its window closed, or it hid
        return false;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        Drop();
        return true;  // the Esc was for the paste
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) return false;  // the window's event, passed on to its widget
        QWidget* asker = m_pending->asker;
        if (asker == nullptr || (widget != asker && !asker->isAncestorOf(widget))) Drop();
        return false;
      }
      default: return false;
    }
  }

 private:
  struct Pending {
    unsigned serial;
    QPointer<QWidget> asker;
    QStringList formats;
    ClipboardReceiver receive;
    QMetaObject::Connection gone;
  };
  struct Reader {
    unsigned serial = 0;
    int cancel = -1;
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread;
  };

  static void Cancel(const Reader& reader) {
    if (reader.cancel >= 0) (void)eventfd_write(reader.cancel, 1);
  }
  static void Reap(Reader& reader) {
    if (reader.thread.joinable()) reader.thread.join();
    if (reader.cancel >= 0) close(reader.cancel);
    reader.cancel = -1;
  }

  void End() {
    if (!m_pending) return;
    QObject::disconnect(m_pending->gone);
    m_pending.reset();
    // The application going (this object with it) takes its filters and cursors along.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      app->removeEventFilter(this);
      QGuiApplication::restoreOverrideCursor();
    }
  }

  void Arrived(unsigned serial, const SelectionReadResult& result) {
    // A finished thread is joined at once.
    for (auto it = m_readers.begin(); it != m_readers.end();) {
      if (!it->done->load()) {
        ++it;
        continue;
      }
      Reap(*it);
      it = m_readers.erase(it);
    }
    if (!m_pending || m_pending->serial != serial) return;
    const Pending pending = std::move(*m_pending);
    End();
    const std::unique_ptr<QMimeData> data = DataOf(result, pending.formats);
    if (pending.asker != nullptr && pending.asker->isVisible() && Holds(*data, pending.formats))
      pending.receive(*data);
  }

  std::list<Reader> m_readers;
  std::optional<Pending> m_pending;
  unsigned m_serial = 0;
};

}  // namespace

void ReadClipboardFor(QWidget* asker, QClipboard::Mode mode, const QStringList& formats,
                      ClipboardReceiver receive) {
  if (CClipboardReads* reads = CClipboardReads::Of(QCoreApplication::instance()))
    reads->Start(asker, mode, formats, std::move(receive));
}

bool ClipboardReadUnderWay() {
  CClipboardReads* reads = CClipboardReads::Of(nullptr);
  return reads != nullptr && reads->UnderWay();
}

void DropClipboardRead() {
  if (CClipboardReads* reads = CClipboardReads::Of(nullptr)) reads->Drop();
}

std::chrono::milliseconds ClipboardReadLimit() { return Limit(); }

void SetClipboardReadLimit(std::chrono::milliseconds limit) { Limit() = limit; }

void SetClipboardReaderForTesting(ClipboardReader reader) { TestReader() = std::move(reader); }

bool ClipboardIsTheProgramsOwn(QClipboard::Mode mode) {
  if (TestReader()) return false;
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
  QClipboard* clipboard = QGuiApplication::clipboard();
  return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}
