// A statement a user wrote that never ends, on the rights document as a database file, as
// the administrator and as the member 张明 (whose statements run in his own database):
// 验证 in 新表 > 查询表 says it is correct without running it; the query table made, and
// one the administrator stored, run it as they are shown, under a progress window while
// the windows answer; its 取消 stops it, the table then empty, nothing said, and the
// program goes on. A close of the document asked meanwhile waits for the statement and
// is done after it. The Cartesian product of a large table with itself shows its
// progress and, stopped while it computes or while it writes the new table into the
// database file, leaves no table in the document or in the file.

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

#include "app/tests/rights_fixture.h"
#include "platform/base/string_table.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/new_table_prompt_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/two_table_dlg.h"

namespace stopped_statement {
namespace {

using namespace rights_fixture;
using rights_fixture::U;  // found before another test's U in the same unity file

constexpr UINT kSqlCorrect = 34193;        // SQL语句正确！
constexpr UINT kRunningStatement = 40128;  // 正在执行查询语句......
constexpr UINT kSavingNewTable = 34987;    // 正在保存新表......
// As a user types it, naming no table; and the administrator's stored one, naming a
// table the member's own database takes in first.
const char* const kTyped =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT count(*) FROM r";
const char* const kNeverEnds =
    "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) SELECT count(*) AS n FROM r, 产品";
const char* const kStoredQuery = "无尽查询";  // the administrator's, which the member may open
const char* const kLargeTable = "大表";
constexpr int kLargeRows = 800;  // its product with itself: 640,000 rows

// The user before the progress windows: a timer looks for one every few milliseconds,
// which it can only while the windows answer, and hands each sighting (the window, how
// often seen so far) to `seen`, which answers TRUE once it is done with them.
class CProgressWatcher {
 public:
  explicit CProgressWatcher(std::function<bool(QProgressDialog*, int)> seen) : m_seen(std::move(seen)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start(20);
  }
  int m_sightings = 0;
  QStringList m_labels;  // the texts of the windows seen
  bool m_done = false;

 private:
  void Look() {
    if (m_done) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<QProgressDialog*>(top);
      if (window == nullptr || !window->isVisible()) continue;
      ++m_sightings;
      if (!m_labels.contains(window->labelText())) m_labels << window->labelText();
      m_done = m_seen(window, m_sightings);
      return;
    }
  }
  std::function<bool(QProgressDialog*, int)> m_seen;
  QTimer m_timer;
};

// Presses the window's 取消.
void PressCancel(QProgressDialog* window) {
  QPushButton* cancel = window->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
  cancel->click();
}

// The main window with the progress window over it, as the screen shows them.
void SaveShot(QWidget* frame, QWidget* window, const QString& name) {
  QImage shot = frame->grab().toImage();
  QPainter painter(&shot);
  const QPoint at = window->mapToGlobal(QPoint()) - frame->mapToGlobal(QPoint());
  painter.drawPixmap(at.x() < 0 || at.y() < 0 ? QPoint((shot.width() - window->width()) / 2, 120) : at,
                     window->grab());
  painter.end();
  EXPECT_TRUE(SaveScreenshot(shot, name));
}

struct Login {
  const char* user;
  const char* password;
  const char* label;
};

class StoppedStatementTest : public RightsTest {
 protected:
  void MoreRights(CODatabase* db) override {
    auto query = std::make_unique<COTableDef>(U(kStoredQuery));
    query->AddField(U("n"), kFieldText, FALSE);
    query->m_queryText = U(kNeverEnds);
    query->m_allowedDepartments = {U("销售部")};
    db->AddTable(std::move(query));
    auto large = std::make_unique<COTableDef>(U(kLargeTable));
    large->AddField(U("甲"), kFieldText, FALSE);
    large->AddField(U("乙"), kFieldDouble, FALSE);
    for (int row = 0; row < kLargeRows; ++row) {
      large->AppendRow(-1);
      large->SetCellText(U("甲"), row, FormatString("a%d", row), 0);
      large->SetCellDouble(U("乙"), row, row, 0);
    }
    db->AddTable(std::move(large));
  }

