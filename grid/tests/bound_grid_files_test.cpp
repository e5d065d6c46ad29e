// Files kept in the database, reached from the table grid: the commands of the cell menu,
// the double-click on such a cell, the checks before each command and what the grid and
// the document hear afterwards, on a SQLite-backed document.

#include <sys/stat.h>

#include <QMenu>
#include <functional>
#include <tuple>
#include <vector>

#include "grid/record_ctrl.h"
#include "grid/tests/table_grid_support.h"
#include "model/tests/db/db_doc_support.h"
#include "model/tests/db/internal_file_script.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// A table grid that records the messages it posts to itself.
class CRecordingTableGrid : public COTableDefCtrl {
 public:
  using COTableDefCtrl::COTableDefCtrl;
  void OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_messages.emplace_back(message, wParam, lParam);
    COTableDefCtrl::OnGridMessage(message, wParam, lParam);
  }
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> m_messages;
};

class BoundGridFiles : public TableGridTest, protected CInternalFileSandbox {
 protected:
  BoundGridFiles() : CInternalFileSandbox("表格 文件") {}
  void SetUp() override {
    TableGridTest::SetUp();
    std::string skip;
    m_db = TestDatabase::Make(TestDatabase::sqlite, &skip);
    if (!m_db) GTEST_SKIP() << skip;
  }
  // A table "T" with a text field "Name" and an internal-file field "Doc", two rows, in
  // a document on the test database (or an archive document), shown in a table grid.
  void ShowFilesTable(bool databaseBacked = true) {
    MakeGrid(0, 0, 0, 0, QSize(600, 300));
    m_grid->hide();
    auto database = std::make_unique<CODatabase>();
    database->m_currentUser = "Admin";
    if (databaseBacked) database->m_connectionString = m_db->Text();
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("Name", kFieldText, FALSE);
    table->AddField("Doc", kFieldText, FALSE);
    table->FindField("Doc")->m_type = kFieldInternalFile;
    m_table = table.get();
    ASSERT_TRUE(database->AddTable(std::move(table)));
    m_table->AppendRow(-1);
    m_table->AppendRow(-1);
    m_database = std::move(database);
    m_recording = MakeQtChild<CRecordingTableGrid>(0, 0, 0, 0, m_host.get());
    m_recording->Create(CRect(0, 0, 600, 300), m_host.get(), 1000);
    SetGridDialogs(&m_tableDialogs);
    m_recording->SetTableDef(m_table);
    m_grid = m_tableGrid = m_recording;
    ProcessEvents();
    Focus("Doc", 0);
  }
  CCellID Cell(const char* field, int record) const {
    const int col = m_tableGrid->GetLayout().ColumnOfField(m_table->GetFieldIndex(field));
    return CCellID(m_tableGrid->GetLayout().RowOfRecord(record), col);
  }
  void Focus(const char* field, int record) {
    const CCellID cell = Cell(field, record);
    m_tableGrid->SetFocusCell(cell);
    m_tableGrid->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
  }
  // Sends `id` to the grid and lets what it posted run; what the main window and the
  // grid heard before is forgotten.
  void Run(UINT id) {
    MainWnd().Clear();
    m_recording->m_messages.clear();
    m_tableGrid->SendCommand(id);
    ProcessEvents();
  }
  bool ToldCellChanged(int record) const {
    for (const auto& [message, w, l] : m_recording->m_messages) {
      if (message == WM_GRID_CELLCHANGED && l == record) return true;
    }
    return false;
  }
  CString Shown(int record) { return At(Cell("Doc", record).row, Cell("Doc", record).col); }
  // The cell as the database holds it, read by a document opened afresh.
  CString Reopened(int record) const {
    std::unique_ptr<CODatabase> again = ReopenDocument(m_db->Text());
    COTableDef* t = again ? again->FindTable("T") : nullptr;
    return t ? ::CellOf(*t, "Doc", record) : CString("<no table>");
  }

  std::unique_ptr<TestDatabase> m_db;
  CRecordingTableGrid* m_recording = nullptr;
};

