// The fuzz targets' scratch files go where TMPDIR says and are gone once the target ends,
// however it ends: a crash ends in libFuzzer's _Exit, an abort or a signal, where no exit
// handler runs.
#include "fuzz/scratch_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// What is left under `folder`, waited for a while: the watcher cleans up after the end.
bool EmptiesWithin(const fs::path& folder, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!fs::is_empty(folder)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(ScratchFile, LivesWhereTmpdirSaysAndGoesHoweverTheTargetEnds) {
  const struct {
    const char* label;
    void (*end)();
  } endings[] = {
      {"a normal exit", [] { std::exit(0); }},
      {"libFuzzer's _Exit after a crash", [] { std::_Exit(1); }},
      {"an abort", [] { std::abort(); }},
      {"a kill", [] { raise(SIGKILL); }},
  };
  const fs::path base = fs::path(::testing::TempDir()) / ("scratch_" + std::to_string(getpid()));
  fs::remove_all(base);
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.label);
    const fs::path tmpdir = base / "tmp";
    fs::create_directories(tmpdir);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t target = fork();
    ASSERT_GE(target, 0);
    if (target == 0) {
      // The target: TMPDIR names the folder, with a slash at the end as shells leave it.
      close(report[0]);
      setenv("TMPDIR", (tmpdir.string() + "/").c_str(), 1);
      const std::uint8_t bytes[] = {'d', 'a', 't', 'a'};
      const std::string& path = fuzz::WriteScratch(bytes, sizeof bytes);
      fuzz::WriteScratch(bytes, 1, 1);
      // A reader's file beside the input (a database's journal).
      if (std::FILE* journal = std::fopen((path + "-journal").c_str(), "wb")) std::fclose(journal);
      if (write(report[1], path.data(), path.size()) != static_cast<ssize_t>(path.size())) std::_Exit(2);
      close(report[1]);
      ending.end();
      std::_Exit(3);
    }
    close(report[1]);
    std::string path;
    char buffer[256];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
      path.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(target, &status, 0), target);
    ASSERT_FALSE(path.empty()) << "the target made no scratch file";
    EXPECT_EQ(fs::path(path).parent_path().parent_path(), tmpdir) << path;
    EXPECT_TRUE(EmptiesWithin(tmpdir, std::chrono::seconds(20))) << "left behind: " << path;
  }
  fs::remove_all(base);
}

}  // namespace
