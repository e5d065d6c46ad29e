// The one writer: files placed only in their folder, never through a link the placing
// refuses, as private as they are told, on file systems without no-replace renames or
// links too; what an interrupted write leaves goes, and nothing a user names.
#include "platform/base/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/base/date_time.h"
#include "platform/base/string_table.h"
#include "platform/base/tests/test_scratch.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder in the run's scratch folder.
fs::path Folder(const char* name) {
  fs::path folder = fs::path(TestRunFolder()) / "file_test" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

CString Path(const fs::path& path) { return CString::FromUtf8(path.string()); }

// The moment the sweeps below see on the calendar clock.
constexpr std::time_t kSweptAt = 1709253000;

// Makes the file at `path` look last changed `ageSeconds` before kSweptAt.
void Age(const fs::path& path, int ageSeconds) {
  struct timespec times[2] = {};
  times[0].tv_sec = kSweptAt - ageSeconds;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void Touch(const fs::path& path, int ageSeconds) {
  std::ofstream(path) << "left over";
  Age(path, ageSeconds);
}

int ModeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// The errno the writer answered with; 0 when it wrote.
int ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const CFileException& e) {
    return e.m_lOsError;
  }
  return 0;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets the umask for a test and puts the old one back.
class CUmask {
 public:
  explicit CUmask(mode_t mask) : m_saved(::umask(mask)) {}
  ~CUmask() { ::umask(m_saved); }
  CUmask(const CUmask&) = delete;
  CUmask& operator=(const CUmask&) = delete;

 private:
  mode_t m_saved;
};

// A file system without the calls, for as long as it lives.
class CScopedFaults {
 public:
  explicit CScopedFaults(const FileSystemFaults& faults) { SetFileSystemFaults(faults); }
  ~CScopedFaults() { SetFileSystemFaults({}); }
  CScopedFaults(const CScopedFaults&) = delete;
  CScopedFaults& operator=(const CScopedFaults&) = delete;
};

}  // namespace

// What a killed write leaves goes at the next write into its folder and at a sweep: only
// files of exactly the program's hidden pattern (and an engine's journal whose file is
// gone), regular files last changed before the sweep began that no running write holds.
// Names a user gives, also those the program's temporary files once had, stay.
TEST(File, ASweepRemovesOnlyOurStaleTemporaryFiles) {
  const CFixedCalendarClock clock(kSweptAt);
  struct Case {
    const char* name;
    int ageSeconds;  // negative: changed after the sweep began
    bool removed;
  };
  const Case cases[] = {
      {".tavelin-tmp-a1B2c3", 60, true},
      {".tavelin-tmp-Zz9999", 3600, true},
      {".tavelin-tmp-newer1", -60, false},
      {".tavelin-tmp-abc", 60, false},
      {".tavelin-tmp-abcdefg", 60, false},
      {".tavelin-tmp-ab_de1", 60, false},
      {".tavelin-tmp-gone00-journal", 60, true},   // its file is gone
      {".tavelin-tmp-newer1-journal", 60, false},  // its file stays
      {".tavelin-tmp-gone00-notes", 60, false},
      // A user's names, some of the shape the program's temporaries had before.
      {"scan.tmp-202501", 60, false},
      {"holiday.tmp-photos", 60, false},
      {"x.odb.tmp-ABCDEF", 60, false},
      {"doc.odb.tmp-a1B2c3", 60, false},
      {"tavelin-tmp-a1B2c3", 60, false},
      {"doc.odb", 60, false},
  };
  for (bool byWrite : {false, true}) {
    SCOPED_TRACE(byWrite ? "a write into the folder" : "a sweep");
    const fs::path folder = Folder(byWrite ? "sweep_write" : "sweep");
    for (const Case& c : cases) Touch(folder / c.name, c.ageSeconds);
    // Look-alikes that are no left-over file of ours.
    fs::create_directories(folder / ".tavelin-tmp-d1r000");
    fs::create_symlink(folder / "doc.odb", folder / ".tavelin-tmp-l1nk00");
    // A write still running in the folder, its temporary file untouched for a while.
    auto running = std::make_unique<CAtomicFile>(Path(folder / "running.odb"));
    running->Write("half", 4);
    const fs::path held = running->TemporaryPath();
    Age(held, 600);

    if (byWrite)
      WriteFileAtomically(Path(folder / "doc.odb"), {2});
    else
      RemoveStaleTemporaryFiles(Path(folder));
    for (const Case& c : cases)
      EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder / ".tavelin-tmp-d1r000"));
    EXPECT_TRUE(fs::is_symlink(folder / ".tavelin-tmp-l1nk00"));
    EXPECT_TRUE(fs::exists(held)) << "the running write's file stays";
    running->Commit();
    EXPECT_EQ(ReadWholeFile(Path(folder / "running.odb")).size(), 4u);
  }
}