// The kept file, its folder and the check-out folder have Chinese names, as the user's
// files do.
TEST_F(BoundGridFiles, EveryCommandOfTheCellMenuReachesTheFile) {
  const std::string plan = "计划 书.txt";
  const CString planText = CString::FromUtf8(plan);
  ShowFilesTable();
  Write(plan, "version 1");
  m_ui.m_insert = Path(plan);
  m_ui.m_checkIns = {TRUE};
  Run(ID_INSERT_FILE);
  EXPECT_EQ(Shown(0), "*" + planText) << "inserted and kept checked out";
  EXPECT_EQ(Reopened(0), "*" + planText);
  EXPECT_TRUE(ToldCellChanged(0));
  EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 1);

  // Each later step: the command, what the cell shows then (UTF-8), whether the grid
  // hears of a changed cell and whether the document is marked modified.
  struct Step {
    const char* what;
    UINT id;
    std::function<void()> before;
    const char* shown;
    bool changed, modified;
  };
  const Step steps[] = {
      {"check in, released", ID_FILE_CHECK_IN,
       [&] {
         Write(plan, "version 2");
         m_ui.m_checkIns = {FALSE};
       },
       "计划 书.txt", true, true},
      {"get the latest version", ID_FILE_GET_LATEST, [] {}, "计划 书.txt", false, false},
      {"check out", ID_FILE_CHECK_OUT, [] {}, "*计划 书.txt", true, false},
      {"undo the check-out", ID_FILE_UNDO_CHECK_OUT, [&] { m_sink.QueueAnswer(IDYES); }, "计划 书.txt", true,
       true},
      {"history", ID_FILE_HISTORY, [] {}, "计划 书.txt", false, false},
      {"rename", ID_FILE_RENAME, [&] { m_ui.m_newName = CString::FromUtf8("定稿.txt"); }, "定稿.txt", true,
       false},
      {"edit, cancelled", ID_EDIT_FILE, [] {}, "定稿.txt", false, false},
      {"delete", ID_FILE_DELETE, [&] { m_sink.QueueAnswer(IDYES); }, "", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    m_sink.Clear();
    Run(step.id);
    const CString shown = CString::FromUtf8(step.shown);
    EXPECT_EQ(Shown(0), shown);
    EXPECT_EQ(Reopened(0), shown) << "the database holds what the grid shows";
    EXPECT_EQ(ToldCellChanged(0), step.changed);
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), step.modified ? 1 : 0);
    if (step.id == ID_FILE_CHECK_OUT) {
      EXPECT_EQ(m_sink.Messages().size(), 1u) << "where the working copy went";
    } else if (step.id != ID_FILE_UNDO_CHECK_OUT && step.id != ID_FILE_DELETE) {
      EXPECT_TRUE(m_sink.Messages().empty()) << m_sink.Messages().front().ToUtf8();
    }
  }
  EXPECT_EQ(m_ui.m_shownSource, Path(plan)) << "the check-in proposed the inserted file";
  EXPECT_EQ(Read(Working(plan.c_str())), "version 2") << "the latest version came out";
  EXPECT_EQ(m_ui.m_historyShown, 2) << "created and checked in";
  EXPECT_EQ(m_ui.m_editChoices, 1);
  EXPECT_EQ(m_table->LoadCheckInfo("Doc", 0), nullptr) << "deleting drops the check record";
}

