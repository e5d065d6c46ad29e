#pragma once
// A scratch file for the targets whose reader takes a path: one per process, rewritten
// with every input and removed when the process ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline std::string MakeScratchPath(const char* name) {
  std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  return pattern;
}

// Writes `size` bytes from `data` into a scratch file of its own and gives its path.
// `slot` tells several scratch files of one target apart.
inline const std::string& WriteScratch(const std::uint8_t* data, std::size_t size, int slot = 0) {
  static std::string paths[2] = {MakeScratchPath("tavelin_fuzz"), MakeScratchPath("tavelin_fuzz")};
  static const bool cleanup = [] {
    std::atexit([] {
      for (const std::string& p : paths) std::remove(p.c_str());
    });
    return true;
  }();
  (void)cleanup;
  const std::string& path = paths[slot & 1];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

}  // namespace fuzz
