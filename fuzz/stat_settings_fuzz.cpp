// Feeds arbitrary bytes, as the statistics settings file (dsetting.ini) 读取设置 reads, to
// the reader of settings files: the INI parsing, the item counts and keys, and the items'
// lists. Whatever the file says, the read takes time and memory in proportion to the
// file, never to a count it states.
//   stat_settings_fuzz -max_len=1024 fuzz/corpus/stat_settings
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch_file.h"
#include "tabletools/ops/stat_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString path = fuzz::WriteScratch(data, size).c_str();
  const CStatSettings settings = ReadStatSettings(path);
  // An item is a key of the file: no more items than the file has lines.
  std::size_t lines = 1;
  for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
  if (settings.rowItems.size() + settings.columnItems.size() > lines) __builtin_trap();
  return 0;
}