// A file copied into the document's folder takes its source's permissions as far as the
// user's umask allows them: a file others could read where it was need not be readable
// beside a document that others must not read. The picture and the folder have Chinese
// names; the table's cell asks about the target followed by "?" (the record window's form
// by "？").
TEST_F(BoundGridFiles, AFileCopiedIntoTheDocumentsFolderFollowsTheUmask) {
  ShowFilesTable(false);
  m_table->FindField("Doc")->m_type = kFieldPicture;
  const CString folder = Path("账目 昞.files");
  m_recording->SetFilesFolder(folder);
  m_tableDialogs.m_copyFile = IDOK;
  const mode_t saved = ::umask(022);
  for (mode_t mask : {mode_t{077}, mode_t{022}}) {
    ::umask(mask);
    const std::string name = "照片" + std::to_string(mask) + ".bmp";
    const CString target = folder + "/" + CString::FromUtf8(name);
    Write(name, "BM");
    ASSERT_EQ(::chmod(ToFsName(Path(name)).c_str(), 0644), 0);
    SetFileDialogHook([&](const FileDialogRequest&) -> std::optional<CString> { return Path(name); });
    Focus("Doc", 0);
    Run(ID_INSERT_PICTURE);
    SetFileDialogHook(nullptr);
    EXPECT_EQ(m_tableDialogs.m_copyTarget, target + "?");
    struct stat st {};
    ASSERT_EQ(::stat(ToFsName(target).c_str(), &st), 0) << "copied";
    EXPECT_EQ(static_cast<int>(st.st_mode & 0777), static_cast<int>(0644 & ~mask)) << std::oct << mask;
    EXPECT_EQ(::CellOf(*m_table, "Doc", 0), CString::FromUtf8(name));
  }
  ::umask(saved);
}

// The question ends as the road asks: the table's cell with "?", the record window's
// form with "？".
TEST_F(BoundGridFiles, TheCopyQuestionEndsInTheMarkOfItsRoad) {
  ShowFilesTable(false);
  m_table->FindField("Doc")->m_type = kFieldPicture;
  const CString folder = Path("账目.files");
  m_recording->SetFilesFolder(folder);
  auto* form = MakeQtChild<CORecordCtrl>(m_host.get());
  form->Create(CRect(0, 0, 300, 200), m_host.get(), 1002);
  form->SetTableDef(m_table);
  form->SetFilesFolder(folder);
  form->SetRecord(0);
  m_tableDialogs.m_copyFile = IDCANCEL;  // the file stays where it is
  Write("照片.bmp", "BM");
  SetFileDialogHook([&](const FileDialogRequest&) -> std::optional<CString> { return Path("照片.bmp"); });
  const struct {
    const char* road;
    std::function<void()> insert;
    const char* mark;
  } roads[] = {
      {"table cell",
       [&] {
         Focus("Doc", 0);
         Run(ID_INSERT_PICTURE);
       },
       "?"},
      {"record window",
       [&] {
         int row = 0;
         while (row < form->GetRowCount() && form->GetCellField(row, 1) != m_table->FindField("Doc")) ++row;
         ASSERT_LT(row, form->GetRowCount()) << "the form has a row for Doc";
         form->SetFocusCell(CCellID(row, 1));
         form->SetSelectedRange(row, 1, row, 1);
         form->SendCommand(ID_INSERT_PICTURE);
         ProcessEvents();
       },
       "？"},
  };
  for (const auto& road : roads) {
    m_tableDialogs.m_copyTarget.Empty();
    road.insert();
    EXPECT_EQ(m_tableDialogs.m_copyTarget,
              folder + "/" + CString::FromUtf8("照片.bmp") + CString::FromUtf8(road.mark))
        << road.road;
  }
  SetFileDialogHook(nullptr);
}

TEST_F(BoundGridFiles, TheCellMenuOffersTheFileCommandsEnabled) {
  ShowFilesTable();
  std::unique_ptr<QMenu> menu = m_tableGrid->BuildCellMenu();
  ASSERT_NE(menu, nullptr);
  UpdateMenuItems(menu.get(), m_tableGrid);
  std::vector<UINT> ids;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    ids.push_back(CommandIdOf(action));
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  }
  EXPECT_EQ(ids, (std::vector<UINT>{ID_EDIT_FILE, ID_INSERT_FILE, ID_FILE_CHECK_OUT, ID_FILE_CHECK_IN,
                                    ID_FILE_UNDO_CHECK_OUT, ID_FILE_GET_LATEST, ID_FILE_HISTORY,
                                    ID_FILE_DELETE, ID_FILE_RENAME}));
  // Choosing an item runs its command.
  Write("a.txt", "a");
  m_ui.m_insert = Path("a.txt");
  m_ui.m_checkIns = {FALSE};
  menu->actions()[1]->trigger();
  ProcessEvents();
  EXPECT_EQ(Shown(0), "a.txt");
}

