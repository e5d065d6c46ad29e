#include "controls/metafile_drawing.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "controls/metafile_protocol.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/event_loops.h"

namespace {

// Kept drawings beyond the one made last: a picture window's or a page's worth of
// pictures many times over.
constexpr std::size_t kMaxKeptDrawingBytes = std::size_t{256} << 20;
// Metafiles remembered as failed; past this the oldest are forgotten.
constexpr std::size_t kMaxKeptFailures = 4096;
// Drawings made at once: each is a process of its own.
constexpr int kHelpersAtOnce = 2;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;  // the sanitizer's shadow memory outgrows any limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// Runs in the child between fork and exec: only calls that are safe there.
void LimitHelper(const MetafileHelperLimits& limits) {
  // A group of its own, so that whatever it starts is killed with it.
  ::setpgid(0, 0);
  auto limit = [](int resource, rlim_t value) {
    const rlimit bound{value, value};
    ::setrlimit(resource, &bound);
  };
  if (kAddressSpaceLimited) limit(RLIMIT_AS, limits.memoryBytes);
  limit(RLIMIT_CPU, static_cast<rlim_t>(limits.milliseconds / 1000 + 1));
  limit(RLIMIT_CORE, 0);
}

std::uint32_t Read32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// One drawing by the helper, on a worker thread; a null image for any failure.
QImage RunHelper(const std::vector<BYTE>& bytes, QSize size, const MetafileHelperLimits& limits) {
  const QString program = MetafileHelperPath();
  if (program.isEmpty()) return {};
  // The converter gets most of the time; drawing its SVG the rest.
  const int converterMs = std::max(1, limits.milliseconds * 3 / 5);
  QProcess process;
  process.setProgram(program);
  process.setArguments({QString::number(size.width()), QString::number(size.height()), QString::number(converterMs),
                        QString::number(limits.converterMemoryBytes), QString::number(limits.converterOutputBytes)});
  process.setStandardErrorFile(QProcess::nullDevice());
  process.setChildProcessModifier([limits] { LimitHelper(limits); });
  QElapsedTimer clock;
  clock.start();
  process.start();
  const qint64 expected = 12 + qint64{size.width()} * size.height() * 4;
  bool ok = process.waitForStarted(limits.milliseconds);
  if (ok) {
    process.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    process.closeWriteChannel();
  }
  while (ok && process.state() != QProcess::NotRunning) {
    const qint64 left = limits.milliseconds - clock.elapsed();
    if (left <= 0 || process.bytesAvailable() > expected) {
      // The whole group goes, the converter too. Its leader is not reaped yet, so the
      // group's id is still its own.
      if (const qint64 group = process.processId(); group > 0) ::kill(-static_cast<pid_t>(group), SIGKILL);
      process.kill();
      process.waitForFinished(-1);
      return {};
    }
    process.waitForFinished(static_cast<int>(std::min<qint64>(left, 50)));
  }
  if (!ok || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  const QByteArray out = process.readAllStandardOutput();
  if (out.size() != expected || !out.startsWith(kMetafileBitmapMagic) ||
      Read32(out.constData() + 4) != static_cast<std::uint32_t>(size.width()) ||
      Read32(out.constData() + 8) != static_cast<std::uint32_t>(size.height()))
    return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(image.scanLine(y), out.constData() + 12 + qint64{y} * size.width() * 4,
                static_cast<std::size_t>(size.width()) * 4);
  return image;
}

class CMetafileDrawings {
 public:
  CMetafileDrawings() { m_pool.setMaxThreadCount(kHelpersAtOnce); }
  ~CMetafileDrawings() { m_pool.waitForDone(); }

  MetafileHelperLimits SetLimits(const MetafileHelperLimits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const MetafileHelperLimits before = m_limits;
    m_limits = limits;
    return before;
  }

  QImage Get(const MetafileBytes& metafile, QSize size, bool wait, MetafileDrawingState* state) {
    const std::string key = metafile.digest.toStdString() + ':' + std::to_string(size.width()) + 'x' +
                            std::to_string(size.height());
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_entries.find(key);
    if (m_failed.count(metafile.digest.toStdString()) == 0 && found == m_entries.end()) {
      found = m_entries.emplace(key, Entry{}).first;
      ++m_runs;
      ++m_running;
      const MetafileHelperLimits limits = m_limits;
      m_pool.start([this, bytes = metafile.bytes, digest = metafile.digest.toStdString(), key, size, limits] {
        Finish(key, digest, RunHelper(*bytes, size, limits));
      });
    }
    if (wait && found != m_entries.end() && found->second.pending) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.milliseconds + 1000);
      m_done.wait_until(lock, deadline, [&] {
        found = m_entries.find(key);
        return found == m_entries.end() || !found->second.pending;
      });
    }
    if (found == m_entries.end()) return Answer(state, MetafileDrawingState::kFailed, {});
    if (found->second.pending) return Answer(state, MetafileDrawingState::kPending, {});
    m_order.splice(m_order.begin(), m_order, found->second.place);  // used last
    return Answer(state, MetafileDrawingState::kDrawn, found->second.image);
  }

