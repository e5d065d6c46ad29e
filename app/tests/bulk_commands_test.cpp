// The bulk commands of the table window, sent through the main frame with their dialogs
// answered, on a table of a few hundred rows in an archive and in a database file. In the
// database file each command that writes is one commit (the file's change counter moves
// by one) however many rows it changes, and the file, read with the SQLite library, holds
// what the window shows; showing every row of a filtered table writes only the rows whose
// stored information changes; and a command the user stops in its progress window leaves the file and
// the window as they were.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"
#include "platform/base/work_progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/condition_delete_dlg.h"
#include "tabletools/refresh_col_dlg.h"
#include "tabletools/row_count_dlg.h"
#include "tableview/table_view_ids.h"

namespace {

enum class BulkDocument { archive, database };
constexpr int kBulkRows = 300;

// Goods: a name, a quantity (row mod 100), a price and an amount.
std::unique_ptr<COTableDef> MakeGoods() {
  auto table = std::make_unique<COTableDef>("Goods");
  table->AddField("Name", kFieldText, FALSE);
  table->AddField("Qty", kFieldLong, FALSE);
  table->AddField("Price", kFieldDouble, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  for (int row = 0; row < kBulkRows; ++row) {
    table->AppendRow(-1);
    table->SetCellText("Name", row, FormatString("g%d", row), 0);
    table->SetCellLong("Qty", row, row % 100, 0);
    table->SetCellDouble("Price", row, row * 0.5, 0);
  }
  return table;
}

// A progress window whose 取消 the user presses as soon as it is asked.
class CStoppingProgress : public IWorkProgress {
 public:
  bool GoesOn(const CString&) override {
    ++m_asked;
    return false;
  }
  int m_asked = 0;
};

class BulkCommandsTest : public ProgramTest, public ::testing::WithParamInterface<BulkDocument> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const CString archive = Scratch("goods.odb");
    WriteDocument(archive, Tables(MakeGoods()));
    ASSERT_NE(GetParam() == BulkDocument::database ? OpenAsDatabase(archive, "goods.mdb") : Open(archive),
              nullptr);
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_EQ(Grid()->GetTableDef(), Goods());
    m_file = ToQString(m_app->GetDocuments().front()->GetDatabaseFilePath());
    m_commits = Commits();
  }
  COTableDefCtrl* Grid() { return Frame()->GetActiveDataView()->GetGrid(); }
  COTableDef* Goods() { return m_app->GetDocuments().front()->GetDatabase()->FindTable("Goods"); }
  void Send(UINT id) {
    ASSERT_TRUE(Frame()->SendCommand(id)) << id;
    ProcessEvents();
  }
  // The focus and the selection on the first data row of `field`'s column.
  void FocusColumn(const CString& field) {
    const int col = Grid()->FindColumnByFieldName(field);
    ASSERT_GT(col, 0);
    const int row = Grid()->GetFixedRowCount();
    Grid()->SetFocusCell(CCellID(row, col));
    Grid()->SetSelectedRange(row, col, row, col);
  }

  // The commits of the database file (its change counter); 0 for an archive.
  long Commits() const {
    QFile file(m_file);
    if (m_file.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = file.read(28);
    long commits = 0;
    for (int i = 24; i < 28 && i < head.size(); ++i)
      commits = (commits << 8) | static_cast<unsigned char>(head[i]);
    return commits;
  }
  long NewCommits() {
    const long now = Commits();
    return now - std::exchange(m_commits, now);
  }
  // "name qty amount" of every row the table holds in memory, in record order.
  std::vector<std::string> Shown() {
    std::vector<std::string> rows;
    COTableDef* table = Goods();
    std::vector<std::pair<int, std::string>> byRecord;
    for (int row = 0; row < table->GetRowCount(TRUE); ++row) {
      byRecord.emplace_back(GetParam() == BulkDocument::database ? table->GetRecordOfRow(row) : row,
                            table->GetField(0)->m_cellTexts[row].str() + " " +
                                table->GetField(1)->m_cellTexts[row].str() + " " +
                                table->GetField(3)->m_cellTexts[row].str());
    }
    std::sort(byRecord.begin(), byRecord.end());
    for (auto& [record, text] : byRecord) rows.push_back(text);
    return rows;
  }
  // The same read from the database file with the SQLite library.
  std::vector<std::string> Stored() const {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << m_file.toStdString();
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT \"Name\", \"Qty\", \"Amount\" FROM \"Goods\" ORDER BY rowid";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
      auto number = [st](int column) {
        if (sqlite3_column_type(st, column) == SQLITE_NULL) return std::string();
        return FormatString("%g", sqlite3_column_double(st, column)).str();
      };
      const unsigned char* name = sqlite3_column_text(st, 0);
      rows.push_back(std::string(name != nullptr ? reinterpret_cast<const char*>(name) : "") + " " +
                     number(1) + " " + number(2));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }
  void RefreshAmount() {
    FocusColumn("Amount");
    WhenDialogShows(CRefreshColDlg::IDD, [](QDialog* shown) {
      shown->findChild<QComboBox*>(QString::number(CRefreshColDlg::kFormula))
          ->setEditText(QStringLiteral("[Qty]*[Price]*2"));
      shown->accept();
    });
    Send(ID_REFRESH_COLUMN);
  }

  QString m_file;
  long m_commits = 0;
};
INSTANTIATE_TEST_SUITE_P(Kinds, BulkCommandsTest,
                         ::testing::Values(BulkDocument::archive, BulkDocument::database),
                         [](const auto& info) {
                           return std::string(info.param == BulkDocument::archive ? "Archive" : "Database");
                         });

}  // namespace

