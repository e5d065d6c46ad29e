// One-entry zip archives: a file goes in under its own name and comes out whole; a
// damaged archive changes nothing, and an entry's name never decides where it goes.

#include "model/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "minizip/unzip.h"
#include "minizip/zip.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder with a subfolder "out" for what is extracted. The process number
// in the name keeps test programs running at the same time apart.
class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("zip_archive_test_" + std::to_string(::getpid()));
    // A run that broke off may have left files behind under the same process number.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "out");
  }
  void TearDown() override { fs::remove_all(m_dir); }
  CString Path(const std::string& name) const { return CString::FromUtf8((m_dir / name).string().c_str()); }
  void Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next call reads it.
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as empty text, not as an error.
  std::string Read(const std::string& name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // An archive written by hand, its one entry named `entry`.
  void HandMade(const std::string& zip, const std::string& entry, const std::string& bytes) const {
    // Written with minizip directly, because ZipFileToArchive takes the entry's name from the file
    // and could not produce the names these tests need.
    zipFile z = zipOpen64((m_dir / zip).string().c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(z, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(z, bytes.data(), static_cast<unsigned>(bytes.size()));
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
  }
  fs::path m_dir;
};

TEST_F(ZipArchiveTest, AFileGoesInUnderItsNameAndComesOutWhole) {
  std::string bytes(200000, '\0');
  // The values run from 0 to 250 and repeat after 251 bytes. Zero bytes are among them, so
  // treating the content as text would cut it short.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  Write("报告.doc", bytes);
  // An archive already in place has to be replaced; appending to it would break the check for a
  // single entry below.
  Write("old.zip", "stale");
  ASSERT_EQ(ZipFileToArchive(Path("old.zip"), Path("报告.doc")), 1);

  unzFile z = unzOpen64((m_dir / "old.zip").string().c_str());
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(unzGoToFirstFile(z), UNZ_OK);
  char name[256] = {};
  unz_file_info64 info{};
  ASSERT_EQ(unzGetCurrentFileInfo64(z, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
  EXPECT_EQ(CString(name), CString::FromUtf8("报告.doc")) << "the name without its folders";
  EXPECT_NE(unzGoToNextFile(z), UNZ_OK) << "one entry";
  unzClose(z);

  Write("out/copy.doc", "to be replaced");
  ASSERT_EQ(UnzipArchiveToFile(Path("old.zip"), Path("out/copy.doc")), 1);
  EXPECT_EQ(Read("out/copy.doc"), bytes);
}

// A kept file taken out of its archive is a new file like any other: as readable as the
// umask lets it be; one it replaces keeps its permissions.
TEST_F(ZipArchiveTest, AFileTakenOutFollowsTheUmaskOrKeepsThePermissionsOfTheFileItReplaces) {
  Write("secret.txt", "hash");
  ASSERT_EQ(ZipFileToArchive(Path("secret.zip"), Path("secret.txt")), 1);
  // Gives the permission bits, or -1 for a missing file, which equals no real mode.
  auto mode = [this](const std::string& name) {
    struct stat st {};
    return ::stat((m_dir / name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  // The umask belongs to the whole process, so the old value is kept to be put back at the end.
  const mode_t saved = ::umask(077);
  ASSERT_EQ(UnzipArchiveToFile(Path("secret.zip"), Path("out/new.txt")), 1);
  // A new file starts from 0666, and 0666 without the bits of 077 is 0600; with 002 below it is
  // 0664.
  EXPECT_EQ(mode("out/new.txt"), 0600);
  ::umask(002);
  ASSERT_EQ(UnzipArchiveToFile(Path("secret.zip"), Path("out/shared.txt")), 1);
  EXPECT_EQ(mode("out/shared.txt"), 0664);
  ::chmod((m_dir / "out/shared.txt").c_str(), 0640);
  ASSERT_EQ(UnzipArchiveToFile(Path("secret.zip"), Path("out/shared.txt")), 1);
  // The umask would give 0664 here, so 0640 can only come from the file that was replaced.
  EXPECT_EQ(mode("out/shared.txt"), 0640);
  ::umask(saved);
}

// A missing source, a folder and an empty path on either side all return 0, and no archive may
// appear under the target name.
TEST_F(ZipArchiveTest, WhatCannotBeZippedLeavesNoArchive) {
  Write("a.txt", "a");
  EXPECT_EQ(ZipFileToArchive(Path("x.zip"), Path("missing.txt")), 0);
  EXPECT_FALSE(fs::exists(m_dir / "x.zip"));
  EXPECT_EQ(ZipFileToArchive(Path("x.zip"), Path("out")), 0) << "a folder";
  EXPECT_EQ(ZipFileToArchive(CString(), Path("a.txt")), 0);
  EXPECT_EQ(ZipFileToArchive(Path("x.zip"), CString()), 0);
  EXPECT_FALSE(fs::exists(m_dir / "x.zip"));
}

TEST_F(ZipArchiveTest, ADamagedArchiveChangesNothing) {
  Write("doc.txt", std::string(5000, 'q') + "tail");
  ASSERT_EQ(ZipFileToArchive(Path("good.zip"), Path("doc.txt")), 1);
  std::string archive = Read("good.zip");
  // A byte of the compressed data flipped: the check sum no longer matches.
  std::string flipped = archive;
  // The local header takes 30 bytes and the name "doc.txt" 7, so without an extra field the data
  // starts at byte 37 and byte 40 lies within it.
  flipped[40] = static_cast<char>(flipped[40] ^ 0x55);
  Write("flipped.zip", flipped);
  const struct {
    const char* zip;
    std::string bytes;
  } cases[] = {
      {"flipped.zip", flipped},
      {"cut.zip", archive.substr(0, archive.size() / 2)},
      {"text.zip", "not an archive"},
      {"empty.zip", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zip);
    Write(c.zip, c.bytes);
    // The target is written afresh for each case, so a change made by one cannot hide in the next.
    Write("out/kept.txt", "mine");
    EXPECT_EQ(UnzipArchiveToFile(Path(c.zip), Path("out/kept.txt")), 0);
    EXPECT_EQ(Read("out/kept.txt"), "mine");
    // Counts the entries of the folder: only kept.txt may be there, so a temporary file left
    // beside it would be noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "out"), fs::directory_iterator()), 1)
        << "no half-written file is left";
  }
  EXPECT_EQ(UnzipArchiveToFile(Path("nowhere.zip"), Path("out/kept.txt")), 0);
}

TEST_F(ZipArchiveTest, AnEntrysNameNeverChoosesWhereItGoes) {
  // Taken from "out", the first and the last name would both land one folder up, which is why the
  // checks below look in m_dir.
  for (const std::string& entry : {std::string("../escaped.txt"), (m_dir / "absolute.txt").string(),
                                   std::string("sub/../../up.txt")}) {
    SCOPED_TRACE(entry);
    HandMade("hostile.zip", entry, "payload");
    // The odd name is no reason to fail: the content goes to the path the caller gave.
    ASSERT_EQ(UnzipArchiveToFile(Path("hostile.zip"), Path("out/working.txt")), 1);
    EXPECT_EQ(Read("out/working.txt"), "payload");
    EXPECT_FALSE(fs::exists(m_dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "absolute.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "up.txt"));
    fs::remove(m_dir / "hostile.zip");
  }
  // A link standing where the file goes is replaced, not followed.
  Write("target.txt", "outside");
  // The loop left a regular file here, and create_symlink fails if the name is taken.
  fs::remove(m_dir / "out/working.txt");
  fs::create_symlink(m_dir / "target.txt", m_dir / "out/working.txt");
  HandMade("plain.zip", "w.txt", "inside");
  ASSERT_EQ(UnzipArchiveToFile(Path("plain.zip"), Path("out/working.txt")), 1);
  EXPECT_FALSE(fs::is_symlink(m_dir / "out/working.txt"));
  EXPECT_EQ(Read("out/working.txt"), "inside");
  // Writing through the link would have changed this file, so its old content shows that only the
  // link was replaced.
  EXPECT_EQ(Read("target.txt"), "outside");
}

}  // namespace
