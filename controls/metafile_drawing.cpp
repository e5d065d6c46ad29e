#include "controls/metafile_drawing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "controls/helper_process.h"
#include "controls/metafile_protocol.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/event_loops.h"

namespace {

using Clock = std::chrono::steady_clock;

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

std::uint32_t Read32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

struct Drawing {
  QImage image;  // null when the helper gave none
  HelperOutcome outcome = HelperOutcome::kNotStarted;
};

// One drawing by the helper, on a worker thread.
Drawing RunHelper(const std::vector<BYTE>& bytes, QSize size, const MetafileHelperLimits& limits) {
  const QString program = MetafileHelperPath();
  if (program.isEmpty()) return {};
  const std::size_t expected = 12 + std::size_t(size.width()) * std::size_t(size.height()) * 4;
  HelperProcessLimits bounds;
  bounds.cpuMilliseconds = limits.cpuMilliseconds;
  bounds.stallMilliseconds = limits.stallMilliseconds;
  bounds.memoryBytes = kAddressSpaceLimited ? limits.memoryBytes : 0;
  bounds.outputBytes = expected;
  const HelperResult result = RunHelperProcess(
      program.toStdString(),
      {std::to_string(size.width()), std::to_string(size.height()),
       std::to_string(limits.converterCpuMilliseconds), std::to_string(limits.converterMemoryBytes),
       std::to_string(limits.converterOutputBytes)},
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), bounds);
  Drawing drawing;
  drawing.outcome = result.outcome;
  const std::string& out = result.output;
  if (result.outcome != HelperOutcome::kFinished) return drawing;
  if (out.size() != expected || out.compare(0, 4, kMetafileBitmapMagic) != 0 ||
      Read32(out.data() + 4) != static_cast<std::uint32_t>(size.width()) ||
      Read32(out.data() + 8) != static_cast<std::uint32_t>(size.height())) {
    drawing.outcome = HelperOutcome::kRefused;
    return drawing;
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return drawing;
  for (int y = 0; y < size.height(); ++y)
    std::memcpy(image.scanLine(y), out.data() + 12 + std::size_t(y) * size.width() * 4,
                static_cast<std::size_t>(size.width()) * 4);
  drawing.image = std::move(image);
  return drawing;
}

class CMetafileDrawings : public IDeferredDrawer {
 public:
  CMetafileDrawings() { m_pool.setMaxThreadCount(kHelpersAtOnce); }
  ~CMetafileDrawings() override { m_pool.waitForDone(); }

  MetafileHelperLimits SetLimits(const MetafileHelperLimits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const MetafileHelperLimits before = m_limits;
    m_limits = limits;
    return before;
  }

  QImage Get(const MetafileBytes& metafile, QSize size, MetafileDrawingState* state) {
    const DeferredDrawingPass pass = CurrentDeferredDrawingPass();
    const std::string digest = metafile.digest.toStdString();
    const std::string key = digest + ':' + std::to_string(size.width()) + 'x' + std::to_string(size.height());
    std::unique_lock<std::mutex> lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
      if (auto failed = m_failed.find(digest); failed != m_failed.end()) {
        // Tried once more only later, never by a page printing; meanwhile a window shows
        // the stand-in and is painted again when the time comes.
        const bool due = !failed->second.final && Clock::now() >= failed->second.retryAt;
        if (!due || pass == DeferredDrawingPass::kPrinting) {
          const bool later = !failed->second.final && pass == DeferredDrawingPass::kWindow;
          return Answer(state, later ? MetafileDrawingState::kPending : MetafileDrawingState::kFailed, {});
        }
        m_failed.erase(failed);
        m_retried.insert(digest);
      }
      if (pass == DeferredDrawingPass::kPrinting) return Answer(state, MetafileDrawingState::kFailed, {});
      found = m_entries.emplace(key, Entry{}).first;
      ++m_running;
      m_pool.start([this, bytes = metafile.bytes, digest, key, size] { Draw(key, digest, *bytes, size); });
    }
    // Asked for again before its worker dropped it: it is wanted after all.
    if (pass != DeferredDrawingPass::kPrinting) found->second.abandoned = false;
    // A job holds what it asked for, drawn or to come, until its pages are printed.
    if (pass == DeferredDrawingPass::kGathering)
      if (const CPrintDrawingJob* job = CPrintDrawingJob::Current()) {
        JobDrawings& asked = m_jobs[job->Id()];
        if (asked.keys.insert(key).second) {
          ++found->second.holds;
          asked.bytes += std::size_t(size.width()) * std::size_t(size.height()) * 4;
        }
      }
    if (found->second.pending)
      return Answer(state,
                    pass == DeferredDrawingPass::kPrinting ? MetafileDrawingState::kFailed
                                                           : MetafileDrawingState::kPending,
                    {});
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
    m_retried.clear();
    m_runs = 0;
  }

