// 新表 > 查询表 on a database document makes a query table of the statement typed, shown
// with the statement's rows at once and stored with its statement whatever the design
// reminder is answered; the administrator's export of the document to a database file
// carries the statement, not a run of it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFile>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/db_dialogs.h"
#include "tabletools/new_table_prompt_dlg.h"
#include "tabletools/sql_statement_dlg.h"

namespace {

const char kStatement[] = "SELECT \"Name\" FROM \"Orders\" ORDER BY \"Name\" DESC";

class NewQueryTableTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const CString archive = Scratch("shop.odb");
    WriteDocument(archive, Tables(MakeTable("Orders", 3)));
    m_doc = OpenAsDatabase(archive, "shop.mdb");
    ASSERT_NE(m_doc, nullptr);
    m_path = m_doc->GetPathName();
  }
  // 新表 > 查询表 with `statement` typed into its dialog and the design reminder answered
  // `reminder` (IDOK 是, IDCANCEL 否); the new table's name.
  CString NewQueryTable(const char* statement, int reminder) {
    const int before = m_doc->GetDatabase()->GetTableCount();
    WhenDialogShows(CSqlStatementDlg::IDD, [statement](QDialog* dialog) {
      static_cast<CSqlStatementDlg*>(dialog)->m_statement = statement;
      static_cast<CSqlStatementDlg*>(dialog)->EndDialog(IDOK);
    });
    bool reminded = false;
    WhenDialogShows(CNewTablePromptDlg::IDD, [&reminded, reminder](QDialog* dialog) {
      reminded = true;
      static_cast<CDialog*>(dialog)->EndDialog(reminder);
    });
    // 是 opens the design, which a query table refuses (34192); then the rights question.
    if (reminder == IDOK) {
      m_sink.QueueAnswer(IDOK);
      m_sink.QueueAnswer(IDNO);
    }
    EXPECT_TRUE(Frame()->SendCommand(ID_NEW_QUERY_TABLE));
    ProcessEvents();
    EXPECT_TRUE(reminded);
    EXPECT_EQ(m_doc->GetDatabase()->GetTableCount(), before + 1);
    return m_doc->GetDatabase()->GetTableName(before);
  }
  // What the table window's grid shows: its column headings, then each row's texts.
  QStringList Shown() {
    COTableDefCtrl* grid = Frame()->GetActiveDataView()->GetGrid();
    QStringList texts;
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      QStringList row;
      for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c)
        row << ToQString(grid->GetItemText(r, c));
      texts << row.join('|');
    }
    return texts;
  }
  void Reopen() {
    m_app->CloseAllDocuments();
    ProcessEvents();
    QueueLoginAs("Admin", "", m_path);
    m_doc = Open(m_path);
    ASSERT_NE(m_doc, nullptr);
  }

  CDataDoc* m_doc = nullptr;
  CString m_path;
};

TEST_F(NewQueryTableTest, ANewQueryTableShowsItsRowsAndKeepsItsStatementWhateverTheReminderSays) {
  const QStringList rows{"Name", "Orders 2", "Orders 1", "Orders 0"};
  for (int reminder : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(reminder == IDOK ? "是" : "否");
    const CString name = NewQueryTable(kStatement, reminder);
    EXPECT_EQ(Frame()->GetActiveDataView()->GetTableName(), name);
    EXPECT_EQ(Shown(), rows) << "the statement's rows, from the start";
    EXPECT_TRUE(SaveScreenshot(Frame()->grab(), QStringLiteral("app/new_query_table.png")));
    Reopen();
    COTableDef* table = m_doc->GetDatabase()->FindTable(name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_queryText, kStatement);
    ASSERT_TRUE(m_doc->OpenTable(name, TRUE));
    ProcessEvents();
    EXPECT_EQ(Shown(), rows);
  }
}

// The export writes the query table's definition with its statement and no rows: the new
// file's table is empty, and the document opened from it shows the statement's rows.
TEST_F(NewQueryTableTest, TheAccessExportCarriesTheStatementAndRunsNoneOfIt) {
  const CString name = NewQueryTable(kStatement, IDCANCEL);
  const CString target = Scratch("exported.mdb");
  WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
    static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
    dialog->accept();
  });
  QueueFileName(target);
  m_sink.Clear();
  ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_ACCESS));
  ProcessEvents();
  ASSERT_FALSE(m_sink.Messages().empty());
  EXPECT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));

  // Read by SQLite itself: the orders' rows are there, the query table's none.
  sqlite3* db = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2(QFile::encodeName(ToQString(target)).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  auto count = [db](const CString& table) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = "SELECT COUNT(*) FROM \"" + ToQString(table).toUtf8() + "\"";
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return rows;
  };
  EXPECT_EQ(count("Orders"), 3);
  EXPECT_EQ(count(name), 0);
  sqlite3_close(db);

  m_app->CloseAllDocuments();
  ProcessEvents();
  QueueLoginAs("Admin", "", target);
  CDataDoc* exported = Open(target);
  ASSERT_NE(exported, nullptr);
  COTableDef* table = exported->GetDatabase()->FindTable(name);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->m_queryText, kStatement);
  ASSERT_TRUE(exported->OpenTable(name, TRUE));
  ProcessEvents();
  EXPECT_EQ(table->GetRowCount(FALSE), 3);
}

}  // namespace
