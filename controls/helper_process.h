#pragma once
// A helper program run apart from the program on input it must not trust (the metafile
// helper, metafile_drawing.h), under a keeper: a process of the program's own, forked for
// the helper, that starts it, waits for its end, and then ends everything the helper
// started, however it hid (a group or a session of its own: the keeper takes in every
// descendant left without a parent and kills it) before it ends itself. The keeper dies
// with the thread that started it and ends the helper's whole family first; nothing the
// helper starts outlives it, and no process of anyone else is ever hit (the keeper kills
// only its own children, which nobody else can reap).
//
// The helper runs in an empty private working directory made for it and removed after
// (its temporary files, TMPDIR, go to a private folder beside it, removed with it),
// bounded by processor time and memory, and by wall-clock time only while its group makes
// no progress (uses no processor time and writes nothing): a helper slowed down by a busy
// machine still gets its turn, one stuck on something that never comes does not. Its end
// is waited for on the keeper itself (a process descriptor), so a quick helper costs what
// it takes and no more.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HelperProcessLimits {
  int cpuMilliseconds = 10000;        // the helper's own processor time (in whole seconds, rounded up)
  int stallMilliseconds = 30000;      // wall clock the group may go without progress
  std::size_t memoryBytes = 0;        // the helper's address space; 0: none
  std::size_t outputBytes = 1 << 20;  // more output than this ends it
};

enum class HelperOutcome {
  kFinished,    // exited with status 0
  kRefused,     // exited with another status, or wrote more than it may
  kCrashed,     // killed by a signal other than the processor-time limit's
  kOutOfTime,   // used up its processor time
  kStalled,     // made no progress for the wall-clock bound and was killed
  kNotStarted,  // no working directory, no pipes, no process, or the program did not run
};

struct HelperResult {
  HelperOutcome outcome = HelperOutcome::kNotStarted;
  int exitCode = -1;   // with kFinished and kRefused
  std::string output;  // what it wrote on standard output, at most the limit
};

// Runs `program` with `arguments`, `input` on its standard input and its standard error
// thrown away, under `limits`, and waits for it on the calling thread (never the window
// thread). The environment is the program's, but for TMPDIR. Returns how it ended and
// what it wrote.
HelperResult RunHelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                              std::string_view input, const HelperProcessLimits& limits);

// The processor time, in clock ticks, used so far by the processes of group `group`
// (theirs and that of their children they reaped); 0 when none is left.
unsigned long long ProcessGroupCpuTicks(int group);

// Removes from the temporary folder ($TMPDIR, else /tmp) the working directories of
// helpers whose program was killed before it could remove them: only folders of this user
// named as the program names them (".tavelin-helper-", the program's process id, "-",
// six letters or digits), never a link, and only when that program is gone and no process
// holds the folder. Returns how many it removed. For the program's start.
int RemoveStaleHelperFolders();
