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

// What a killed write leaves in a folder goes at the next write into it, but only files of
// exactly our pattern: of a document when an extension is asked for, of any file of a
// folder that is ours (a files folder) otherwise; never a link, a folder, a file a running
// write holds or one made after the sweep began.
TEST(File, AFolderSweepRemovesOnlyStaleTemporaryFilesOfItsKind) {
  struct Case {
    const char* name;
    bool asDocument;  // removed by the sweep for ".odb"
    bool asAnyFile;   // removed by the sweep for any file
  };
  const Case cases[] = {
      {"订单.odb.tmp-a1B2c3", true, true},
      {"照片.bmp.tmp-Zz9999", false, true},
      {"notes.txt.tmp-a1B2c3", false, true},
      {".odb.tmp-a1B2c3", false, true},  // no name before the extension
      {"订单.odb.tmp-abc12", false, false},
      {"订单.odb.tmp-abc_12", false, false},
      {"订单.odb", false, false},
      {"订单.odb.tmp-", false, false},
  };
  for (bool asDocument : {true, false}) {
    SCOPED_TRACE(asDocument ? "documents' temporaries" : "any file's");
    fs::path folder = Folder(asDocument ? "sweep_documents" : "sweep_any");
    for (const Case& c : cases) Touch(folder / c.name, 60);
    // Look-alikes that are not left-over files of ours.
    fs::create_directories(folder / "目录.odb.tmp-a1B2c3");
    Touch(folder / "别处.odb", 60);
    fs::create_symlink(folder / "别处.odb", folder / "链.odb.tmp-a1B2c3");
    Touch(folder / "新.odb.tmp-newer1", -60);
    Touch(folder / "在写.odb.tmp-locked", 60);
    const int held = ::open((folder / "在写.odb.tmp-locked").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    RemoveStaleTemporaryFilesIn(CString::FromUtf8(folder.string()), asDocument ? ".odb" : "");
    ::close(held);
    for (const Case& c : cases)
      EXPECT_EQ(fs::exists(folder / c.name), !(asDocument ? c.asDocument : c.asAnyFile)) << c.name;
    for (const char* kept : {"目录.odb.tmp-a1B2c3", "别处.odb", "新.odb.tmp-newer1", "在写.odb.tmp-locked"})
      EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    EXPECT_TRUE(fs::is_symlink(folder / "链.odb.tmp-a1B2c3"));
  }
}

// A copy reads the source itself, never what a link names nor a pipe that would never
// end; it is put in place without following a link at its name; and it keeps the source's
// permissions as far as the umask lets it, as cp gives them.
TEST(File, CopiesTakeRegularFilesOnlyFollowNoLinkAndKeepTheSourcesPermissions) {
  fs::path folder = Folder("copies");
  auto mode = [](const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  auto path = [&folder](const char* name) { return CString::FromUtf8((folder / name).string()); };
  std::ofstream(folder / "private.bmp") << "private";
  fs::create_symlink(folder / "private.bmp", folder / "link.bmp");
  ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
  fs::create_directories(folder / "folder.bmp");
  for (const char* refused : {"link.bmp", "pipe.bmp", "folder.bmp", "missing.bmp"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(CopyFileAtomically(path(refused), path("copy.bmp"), AtomicPlacing::kNewName), CFileException);
    EXPECT_FALSE(fs::exists(folder / "copy.bmp"));
  }

  // A dangling link where the copy goes: a new name fails, a replaced name replaces the
  // link itself; nothing is written where it points.
  fs::create_symlink(folder / "outside.bmp", folder / "taken.bmp");
  EXPECT_THROW(CopyFileAtomically(path("private.bmp"), path("taken.bmp"), AtomicPlacing::kNewName),
               CFileException);
  EXPECT_TRUE(fs::is_symlink(folder / "taken.bmp"));
  CopyFileAtomically(path("private.bmp"), path("taken.bmp"), AtomicPlacing::kReplaceName);
  EXPECT_FALSE(fs::is_symlink(folder / "taken.bmp"));
  EXPECT_EQ(ReadWholeFile(path("taken.bmp")).size(), 7u);
  EXPECT_FALSE(fs::exists(folder / "outside.bmp"));

  const mode_t saved = ::umask(022);
  const struct {
    mode_t umask;
    int source;
    int copy;
  } modes[] = {
      {022, 0600, 0600}, {022, 0640, 0640}, {022, 0755, 0755}, {022, 0666, 0644},
      {077, 0644, 0600}, {027, 0775, 0750}, {022, 04755, 0755},  // no set-id bit is carried
  };
  for (const auto& m : modes) {
    ::umask(m.umask);
    ASSERT_EQ(::chmod((folder / "private.bmp").c_str(), static_cast<mode_t>(m.source)), 0);
    fs::remove(folder / "copy.bmp");
    CopyFileAtomically(path("private.bmp"), path("copy.bmp"), AtomicPlacing::kNewName);
    EXPECT_EQ(mode(folder / "copy.bmp"), m.copy) << std::oct << "umask " << m.umask << ", source " << m.source;
  }
  ::umask(saved);
}
