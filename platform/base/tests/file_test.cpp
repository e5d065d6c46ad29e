// Atomic writes: what an interrupted write leaves behind goes, a link stays a link.
#include "platform/base/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A fresh folder under the build folder.
fs::path Folder(const char* name) {
  fs::path folder = fs::path(TV_BINARY_DIR) / "file_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Touch(const fs::path& path, int ageSeconds) {
  std::ofstream(path) << "left over";
  struct timespec times[2] = {};
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec += -ageSeconds;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

TEST(File, WritesAndOpensRemoveOnlyStaleTemporaryCopiesOfTheirFile) {
  struct Case {
    const char* name;
    int ageSeconds;  // negative: changed after the write began
    bool locked;     // a running write holds it
    bool removed;
  };
  const Case cases[] = {
      {"doc.odb.tmp-a1B2c3", 60, false, true},
      {"doc.odb.tmp-Zz9999", 60, true, false},
      {"doc.odb.tmp-newer1", -60, false, false},
      {"doc.odb.tmp-abc", 60, false, false},       // not what a write makes
      {"doc.odb.tmp-abcdefg", 60, false, false},   // not what a write makes
      {"doc.odb.tmp-ab_de1", 60, false, false},    // not what a write makes
      {"other.odb.tmp-a1B2c3", 60, false, false},  // another file's
      {"xdoc.odb.tmp-a1B2c3", 60, false, false},   // another file's
  };
  for (bool byOpen : {false, true}) {
    fs::path folder = Folder(byOpen ? "open" : "write");
    const CString doc = CString::FromUtf8((folder / "doc.odb").string());
    WriteFileAtomically(doc, {1});
    std::vector<int> locks;
    for (const Case& c : cases) {
      Touch(folder / c.name, c.ageSeconds);
      if (c.locked) {
        int fd = ::open((folder / c.name).c_str(), O_RDONLY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        locks.push_back(fd);
      }
    }
    if (byOpen) {
      RemoveStaleTemporaryFiles(doc);
    } else {
      WriteFileAtomically(doc, {2});
    }
    for (const Case& c : cases) {
      EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name << (byOpen ? " (open)" : " (write)");
    }
    for (int fd : locks) ::close(fd);
  }
}

TEST(File, WritingThroughALinkReplacesTheFileItPointsTo) {
  fs::path folder = Folder("link");
  fs::create_directories(folder / "real");
  const fs::path target = folder / "real" / "doc.odb";
  WriteFileAtomically(CString::FromUtf8(target.string()), {1});
  fs::create_symlink("real/doc.odb", folder / "doc.odb");
  fs::create_symlink(folder / "missing.odb", folder / "dangling.odb");

  WriteFileAtomically(CString::FromUtf8((folder / "doc.odb").string()), {7, 8});
  EXPECT_TRUE(fs::is_symlink(folder / "doc.odb"));
  EXPECT_EQ(ReadWholeFile(CString::FromUtf8(target.string())), (std::vector<BYTE>{7, 8}));

  WriteFileAtomically(CString::FromUtf8((folder / "dangling.odb").string()), {9});
  EXPECT_TRUE(fs::is_symlink(folder / "dangling.odb"));
  EXPECT_EQ(ReadWholeFile(CString::FromUtf8((folder / "missing.odb").string())), (std::vector<BYTE>{9}));
  // Nothing else was written anywhere.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "real"), fs::directory_iterator()), 1);
}

// A new file is as readable as the umask lets it be (documents hold password hashes);
// one replaced keeps its permissions; a copy is narrowed to the umask.
TEST(File, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirPermissions) {
  fs::path folder = Folder("modes");
  auto mode = [](const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  const mode_t saved = ::umask(022);
  for (mode_t mask : {mode_t{077}, mode_t{027}, mode_t{002}, mode_t{022}}) {
    ::umask(mask);
    const int allowed = static_cast<int>(0666 & ~mask);
    EXPECT_EQ(NewFileMode(), allowed);
    const fs::path file = folder / ("new" + std::to_string(mask));
    WriteFileAtomically(CString::FromUtf8(file.string()), {1});
    EXPECT_EQ(mode(file), allowed) << "umask " << std::oct << mask;

    const fs::path kept = folder / ("kept" + std::to_string(mask));
    WriteFileAtomically(CString::FromUtf8(kept.string()), {1});
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    WriteFileAtomically(CString::FromUtf8(kept.string()), {2});
    EXPECT_EQ(mode(kept), 0640) << "umask " << std::oct << mask;

    // A copy that took a source's permissions, an executable one among them.
    for (int source : {0644, 0755, 0600}) {
      const fs::path copy = folder / ("copy" + std::to_string(mask) + "_" + std::to_string(source));
      std::ofstream(copy) << "copied";
      ASSERT_EQ(::chmod(copy.c_str(), static_cast<mode_t>(source)), 0);
      NarrowToUmask(CString::FromUtf8(copy.string()));
      const int runnable = (allowed & 0444) >> 2;
      EXPECT_EQ(mode(copy), source & (allowed | runnable))
          << "umask " << std::oct << mask << ", source " << source;
    }
  }
  ::umask(saved);
  WriteFileAtomically(CString::FromUtf8((folder / "explicit").string()), {1}, 0600);
  EXPECT_EQ(mode(folder / "explicit"), 0600) << "a mode given wins";
}
