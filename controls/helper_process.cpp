#include "controls/helper_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How often the group's processor time is looked at.
constexpr int kProgressCheckMs = 500;
// Without a process descriptor (a kernel before 5.3) the keeper's end is looked for this
// often.
constexpr int kNoProcessFdPollMs = 10;
// How long the keeper waits at most between two looks for what is left below it.
constexpr long kKeeperLookNs = 20L * 1000 * 1000;

// The working directories' names: the prefix, the program's process id, '-' and the six
// characters mkdtemp makes.
constexpr char kFolderPrefix[] = ".tavelin-helper-";
constexpr std::size_t kFolderRandom = 6;

// What the keeper and the helper tell the program on the report pipe: records far smaller
// than a pipe writes whole.
struct Report {
  int kind;
  int value;
};
constexpr int kReportNotStarted = 1;  // value: the errno of what failed
constexpr int kReportStatus = 2;      // value: the helper's wait status

// The keeper's descriptors once it has arranged them: the helper's standard input, output
// and error, and the report pipe.
constexpr int kReportFd = 3;

// A descriptor closed when it goes out of scope.
class CFd {
 public:
  CFd() = default;
  explicit CFd(int fd) : m_fd(fd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return m_fd; }
  void Reset(int fd) {
    Close();
    m_fd = fd;
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp");
}

// The folder of a helper, only its user's, named after the program and held (a shared
// lock) while it is in use: the empty folder the helper works in, and the one its
// temporary files go to (TMPDIR), so that whatever it and the programs it runs leave there
// goes with it. Removed with all that (links as links, never followed); a program killed
// before it removes it leaves it to the sweep of a later start (RemoveStaleHelperFolders).
class CPrivateFolder {
 public:
  CPrivateFolder() {
    std::string pattern = TemporaryFolder() + '/' + kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_hold.Reset(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (m_hold.Get() >= 0) ::flock(m_hold.Get(), LOCK_SH);
    m_path = pattern;
    if (::mkdir(Work().c_str(), 0700) != 0 || ::mkdir(Temporary().c_str(), 0700) != 0) Remove();
  }
  ~CPrivateFolder() { Remove(); }
  CPrivateFolder(const CPrivateFolder&) = delete;
  CPrivateFolder& operator=(const CPrivateFolder&) = delete;
  // Empty when it could not be made.
  const std::string& Path() const { return m_path; }
  std::string Work() const { return m_path + "/work"; }
  std::string Temporary() const { return m_path + "/tmp"; }

 private:
  void Remove() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    m_path.clear();
  }

  std::string m_path;
  CFd m_hold;
};

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what is there (never blocking); false at the end of the output or when it grew
// past `limit` (`overflow` then set).
bool ReadAvailable(int fd, std::string* out, std::size_t limit, bool* overflow) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (out->size() + static_cast<std::size_t>(got) > limit) {
        *overflow = true;
        return false;
      }
      out->append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Everything the keeper and the helper need, made before the fork: between fork and exec
// a child of a program with threads may only make calls that are safe there.
struct KeeperPlan {
  pid_t program;
  int input, output, null, report;  // the helper's ends and the report pipe's writing end
  const char* folder;               // the working directory
  const char* path;
  char* const* argv;
  char* const* envp;
  rlim_t cpuSeconds;
  std::size_t memoryBytes;
};

// The keeper's signals, seen in the keeper only (its copy of these).
volatile sig_atomic_t g_keeperStop = 0;
void OnKeeperStop(int) { g_keeperStop = 1; }
void OnKeeperChild(int) {}

void Tell(int fd, int kind, int value) {
  const Report report{kind, value};
  while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
  }
}

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit bound{soft, hard};
  ::setrlimit(resource, &bound);
}