TEST_F(BoundGridFiles, DoubleClickInsertsIntoAnEmptyCellAndEditsAFullOne) {
  ShowFilesTable();
  Write("b.txt", "b");
  m_ui.m_insert = Path("b.txt");
  m_ui.m_checkIns = {FALSE};
  const CCellID doc = Cell("Doc", 1);
  m_tableGrid->SetFocusCell(doc);
  m_tableGrid->GetCell(doc.row, doc.col)->OnDblClick(CPoint());
  ProcessEvents();
  EXPECT_EQ(Shown(1), "b.txt");
  EXPECT_EQ(Reopened(1), "b.txt");
  EXPECT_EQ(m_ui.m_editChoices, 0);
  m_tableGrid->GetCell(doc.row, doc.col)->OnDblClick(CPoint());
  ProcessEvents();
  EXPECT_EQ(m_ui.m_editChoices, 1) << "a stored file opens for editing";
}

TEST_F(BoundGridFiles, CommandsCheckRightsAndTheFocusCellFirst) {
  ShowFilesTable();
  // In order: each case starts from the focus on an empty file cell and keeps what the
  // cases before it changed.
  const struct {
    const char* what;
    std::function<void()> setUp;
    UINT id;
    UINT message;  // 0: none
  } cases[] = {
      {"check out on a text field", [&] { Focus("Name", 0); }, ID_FILE_CHECK_OUT, 0},
      {"history on a text field", [&] { Focus("Name", 0); }, ID_FILE_HISTORY, 0},
      {"insert on a text field", [&] { Focus("Name", 0); }, ID_INSERT_FILE, 0},
      {"delete without the right to delete rows", [&] { m_table->m_barredDeleteUsers = {"Admin"}; },
       ID_FILE_DELETE, 34145},
      {"insert without the right to modify",
       [&] {
         m_database->AddUser("Admin", "");
         m_database->AddUser("Li", "");
         m_database->m_currentUser = "Li";
       },
       ID_INSERT_FILE, 34299},
      {"rename without the right to modify", [] {}, ID_FILE_RENAME, 34145},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Focus("Doc", 0);
    c.setUp();
    m_sink.Clear();
    m_ui.m_asked = 0;
    Run(c.id);
    EXPECT_EQ(m_sink.Messages(),
              c.message ? std::vector<CString>{LoadResString(c.message)} : std::vector<CString>{});
    EXPECT_EQ(m_ui.m_asked, 0) << "no operation ran";
    EXPECT_FALSE(ToldCellChanged(0));
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 0);
  }
}

TEST_F(BoundGridFiles, AnArchiveDocumentKeepsNoFilesAndSaysNothing) {
  ShowFilesTable(false);
  Write("c.txt", "c");
  m_ui.m_insert = Path("c.txt");
  m_ui.m_checkIns = {TRUE, TRUE};
  for (UINT id : {ID_INSERT_FILE, ID_EDIT_FILE, ID_FILE_GET_LATEST, ID_FILE_CHECK_OUT, ID_FILE_CHECK_IN,
                  ID_FILE_UNDO_CHECK_OUT, ID_FILE_HISTORY, ID_FILE_DELETE, ID_FILE_RENAME}) {
    SCOPED_TRACE(id);
    m_sink.Clear();
    Run(id);
    EXPECT_TRUE(m_sink.Messages().empty());
    EXPECT_EQ(Shown(0), "");
    EXPECT_FALSE(ToldCellChanged(0));
    EXPECT_EQ(MainWnd().Count(ID_SET_MODIFIED), 0);
  }
  EXPECT_EQ(m_ui.m_asked, 0);
}

}  // namespace