  std::set<CString> TableNames() const {
    std::set<CString> names;
    CODatabase* db = Document()->m_data.GetDatabase();
    for (int t = 0; t < db->GetTableCount(); ++t) names.insert(db->GetTableName(t));
    return names;
  }
  void Show(const CString& table) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, table, nullptr, TRUE, TRUE)) << table.str();
    ProcessEvents();
    ASSERT_EQ(View()->GetTableName(), table);
  }
  // The messages shown since `m_calls`.
  int Said() const {
    int n = 0;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i)
      n += m_sink.m_calls[i].kind == CRecordingUiSink::Kind::message ? 1 : 0;
    return n;
  }
  // No progress window is left.
  static bool ProgressWindowShows() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QProgressDialog*>(top) != nullptr && top->isVisible()) return true;
    return false;
  }
};

class StoppedQueryTableTest : public StoppedStatementTest, public ::testing::WithParamInterface<Login> {};

TEST_P(StoppedQueryTableTest, AStatementWithoutEndIsStoppedFromItsProgressWindowWhileTheWindowsAnswer) {
  StartAs(Kind::database, GetParam().user, GetParam().password);
  CODatabase* db = Document()->m_data.GetDatabase();

  // 新表 > 查询表: 验证 tells the statement is correct, and 确定 takes it, running none of it;
  // the table made shows the statement's rows, so it runs then, until the user stops it.
  m_calls = m_sink.m_calls.size();
  const std::set<CString> before = TableNames();
  auto stopWhenSeen = [](QProgressDialog* window, int seen) {
    // The timer ran, and the window painted, while the statement ran: the windows answer.
    if (seen < 3) return false;
    PressCancel(window);
    return true;
  };
  {
    CProgressWatcher watcher(stopWhenSeen);
    int seenInDialog = -1;
    // Sent without Run: its closer of every modal window would hide the statement's
    // progress window, which is the watcher's to answer.
    WhenDialogShows(CSqlStatementDlg::IDD, [&watcher, &seenInDialog](QDialog* dialog) {
      SetText(dialog, CSqlStatementDlg::kStatement, QString::fromUtf8(kTyped));
      DialogItem<QPushButton>(dialog, CSqlStatementDlg::kVerify)->click();
      Ok(dialog);
      seenInDialog = watcher.m_sightings;
      if (dialog->isVisible()) dialog->reject();
    });
    // 否 to the design reminder ends the command: no rights question follows.
    WhenDialogShows(CNewTablePromptDlg::IDD, [](QDialog* dialog) { dialog->reject(); });
    Frame()->SendCommand(kNewQueryTable);
    ProcessEvents();
    EXPECT_EQ(seenInDialog, 0) << "the dialog ran none of it";
    EXPECT_TRUE(watcher.m_done) << "the table made ran it as it showed";
    EXPECT_EQ(watcher.m_labels, QStringList{ToQString(LoadResString(kRunningStatement))});
  }
  EXPECT_EQ(Told(LoadResString(kSqlCorrect)), 1);
  std::vector<CString> made;
  for (const CString& name : TableNames())
    if (before.count(name) == 0) made.push_back(name);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(db->FindTable(made.front())->m_queryText, U(kTyped)) << "kept, stopped or not";
  EXPECT_EQ(db->FindTable(made.front())->GetRowCount(FALSE), 0) << "no part of a stopped result";
  EXPECT_FALSE(ProgressWindowShows());

  // Shown, a stored query table runs its statement until the user stops it.
  Show(U(kOrders));
  m_calls = m_sink.m_calls.size();
  CProgressWatcher watcher([&](QProgressDialog* window, int seen) {
    if (seen >= 3)
      SaveShot(Frame(), window,
               QStringLiteral("app/stopped_statement_%1.png").arg(QString::fromLatin1(GetParam().label)));
    return stopWhenSeen(window, seen);
  });
  Show(U(kStoredQuery));
  EXPECT_TRUE(watcher.m_done);
  EXPECT_EQ(watcher.m_labels, QStringList{ToQString(LoadResString(kRunningStatement))});
  EXPECT_EQ(db->FindTable(U(kStoredQuery))->GetRowCount(FALSE), 0) << "no part of a stopped result";
  EXPECT_EQ(Said(), 0) << "he asked for the stop: nothing to tell";
  EXPECT_FALSE(ProgressWindowShows());
  // The program goes on: another table shows, and its rows are there.
  Show(U(kOrders));
  EXPECT_GT(Orders()->GetRowCount(FALSE), 0);
}

INSTANTIATE_TEST_SUITE_P(Users, StoppedQueryTableTest,
                         ::testing::Values(Login{"Admin", "", "administrator"},
                                           Login{"张明", "1234", "member"}),
                         [](const ::testing::TestParamInfo<Login>& info) { return info.param.label; });

