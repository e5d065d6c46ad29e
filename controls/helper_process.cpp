#include "controls/helper_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

// How often the group's processor time is looked at, and how long a poll waits at most
// (a helper whose output another process holds open ends without an end of file).
constexpr int kProgressCheckMs = 500;
constexpr int kPollMs = 100;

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

// The empty folder a helper runs in, only its user's, removed with whatever the helper
// left there (links as links, never followed).
class CPrivateFolder {
 public:
  CPrivateFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp")) + "/.tavelin-helper-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~CPrivateFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  CPrivateFolder(const CPrivateFolder&) = delete;
  CPrivateFolder& operator=(const CPrivateFolder&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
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

// The whole group goes while its leader is not yet reaped: the group's id is still the
// leader's and can name no other group. Then the leader is reaped.
int KillGroupAndReap(pid_t leader) {
  ::kill(-leader, SIGKILL);
  int status = 0;
  while (::waitpid(leader, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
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
  CFd execError(pipes[0]), execErrorChild(pipes[1]);
  CFd null(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.Get() < 0) return result;

  // Everything the child needs is made before the fork: between fork and exec it may only
  // make calls that are safe there.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const rlim_t cpuSeconds = static_cast<rlim_t>((std::max(limits.cpuMilliseconds, 1) + 999) / 1000);
  const pid_t parent = ::getpid();

  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // A group of its own, so that whatever it starts is killed with it; and dead with the
    // program: the parent-death signal is set before the parent is looked at, so a parent
    // that died in between is seen (the child was handed to another).
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGXCPU, &standard, nullptr);
    ::sigaction(SIGPIPE, &standard, nullptr);
    ::dup2(helperIn.Get(), STDIN_FILENO);
    ::dup2(helperOut.Get(), STDOUT_FILENO);
    ::dup2(null.Get(), STDERR_FILENO);
    int error = 0;
    if (::chdir(folder.Path().c_str()) != 0) error = errno;
    auto limit = [](int resource, rlim_t soft, rlim_t hard) {
      const rlimit bound{soft, hard};
      ::setrlimit(resource, &bound);
    };
    // Past the soft limit SIGXCPU tells the time used up; the hard one kills regardless.
    limit(RLIMIT_CPU, cpuSeconds, cpuSeconds + 1);
    if (limits.memoryBytes > 0) limit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
    limit(RLIMIT_CORE, 0, 0);
    if (error == 0) {
      ::execv(program.c_str(), argv.data());
      error = errno;
    }
    (void)!::write(execErrorChild.Get(), &error, sizeof error);
    ::_exit(127);
  }
  // Set here too, so that the group exists whichever of the two runs first.
  ::setpgid(pid, pid);
  helperIn.Close();
  helperOut.Close();
  execErrorChild.Close();
  {
    int error = 0;
    ssize_t got;
    while ((got = ::read(execError.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got > 0) {
      KillGroupAndReap(pid);
      return result;  // not started
    }
  }

  SetNonBlocking(toHelper.Get());
  SetNonBlocking(fromHelper.Get());
  std::size_t written = 0;
  if (input.empty()) toHelper.Close();
  bool overflow = false, outputOpen = true;
  unsigned long long ticks = 0;
  Clock::time_point lastProgress = Clock::now(), lastCheck = lastProgress;
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      if (outputOpen) ReadAvailable(fromHelper.Get(), &result.output, limits.outputBytes, &overflow);
      const int status = KillGroupAndReap(pid);
      if (overflow) {
        result.outcome = HelperOutcome::kRefused;
      } else if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
        result.outcome = result.exitCode == 0 ? HelperOutcome::kFinished : HelperOutcome::kRefused;
      } else {
        result.outcome = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? HelperOutcome::kOutOfTime
                                                                            : HelperOutcome::kCrashed;
      }
      if (result.outcome != HelperOutcome::kFinished) result.output.clear();
      return result;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (outputOpen) fds[count++] = pollfd{fromHelper.Get(), POLLIN, 0};
    if (toHelper.Get() >= 0) fds[count++] = pollfd{toHelper.Get(), POLLOUT, 0};
    ::poll(fds, count, kPollMs);
    const std::size_t before = result.output.size();
    if (outputOpen && !ReadAvailable(fromHelper.Get(), &result.output, limits.outputBytes, &overflow)) {
      outputOpen = false;
      fromHelper.Close();
    }
    if (overflow) {
      KillGroupAndReap(pid);
      result.outcome = HelperOutcome::kRefused;
      result.output.clear();
      return result;
    }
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
      const unsigned long long used = ProcessGroupCpuTicks(pid);
      if (used != ticks) progress = true;
      ticks = used;
    }
    if (progress) {
      lastProgress = now;
    } else if (now - lastProgress >= std::chrono::milliseconds(limits.stallMilliseconds)) {
      KillGroupAndReap(pid);
      result.outcome = HelperOutcome::kStalled;
      result.output.clear();
      return result;
    }
  }
}
