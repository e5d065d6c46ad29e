#include "tabletools/ops/zip_watch.h"

#include <dlfcn.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

thread_local CZipWriteWatch* t_watch = nullptr;

std::function<void(std::uint64_t)>& Hook() {
  static std::function<void(std::uint64_t)> hook;
  return hook;
}

}  // namespace

CZipWriteWatch::CZipWriteWatch(const OpsProgress& progress, std::uint64_t expected, bool stopped)
    : m_progress(progress), m_expected(expected), m_stopped(stopped), m_outer(t_watch) {
  t_watch = this;
}

CZipWriteWatch::~CZipWriteWatch() {
  assert(t_watch == this);
  t_watch = m_outer;
}

bool CZipWriteWatch::OnBlock(std::uint64_t bytes) {
  if (m_stopped) return false;
  if (const auto& hook = Hook()) hook(m_passed);
  if (m_progress && m_passed >= m_nextAsk) {
    // The library's parts are a little larger than the sheets the caller measured.
    m_stopped = !m_progress(m_passed, std::max(m_expected, m_passed));
    m_nextAsk = m_passed + kStep;
    if (m_stopped) return false;
  }
  m_passed += bytes;
  return true;
}

void SetZipWriteHook(std::function<void(std::uint64_t passed)> hook) { Hook() = std::move(hook); }

// Takes the place of minizip's function for every caller in the program (the workbook
// library and the model's archives of files alike): without a watch on the calling
// thread it only passes the block on.
extern "C" int zipWriteInFileInZip(zipFile file, const void* buf, unsigned int len) {
  using Write = int (*)(zipFile, const void*, unsigned int);
  static const Write minizip = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "zipWriteInFileInZip"));
  // A dropped block leaves the container consistent, only shorter: the close goes on to
  // its end and frees what it opened.
  if (t_watch != nullptr && !t_watch->OnBlock(len)) return ZIP_OK;
  return minizip != nullptr ? minizip(file, buf, len) : ZIP_ERRNO;
}