// Closes every descriptor from `first` on.
void CloseFrom(int first) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, static_cast<unsigned>(first), ~0U, 0U) == 0) return;
#endif
  rlimit files{};
  const rlim_t end = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                         ? std::min<rlim_t>(files.rlim_cur, rlim_t{1} << 20)
                         : rlim_t{65536};
  for (rlim_t fd = static_cast<rlim_t>(first); fd < end; ++fd) ::close(static_cast<int>(fd));
}

// The parent of process `name` (its /proc entry) as /proc/`name`/stat tells; 0 when it
// cannot be read. Safe after fork: no memory is taken.
pid_t ParentOf(int proc, const char* name) {
  char path[64];
  std::size_t at = 0;
  for (; name[at] != '\0' && at < sizeof path - 6; ++at) path[at] = name[at];
  std::memcpy(path + at, "/stat", 6);
  const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[1024];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  // "pid (name) state ppid ...", where the name may hold anything, ')' too.
  const char* close = nullptr;
  for (ssize_t i = 0; i < got; ++i)
    if (text[i] == ')') close = text + i;
  if (close == nullptr || close + 4 >= text + got) return 0;
  pid_t parent = 0;
  for (const char* p = close + 4; p < text + got && *p >= '0' && *p <= '9'; ++p)
    parent = parent * 10 + (*p - '0');
  return parent;
}

// Kills every child of the keeper `self`. Its children are its own to reap, so none of
// them can end and have its number taken by another process before the keeper looks:
// nobody else is ever hit. Safe after fork: the listing is read into the stack.
void KillChildren(pid_t self) {
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  alignas(dirent64) char entries[8192];
  for (;;) {
    const ssize_t got = ::getdents64(proc, entries, sizeof entries);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      pid_t pid = 0;
      const char* c = entry->d_name;
      for (; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
      if (*c != '\0' || pid <= 0) continue;
      if (ParentOf(proc, entry->d_name) == self) ::kill(pid, SIGKILL);
    }
  }
  ::close(proc);
}

// The helper, a child of the keeper (made by vfork: only system calls until exec or exit,
// and no return): dead with the keeper, in the private folder, under its limits.
[[noreturn]] void RunHelper(const KeeperPlan& plan, pid_t keeper) {
  // The parent-death signal is set before the parent is looked at, so a keeper that died
  // in between is seen.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != keeper) ::_exit(127);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (const int number : {SIGTERM, SIGCHLD, SIGPIPE, SIGXCPU}) ::sigaction(number, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int error = 0;
  if (::chdir(plan.folder) != 0) error = errno;
  // Past the soft limit SIGXCPU tells the time used up; the hard one kills regardless.
  Limit(RLIMIT_CPU, plan.cpuSeconds, plan.cpuSeconds + 1);
  if (plan.memoryBytes > 0) Limit(RLIMIT_AS, plan.memoryBytes, plan.memoryBytes);
  if (error == 0) {
    ::execve(plan.path, plan.argv, plan.envp);
    error = errno;
  }
  Tell(kReportFd, kReportNotStarted, error);
  ::_exit(127);
}

