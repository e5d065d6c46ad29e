// The files a document names in its files folder, and carrying them into another.

#include "document/side_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "document/tests/doc_test_util.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_image_static.h"
#include "model/cell.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/fs_path.h"
#include "reports/model/reporter_data.h"

namespace {

namespace fs = std::filesystem;

TEST(SideFolderOf, IsTheFileNameWithoutItsExtensionAndFiles) {
  EXPECT_EQ(SideFolderOf(U("/数据/订单 簿.odb")), U("/数据/订单 簿.files"));
  EXPECT_EQ(SideFolderOf("/data/shop.mdb"), "/data/shop.files");
  EXPECT_EQ(SideFolderOf("sales.odb"), "") << "no folder";
  EXPECT_EQ(SideFolderOf(""), "");
}

// Cells name files of the folder only by a bare name; designs by the last part of what
// they hold. A sub-table cell that holds no table yet is not given one.
TEST(NamedSideFiles, AreTheBareNamesOfCellsAndThePicturesOfDesigns) {
  CODatabase database;
  auto table = std::make_unique<COTableDef>("T");
  table->AddField(U("照片"), kFieldPicture, FALSE);
  table->AddField(U("链接"), kFieldExternalFile, FALSE);
  table->AddField(U("明细"), kFieldSubTable, FALSE);
  table->AddField(U("说明"), kFieldText, FALSE);
  for (int r = 0; r < 5; ++r) table->AppendRow(-1);
  const char* pictures[] = {"甲.bmp", "../secret.bmp", "/abs/b.bmp", "甲.bmp", ""};
  for (int r = 0; r < 5; ++r) table->m_fields[0]->SetCellText(r, U(pictures[r]));
  table->m_fields[1]->SetCellText(0, "http://example.com/x");
  table->m_fields[1]->SetCellText(1, U("合同.txt"));
  table->m_fields[3]->SetCellText(0, "not.bmp");  // a text field names no file
  auto detail = std::make_unique<COTableDef>("D");
  detail->AddField(U("图"), kFieldPicture, FALSE);
  detail->AppendRow(-1);
  detail->m_fields[0]->SetCellText(0, U("明细.bmp"));
  ASSERT_TRUE(table->m_fields[2]->SetSubTable(0, std::move(detail)));
  auto window = std::make_unique<CWndDesignData>();
  window->m_picture = U("/home/u/背景.bmp");
  auto box = std::make_unique<CWndImageStatic>();
  box->m_fileName = U("标志.bmp");
  window->AddObject(std::move(box));
  table->AddInputWindow(std::move(window));
  auto report = std::make_unique<CReporterData>();
  report->m_backgroundPicture = U("页眉.bmp");
  table->AddReport(std::move(report));
  COField* sub = table->m_fields[2].get();
  database.AddTable(std::move(table));
  auto navigation = std::make_unique<CWndDesignData>();
  navigation->m_picture = U("导航.bmp");
  database.AddNavigationWindow(std::move(navigation));

  EXPECT_EQ(NamedSideFiles(database),
            (std::vector<CString>{U("甲.bmp"), U("合同.txt"), U("明细.bmp"), U("背景.bmp"), U("标志.bmp"),
                                  U("页眉.bmp"), U("导航.bmp")}));
  for (int r = 1; r < 5; ++r) {
    const COCell* cell = sub->GetSubTableCell(r);
    const auto* holder = cell != nullptr ? DynamicDowncast<CInTableDefObj>(cell->GetValue()) : nullptr;
    EXPECT_TRUE(holder == nullptr || holder->m_table == nullptr) << "row " << r << " got a sub-table";
  }
}

class CarrySideFilesTest : public DocumentTest {
 protected:
  void Write(const fs::path& path, const char* bytes) {
    fs::create_directories(path.parent_path());
    WriteBytes(path, std::vector<BYTE>(bytes, bytes + std::strlen(bytes)));
  }
  std::string Read(const fs::path& path) {
    const std::vector<BYTE> bytes = FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(CarrySideFilesTest, CopiesWhatTheFolderHoldsAndLeavesAnotherFileOfTheName) {
  const fs::path from = m_dir / "旧.files", to = m_dir / "新 文件夹" / "新.files";
  Write(from / "照片.bmp", "picture");
  Write(from / "同.bmp", "same");
  Write(from / "异.bmp", "ours");
  Write(to / "同.bmp", "same");
  Write(to / "异.bmp", "another document's");
  const std::vector<CString> names = {U("照片.bmp"), U("同.bmp"), U("异.bmp"), U("不在.bmp")};
  EXPECT_EQ(CarrySideFiles(names, FromFsPath(from), FromFsPath(to)), std::vector<CString>{U("异.bmp")});
  EXPECT_EQ(Read(to / "照片.bmp"), "picture");
  EXPECT_EQ(Read(to / "异.bmp"), "another document's");
  EXPECT_FALSE(fs::exists(to / "不在.bmp"));
  EXPECT_EQ(Read(from / "照片.bmp"), "picture") << "copied, not moved";

  // One folder under two spellings: nothing to do.
  const fs::path spelled = m_dir / "." / "旧.files";
  EXPECT_TRUE(CarrySideFiles(names, FromFsPath(from), FromFsPath(spelled)).empty());
}

// A link in the folder the files come from would carry a file from elsewhere, one in the
// folder they go to would have the copy written elsewhere: neither is followed, and both
// names are told as not carried. A copy keeps its source's privacy.
TEST_F(CarrySideFilesTest, FollowsNoLinkAndKeepsEachFilesPermissions) {
  const fs::path from = m_dir / "旧.files", to = m_dir / "新.files";
  Write(m_dir / "私人" / "secret.bmp", "private");
  Write(from / "照片.bmp", "picture");
  Write(from / "悬.bmp", "ours");
  Write(to / "placeholder", "");
  fs::create_symlink(m_dir / "私人" / "secret.bmp", from / "链.bmp");
  fs::create_symlink(m_dir / "外面" / "悬.bmp", to / "悬.bmp");
  fs::permissions(from / "照片.bmp", fs::perms::owner_read | fs::perms::owner_write);
  const mode_t saved = ::umask(022);
  std::vector<CString> made;
  const std::vector<CString> left =
      CarrySideFiles({U("链.bmp"), U("照片.bmp"), U("悬.bmp")}, FromFsPath(from), FromFsPath(to), &made);
  ::umask(saved);
  EXPECT_EQ(left, (std::vector<CString>{U("链.bmp"), U("悬.bmp")}));
  EXPECT_EQ(made, std::vector<CString>{FromFsPath(to / "照片.bmp")});
  EXPECT_FALSE(fs::exists(fs::symlink_status(to / "链.bmp"))) << "the private file stayed where it was";
  EXPECT_FALSE(fs::exists(m_dir / "外面")) << "nothing was written through the link";
  EXPECT_TRUE(fs::is_symlink(to / "悬.bmp"));
  EXPECT_EQ(Read(to / "照片.bmp"), "picture");
  EXPECT_EQ(fs::status(to / "照片.bmp").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The new files folder is the new document's own: a link standing at its name takes no
// file, wherever it leads; one made is as private as the folder the files come from.
TEST_F(CarrySideFilesTest, TheNewFolderIsNoLinkAndAsPrivateAsTheOld) {
  const fs::path from = m_dir / "私.files";
  Write(from / "照片.bmp", "picture");
  Write(from / "合同.txt", "contract");
  fs::permissions(from, fs::perms::owner_all);
  const std::vector<CString> names = {U("照片.bmp"), U("合同.txt"), U("不在.bmp")};
  fs::create_directories(m_dir / "别处");
  fs::create_symlink(m_dir / "别处", m_dir / "链.files");
  EXPECT_EQ(CarrySideFiles(names, FromFsPath(from), FromFsPath(m_dir / "链.files")),
            (std::vector<CString>{U("照片.bmp"), U("合同.txt")}));
  EXPECT_TRUE(fs::is_empty(m_dir / "别处")) << "nothing was written where the link leads";

  const mode_t saved = ::umask(022);
  const fs::path to = m_dir / "新.files";
  EXPECT_TRUE(CarrySideFiles(names, FromFsPath(from), FromFsPath(to)).empty());
  ::umask(saved);
  EXPECT_EQ(fs::status(to).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Read(to / "合同.txt"), "contract");
}

}  // namespace