// Temporary files are hidden and plainly the program's.
TEST(File, TemporaryFilesCarryTheProgramsHiddenPrefix) {
  const fs::path folder = Folder("temporary");
  CAtomicFile file(Path(folder / "订单.odb"));
  const std::string name = fs::path(file.TemporaryPath()).filename().string();
  EXPECT_EQ(name.rfind(".tavelin-tmp-", 0), 0u) << name;
  EXPECT_TRUE(IsTemporaryFileName(name));
  EXPECT_EQ(fs::path(file.TemporaryPath()).parent_path(), folder);
  for (const char* user : {"scan.tmp-202501", "holiday.tmp-photos", "x.odb.tmp-ABCDEF", ".tavelin-tmp-"})
    EXPECT_FALSE(IsTemporaryFileName(user)) << user;
}

// What each placing does with each thing that can stand at the name: the file is written
// at the name, written where a link leads, or refused with its errno, and nothing is ever
// made where a link points but the document's own file a link leads to.
TEST(File, EachPlacingPutsTheFileOnlyWhereItMay) {
  enum class At { nothing, file, linkToFile, danglingLink, folder };
  enum class Goes { atName, throughLink, refused };
  const struct {
    AtomicPlacing placing;
    At at;
    Goes goes;
    int error;
  } cases[] = {
      {AtomicPlacing::kThroughLink, At::nothing, Goes::atName, 0},
      {AtomicPlacing::kThroughLink, At::file, Goes::atName, 0},
      {AtomicPlacing::kThroughLink, At::linkToFile, Goes::throughLink, 0},
      {AtomicPlacing::kThroughLink, At::danglingLink, Goes::refused, ELOOP},
      {AtomicPlacing::kReplaceFile, At::nothing, Goes::atName, 0},
      {AtomicPlacing::kReplaceFile, At::file, Goes::atName, 0},
      {AtomicPlacing::kReplaceFile, At::linkToFile, Goes::refused, ELOOP},
      {AtomicPlacing::kReplaceFile, At::danglingLink, Goes::refused, ELOOP},
      {AtomicPlacing::kReplaceFile, At::folder, Goes::refused, EISDIR},
      {AtomicPlacing::kReplaceName, At::linkToFile, Goes::atName, 0},
      {AtomicPlacing::kReplaceName, At::danglingLink, Goes::atName, 0},
      {AtomicPlacing::kNewName, At::nothing, Goes::atName, 0},
      {AtomicPlacing::kNewName, At::file, Goes::refused, EEXIST},
      {AtomicPlacing::kNewName, At::linkToFile, Goes::refused, EEXIST},
      {AtomicPlacing::kNewName, At::danglingLink, Goes::refused, EEXIST},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << n);
    const fs::path folder = Folder(("placing" + std::to_string(n++)).c_str());
    const fs::path name = folder / "doc.odb", elsewhere = folder / "elsewhere",
                   target = elsewhere / "doc.odb";
    fs::create_directories(elsewhere);
    switch (c.at) {
      case At::nothing: break;
      case At::file: std::ofstream(name) << "old"; break;
      case At::linkToFile:
        std::ofstream(target) << "old";
        fs::create_symlink(target, name);
        break;
      case At::danglingLink: fs::create_symlink(target, name); break;
      case At::folder: fs::create_directories(name); break;
    }
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(Path(name), {'n', 'e', 'w'}, -1, c.placing); }), c.error);
    const std::vector<BYTE> written{'n', 'e', 'w'};
    switch (c.goes) {
      case Goes::atName:
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(ReadWholeFile(Path(name)), written);
        EXPECT_TRUE(c.at != At::danglingLink || !fs::exists(target)) << "nothing where the link pointed";
        break;
      case Goes::throughLink:
        EXPECT_TRUE(fs::is_symlink(name));
        EXPECT_EQ(ReadWholeFile(Path(target)), written);
        break;
      case Goes::refused:
        EXPECT_TRUE(c.at != At::danglingLink || !fs::exists(target)) << "nothing where the link pointed";
        EXPECT_TRUE(c.at != At::linkToFile || ReadWholeFile(Path(target)).size() == 3u);
        break;
    }
    for (const std::string& left : Names(folder))
      EXPECT_FALSE(IsTemporaryFileName(left)) << "no temporary file stays";
  }
  const CFileException link(CFileException::genericException, ELOOP, "/d/doc.odb");
  EXPECT_EQ(FileErrorText(link, "/d/doc.odb"), FormatString(LoadResString(40316).GetString(), "/d/doc.odb"));
}

