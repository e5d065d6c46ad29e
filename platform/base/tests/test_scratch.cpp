// Linked into every test program: the run's own scratch folder (test_scratch.h).

#include "platform/base/tests/test_scratch.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

class CRunFolder {
 public:
  CRunFolder() {
    const char* given = ::getenv("TMPDIR");
    const std::string base = given != nullptr && *given == '/' ? given : "/tmp";
    std::string pattern = base + "/tavelin-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      m_path = base;
      return;
    }
    m_path = pattern;
    m_made = true;
    m_owner = ::getpid();
    ::setenv("TMPDIR", m_path.c_str(), 1);
    // A file named without a folder (a setting beside a program whose folder no test set)
    // lands here too, not in the build tree.
    if (::chdir(m_path.c_str()) != 0) return;
  }
  ~CRunFolder() {
    // A child the tests forked ends without taking its parent's folder along.
    if (!m_made || ::getpid() != m_owner) return;
    std::error_code error;
    if (fs::remove_all(m_path, error) != static_cast<std::uintmax_t>(-1) && !error) return;
    // A test left a folder it may not write: its owner may, once he says so.
    for (auto walk = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied, error);
         !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
      if (walk->is_directory(error) && !walk->is_symlink(error))
        fs::permissions(walk->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
  }
  CRunFolder(const CRunFolder&) = delete;
  CRunFolder& operator=(const CRunFolder&) = delete;

  std::string m_path;
  bool m_made = false;
  pid_t m_owner = 0;
};

CRunFolder& RunFolder() {
  static CRunFolder folder;
  return folder;
}

// Made before the tests start, so that everything after sees the folder in TMPDIR.
[[maybe_unused]] const bool g_made = (RunFolder(), true);

}  // namespace

const std::string& TestRunFolder() { return RunFolder().m_path; }

std::string TestScratchPath(const std::string& name) {
  const fs::path path = fs::path(TestRunFolder()) / name;
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return path.string();
}
