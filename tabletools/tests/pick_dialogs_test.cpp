// The pick dialogs: the input-window list, the order adjustment, the query statement
// (tested on a SQLite database: only a statement that reads is ever run) and lists
// filled from the string table.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "model/design_links.h"
#include "model/tests/db/db_doc_support.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/data_strings.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/dialog_util.h"
#include "tabletools/input_wnd_list_dlg.h"
#include "tabletools/order_adjust_dlg.h"
#include "tabletools/sql_statement_dlg.h"
#include "tabletools/tabletools_strings.h"

namespace {

// The least a table needs as an input window: a name, and a clone. The clone is called "copy"
// rather than after its original, so a clone turning up in a list would be noticed.
class Window : public CWndDesignDataBase {
 public:
  explicit Window(const char* name) { m_name = name; }
  std::unique_ptr<CWndDesignDataBase> CloneDesign() const override {
    return std::make_unique<Window>("copy");
  }
};

class PickDialogTest : public ::testing::Test {
 protected:
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(PickDialogTest, TheInputWindowListReturnsTheChosenWindowAndNeedsAChoice) {
  COTableDef table("T");
  // The list follows the order of adding: "Entry" is row 0 and "Check" row 1.
  table.AddInputWindow(std::make_unique<Window>("Entry"));
  table.AddInputWindow(std::make_unique<Window>("Check"));
  CInputWndListDlg dlg;
  dlg.m_pTableDef = &table;
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(CInputWndListDlg::kList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "Check");
    dlg.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dlg.isVisible()) << "OK without a choice stays open";
    list->setCurrentRow(1);
    // The signal is sent by hand in place of a real double-click. It alone must close the dialog
    // with IDOK, as no accept() follows.
    emit list->itemDoubleClicked(list->item(1));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_name, "Check");
  // Exactly one message: the one for OK without a choice. The double-click adds none.
  EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_PLEASE_CHOOSE)});

  // A table without windows offers none and creates none.
  COTableDef bare("B");
  CInputWndListDlg empty;
  empty.m_pTableDef = &bare;
  RunModal(empty, [&] {
    EXPECT_EQ(empty.GetDlgItem<QListWidget>(CInputWndListDlg::kList)->count(), 0);
    // An empty list leaves nothing to choose, so OK keeps this dialog open too, and the run ends
    // only after the steps.
    empty.accept();
    EXPECT_TRUE(empty.isVisible());
  });
  EXPECT_TRUE(bare.m_inputWindows.empty());
}