// The keeper, a child of the program: starts the helper, waits for its end or for the
// word to stop (SIGTERM: from the program, or the parent-death signal when the thread
// that started it goes), then ends every process below it and tells the program how the
// helper ended. As a subreaper it takes in whatever its descendants leave without a
// parent, so a process that made a session or group of its own is still found.
[[noreturn]] void RunKeeper(const KeeperPlan& plan) {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  struct sigaction action {};
  action.sa_handler = OnKeeperStop;
  ::sigaction(SIGTERM, &action, nullptr);
  action.sa_handler = OnKeeperChild;
  action.sa_flags = SA_NOCLDSTOP;
  ::sigaction(SIGCHLD, &action, nullptr);
  action.sa_handler = SIG_IGN;
  action.sa_flags = 0;
  ::sigaction(SIGPIPE, &action, nullptr);
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != plan.program) ::_exit(0);  // nobody is left to draw for
  ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  Limit(RLIMIT_CORE, 0, 0);
  // The helper's standard descriptors and the report pipe at fixed places, copied above
  // them first so that none overwrites another; nothing else of the program's stays open
  // here (a descriptor held here would keep another helper's input from ending).
  const int input = ::fcntl(plan.input, F_DUPFD, kReportFd + 1);
  const int output = ::fcntl(plan.output, F_DUPFD, kReportFd + 1);
  const int null = ::fcntl(plan.null, F_DUPFD, kReportFd + 1);
  const int report = ::fcntl(plan.report, F_DUPFD, kReportFd + 1);
  if (input < 0 || output < 0 || null < 0 || report < 0) {
    Tell(plan.report, kReportNotStarted, errno);
    ::_exit(0);
  }
  ::dup2(input, STDIN_FILENO);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::dup2(report, kReportFd);
  CloseFrom(kReportFd + 1);
  ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);

  // The keeper holds a copy of the program's memory; the helper borrows it until it
  // execs (the keeper waits meanwhile) rather than copying it once more.
  const pid_t keeper = ::getpid();
  const pid_t helper = ::vfork();
  if (helper == 0) RunHelper(plan, keeper);
  if (helper < 0) {
    Tell(kReportFd, kReportNotStarted, errno);
    ::_exit(0);
  }
  // The helper's input and output are its own: their ends are the helper's ends.
  ::dup2(STDERR_FILENO, STDIN_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);

  sigset_t waiting = all;
  sigdelset(&waiting, SIGTERM);
  sigdelset(&waiting, SIGCHLD);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(helper), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == helper)
      break;
    if (g_keeperStop != 0) {
      ::kill(helper, SIGKILL);
      break;
    }
    ::sigsuspend(&waiting);
  }
  // Whatever the helper started came here when the helper ended (or comes as it dies):
  // each child is killed, and what it leaves comes here in turn, until no child is left.
  int status = 0;
  bool reaped = false;
  const timespec look{0, kKeeperLookNs};
  for (;;) {
    int ended = 0;
    const pid_t pid = ::waitpid(-1, &ended, WNOHANG);
    if (pid > 0) {
      if (pid == helper) {
        status = ended;
        reaped = true;
      }
      continue;
    }
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) break;  // no child left, and so no process below
    KillChildren(keeper);
    ::ppoll(nullptr, 0, &look, &waiting);
  }
  if (reaped) Tell(kReportFd, kReportStatus, status);
  ::_exit(0);
}

// Whether process `pid`, a child, has ended (it is not reaped).
bool Ended(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

void Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Tells the keeper to end everything (its helper and whatever that started) and waits
// until it has.
void StopKeeper(pid_t keeper) {
  ::kill(keeper, SIGTERM);
  Reap(keeper);
}

// How the helper ended, as the keeper and the helper reported on `reports`.
HelperOutcome ReportedOutcome(int reports, int* exitCode) {
  bool notStarted = false, told = false;
  int status = 0;
  Report report{};
  for (;;) {
    const ssize_t got = ::read(reports, &report, sizeof report);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof report)) break;
    if (report.kind == kReportNotStarted) notStarted = true;
    if (report.kind == kReportStatus) {
      told = true;
      status = report.value;
    }
  }
  if (notStarted) return HelperOutcome::kNotStarted;
  if (!told) return HelperOutcome::kCrashed;  // the keeper itself was killed
  if (WIFEXITED(status)) {
    *exitCode = WEXITSTATUS(status);
    return *exitCode == 0 ? HelperOutcome::kFinished : HelperOutcome::kRefused;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? HelperOutcome::kOutOfTime
                                                            : HelperOutcome::kCrashed;
}

