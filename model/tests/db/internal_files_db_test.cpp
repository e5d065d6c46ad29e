// Files kept in internal-file fields: insert, check in and out, undo, fetch, rename and
// delete, answered by a scripted user, on SQLite and PostgreSQL.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/tests/db/db_doc_support.h"
#include "model/tests/db/internal_file_script.h"
#include "platform/base/atomic_file.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

namespace fs = std::filesystem;

class InternalFilesDb : public DbDocTest, protected CInternalFileSandbox {
 protected:
  InternalFilesDb() : CInternalFileSandbox("内部 文件") {}
  // A kept file whose name and folder are Chinese, as the user's files are.
  static constexpr char kPlan[] = "计划 书.txt";
  static CString PlanText() { return CString::FromUtf8(kPlan); }
  // A table "Files" with an internal-file field "Doc" and one row, in a new document.
  COTableDef* MakeTable(CODatabase& doc) {
    auto t = std::make_unique<COTableDef>("Files");
    t->AddField("Doc", kFieldText, FALSE);
    t->GetField(0)->m_type = kFieldInternalFile;
    t->AppendRow(-1);
    COTableDef* raw = t.get();
    EXPECT_TRUE(doc.AddTable(std::move(t)));
    return raw;
  }
  // The table of MakeTable with kPlan ("version 1") inserted into its row, kept checked
  // out or not; what the insert answered goes to `cell`.
  COTableDef* WithPlan(CODatabase& doc, BOOL keep, CString& cell) {
    COTableDef* files = MakeTable(doc);
    Write(kPlan, "version 1");
    m_ui.m_insert = Path(kPlan);
    m_ui.m_checkIns = {keep};
    cell = files->InsertInternalFile("Doc", 0);
    return files;
  }

  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};
INSTANTIATE_TEST_SUITE_P(Backends, InternalFilesDb, TV_DB_BACKENDS, BackendName);

TEST_P(InternalFilesDb, AFileGoesInOutAndBackAgain) {
  auto doc = NewDocument();
  CString cell;
  COTableDef* files = WithPlan(*doc, TRUE, cell);
  EXPECT_EQ(cell, "*" + PlanText()) << "inserted and kept checked out";
  std::unique_ptr<CCheckInfo> info = files->LoadCheckInfo("Doc", 0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_holder, "Admin");
  EXPECT_EQ(info->m_localPath, Path(kPlan)) << "the inserted file is the working copy";
  ASSERT_EQ(info->m_history.size(), 1u);
  EXPECT_EQ(info->GetHistory(0)->m_action, LoadResString(34346));
  EXPECT_EQ(CellOf(*ReopenDocument(Text())->FindTable("Files"), "Doc", 0), "*" + PlanText());
  EXPECT_FALSE(fs::exists(Working("_datemp.zip")));

  // Checked in without keeping it: a new version, the local file read-only.
  Write(kPlan, "version 2");
  m_ui.m_checkIns = {FALSE};
  files->CheckInInternalFile("Doc", 0);
  EXPECT_EQ(m_ui.m_shownSource, Path(kPlan));
  EXPECT_EQ(CellOf(*files, "Doc", 0), PlanText());
  EXPECT_TRUE(ReadOnly(m_dir / kPlan));
  info = files->LoadCheckInfo("Doc", 0);
  ASSERT_EQ(info->m_history.size(), 2u);
  EXPECT_EQ(info->GetHistory(1)->m_action, LoadResString(34344));
  EXPECT_TRUE(info->m_holder.IsEmpty());

  // The latest version comes out into the check-out folder.
  files->GetLatestInternalFile("Doc", 0);
  EXPECT_EQ(Read(Working(kPlan)), "version 2");
  EXPECT_TRUE(m_sink.Messages().empty());

  // Checked out: held, writable, and the user is told where the copy went; a second
  // check-out is refused, and so is another user's.
  files->CheckOutInternalFile("Doc", 0);
  EXPECT_EQ(CellOf(*files, "Doc", 0), "*" + PlanText());
  EXPECT_FALSE(ReadOnly(Working(kPlan)));
  const CString copy = GetCheckOutFolder() + PlanText();
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{FormatString(LoadResString(61792).GetString(), copy.GetString())});
  EXPECT_FALSE(fs::exists(Working("_datemp.zip"))) << "the passing archive is gone";
  m_sink.Clear();
  files->CheckOutInternalFile("Doc", 0);
  doc->m_currentUser = "Li";
  files->CheckOutInternalFile("Doc", 0);
  files->RenameInternalFile("Doc", 0);
  EXPECT_EQ(m_sink.Messages(),
            (std::vector<CString>{LoadResString(34348), FormatString(LoadResString(34347).GetString(), "Admin"),
                                  FormatString(LoadResString(34347).GetString(), "Admin")}));
  doc->m_currentUser = "Admin";

  // Undone: released, nothing stored, the local copy read-only.
  m_sink.Clear();
  m_sink.QueueAnswer(IDYES);
  files->UndoCheckOutInternalFile("Doc", 0);
  EXPECT_EQ(CellOf(*files, "Doc", 0), PlanText());
  EXPECT_TRUE(ReadOnly(Working(kPlan)));
  EXPECT_EQ(files->LoadCheckInfo("Doc", 0)->m_history.size(), 2u);

  // Renamed (a folder in the new name is dropped), then shown and deleted.
  m_ui.m_newName = CString::FromUtf8("../改名.txt");
  files->RenameInternalFile("Doc", 0);
  EXPECT_EQ(CellOf(*files, "Doc", 0), CString::FromUtf8("改名.txt"));
  files->GetLatestInternalFile("Doc", 0);
  EXPECT_EQ(Read(Working("改名.txt")), "version 2");
  EXPECT_FALSE(fs::exists(m_dir / "docs" / "改名.txt"));
  files->ShowInternalFileHistory("Doc", 0);
  EXPECT_EQ(m_ui.m_historyShown, 2);
  m_sink.QueueAnswer(IDYES);
  files->DeleteInternalFile("Doc", 0);
  EXPECT_EQ(CellOf(*files, "Doc", 0), "");
  EXPECT_EQ(files->LoadCheckInfo("Doc", 0), nullptr);
  auto reopened = ReopenDocument(Text());
  EXPECT_EQ(CellOf(*reopened->FindTable("Files"), "Doc", 0), "");
  m_sink.Clear();
  files->ShowInternalFileHistory("Doc", 0);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(34352)});
}

