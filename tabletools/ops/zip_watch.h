#pragma once
// The workbook library packs its parts into the zip container inside workbook_close, in
// one call that has no progress of its own and cannot be stopped: on a large sheet it
// compresses for seconds. CZipWriteWatch sees that call's writes (each block of up to
// 16 KB the library hands the zip writer), so the close can show its progress and stop.
//
// The library's zip writer is the shared minizip library; zip_watch.cpp defines
// zipWriteInFileInZip itself, which the program's dynamic linker binds in its place and
// which passes every block on to minizip's own function. A stopped close keeps running
// to its end (so the library frees everything it opened) but no longer compresses: what
// it still has to write is dropped, and the file made is no workbook, for the caller to
// throw away.

#include <cstdint>
#include <functional>

#include "platform/base/progress.h"

class CZipWriteWatch {
 public:
  // Watches the zip writes this thread makes while the object lives, asking `progress`
  // (bytes passed of `expected`; may be empty) every kStep bytes. `stopped` starts it
  // stopped: nothing is compressed at all. One watch per thread at a time; `progress`
  // must outlive it.
  CZipWriteWatch(const OpsProgress& progress, std::uint64_t expected, bool stopped);
  ~CZipWriteWatch();
  CZipWriteWatch(const CZipWriteWatch&) = delete;
  CZipWriteWatch& operator=(const CZipWriteWatch&) = delete;

  static constexpr std::uint64_t kStep = 1 << 20;

  // Whether the progress stopped the writes (or the watch began stopped).
  bool Stopped() const { return m_stopped; }
  // The bytes handed to the zip writer so far.
  std::uint64_t Passed() const { return m_passed; }

  // Called for each block the zip writer is given: FALSE when it is to be dropped.
  bool OnBlock(std::uint64_t bytes);

 private:
  const OpsProgress& m_progress;
  std::uint64_t m_expected;
  std::uint64_t m_passed = 0;
  std::uint64_t m_nextAsk = 0;
  bool m_stopped;
  CZipWriteWatch* m_outer;
};

// Test hook: called on the writing thread for each block a watched zip write is given,
// before the progress is asked, with the bytes passed so far (tests stop an export in
// its packing with it). Empty: none.
void SetZipWriteHook(std::function<void(std::uint64_t passed)> hook);