TEST_F(StoppedStatementTest, ACloseAskedWhileAStatementRunsWaitsForItsEnd) {
  StartAs(Kind::database, "Admin", "");
  CDataDoc* document = Document();
  bool openAfterTheClose = false;
  CProgressWatcher watcher([&](QProgressDialog* window, int seen) {
    if (seen == 1) {
      // A close asked while the statement runs (the user cannot reach the windows under
      // the progress window; a posted close can).
      m_sink.QueueAnswer(IDNO);  // no dated copy of the database file
      Frame()->PostCommand(ID_FILE_CLOSE);
      return false;
    }
    if (seen < 4) return false;
    const std::vector<CDataDoc*> documents = m_app->GetDocuments();
    openAfterTheClose = std::find(documents.begin(), documents.end(), document) != documents.end();
    PressCancel(window);
    return true;
  });
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kStoredQuery), nullptr, TRUE, TRUE));
  EXPECT_TRUE(watcher.m_done);
  EXPECT_TRUE(openAfterTheClose) << "the document stays while its statement runs";
  ProcessEvents();
  EXPECT_TRUE(m_app->GetDocuments().empty()) << "and closes once the statement has ended";
}

// The program's window closed while a statement runs (as the window manager's close
// reaches it): asked whether to stop the statement; kept, it runs on and the program
// stays; stopped, the statement ends as its 取消 ends it and the program closes after.
TEST_F(StoppedStatementTest, AClosedProgramAsksToStopTheStatementAndClosesOnceItStopped) {
  StartAs(Kind::database, "Admin", "");
  const auto asked = [this] {
    int n = 0;
    for (const CString& message : m_sink.Messages())
      n += message.Find(CString::FromUtf8("要停止它并关闭吗")) >= 0 ? 1 : 0;
    return n;
  };
  bool keptShowing = false;
  CProgressWatcher watcher([&](QProgressDialog* window, int seen) {
    if (seen == 1) {
      m_sink.QueueAnswer(IDNO);  // keep the statement running
      Frame()->close();
      return false;
    }
    if (seen == 2) {
      keptShowing = window->isVisible() && Frame()->isVisible();
      m_sink.QueueAnswer(IDYES);  // stop it and close
      m_sink.QueueAnswer(IDNO);   // no dated copy of the database file
      Frame()->close();
      return true;
    }
    return true;
  });
  ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kStoredQuery), nullptr, TRUE, TRUE));
  EXPECT_TRUE(watcher.m_done);
  EXPECT_TRUE(keptShowing) << "kept: the statement and the program go on";
  EXPECT_EQ(asked(), 2) << "each close asks";
  EXPECT_FALSE(ProgressWindowShows()) << "stopped";
  ProcessEvents();
  EXPECT_TRUE(m_app->GetDocuments().empty()) << "the close is done once the statement stopped";
  EXPECT_FALSE(Frame()->isVisible());
}

TEST_F(StoppedStatementTest, AStoppedCartesianProductLeavesNoTable) {
  StartAs(Kind::database, "Admin", "");
  const QString tablesInFile = FileTables();
  ASSERT_TRUE(tablesInFile.contains(QString::fromUtf8(kLargeTable))) << tablesInFile.toStdString();
  // Stopped at its first window, while it computes; then only once it writes the table.
  for (const bool whileWriting : {false, true}) {
    SCOPED_TRACE(whileWriting ? "while it writes" : "at once");
    m_calls = m_sink.m_calls.size();
    const std::set<CString> before = TableNames();
    WhenDialogShows(CCartesianDlg::IDD, [](QDialog* dialog) {
      auto* two = static_cast<CTwoTableDlg*>(dialog);
      two->m_table1 = two->m_table2 = U(kLargeTable);
      two->EndDialog(IDOK);
    });
    CProgressWatcher watcher([&](QProgressDialog* window, int) {
      if (whileWriting && window->labelText() != ToQString(LoadResString(kSavingNewTable))) return false;
      if (whileWriting) SaveShot(Frame(), window, QStringLiteral("app/stopped_product.png"));
      PressCancel(window);
      return true;
    });
    Frame()->SendCommand(kCartesianProduct);
    ProcessEvents();
    EXPECT_TRUE(watcher.m_done) << watcher.m_labels.join('|').toStdString();
    EXPECT_EQ(TableNames(), before);
    EXPECT_EQ(FileTables(), tablesInFile);
    EXPECT_EQ(Said(), 0) << "stopped as asked: nothing to tell";
    EXPECT_FALSE(ProgressWindowShows());
  }
}

}  // namespace
}  // namespace stopped_statement