// Moving "c" up from row 2 goes from a b c to a c b and then to c a b. The selection travels with
// the line, which is why the clicks follow each other without choosing it again.
TEST_F(PickDialogTest, TheOrderAdjustmentMovesLinesAndTellsWhereEachCameFrom) {
  COrderAdjustDlg dlg;
  dlg.m_names = {"a", "b", "c"};
  int result = RunModal(dlg, [&] {
    auto* list = dlg.GetDlgItem<QListWidget>(COrderAdjustDlg::kList);
    dlg.MoveSelection(-1);  // no selection: nothing
    list->setCurrentRow(2);
    dlg.GetDlgItem<QPushButton>(COrderAdjustDlg::kUp)->click();
    dlg.GetDlgItem<QPushButton>(COrderAdjustDlg::kUp)->click();
    dlg.GetDlgItem<QPushButton>(COrderAdjustDlg::kUp)->click();  // at the top: nothing
    EXPECT_EQ(list->currentRow(), 0);
    // Row 2 now holds "b", which has nowhere further down to go.
    list->setCurrentRow(2);
    dlg.GetDlgItem<QPushButton>(COrderAdjustDlg::kDown)->click();  // at the bottom: nothing
    dlg.accept();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_names, (CStringArray{"c", "a", "b"}));
  // Each entry is the line's old position, listed in the new order: "c" was 2, "a" was 0 and "b"
  // was 1. A caller can use it to reorder whatever runs parallel to the names.
  EXPECT_EQ(dlg.m_order, (std::vector<int>{2, 0, 1}));

  COrderAdjustDlg cancelled;
  cancelled.m_names = {"a", "b"};
  RunModal(cancelled, [&] {
    cancelled.GetDlgItem<QListWidget>(COrderAdjustDlg::kList)->setCurrentRow(1);
    // The line does move in the list, but the names are written back only on OK, so reject leaves
    // them as they were.
    cancelled.MoveSelection(-1);
    cancelled.reject();
  });
  EXPECT_EQ(cancelled.m_names, (CStringArray{"a", "b"}));
}

TEST_F(PickDialogTest, ListsFromTheStringTableTakeTheItemsBetweenBars) {
  QComboBox box;
  FillComboFromStringList(&box, IDS_ARITHMETIC_OPERATIONS);
  EXPECT_EQ(box.count(), 4);
  EXPECT_EQ(box.itemText(3), "除");
  EXPECT_EQ(box.currentIndex(), -1) << "filling chooses nothing";
  QComboBox none;
  FillComboFromStringList(&none, IDS_SQL_CORRECT);  // a text without "|"
  EXPECT_EQ(none.count(), 0);
  // A null combo box must be tolerated; reaching the end of the test is the check.
  FillComboFromStringList(nullptr, IDS_ARITHMETIC_OPERATIONS);
}

class SqlStatementTest : public PickDialogTest {
 protected:
  // The connection text is set before the table is added, so that the table is written to the
  // SQLite database. The statements are tested there, and the last check of the failing cases
  // reads it back from there.
  void SetUp() override {
    std::string skip;
    m_store = TestDatabase::Make(TestDatabase::sqlite, &skip);
    ASSERT_TRUE(m_store) << skip;
    m_db.m_connectionString = m_store->Text();
    m_db.m_currentUser = "Admin";
    auto table = std::make_unique<COTableDef>("T");
    table->AddField("A", kFieldText, FALSE);
    // The single row is what shows later whether a DELETE was carried out.
    table->SetCellText("A", 0, "x", 0);
    ASSERT_TRUE(m_db.AddTable(std::move(table)));
  }
  // Runs the dialog on `statement` with the steps given; the dialog's result.
  int Run(CSqlStatementDlg& dlg, const char* statement, std::function<void()> steps) {
    // The dialog gets only a pointer to the fixture's database, which outlives every dialog made
    // in a test body.
    dlg.m_pDatabase = &m_db;
    dlg.m_statement = statement;
    return RunModal(dlg, std::move(steps));
  }
  // Declared before the database, so it is destroyed after it and the store is still there while
  // the database closes.
  std::unique_ptr<TestDatabase> m_store;
  CODatabase m_db;
};

TEST_F(SqlStatementTest, AStatementThatReadsIsTestedAndAccepted) {
  CSqlStatementDlg dlg;
  int result = Run(dlg, "SELECT * FROM T", [&] {
    dlg.GetDlgItem<QPushButton>(CSqlStatementDlg::kVerify)->click();
    EXPECT_EQ(m_sink.Messages(), std::vector<CString>{LoadResString(IDS_SQL_CORRECT)});
    EXPECT_EQ(m_sink.m_calls.back().style & MB_ICONMASK, UINT(MB_ICONINFORMATION))
        << "good news, not a warning";
    // The text is changed after the successful check, so OK has to test the new statement itself
    // and hand back what the box holds, not what was verified.
    dlg.GetDlgItem<QPlainTextEdit>(CSqlStatementDlg::kStatement)
        ->setPlainText("SELECT A FROM T WHERE A = 'x'");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_statement, "SELECT A FROM T WHERE A = 'x'");
  EXPECT_EQ(m_sink.Messages().size(), 1u) << "OK tests without a message";
}

TEST_F(SqlStatementTest, StatementsThatChangeDataOrFailKeepTheDialogOpen) {
  struct Case {
    const char* statement;
    const char* reason;  // the engine's, after the headline, as he is told it; empty: none
    UINT headline;       // 40115 for what no statement may do, 40372 for a faulty one
  };
  // Two kinds of refusal: the first three statements are turned away for what they would do, the
  // others because the engine cannot prepare them. An empty reason means the headline stands
  // alone.
  const Case cases[] = {
      {"DELETE FROM T", "不允许执行这条语句。", IDS_DATA_NOT_READ_ONLY_QUERY},
      {"SELECT * FROM T; DELETE FROM T", "", IDS_DATA_NOT_READ_ONLY_QUERY},
      {"DROP TABLE T", "不允许执行这条语句。", IDS_DATA_NOT_READ_ONLY_QUERY},
      {"SELECT * FROM Missing", "数据表“Missing”不存在。", 40372},
      {"SELEKT * FROM T", "“SELEKT”附近有语法错误。", 40372},
      {"SELECT Missing FROM T", "列“Missing”不存在。", 40372},
      {"SELECT * FROM T WHERE A = 'x", "“'x”附近有语法错误。", 40372},
      {"SELECT * FROM T WHERE (A = 'x'", "语句不完整（可能缺少括号或引号）。", 40372},
      {"SELECT nofunc(A) FROM T", "函数“nofunc”不存在。", 40372},
      // A reason less common is the engine's own.
      {"SELECT A FROM T UNION SELECT A, A FROM T",
       "SELECTs to the left and right of UNION do not have the same number of result columns", 40372},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    m_sink.Clear();
    CSqlStatementDlg dlg;
    Run(dlg, c.statement, [&] {
      dlg.GetDlgItem<QPushButton>(CSqlStatementDlg::kVerify)->click();
      dlg.accept();
      EXPECT_TRUE(dlg.isVisible());
    });
    // One message from the check button and one from OK. The first is compared in full below.
    ASSERT_EQ(m_sink.Messages().size(), 2u);
    const CString told = LoadResString(c.headline);
    EXPECT_EQ(m_sink.Messages()[0], c.reason[0] == '\0' ? told : told + "\n" + CString::FromUtf8(c.reason));
    EXPECT_NE(m_sink.Messages()[0], LoadResString(IDS_SQL_CORRECT));
  }
  // Reading the document again from the store checks what is in the database, not the copy in
  // memory. A DELETE that ran would have lost the cell, a DROP the table.
  auto reopened = ReopenDocument(m_store->Text());
  ASSERT_NE(reopened->FindTable("T"), nullptr);
  EXPECT_EQ(CellOf(*reopened->FindTable("T"), "A", 0), "x") << "nothing ran";
}

TEST_F(SqlStatementTest, WithoutADatabaseConnectionTheStatementIsTakenUntested) {
  CODatabase archive;  // no connection
  // The cast gives both elements of the list one type; a plain nullptr beside a pointer would not
  // let the compiler deduce it.
  for (CODatabase* db : {static_cast<CODatabase*>(nullptr), &archive}) {
    CSqlStatementDlg dlg;
    dlg.m_pDatabase = db;
    dlg.m_statement = "anything";
    int result = RunModal(dlg, [&] {
      // With nothing to test against, the check button is silent as well: no praise for a
      // statement nobody has tried.
      dlg.GetDlgItem<QPushButton>(CSqlStatementDlg::kVerify)->click();
      dlg.accept();
    });
    EXPECT_EQ(result, IDOK);
  }
  EXPECT_TRUE(m_sink.Messages().empty());
}

}  // namespace