// Whether `name` is a working directory's name: the prefix, a process id, '-' and six
// letters or digits; the process id in `owner`.
bool IsHelperFolderName(const char* name, pid_t* owner) {
  const std::size_t prefix = sizeof kFolderPrefix - 1;
  if (std::strncmp(name, kFolderPrefix, prefix) != 0) return false;
  const char* c = name + prefix;
  long long pid = 0;
  const char* digits = c;
  for (; *c >= '0' && *c <= '9' && pid < (1LL << 31); ++c) pid = pid * 10 + (*c - '0');
  if (c == digits || *c != '-' || pid <= 0 || pid >= (1LL << 31)) return false;
  ++c;
  std::size_t random = 0;
  for (; std::isalnum(static_cast<unsigned char>(*c)) != 0; ++c) ++random;
  if (*c != '\0' || random != kFolderRandom) return false;
  *owner = static_cast<pid_t>(pid);
  return true;
}

}  // namespace

unsigned long long ProcessGroupCpuTicks(int group) {
  unsigned long long ticks = 0;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char text[1024];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) continue;
    text[got] = '\0';
    // "pid (name) state ppid pgrp ..." where the name may hold anything, ')' too.
    const char* at = std::strrchr(text, ')');
    if (at == nullptr) continue;
    unsigned long long fields[18] = {};
    char* next = const_cast<char*>(at + 2);
    next = std::strchr(next, ' ');  // past the state, field 3
    for (int field = 4; field <= 17 && next != nullptr; ++field) {
      char* end = nullptr;
      fields[field] = std::strtoull(next + 1, &end, 10);
      next = end != nullptr && *end == ' ' ? end : nullptr;
    }
    if (static_cast<int>(fields[5]) == group) ticks += fields[14] + fields[15] + fields[16] + fields[17];
  }
  ::closedir(proc);
  return ticks;
}

