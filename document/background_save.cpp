/*
 * Writes a document copy on a worker thread while the owner polls its progress. The constructor
 * starts Run, which publishes byte counts through atomics and keeps either success or the
 * exception; Percent reads these without blocking, and Finish joins before it rethrows.
 */
#include "document/background_save.h"

#include <algorithm>
#include <utility>

#include "document/document_file.h"

CBackgroundSave::CBackgroundSave(const CString& path, std::unique_ptr<CDocumentData> copy, int mode,
                                 AtomicPlacing placing, AtomicFolder folder)
    : m_path(path),
      m_mode(mode),
      m_placing(placing),
      m_folder(folder),
      m_thread([this, copy = std::move(copy)]() mutable { Run(std::move(copy)); }) {}

CBackgroundSave::~CBackgroundSave() {
  if (m_thread.joinable()) m_thread.join();
}

void CBackgroundSave::Run(std::unique_ptr<CDocumentData> copy) {
  try {
    m_expected.store(EstimateStoredBytes(*copy), std::memory_order_relaxed);
    SaveDocumentFile(
        m_path, *copy, m_mode,
        [this](std::uint64_t written) { m_written.store(written, std::memory_order_relaxed); }, m_placing,
        m_folder);
    m_succeeded = true;
  } catch (...) {
    m_failure = std::current_exception();
  }
  // The copy goes on this thread too: freeing a million rows takes its time.
  copy.reset();
  // Must stay the last store: its release pairs with the acquire in IsDone, so whoever sees true
  // also sees m_succeeded and m_failure, which are not atomic themselves.
  m_done.store(true, std::memory_order_release);
}

int CBackgroundSave::Percent() const {
  if (IsDone()) return m_succeeded ? 100 : 0;
  const std::uint64_t expected = m_expected.load(std::memory_order_relaxed);
  if (expected == 0) return 0;
  // The estimate may fall short: the bar waits just before its end for the rename.
  const std::uint64_t written = m_written.load(std::memory_order_relaxed);
  // With 2000 bytes expected, 500 written give 25, while 2500 would give 125 and are held at 99.
  return static_cast<int>(std::min<std::uint64_t>(99, written * 100 / expected));
}

void CBackgroundSave::Finish() {
  if (m_thread.joinable()) m_thread.join();
  if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
}
