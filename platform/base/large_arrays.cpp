/*
 * Rounds a buffer inward to 2 MB boundaries and passes that span to madvise where the system
 * defines MADV_HUGEPAGE.
 */
#include "platform/base/large_arrays.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
constexpr std::size_t kSmallest = std::size_t{4} << 20;

}  // namespace

void AdviseLargeArray(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (!data || bytes < kSmallest) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  // The start rounds up and the end down: 6 MB starting at address 3 MB gives 4 MB to 8 MB.
  const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
  // Advice only: a refusal leaves the memory as it was.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}