  std::uint64_t Runs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_runs;
  }

  bool Busy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running > 0 || m_announcing > 0;
  }

  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      if (it->second.pending) {
        ++it;
        continue;
      }
      m_bytes -= static_cast<std::size_t>(it->second.image.sizeInBytes());
      m_order.erase(it->second.place);
      it = m_entries.erase(it);
    }
    m_failed.clear();
    m_failedOrder.clear();
    m_runs = 0;
  }

 private:
  struct Entry {
    bool pending = true;
    QImage image;
    std::list<std::string>::iterator place;  // in m_order, once drawn
  };

  static QImage Answer(MetafileDrawingState* state, MetafileDrawingState value, QImage image) {
    if (state) *state = value;
    return image;
  }

  // On a worker thread: keeps what the helper made (or that it failed) and tells the
  // window thread.
  void Finish(const std::string& key, const std::string& digest, QImage image) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_running;
      auto found = m_entries.find(key);
      if (image.isNull()) {
        if (found != m_entries.end()) m_entries.erase(found);
        if (m_failed.insert(digest).second) m_failedOrder.push_back(digest);
        while (m_failedOrder.size() > kMaxKeptFailures) {
          m_failed.erase(m_failedOrder.front());
          m_failedOrder.pop_front();
        }
      } else if (found != m_entries.end()) {
        m_order.push_front(key);
        found->second = Entry{false, std::move(image), m_order.begin()};
        m_bytes += static_cast<std::size_t>(found->second.image.sizeInBytes());
        // The drawing just made stays, however large.
        while (m_bytes > kMaxKeptDrawingBytes && m_order.size() > 1) {
          auto oldest = m_entries.find(m_order.back());
          m_bytes -= static_cast<std::size_t>(oldest->second.image.sizeInBytes());
          m_order.pop_back();
          m_entries.erase(oldest);
        }
      }
      ++m_announcing;
    }
    m_done.notify_all();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_announcing;
      return;
    }
    QMetaObject::invokeMethod(
        app,
        [this] {
          DeferredDrawingArrived();
          std::lock_guard<std::mutex> lock(m_mutex);
          --m_announcing;
        },
        Qt::QueuedConnection);
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  MetafileHelperLimits m_limits;
  std::unordered_map<std::string, Entry> m_entries;
  std::list<std::string> m_order;  // drawn entries, the one used last first
  std::size_t m_bytes = 0;
  std::unordered_set<std::string> m_failed;  // digests
  std::list<std::string> m_failedOrder;
  std::uint64_t m_runs = 0;
  int m_running = 0;
  int m_announcing = 0;  // finished, not yet told to the window thread
  QThreadPool m_pool;
};

CMetafileDrawings& Drawings() {
  static CMetafileDrawings drawings;
  return drawings;
}

}  // namespace

MetafileHelperLimits SetMetafileHelperLimits(const MetafileHelperLimits& limits) { return Drawings().SetLimits(limits); }

QString MetafileHelperPath() {
  const QString named = qEnvironmentVariable("TAVELIN_METAFILE_HELPER");
  if (!named.isEmpty()) return QFileInfo(named).isExecutable() ? named : QString();
  if (QCoreApplication::instance() == nullptr) return {};
  const QString beside = QCoreApplication::applicationDirPath() + '/' + QString::fromLatin1(kMetafileHelperProgram);
  return QFileInfo(beside).isExecutable() ? beside : QString();
}

MetafileBytes MakeMetafileBytes(std::vector<BYTE> bytes) {
  MetafileBytes metafile;
  metafile.digest = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                             QCryptographicHash::Sha256)
                        .toHex();
  metafile.bytes = std::make_shared<const std::vector<BYTE>>(std::move(bytes));
  return metafile;
}

QImage DrawnMetafile(const MetafileBytes& metafile, QSize size, bool wait, MetafileDrawingState* state) {
  if (!metafile.bytes || metafile.bytes->empty() || size.isEmpty() || size.width() > kMaxMetafileSide ||
      size.height() > kMaxMetafileSide || qint64{size.width()} * size.height() > kMaxMetafilePixelsDrawn) {
    if (state) *state = MetafileDrawingState::kFailed;
    return {};
  }
  return Drawings().Get(metafile, size, wait, state);
}

std::uint64_t MetafileHelperRuns() { return Drawings().Runs(); }

bool MetafileDrawingsUnderWay() { return Drawings().Busy(); }

bool WaitForMetafileDrawings(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (Drawings().Busy()) {
    if (clock.elapsed() > milliseconds) return false;
    ProcessEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  ProcessEvents();
  return true;
}

void ForgetMetafileDrawings() { Drawings().Forget(); }