// A write that failed tells its cause as the system gave it: a file system mounted
// read-only is no missing right of the user's, a full disk is said as one.
TEST(File, AFailedWriteSaysTheSystemsCause) {
  const CString path = "/d/doc.odb";
  const CString failed = "The backup failed.";
  const struct {
    int err;
    UINT text;
  } cases[] = {{EACCES, 40312}, {EPERM, 40312},  {EROFS, 40317}, {ENOSPC, 40315},
               {EDQUOT, 40315}, {ENOENT, 40311}, {EIO, 40314},   {0, 40314}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const CFileException error(CFileException::CauseFromErrno(c.err), c.err, path);
    const CString cause = FormatString(LoadResString(c.text).GetString(), path.GetString());
    EXPECT_EQ(FileErrorText(error, path), cause);
    EXPECT_EQ(WriteFailureText(failed, error, path), failed + "\n" + cause);
  }
  // A link at the name is said alone: nothing was written; another failure is a write error.
  const CFileException link(CFileException::genericException, ELOOP, path);
  EXPECT_EQ(WriteFailureText(failed, link, path),
            FormatString(LoadResString(40316).GetString(), path.GetString()));
  EXPECT_EQ(WriteFailureText(failed, CArchiveException(CArchiveException::badSchema), path),
            failed + "\n" + FormatString(LoadResString(40314).GetString(), path.GetString()));
}

// A files folder is the document's own: a link at its name is no folder to write into,
// whatever it leads to; a folder the user chose is taken as named, links on the way too.
TEST(File, AFilesFolderThatIsALinkTakesNothing) {
  const fs::path folder = Folder("no_link_folder");
  fs::create_directories(folder / "elsewhere");
  fs::create_symlink(folder / "elsewhere", folder / "doc.files");
  std::ofstream(folder / "picture.bmp") << "picture";
  const CString into = Path(folder / "doc.files" / "picture.bmp");
  EXPECT_EQ(ErrorOf([&] {
              CopyFileAtomically(Path(folder / "picture.bmp"), into, AtomicPlacing::kNewName,
                                 AtomicFolder::kNoLink);
            }),
            ELOOP);
  int error = 0;
  EXPECT_FALSE(
      MoveFile(Path(folder / "picture.bmp"), into, &error, AtomicPlacing::kNewName, AtomicFolder::kNoLink));
  EXPECT_EQ(error, ELOOP);
  EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
  EXPECT_TRUE(fs::exists(folder / "picture.bmp"));
  CopyFileAtomically(Path(folder / "picture.bmp"), into, AtomicPlacing::kNewName);
  EXPECT_TRUE(fs::exists(folder / "elsewhere" / "picture.bmp")) << "a folder the user named";

  // A folder made for the files: as private as its source, never through a link.
  const CUmask umask(022);
  EXPECT_EQ(MakeFolder(Path(folder / "doc.files"), 0700), ELOOP);
  std::ofstream(folder / "plain") << "a file";
  EXPECT_EQ(MakeFolder(Path(folder / "plain"), 0700), ENOTDIR);
  EXPECT_EQ(MakeFolder(Path(folder / "private.files"), 0700), 0);
  EXPECT_EQ(ModeOf(folder / "private.files"), 0700);
  EXPECT_EQ(MakeFolder(Path(folder / "private.files"), 0777), 0) << "one there is fine";
  EXPECT_EQ(ModeOf(folder / "private.files"), 0700) << "and left as it is";
  EXPECT_EQ(MakeFolder(Path(folder / "open.files"), 0777), 0);
  EXPECT_EQ(ModeOf(folder / "open.files"), 0755);
}

