// Files kept in a database, as a member whose row-rights formula bars a row and whose
// column rights make one file column read-only and hide another: no file operation of
// his reads a barred row's or a hidden column's file, and none changes a read-only one.

#include <gtest/gtest.h>

#include <filesystem>

#include "model/tests/db/db_doc_support.h"
#include "model/tests/db/internal_file_script.h"
#include "model/user.h"
#include "platform/base/ui_sink.h"

namespace {

namespace fs = std::filesystem;

class KeptFilesRights : public DbDocTest, protected CInternalFileSandbox {
 protected:
  KeptFilesRights() : CInternalFileSandbox("kept_files_rights") {}

  // Table "Files": "Who" (row 1 is "x", barred to Li) and three kept-file columns, "Own"
  // Li may change, "Ro" he may only read and "Hid" hidden from him; the administrator
  // has stored a file "<column><row>.txt" in every cell.
  COTableDef* MakeTable(CODatabase& doc) {
    doc.AddUser("Admin", "");
    doc.AddUser("Li", "");
    doc.FindUser("Li")->m_columnRights.SetAt("Files@Ro", kRightReadOnly);
    doc.FindUser("Li")->m_columnRights.SetAt("Files@Hid", kRightStarHide);
    auto t = std::make_unique<COTableDef>("Files");
    t->AddField("Who", kFieldText, FALSE);
    for (const char* name : kColumns) {
      t->AddField(name, kFieldText, FALSE);
      t->FindField(name)->m_type = kFieldInternalFile;
    }
    t->SetCellText("Who", 0, "y", 0);
    t->SetCellText("Who", 1, "x", 0);
    t->m_allowedUsers = {"Li"};
    COTableDef* table = t.get();
    EXPECT_TRUE(doc.AddTable(std::move(t)));
    for (const char* name : kColumns) {
      for (int row = 0; row < 2; ++row) {
        const std::string file = std::string(name) + std::to_string(row) + ".txt";
        Write(file, "bytes of " + file);
        m_ui.m_insert = Path(file);
        m_ui.m_checkIns = {FALSE};
        EXPECT_EQ(table->InsertInternalFile(name, row), CString(file.c_str()));
      }
    }
    table->m_userFilter = "[Who]<>\"x\"";
    return table;
  }
  static constexpr const char* kColumns[] = {"Own", "Ro", "Hid"};

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, KeptFilesRights, TV_DB_BACKENDS, BackendName);

TEST_P(KeptFilesRights, TheMemberReachesNoFileHisRightsBar) {
  auto doc = NewDocument();
  COTableDef* files = MakeTable(*doc);
  doc->m_currentUser = "Li";
  m_sink.Clear();
  const int asked = m_ui.m_asked;

  // Reading: the barred row's files and the hidden column's come out nowhere.
  for (const auto& [column, row] : {std::pair{"Own", 1}, std::pair{"Ro", 1}, std::pair{"Hid", 0}}) {
    files->GetLatestInternalFile(column, row);
    files->ShowInternalFileHistory(column, row);
    files->EditInternalFile(column, row);
    const std::string file = std::string(column) + std::to_string(row) + ".txt";
    EXPECT_FALSE(fs::exists(Working(file.c_str()))) << file;
  }
  // Changing: neither there nor in the read-only column (which he may read).
  m_sink.QueueAnswer(IDYES);
  m_sink.QueueAnswer(IDYES);
  m_ui.m_newName = "renamed.txt";
  for (const auto& [column, row] : {std::pair{"Own", 1}, std::pair{"Ro", 0}, std::pair{"Hid", 0}}) {
    files->CheckOutInternalFile(column, row);
    files->DeleteInternalFile(column, row);
    files->RenameInternalFile(column, row);
    files->UndoCheckOutInternalFile(column, row);
    m_ui.m_checkIns = {TRUE};
    files->CheckInInternalFile(column, row);
    files->InsertInternalFile(column, row);
    const std::string file = std::string(column) + std::to_string(row) + ".txt";
    EXPECT_EQ(CellOf(*files, column, row), CString(file.c_str())) << "the cell is as it was";
    std::unique_ptr<CCheckInfo> info = files->LoadCheckInfo(column, row);
    ASSERT_NE(info, nullptr) << file;
    EXPECT_TRUE(info->m_holder.IsEmpty()) << file << " is held by nobody";
    EXPECT_EQ(info->m_history.size(), 1u) << file;
  }
  EXPECT_EQ(m_ui.m_asked, asked) << "no file dialog was shown";
  EXPECT_TRUE(m_sink.Messages().empty());

  // What is his: the read-only column's file comes out, his own column's is checked out.
  files->GetLatestInternalFile("Ro", 0);
  EXPECT_EQ(Read(Working("Ro0.txt")), "bytes of Ro0.txt");
  files->CheckOutInternalFile("Own", 0);
  EXPECT_EQ(CellOf(*files, "Own", 0), "*Own0.txt");
  EXPECT_EQ(files->LoadCheckInfo("Own", 0)->m_holder, "Li");
}

}  // namespace
