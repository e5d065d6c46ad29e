/*
 * Checks that a window design survives the trip to disk and back into a design that is already
 * being edited. Exported() supplies the design that is written, Edited() the one that is imported
 * into. A good import replaces the name, settings and objects but keeps the table binding and
 * current record. A failing import must throw and leave the edited design as it was, which
 * ExpectUnchanged verifies. The fixture keeps its files in a temporary folder of its own.
 */
#include "forms/model/inw_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "forms/model/tests/archive_bytes.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "model/table_def.h"

namespace {

class InwFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder, which
    // TearDown deletes whole.
    m_dir = std::filesystem::temp_directory_path() / ("inw_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  CString Path(const char* name) const { return CString((m_dir / name).string()); }
  void WriteBytes(const CString& path, const std::vector<BYTE>& bytes) {
    // Opening without append mode empties an existing file, so the loops below can reuse one path
    // for each case.
    std::ofstream out(path.GetString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The design being edited: one edit box, named "Edited".
  static std::unique_ptr<CWndDesignData> Edited() {
    auto design = std::make_unique<CWndDesignData>();
    design->SetName("Edited");
    auto edit = std::make_unique<CWndEditBox>();
    edit->m_fieldName = "old";
    design->AddObject(std::move(edit));
    return design;
  }
  static void ExpectUnchanged(const CWndDesignData& design) {
    EXPECT_EQ(design.GetName(), "Edited");
    // ASSERT_EQ returns from this helper only. It guards the GetItem(0) below; the calling test
    // runs on.
    ASSERT_EQ(design.GetObjectCount(), 1);
    EXPECT_EQ(DynamicDowncast<CWndEditBox>(design.GetItem(0))->m_fieldName, "old");
  }

  std::filesystem::path m_dir;
};

std::unique_ptr<CWndDesignData> Exported() {
  auto design = std::make_unique<CWndDesignData>();
  design->SetName(CString::FromUtf8("订单录入"));
  design->m_width = 420;
  design->m_kind = CWndDesignData::kQueryWindow;
  design->m_picture = "bg.bmp";
  auto button = std::make_unique<CWndButton>();
  button->SetRect(5, 6, 80, 30);
  button->m_command = "NextRecord()";
  design->AddObject(std::move(button));
  auto tab = std::make_unique<CWndTabCtrl>();
  // A page is itself a design, so the stored bytes hold one design nested inside another.
  auto page = std::make_unique<CWndDesignData>();
  page->AddObject(std::make_unique<CWndDateTimeCtrl>());
  tab->AddPage(std::move(page));
  design->AddObject(std::move(tab));
  return design;
}

TEST_F(InwFile, ExportedDesignImportsIntoTheEditedOne) {
  auto source = Exported();
  const CString path = Path("orders.inw");
  ExportInwFile(*source, path);
  // The file is one design object, nothing more.
  EXPECT_EQ(ReadWholeFile(path), StoreObject(source.get()));

  COTableDef table("T");
  auto edited = Edited();
  // The table and the record number belong to the editing session. They are set before the import
  // to show that it leaves them alone.
  edited->SetTable(&table);
  edited->m_record = 3;
  ImportInwFile(path, *edited);
  EXPECT_EQ(edited->GetName(), CString::FromUtf8("订单录入"));
  EXPECT_EQ(edited->m_width, 420);
  EXPECT_EQ(edited->m_kind, CWndDesignData::kQueryWindow);
  EXPECT_EQ(edited->m_picture, "bg.bmp");
  ASSERT_EQ(edited->GetObjectCount(), 2);  // the old edit box is gone
  EXPECT_EQ(DynamicDowncast<CWndButton>(edited->GetItem(0))->m_command, "NextRecord()");
  // The loaded objects must name the edited design as their owner, not whatever design they were
  // read into.
  EXPECT_EQ(edited->GetItem(0)->GetOwner(), edited.get());
  EXPECT_EQ(DynamicDowncast<CWndTabCtrl>(edited->GetItem(1))->GetPageCount(), 1);
  EXPECT_EQ(edited->GetTable(), &table);  // the binding of the edited design stays
  EXPECT_EQ(edited->m_record, 3);
}

TEST_F(InwFile, ExportReplacesAnOlderFileWhole) {
  const CString path = Path("w.inw");
  // If the export is shorter than this filler and the old file were not cut, leftover 0xAB bytes
  // would break the comparison below.
  WriteBytes(path, std::vector<BYTE>(10000, 0xAB));
  auto source = Exported();
  ExportInwFile(*source, path);
  EXPECT_EQ(ReadWholeFile(path), StoreObject(source.get()));
}

TEST_F(InwFile, TruncatedFilesGiveArchiveErrorsAndLeaveTheDesignAlone) {
  auto source = Exported();
  const std::vector<BYTE> whole = StoreObject(source.get());
  const CString path = Path("cut.inw");
  // Covers each proper prefix, from the empty file to one byte short of the whole.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    WriteBytes(path, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(length)));
    auto edited = Edited();
    EXPECT_THROW(ImportInwFile(path, *edited), CArchiveException);
    ExpectUnchanged(*edited);
  }
}

TEST(InwBytes, GarbledBytesGiveADesignOrAnArchiveError) {
  const std::vector<BYTE> whole = StoreObject(Exported().get());
  for (std::size_t at = 0; at < whole.size(); ++at) {
    for (BYTE value : {0x00, 0x7F, 0x80, 0xFF}) {
      std::vector<BYTE> bytes = whole;
      bytes[at] = value;
      // Some changed bytes still load, so both outcomes pass. An exception of another type is not
      // caught and fails the test.
      try {
        LoadObject<CWndDesignData>(bytes);
      } catch (const CArchiveException&) {
      }
    }
  }
}

TEST_F(InwFile, FilesHoldingAnythingButOneDesignAreRefused) {
  struct BadCase {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // The temporary from Exported() lives until this whole initializer is done, so the pointer from
  // GetItem(0) is valid while it is stored.
  const BadCase cases[] = {
      {"a single object of another class", StoreObject(Exported()->GetItem(0))},
      {"the null object", Hex("0000")},
      {"an unknown class", Hex("FFFF D507 0400 'CFoo'")},
      {"garbage", std::vector<BYTE>(64, 0x7F)},
  };
  const CString path = Path("bad.inw");
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.bytes);
    auto edited = Edited();
    EXPECT_THROW(ImportInwFile(path, *edited), CArchiveException);
    ExpectUnchanged(*edited);
  }
}

TEST_F(InwFile, MissingFilesAndFoldersGiveFileErrors) {
  auto edited = Edited();
  EXPECT_THROW(ImportInwFile(Path("none.inw"), *edited), CFileException);
  ExpectUnchanged(*edited);
  // Neither "no" nor "such" exists in the test folder, and the export does not create them.
  EXPECT_THROW(ExportInwFile(*edited, Path("no/such/folder.inw")), CFileException);
}

}  // namespace