// A file system without the no-replace rename and without hard links (exFAT through
// FUSE, shared folders of virtual machines) takes new names all the same: the name is
// reserved exclusively and the file renamed over the reservation; a taken name, a link
// too, is still refused, and a move that fails leaves no reservation behind.
TEST(File, NewNamesAreTakenWithoutNoReplaceRenamesOrHardLinks) {
  const FileSystemFaults systems[] = {
      {EINVAL, EPERM}, {ENOSYS, EOPNOTSUPP}, {EINVAL, 0}, {EPERM, EPERM}, {0, 0}};
  int n = 0;
  for (const FileSystemFaults& faults : systems) {
    SCOPED_TRACE(::testing::Message() << "rename " << faults.noReplaceRename << ", link " << faults.hardLink);
    const fs::path folder = Folder(("fallback" + std::to_string(n++)).c_str());
    const CScopedFaults scoped(faults);
    std::ofstream(folder / "picture.bmp") << "picture";
    CopyFileAtomically(Path(folder / "picture.bmp"), Path(folder / "copy.bmp"), AtomicPlacing::kNewName);
    EXPECT_EQ(ReadWholeFile(Path(folder / "copy.bmp")).size(), 7u);
    EXPECT_EQ(ErrorOf([&] {
                CopyFileAtomically(Path(folder / "picture.bmp"), Path(folder / "copy.bmp"),
                                   AtomicPlacing::kNewName);
              }),
              EEXIST);
    fs::create_symlink(folder / "outside.bmp", folder / "dangling.bmp");
    int error = 0;
    EXPECT_FALSE(MoveFile(Path(folder / "picture.bmp"), Path(folder / "dangling.bmp"), &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_FALSE(fs::exists(folder / "outside.bmp"));
    EXPECT_TRUE(MoveFile(Path(folder / "picture.bmp"), Path(folder / "moved.bmp"), &error)) << error;
    EXPECT_FALSE(fs::exists(folder / "picture.bmp"));
    EXPECT_FALSE(MoveFile(Path(folder / "picture.bmp"), Path(folder / "again.bmp"), &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"copy.bmp", "dangling.bmp", "moved.bmp"}))
        << "no reservation or temporary file stays";
  }
}

// A new file is as readable as the umask lets it be (documents hold password hashes);
// one replaced keeps its permissions; a file made from a source is as private as it.
TEST(File, NewFilesFollowTheUmaskReplacedOnesKeepTheirsAndCopiesTheirSources) {
  const fs::path folder = Folder("modes");
  for (mode_t mask : {mode_t{077}, mode_t{027}, mode_t{002}, mode_t{022}}) {
    const CUmask umask(mask);
    const int allowed = static_cast<int>(0666 & ~mask);
    EXPECT_EQ(NewFileMode(), allowed);
    const fs::path file = folder / ("new" + std::to_string(mask));
    WriteFileAtomically(Path(file), {1});
    EXPECT_EQ(ModeOf(file), allowed) << "umask " << std::oct << mask;

    const fs::path kept = folder / ("kept" + std::to_string(mask));
    WriteFileAtomically(Path(kept), {1});
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    WriteFileAtomically(Path(kept), {2});
    EXPECT_EQ(ModeOf(kept), 0640) << "umask " << std::oct << mask;
  }
  WriteFileAtomically(Path(folder / "explicit"), {1}, 0600);
  EXPECT_EQ(ModeOf(folder / "explicit"), 0600) << "a mode given wins";

  const struct {
    mode_t umask;
    int source;
    int file;    // ModeFromSource
    int folder;  // FolderModeFromSource
  } sources[] = {
      {022, 0600, 0600, 0700}, {022, 0644, 0644, 0755}, {022, 0640, 0640, 0750}, {022, 0400, 0600, 0700},
      {077, 0644, 0600, 0700}, {002, 0666, 0664, 0775}, {022, 0755, 0644, 0755}, {022, 04755, 0644, 0755},
  };
  for (const auto& s : sources) {
    SCOPED_TRACE(::testing::Message() << std::oct << "umask " << s.umask << ", source " << s.source);
    const CUmask umask(s.umask);
    std::ofstream(folder / "source") << "source";
    ASSERT_EQ(::chmod((folder / "source").c_str(), static_cast<mode_t>(s.source)), 0);
    EXPECT_EQ(ModeFromSource(Path(folder / "source")), s.file);
    EXPECT_EQ(FolderModeFromSource(Path(folder / "source")), s.folder);
    fs::create_directories(folder / "source folder");
    ASSERT_EQ(::chmod((folder / "source folder").c_str(), static_cast<mode_t>(s.folder)), 0);
    EXPECT_EQ(FolderModeFromSource(Path(folder / "source folder")), s.folder);
    fs::remove(folder / "source");
  }
  const CUmask umask(022);
  // A file replaced keeps its permissions, without the read bits its source lacks.
  const struct {
    int replaced, source, mode;
  } replaced[] = {
      {0664, 0644, 0664}, {0644, 0600, 0600}, {0600, 0644, 0600}, {0444, 0600, 0400}, {0640, -1, 0640}};
  for (const auto& r : replaced) {
    SCOPED_TRACE(::testing::Message() << std::oct << "replaced " << r.replaced << ", source " << r.source);
    std::ofstream(folder / "replaced") << "replaced";
    ASSERT_EQ(::chmod((folder / "replaced").c_str(), static_cast<mode_t>(r.replaced)), 0);
    std::ofstream(folder / "source") << "source";
    if (r.source >= 0) ASSERT_EQ(::chmod((folder / "source").c_str(), static_cast<mode_t>(r.source)), 0);
    EXPECT_EQ(ModeFromSource(r.source >= 0 ? Path(folder / "source") : CString(), Path(folder / "replaced")),
              r.mode);
  }
  EXPECT_EQ(ModeFromSource(CString()), 0644) << "no source: a new file";
  EXPECT_EQ(ModeFromSource(Path(folder / "missing")), 0644);
  EXPECT_EQ(FolderModeFromSource(CString()), 0755);
}

// A file written without a mode of its own while the program works on a document is as
// private as that document, whatever its placing, but for the document's own file (which
// keeps its permissions) and on another thread (whose writer is given its mode).
TEST(File, FilesWrittenFromAWriteSourceAreAsPrivateAsIt) {
  const fs::path folder = Folder("write source");
  const CUmask umask(022);
  std::ofstream(folder / "source.odb") << "document";
  ASSERT_EQ(::chmod((folder / "source.odb").c_str(), 0600), 0);
  SetWriteSource([source = Path(folder / "source.odb")] { return source; });
  struct Ended {
    ~Ended() { SetWriteSource(nullptr); }
  } ended;
  const struct {
    const char* name;
    AtomicPlacing placing;
    int before;  // the file's permissions before the write; -1 for no file
    int mode;    // given to the writer; -1 for none
    int after;
  } cases[] = {
      {"a new export", AtomicPlacing::kReplaceFile, -1, -1, 0600},
      {"an export over a file others read", AtomicPlacing::kReplaceFile, 0644, -1, 0600},
      {"an export over a file of its group", AtomicPlacing::kReplaceFile, 0660, -1, 0620},
      {"a new name", AtomicPlacing::kNewName, -1, -1, 0600},
      {"a file of the program's folder", AtomicPlacing::kReplaceName, 0644, -1, 0600},
      {"the document's own file", AtomicPlacing::kThroughLink, 0644, -1, 0644},
      {"a mode given", AtomicPlacing::kReplaceFile, -1, 0640, 0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / "file";
    fs::remove(file);
    if (c.before >= 0) {
      std::ofstream(file) << "before";
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.before)), 0);
    }
    WriteFileAtomically(Path(file), {1}, c.mode, c.placing);
    EXPECT_EQ(ModeOf(file), c.after) << std::oct << ModeOf(file);
  }
  fs::remove(folder / "file");
  std::thread([&] {
    EXPECT_EQ(CurrentWriteSource(), CString()) << "another thread's writes are given their mode";
    WriteFileAtomically(Path(folder / "file"), {1});
  }).join();
  EXPECT_EQ(ModeOf(folder / "file"), 0644);
  SetWriteSource(nullptr);
  fs::remove(folder / "file");
  WriteFileAtomically(Path(folder / "file"), {1});
  EXPECT_EQ(ModeOf(folder / "file"), 0644) << "without a source, a new file follows the umask";
}

