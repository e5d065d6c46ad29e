// Feeds arbitrary text to the date readers: the numeric reader and the phrase grammars
// ("next friday", "3 weeks from now", "half past 4" and the rest, nested as deep as a
// phrase goes). The first byte picks the parse flags, the rest is the text. A date or a
// refusal is the only acceptable outcome; a crash, an overrun or a hang is a bug, and so
// is a success that leaves no valid date.
//   date_phrase_fuzz -max_len=256 -dict=fuzz/date_phrase_fuzz.dict fuzz/corpus/date_phrase
#include <cstddef>
#include <cstdint>

#include "controls/core/date_text.h"
#include "controls/core/smart_date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool pinned = [] {
    // "Today" stays one day, so that a failure found once is found again.
    CSmartDate::SetClock([] { return COleDateTime(2024, 2, 29, 13, 45, 0); });
    return true;
  }();
  (void)pinned;
  static const DWORD kFlags[] = {0, VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY};
  const DWORD flags = kFlags[data[0] % 3];
  const CString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  CSmartDate date;
  if (date.Parse(text, flags) && !date.IsValid()) __builtin_trap();
  ReadDateText(text, flags);
  return 0;
}
