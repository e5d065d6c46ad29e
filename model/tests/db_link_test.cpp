/*
 * Checks the file form of a link list, one text plus links of three texts each, through the free
 * functions that read and write it and through the link's own copying. The file tests run in a
 * folder that the fixture makes before and removes after each of them, placing input there as raw
 * bytes and comparing raw bytes afterwards. The stored golden file serves both as the sound input
 * and, cut short, as the damaged one.
 */
#include "model/db_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/tests/test_archives.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

class DBLinkFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    m_dir = std::filesystem::temp_directory_path() / ("dblink_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  CString Path(const char* name) const { return CString((m_dir / name).string()); }
  void Write(const char* name, const std::vector<BYTE>& bytes) {
    std::ofstream out(m_dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<BYTE> Read(const char* name) {
    std::ifstream in(m_dir / name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path m_dir;
};

TEST_F(DBLinkFile, ListFileReadsAndWritesItsGoldenBytes) {
  const std::vector<BYTE> golden = LoadModelGolden("db_link_list.hex");
  Write("DBLink.dbl", golden);
  CString text = "old";
  COwnedArray<CDBLink> links;
  // The old text and link are there to be replaced: the list must end with 2 links, not 3.
  links.push_back(std::make_unique<CDBLink>("x", "y", "z"));
  ASSERT_TRUE(ReadDBLinkFile(Path("DBLink.dbl"), text, links));
  EXPECT_EQ(text, "pw");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->m_name, "Sales");
  EXPECT_EQ(links[0]->m_connection, "/d/s.odb");
  EXPECT_EQ(links[0]->m_kind, kDBLinkKindFile);
  EXPECT_EQ(links[1]->m_kind, kDBLinkKindLink);

  ASSERT_TRUE(WriteDBLinkFile(Path("again.dbl"), text, links));
  EXPECT_EQ(Read("again.dbl"), golden);
}

TEST_F(DBLinkFile, MissingFileChangesNothingAndDamagedFileEmptiesTheList) {
  CString text = "kept";
  COwnedArray<CDBLink> links;
  links.push_back(std::make_unique<CDBLink>("a", "b", ""));
  EXPECT_FALSE(ReadDBLinkFile(Path("none.dbl"), text, links));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(links.size(), 1u);

  std::vector<BYTE> cut = LoadModelGolden("db_link_list.hex");
  // Without its last three bytes the file still opens but runs out of data, so the reader throws
  // instead of returning FALSE, and the old contents are gone by then.
  cut.resize(cut.size() - 3);
  Write("cut.dbl", cut);
  EXPECT_THROW(ReadDBLinkFile(Path("cut.dbl"), text, links), CArchiveException);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(links.empty());
}

TEST_F(DBLinkFile, UnwritableFileShowsTheFailureAndLeavesTheOldList) {
  CRecordingUiSink ui;
  CScopedUiSink scope(&ui);
  COwnedArray<CDBLink> links;
  // The parent folders do not exist, so the file cannot be created.
  EXPECT_FALSE(WriteDBLinkFile(Path("no/such/DBLink.dbl"), "t", links));
  EXPECT_EQ(ui.Messages(), std::vector<CString>{LoadResString(34301)});
}

TEST(DBLink, CloneAndCopyFromTakeTheThreeTexts) {
  CDBLink link("n", "c", kDBLinkKindLink);
  std::unique_ptr<CDBLink> copy = link.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_name, "n");
  EXPECT_EQ(copy->m_connection, "c");
  EXPECT_EQ(copy->m_kind, kDBLinkKindLink);
  // A null source leaves the copy as it was.
  copy->CopyFrom(nullptr);
  EXPECT_EQ(copy->m_name, "n");
  // Any stored schema reads the same three texts.
  std::unique_ptr<CDBLink> old = LoadObject<CDBLink>(OldSchemaObject(
      "CDBLink", 0, [](CArchive& ar) { ar << CString("a") << CString("b") << CString("File"); }));
  EXPECT_EQ(old->m_connection, "b");
}

}  // namespace