// A copy reads the source itself, never what a link names nor a pipe that would never
// end; it is put in place as its placing says; and it keeps the source's permissions as
// far as the umask lets it, as cp gives them.
TEST(File, CopiesTakeRegularFilesOnlyFollowNoLinkAndKeepTheSourcesPermissions) {
  const fs::path folder = Folder("copies");
  auto path = [&folder](const char* name) { return Path(folder / name); };
  std::ofstream(folder / "private.bmp") << "private";
  fs::create_symlink(folder / "private.bmp", folder / "link.bmp");
  ASSERT_EQ(::mkfifo((folder / "pipe.bmp").c_str(), 0600), 0);
  fs::create_directories(folder / "folder.bmp");
  for (const char* refused : {"link.bmp", "pipe.bmp", "folder.bmp", "missing.bmp"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(CopyFileAtomically(path(refused), path("copy.bmp"), AtomicPlacing::kNewName), CFileException);
    EXPECT_FALSE(fs::exists(folder / "copy.bmp"));
  }

  const CUmask saved(022);
  const struct {
    mode_t umask;
    int source;
    int copy;
  } modes[] = {
      {022, 0600, 0600}, {022, 0640, 0640}, {022, 0755, 0755}, {022, 0666, 0644},
      {077, 0644, 0600}, {027, 0775, 0750}, {022, 04755, 0755},  // no set-id bit is carried
  };
  for (const auto& m : modes) {
    const CUmask umask(m.umask);
    ASSERT_EQ(::chmod((folder / "private.bmp").c_str(), static_cast<mode_t>(m.source)), 0);
    fs::remove(folder / "copy.bmp");
    CopyFileAtomically(path("private.bmp"), path("copy.bmp"), AtomicPlacing::kNewName);
    EXPECT_EQ(ModeOf(folder / "copy.bmp"), m.copy)
        << std::oct << "umask " << m.umask << ", source " << m.source;
  }
}

// A file the program creates in place is made at its name: a link there is not followed.
TEST(File, CreatingAFileFollowsNoLink) {
  const fs::path folder = Folder("create");
  fs::create_symlink(folder / "outside", folder / "lock");
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(Path(folder / "lock"),
                         CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate, &error));
  EXPECT_EQ(error.m_lOsError, ELOOP);
  EXPECT_FALSE(fs::exists(folder / "outside"));
  std::ofstream(folder / "outside") << "x";
  EXPECT_TRUE(file.Open(Path(folder / "lock"), CFile::modeRead)) << "an existing file opens through it";
}
