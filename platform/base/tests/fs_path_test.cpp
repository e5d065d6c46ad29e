// Paths with Chinese names reach the file system as the same file whichever road takes
// them: std::filesystem through the conversion, and the program's own file functions.
#include "platform/base/fs_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/file.h"
#include "platform/base/tests/test_scratch.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder with a Chinese name in the run's scratch folder.
fs::path Folder() {
  fs::path folder = fs::path(TestRunFolder()) / "fs_path_test" / "资料 昞";
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

}  // namespace

TEST(FsPath, AChineseNameIsOneFileOnEveryRoad) {
  const fs::path folder = Folder();
  const struct {
    const char* utf8;
    const char* cp936;
  } names[] = {
      {"报表 2024.odb", "\xB1\xA8\xB1\xED 2024.odb"},
      {"昞.bmp", "\x95\x5C.bmp"},  // the second byte is "\": still one name, not a folder
      {"plain.txt", "plain.txt"},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.utf8);
    const CString path = FromFsPath(folder) + "/" + n.cp936;
    EXPECT_EQ(ToFsPath(path), folder / n.utf8);
    EXPECT_EQ(ToFsName(path), (folder / n.utf8).string());
    EXPECT_EQ(FromFsPath(folder / n.utf8), path);
    EXPECT_EQ(FromFsName(ToFsName(path)), path);

    // Written by the program, found by std::filesystem, and the other way round.
    WriteFileAtomically(path, {'o', 'k'});
    EXPECT_TRUE(fs::exists(folder / n.utf8));
    EXPECT_EQ(ToFsPath(path).filename(), fs::path(n.utf8));
    std::ofstream(folder / n.utf8, std::ios::binary | std::ios::trunc) << "again";
    EXPECT_EQ(ReadWholeFile(path), (std::vector<BYTE>{'a', 'g', 'a', 'i', 'n'}));
    const CString moved = path + ".moved";
    ASSERT_TRUE(MoveFile(path, moved));
    EXPECT_TRUE(fs::exists(ToFsPath(moved)));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

// A name the code page cannot hold comes back with "?" in place of what it cannot hold.
TEST(FsPath, ANameBeyondTheCodePageComesBackWithQuestionMarks) {
  EXPECT_EQ(FromFsName("/tmp/\xF0\x9F\x98\x80.txt"), CString("/tmp/?.txt"));
}