HelperResult RunHelperProcess(const std::string& program, const std::vector<std::string>& arguments,
                              std::string_view input, const HelperProcessLimits& limits) {
  HelperResult result;
  CPrivateFolder folder;
  if (folder.Path().empty()) return result;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return result;
  CFd toHelper(pair[0]), helperIn(pair[1]);
  int pipes[2];
  if (::pipe2(pipes, O_CLOEXEC) != 0) return result;
  CFd fromHelper(pipes[0]), helperOut(pipes[1]);
  if (::pipe2(pipes, O_CLOEXEC) != 0) return result;
  CFd reports(pipes[0]), reportsIn(pipes[1]);
  CFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.Get() < 0) return result;

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The program's environment but for the folder of temporary files, the helper's own.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    if (std::strncmp(*variable, "TMPDIR=", 7) != 0) environment.emplace_back(*variable);
  environment.push_back("TMPDIR=" + folder.Temporary());
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const std::string work = folder.Work();
  KeeperPlan plan{};
  plan.program = ::getpid();
  plan.input = helperIn.Get();
  plan.output = helperOut.Get();
  plan.null = null.Get();
  plan.report = reportsIn.Get();
  plan.folder = work.c_str();
  plan.path = program.c_str();
  plan.argv = argv.data();
  plan.envp = envp.data();
  plan.cpuSeconds = static_cast<rlim_t>((std::max(limits.cpuMilliseconds, 1) + 999) / 1000);
  plan.memoryBytes = limits.memoryBytes;

  const pid_t keeper = ::fork();
  if (keeper < 0) return result;
  if (keeper == 0) RunKeeper(plan);
  // Set here too, so that the group exists whichever of the two runs first.
  ::setpgid(keeper, keeper);
  helperIn.Close();
  helperOut.Close();
  reportsIn.Close();
  // The keeper's end wakes the wait below; a kernel without process descriptors is
  // looked at now and then instead.
  const CFd keeperFd(static_cast<int>(::syscall(SYS_pidfd_open, keeper, 0)));

  SetNonBlocking(toHelper.Get());
  SetNonBlocking(fromHelper.Get());
  SetNonBlocking(reports.Get());
  std::size_t written = 0;
  if (input.empty()) toHelper.Close();
  bool overflow = false, outputOpen = true;
  unsigned long long ticks = 0;
  Clock::time_point lastProgress = Clock::now(), lastCheck = lastProgress;
  auto stop = [&](HelperOutcome outcome) {
    StopKeeper(keeper);
    result.outcome = outcome;
    result.output.clear();
    return result;
  };
  for (;;) {
    if (Ended(keeper)) {
      // Everything below the keeper has ended: what is left of the output is all there.
      if (outputOpen) ReadAvailable(fromHelper.Get(), &result.output, limits.outputBytes, &overflow);
      Reap(keeper);
      result.outcome = ReportedOutcome(reports.Get(), &result.exitCode);
      if (overflow) {
        result.outcome = HelperOutcome::kRefused;
        result.exitCode = -1;
      }
      if (result.outcome != HelperOutcome::kFinished) result.output.clear();
      return result;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (outputOpen) fds[count++] = pollfd{fromHelper.Get(), POLLIN, 0};
    if (toHelper.Get() >= 0) fds[count++] = pollfd{toHelper.Get(), POLLOUT, 0};
    if (keeperFd.Get() >= 0) fds[count++] = pollfd{keeperFd.Get(), POLLIN, 0};
    const auto sinceCheck =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastCheck).count();
    const int wait =
        keeperFd.Get() >= 0
            ? static_cast<int>(std::clamp<long long>(kProgressCheckMs - sinceCheck, 1, kProgressCheckMs))
            : kNoProcessFdPollMs;
    ::poll(fds, count, wait);
    const std::size_t before = result.output.size();
    if (outputOpen && !ReadAvailable(fromHelper.Get(), &result.output, limits.outputBytes, &overflow)) {
      outputOpen = false;
      fromHelper.Close();
    }
    if (overflow) return stop(HelperOutcome::kRefused);
    bool progress = result.output.size() != before;
    while (toHelper.Get() >= 0) {
      const ssize_t put =
          ::send(toHelper.Get(), input.data() + written, input.size() - written, MSG_NOSIGNAL);
      if (put > 0) {
        written += static_cast<std::size_t>(put);
        progress = true;
        if (written == input.size()) toHelper.Close();
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      toHelper.Close();  // it stopped reading: what it does without the rest is its answer
    }
    const Clock::time_point now = Clock::now();
    if (now - lastCheck >= std::chrono::milliseconds(kProgressCheckMs)) {
      lastCheck = now;
      const unsigned long long used = ProcessGroupCpuTicks(keeper);
      if (used != ticks) progress = true;
      ticks = used;
    }
    if (progress) {
      lastProgress = now;
    } else if (now - lastProgress >= std::chrono::milliseconds(limits.stallMilliseconds)) {
      return stop(HelperOutcome::kStalled);
    }
  }
}

int RemoveStaleHelperFolders() {
  const std::string base = TemporaryFolder();
  const CFd dir(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return 0;
  const int listed = ::dup(dir.Get());
  if (listed < 0) return 0;
  DIR* entries = ::fdopendir(listed);
  if (entries == nullptr) {
    ::close(listed);
    return 0;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(entries)) {
    pid_t owner = 0;
    if (!IsHelperFolderName(entry->d_name, &owner)) continue;
    // Its program still runs (or runs as another user): in use, or not ours to judge.
    if (::kill(owner, 0) == 0 || errno == EPERM) continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  int removed = 0;
  for (const std::string& name : names) {
    struct stat named {};
    if (::fstatat(dir.Get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    // A program whose process id this one cannot see (another process namespace) still
    // holds its folder's lock.
    const CFd folder(::openat(dir.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (folder.Get() < 0 || ::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 ||
        ::fstat(folder.Get(), &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
      continue;
    std::error_code error;
    std::filesystem::remove_all(base + '/' + name, error);
    if (!error) ++removed;
  }
  return removed;
}