  // IDeferredDrawer, for print jobs on the window thread.
  void CountJob(std::uint64_t job, int* asked, int* settled, std::size_t* bytes) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    *asked = *settled = 0;
    *bytes = 0;
    const auto drawings = m_jobs.find(job);
    if (drawings == m_jobs.end()) return;
    *bytes = drawings->second.bytes;
    for (const std::string& key : drawings->second.keys) {
      ++*asked;
      const auto found = m_entries.find(key);
      if (found == m_entries.end() || !found->second.pending) ++*settled;
    }
  }

  void WaitForNext(int milliseconds) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t settled = m_settled;
    m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_settled != settled; });
  }

  void EndJob(std::uint64_t job) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto drawings = m_jobs.find(job);
    if (drawings == m_jobs.end()) return;
    // Drawings at the printer's size nobody else asked for: those not started are not
    // drawn. Their worker drops them (and tells the windows, should one have asked).
    for (const std::string& key : drawings->second.keys) {
      auto found = m_entries.find(key);
      if (found == m_entries.end()) continue;
      --found->second.holds;
      if (found->second.pending && !found->second.started) found->second.abandoned = true;
    }
    m_jobs.erase(drawings);
    KeepWithinBound();
  }

 private:
  struct Entry {
    bool pending = true;
    bool started = false;
    bool abandoned = false;  // by the print job that asked for it, before it started
    int holds = 0;           // print jobs holding it until their pages are printed
    QImage image;
    std::list<std::string>::iterator place;  // in m_order, once drawn
  };
  struct JobDrawings {
    std::unordered_set<std::string> keys;
    std::size_t bytes = 0;
  };

  // Forgets the drawings used longest ago while they take more than the bound; the one
  // made last and those a print job holds stay, however large.
  void KeepWithinBound() {
    for (auto it = m_order.end(); m_bytes > m_limits.keptDrawingBytes && it != m_order.begin();) {
      --it;
      if (it == m_order.begin()) break;
      auto entry = m_entries.find(*it);
      if (entry->second.holds > 0) continue;
      m_bytes -= static_cast<std::size_t>(entry->second.image.sizeInBytes());
      it = m_order.erase(it);
      m_entries.erase(entry);
    }
  }
  struct Failure {
    bool final = true;
    Clock::time_point retryAt;
  };

  static QImage Answer(MetafileDrawingState* state, MetafileDrawingState value, QImage image) {
    if (state) *state = value;
    return image;
  }

  // On a worker thread.
  void Draw(const std::string& key, const std::string& digest, const std::vector<BYTE>& bytes, QSize size) {
    MetafileHelperLimits limits;
    bool dropped = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto found = m_entries.find(key);
      dropped = found == m_entries.end() || found->second.abandoned;
      if (dropped) {
        if (found != m_entries.end()) m_entries.erase(found);
        --m_running;
        ++m_settled;
        ++m_announcing;
      } else {
        found->second.started = true;
        ++m_runs;
        limits = m_limits;
      }
    }
    if (dropped) {
      Announce(0);
      return;
    }
    Finish(key, digest, RunHelper(bytes, size, limits), limits);
  }

  // On a worker thread: keeps what the helper made, or how it failed, and tells the
  // window thread.
  void Finish(const std::string& key, const std::string& digest, Drawing drawing,
              const MetafileHelperLimits& limits) {
    int retryMs = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_running;
      ++m_settled;
      auto found = m_entries.find(key);
      if (drawing.image.isNull()) {
        if (found != m_entries.end()) m_entries.erase(found);
        // A helper that stalled may have been held up by the machine: once more, later.
        Failure failure;
        if (drawing.outcome == HelperOutcome::kStalled && m_retried.count(digest) == 0) {
          failure.final = false;
          failure.retryAt = Clock::now() + std::chrono::milliseconds(limits.retryMilliseconds);
          retryMs = std::max(1, limits.retryMilliseconds);
        }
        if (m_failed.insert_or_assign(digest, failure).second) m_failedOrder.push_back(digest);
        while (m_failedOrder.size() > kMaxKeptFailures) {
          m_failed.erase(m_failedOrder.front());
          m_failedOrder.pop_front();
        }
      } else if (found != m_entries.end()) {
        m_order.push_front(key);
        Entry& entry = found->second;
        entry.pending = false;
        entry.image = std::move(drawing.image);
        entry.place = m_order.begin();
        m_bytes += static_cast<std::size_t>(entry.image.sizeInBytes());
        KeepWithinBound();
      }
      ++m_announcing;
    }
    Announce(retryMs);
  }

  // Tells waiting print jobs and the window thread that a drawing settled; with
  // `retryMs`, the windows are painted again when a stalled drawing may be tried again.
  void Announce(int retryMs) {
    m_done.notify_all();
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_announcing;
      return;
    }
    QMetaObject::invokeMethod(
        app,
        [this, retryMs, app] {
          DeferredDrawingArrived();
          if (retryMs > 0) QTimer::singleShot(retryMs, app, [] { DeferredDrawingArrived(); });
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
  std::unordered_map<std::string, Failure> m_failed;  // by digest
  std::list<std::string> m_failedOrder;
  std::unordered_set<std::string> m_retried;              // digests tried again after a stall
  std::unordered_map<std::uint64_t, JobDrawings> m_jobs;  // what each print job asked for
  std::uint64_t m_runs = 0;
  std::uint64_t m_settled = 0;  // drawings that arrived, failed or were dropped
  int m_running = 0;            // asked for and not yet settled
  int m_announcing = 0;         // settled, not yet told to the window thread
  QThreadPool m_pool;
};

CMetafileDrawings& Drawings() {
  static CMetafileDrawings drawings;
  return drawings;
}

// Print jobs know the drawings from the start, before any is asked for; the drawings
// themselves (a thread pool) are made on first use.
class CDrawerLink : public IDeferredDrawer {
 public:
  CDrawerLink() { SetDeferredDrawer(this); }
  ~CDrawerLink() override { SetDeferredDrawer(nullptr); }
  void CountJob(std::uint64_t job, int* asked, int* settled, std::size_t* bytes) override {
    Drawings().CountJob(job, asked, settled, bytes);
  }
  void WaitForNext(int milliseconds) override { Drawings().WaitForNext(milliseconds); }
  void EndJob(std::uint64_t job) override { Drawings().EndJob(job); }
};
CDrawerLink g_drawerLink;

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

QImage DrawnMetafile(const MetafileBytes& metafile, QSize size, MetafileDrawingState* state) {
  if (!metafile.bytes || metafile.bytes->empty() || size.isEmpty() || size.width() > kMaxMetafileSide ||
      size.height() > kMaxMetafileSide || qint64{size.width()} * size.height() > kMaxMetafilePixelsDrawn) {
    if (state) *state = MetafileDrawingState::kFailed;
    return {};
  }
  return Drawings().Get(metafile, size, state);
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
