#pragma once
// Scratch files for the targets whose reader takes a path: one folder per process, made
// in the temporary folder TMPDIR names (else /tmp), holding the scratch files, rewritten
// with every input, and whatever a reader writes beside them (a database's journal).
//
// The folder goes when the process ends however it ends: a target that crashes, runs
// out of time or memory ends in libFuzzer's _Exit or a signal, where no exit handler
// runs. A small watcher process, started with the folder, waits for the target's end
// (the pipe it reads closes with the target) and then removes the folder. It leaves the
// target's session, so that Ctrl+C or a kill of the target's process group, which ends
// the target, leaves the watcher to clean up.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The temporary folder the environment names; /tmp when TMPDIR is unset or empty.
inline std::string TemporaryFolder() {
  const char* named = std::getenv("TMPDIR");
  std::string folder = named != nullptr && *named != '\0' ? named : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Makes this process's scratch folder and the watcher that removes it; aborts when
// either cannot be made (a target without its files would test nothing).
inline std::string MakeScratchFolder() {
  std::string folder = TemporaryFolder() + "/tavelin_fuzz_XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) std::abort();
  int ends[2];
  // Closed on exec, so that no program the target starts keeps the pipe open.
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  // Everything the watcher needs is made before the fork: after it, in a process whose
  // other threads may hold locks, only calls safe in a signal handler are made.
  const char* const argv[] = {"rm", "-rf", folder.c_str(), nullptr};
  const pid_t watcher = fork();
  if (watcher < 0) std::abort();
  if (watcher == 0) {
    // The watcher keeps none of the target's files but the standard three and its pipe.
    close(ends[1]);
    if (ends[0] > 3) close_range(3, static_cast<unsigned>(ends[0]) - 1, 0);
    close_range(static_cast<unsigned>(ends[0]) + 1, ~0U, 0);
    setsid();
    // Nothing is ever written: only the end of the target ends the wait (an interrupted
    // read is tried again).
    char byte;
    ssize_t n;
    while ((n = read(ends[0], &byte, 1)) != 0 && (n > 0 || errno == EINTR)) {
    }
    execv("/bin/rm", const_cast<char* const*>(argv));
    _exit(127);
  }
  close(ends[0]);  // the write end stays open, unused, until the process ends
  return folder;
}

// The folder of this process's scratch files, made on first use.
inline const std::string& ScratchFolder() {
  static const std::string folder = MakeScratchFolder();
  return folder;
}

// Writes `size` bytes from `data` into a scratch file of its own and gives its path.
// `slot` tells several scratch files of one target apart.
inline const std::string& WriteScratch(const std::uint8_t* data, std::size_t size, int slot = 0) {
  static const std::string paths[2] = {ScratchFolder() + "/input", ScratchFolder() + "/copy"};
  const std::string& path = paths[slot & 1];
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

}  // namespace fuzz