TEST_P(BulkCommandsTest, EachCommandIsOneCommitAndTheFileHoldsWhatTheWindowShows) {
  const bool database = GetParam() == BulkDocument::database;
  const struct {
    const char* name;
    std::function<void()> run;
    std::function<bool(const std::vector<std::string>&)> done;  // on the rows it leaves
    long commits;
  } commands[] = {
      {"刷新列", [this] { RefreshAmount(); },
       [](const auto& rows) { return rows.size() == kBulkRows && rows[3] == "g3 3 9"; }, 1},
      {"条件删除行",
       [this] {
         WhenDialogShows(CConditionDeleteDlg::IDD, [](QDialog* shown) {
           auto* dialog = static_cast<CConditionDeleteDlg*>(shown);
           dialog->m_scope = 4;
           dialog->m_condition = "[Qty]>49";
           dialog->EndDialog(IDOK);
         });
         m_sink.QueueAnswer(IDYES);
         Send(ID_CONDITION_DELETE);
       },
       [](const auto& rows) { return rows.size() == kBulkRows / 2 && rows[50] == "g100 0 0"; }, 1},
      {"删除行 of the first ten",
       [this] {
         const int first = Grid()->GetFixedRowCount();
         Grid()->SetFocusCell(CCellID(first, 1));
         Grid()->SetSelectedRange(first, 1, first + 9, 1);
         m_sink.QueueAnswer(IDYES);
         Send(ID_DELETE_ROWS);
       },
       [](const auto& rows) { return rows.size() == kBulkRows / 2 - 10 && rows[0] == "g10 10 100"; }, 1},
      {"添加多行 of fifty",
       [this] {
         WhenDialogShows(CRowCountDlg::IDD, [](QDialog* shown) {
           auto* dialog = static_cast<CRowCountDlg*>(shown);
           dialog->m_count = 50;
           dialog->EndDialog(IDOK);
         });
         Send(ID_ADD_ROWS);
       },
       [](const auto& rows) { return rows.size() == kBulkRows / 2 + 40 && rows.back() == "  "; }, 1},
      // The filter changed memory alone: showing every row has nothing to write.
      {"隐藏选定行, then 取消筛选",
       [this] {
         FocusColumn("Name");
         Send(ID_HIDE_SELECTED_ROWS);
         Send(ID_CANCEL_FILTER);
       },
       [this](const auto& rows) { return rows.size() == kBulkRows / 2 + 40 && !Goods()->IsRowFiltered(0); },
       0},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.name);
    command.run();
    const std::vector<std::string> shown = Shown();
    EXPECT_TRUE(command.done(shown)) << shown.size() << " rows";
    if (!database) continue;
    EXPECT_EQ(NewCommits(), command.commits);
    EXPECT_EQ(Stored(), shown);
  }
}

TEST_P(BulkCommandsTest, ACommandStoppedInItsProgressWindowLeavesFileAndWindowAsTheyWere) {
  if (GetParam() == BulkDocument::archive)
    GTEST_SKIP() << "an archive's command writes no file and shows no progress";
  const std::vector<std::string> before = Shown();
  ASSERT_EQ(Stored(), before);
  CStoppingProgress stopping;
  {
    const CScopedWorkProgress progress(&stopping);
    RefreshAmount();
  }
  EXPECT_GT(stopping.m_asked, 0) << "the fill asked its progress window";
  EXPECT_EQ(NewCommits(), 0);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Shown(), before) << "the table holds what its file holds";
  EXPECT_EQ(
      ToQString(Grid()->GetItemText(Grid()->GetFixedRowCount() + 3, Grid()->FindColumnByFieldName("Amount"))),
      QString())
      << "and the window shows it";
  EXPECT_TRUE(Goods()->FindField("Amount")->m_refreshFormulas.empty()) << "no formula was kept";
}