// The check-out folder is the program's: made as private as the document worked on, with
// its working copies; a link at its name is refused and said, and nothing goes where it
// points.
TEST_P(InternalFilesDb, TheCheckOutFolderIsAsPrivateAsTheDocumentAndNeverALink) {
  auto doc = NewDocument();
  CString cell;
  COTableDef* files = WithPlan(*doc, FALSE, cell);
  ASSERT_EQ(cell, PlanText());
  const fs::path folder = Working("").parent_path();
  fs::remove_all(folder);
  const mode_t umask = ::umask(022);
  Write("private.odb", "document");
  fs::permissions(m_dir / "private.odb", fs::perms::owner_read | fs::perms::owner_write);
  SetWriteSource([this] { return Path("private.odb"); });
  files->GetLatestInternalFile("Doc", 0);
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(Working(kPlan)).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  SetWriteSource(nullptr);
  ::umask(umask);

  fs::remove_all(folder);
  fs::create_directories(m_dir / "elsewhere");
  fs::create_directory_symlink(m_dir / "elsewhere", folder);
  m_sink.Clear();
  files->GetLatestInternalFile("Doc", 0);
  const CString link = FromFsPath(folder);
  EXPECT_EQ(m_sink.Messages(),
            std::vector<CString>{FormatString(LoadResString(40316).GetString(), link.GetString())});
  EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere")) << "nothing where the link points";
}

TEST_P(InternalFilesDb, ADamagedStoredFileChangesNothingOnDisk) {
  auto doc = NewDocument();
  COTableDef* files = MakeTable(*doc);
  ASSERT_TRUE(files->OpenRecordset(FALSE));
  ASSERT_TRUE(files->m_recordset.MoveTo(0));
  files->m_recordset.Edit();
  const BYTE garbage[] = {'P', 'K', 3, 4, 'x', 'y'};
  ASSERT_TRUE(files->m_recordset.SaveFile("Doc", "../../outside.txt", 6, garbage));
  ASSERT_TRUE(files->m_recordset.Update());
  auto reopened = ReopenDocument(Text());
  COTableDef* t = reopened->FindTable("Files");
  fs::create_directories(Working(""));
  std::ofstream(Working("outside.txt")) << "mine";
  t->GetLatestInternalFile("Doc", 0);
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(34301)});
  EXPECT_EQ(Read(Working("outside.txt")), "mine") << "a stored name never leaves the folder either";
  EXPECT_FALSE(fs::exists(m_dir / "outside.txt"));
}

TEST(InternalFilesArchive, AnArchiveDocumentDoesNothingAndSaysNothing) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  CODatabase db;
  auto table = std::make_unique<COTableDef>("Files");
  table->SetDatabase(&db);
  table->AddField("Doc", kFieldText, FALSE);
  table->GetField(0)->m_type = kFieldInternalFile;
  table->AppendRow(-1);
  table->GetField(0)->SetCellText(0, "kept.txt");
  COTableDef* t = table.get();
  db.m_tables.push_back(std::move(table));
  EXPECT_EQ(t->InsertInternalFile("Doc", 0), "");
  t->CheckOutInternalFile("Doc", 0);
  t->CheckInInternalFile("Doc", 0);
  t->DeleteInternalFile("Doc", 0);
  t->ShowInternalFileHistory("Doc", 0);
  EXPECT_TRUE(sink.m_calls.empty());
  EXPECT_EQ(t->GetField(0)->m_cellTexts[0], "kept.txt");
}

}  // namespace
