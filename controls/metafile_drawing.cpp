#include "controls/metafile_drawing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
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

// Hears when a window that asked for drawings no longer shows: hidden (closed, minimized,
// its page turned away) or destroyed. Window thread only.
class CWindowWatch : public QObject {
 public:
  explicit CWindowWatch(std::function<void(const QObject*)> gone) : m_gone(std::move(gone)) {}
  // Watches `window` from now on (once however often asked).
  void Watch(QWidget* window) {
    if (!m_watched.insert(window).second) return;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this](QObject* object) {
      m_watched.erase(object);
      m_gone(object);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) m_gone(watched);
    return false;
  }

 private:
  std::function<void(const QObject*)> m_gone;
  std::unordered_set<const QObject*> m_watched;
};

// The drawings, asked for on the window thread and made by the helper on worker threads
// (two at a time). What waits for a helper is taken in this order: a print job's
// drawings first, in the order the job asked for them (the job waits for them all, with a
// bound), then the windows' drawings, the one asked for last first: the picture a window
// shows now comes before those scrolled past, which a window asked for earlier and does
// not ask for again. A drawing a window asked for is withdrawn when no window that asked
// for it shows any more and no print job holds it.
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

  QImage Get(const MetafileBytes& metafile, QSize size, MetafileDrawingState* state, QWidget* window) {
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
      Entry& entry = found->second;
      entry.bytes = metafile.bytes;
      entry.digest = digest;
      entry.size = size;
      ++m_running;
      Enqueue(key, entry, pass == DeferredDrawingPass::kGathering ? &m_printQueue : &m_windowQueue);
      m_pool.start([this] { DrawNext(); });
    } else if (found->second.pending && !found->second.started) {
      // Asked for again: a window's the newest of its queue; a print job's goes to the
      // jobs' queue, after what the job asked for before.
      Entry& entry = found->second;
      if (pass == DeferredDrawingPass::kGathering && entry.queue != &m_printQueue)
        Enqueue(key, entry, &m_printQueue);
      else if (pass == DeferredDrawingPass::kWindow && entry.queue == &m_windowQueue)
        Enqueue(key, entry, &m_windowQueue);
    }
    // Who shows it, while it waits: a window that no longer shows withdraws its wish.
    if (pass == DeferredDrawingPass::kWindow && found->second.pending && !found->second.started) {
      Entry& entry = found->second;
      if (window == nullptr) {
        entry.unwatched = true;
      } else if (std::find(entry.windows.begin(), entry.windows.end(), window) == entry.windows.end()) {
        entry.windows.push_back(window);
        Watch().Watch(window);
      }
    }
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

  std::uint64_t Withdrawn() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_withdrawn;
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
    // What the job asked for and no helper has started is not drawn, unless a window
    // still shows it: then it waits among the windows' drawings.
    for (const std::string& key : drawings->second.keys) {
      auto found = m_entries.find(key);
      if (found == m_entries.end()) continue;
      Entry& entry = found->second;
      --entry.holds;
      if (!entry.pending || entry.started || entry.holds > 0) continue;
      if (entry.windows.empty() && !entry.unwatched)
        Withdraw(found);
      else if (entry.queue == &m_printQueue)
        Enqueue(key, entry, &m_windowQueue);
    }
    m_jobs.erase(drawings);
    KeepWithinBound();
  }

 private:
  struct Entry {
    bool pending = true;
    bool started = false;
    int holds = 0;  // print jobs holding it until their pages are printed
    QImage image;
    std::list<std::string>::iterator place;  // in m_order, once drawn
    // What the helper is given.
    std::shared_ptr<const std::vector<BYTE>> bytes;
    std::string digest;
    QSize size;
    // While it waits for a helper: the queue it waits in and its place there.
    std::list<std::string>* queue = nullptr;
    std::list<std::string>::iterator queued;
    // The windows that asked for it and have shown since (names only, never followed),
    // and whether a paint that is no window's asked (an image, a preview's page): that
    // one is drawn whatever the windows do.
    std::vector<const QObject*> windows;
    bool unwatched = false;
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

  // Puts `entry` (waiting for a helper) last in `queue`, out of the queue it was in.
  // Under the lock.
  void Enqueue(const std::string& key, Entry& entry, std::list<std::string>* queue) {
    if (entry.queue != nullptr) entry.queue->erase(entry.queued);
    entry.queue = queue;
    entry.queued = queue->insert(queue->end(), key);
  }

  // Drops a drawing that waits for a helper and nobody wants any more. Under the lock.
  void Withdraw(std::unordered_map<std::string, Entry>::iterator found) {
    if (found->second.queue != nullptr) found->second.queue->erase(found->second.queued);
    m_entries.erase(found);
    --m_running;
    ++m_settled;
    ++m_withdrawn;
    m_done.notify_all();
  }

  // Window `window` no longer shows: what it asked for and nothing else wants is withdrawn.
  // Window thread.
  void WindowGone(const QObject* window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      Entry& entry = it->second;
      const auto asked = std::find(entry.windows.begin(), entry.windows.end(), window);
      if (asked == entry.windows.end()) {
        ++it;
        continue;
      }
      entry.windows.erase(asked);
      const bool wanted = !entry.windows.empty() || entry.unwatched || entry.holds > 0;
      if (!entry.pending || entry.started || wanted) {
        ++it;
        continue;
      }
      auto next = std::next(it);
      Withdraw(it);
      it = next;
    }
  }

  CWindowWatch& Watch() {
    if (!m_watch)
      m_watch = std::make_unique<CWindowWatch>([this](const QObject* window) { WindowGone(window); });
    return *m_watch;
  }

  // On a worker thread: draws what comes first of what waits for a helper (nothing when
  // it was withdrawn meanwhile).
  void DrawNext() {
    std::string key;
    std::shared_ptr<const std::vector<BYTE>> bytes;
    std::string digest;
    QSize size;
    MetafileHelperLimits limits;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      std::list<std::string>* queue = !m_printQueue.empty() ? &m_printQueue : &m_windowQueue;
      if (queue->empty()) return;
      key = queue == &m_printQueue ? queue->front() : queue->back();
      Entry& entry = m_entries.at(key);
      queue->erase(entry.queued);
      entry.queue = nullptr;
      entry.started = true;
      entry.windows.clear();
      bytes = entry.bytes;
      digest = entry.digest;
      size = entry.size;
      ++m_runs;
      limits = m_limits;
    }
    Finish(key, digest, RunHelper(*bytes, size, limits), limits);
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
  // What waits for a helper: print jobs' drawings, the first asked first; windows', the
  // last asked first.
  std::list<std::string> m_printQueue;
  std::list<std::string> m_windowQueue;
  std::unique_ptr<CWindowWatch> m_watch;  // made on the window thread at its first use
  std::uint64_t m_runs = 0;
  std::uint64_t m_withdrawn = 0;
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

QImage DrawnMetafile(const MetafileBytes& metafile, QSize size, MetafileDrawingState* state,
                     QWidget* window) {
  if (!metafile.bytes || metafile.bytes->empty() || size.isEmpty() || size.width() > kMaxMetafileSide ||
      size.height() > kMaxMetafileSide || qint64{size.width()} * size.height() > kMaxMetafilePixelsDrawn) {
    if (state) *state = MetafileDrawingState::kFailed;
    return {};
  }
  return Drawings().Get(metafile, size, state, window);
}

std::uint64_t MetafileHelperRuns() { return Drawings().Runs(); }

std::uint64_t MetafileDrawingsWithdrawn() { return Drawings().Withdrawn(); }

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
