// Command 33193 of the table view: the sub-tables of a field merged into a new table,
// named in the prompt, related to the shown table, given its rights and shown.

#include <sqlite3.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <vector>

#include "app/app_ids.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/fs_path.h"
#include "platform/base/string_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/db_dialogs.h"

namespace {

// "Orders": a text field "no" and a sub-table field "lines" whose sub-tables hold items,
// but for the last order's.
std::unique_ptr<COTableDef> Orders() {
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("no", kFieldText, FALSE);
  table->AddField("lines", kFieldSubTable, FALSE);
  for (int r = 0; r < 2; ++r) {
    table->AppendRow(-1);
    table->SetCellText("no", r, r == 0 ? "A" : "B", 0);
    auto lines = std::make_unique<COTableDef>("lines");
    lines->AddField("item", kFieldText, FALSE);
    for (int i = 0; i <= r; ++i) {
      lines->AppendRow(-1);
      lines->SetCellText("item", i, FormatString("item%d%d", r, i), 0);
    }
    table->SetSubTable("lines", r, std::move(lines), 0);
  }
  // A third order with no lines: its empty cell adds no rows, though the template holds one.
  table->AppendRow(-1);
  table->SetCellText("no", 2, "C", 0);
  table->m_allowedUsers = {"Admin", "Clerk"};
  return table;
}

// Merges the sub-tables of the shown table's "lines" (owner field "no" ticked) into a new
// table "AllLines" through the command, as a user does.
void MergeLinesThroughTheCommand(CMainFrame* frame) {
  WhenDialogShows(335, [](QDialog* dialog) {
    auto* links = dialog->findChild<QListWidget*>(QString::number(1501));
    ASSERT_NE(links, nullptr);
    links->item(0)->setCheckState(Qt::Checked);  // "no"
    dialog->accept();
  });
  WhenDialogShows(326, [](QDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QString::number(1079));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("lines")) << "the sub-table field's name is proposed";
    name->setText(QStringLiteral("AllLines"));
    dialog->accept();
  });
  frame->SendCommand(33193);
  ProcessEvents();
}

class MergeSubTablesTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("orders.odb");
    WriteDocument(m_path, Tables(Orders()));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ProcessEvents();
  }
  CDataView* View() const { return m_frame->GetActiveDataView(); }

  CString m_path;
  CMainFrame* m_frame = nullptr;
};

TEST_F(MergeSubTablesTest, TheMergedTableIsRelatedNamedAndShown) {
  ASSERT_NE(View(), nullptr);
  ASSERT_EQ(View()->GetTableName(), "Orders");
  MergeLinesThroughTheCommand(m_frame);
  CODatabase* database = View()->GetDatabase();
  COTableDef* merged = database->FindTable("AllLines");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetRowCount(FALSE), 3) << "one row per sub-table row, none for the empty cell";
  CString last;
  merged->GetCellText("no", 2, &last, 0);
  EXPECT_EQ(last, "B");
  EXPECT_EQ(View()->GetTableName(), "AllLines");
  EXPECT_EQ(View()->GetGrid()->GetTableDef(), merged);
  EXPECT_EQ(merged->m_allowedUsers, (CStringArray{"Admin", "Clerk"})) << "the shown table's rights";
  COTableDef* orders = database->FindTable("Orders");
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->m_reservedTexts, CStringArray{"AllLines"}) << "shown beside the orders' records";
  EXPECT_EQ(database->m_relations, CStringArray{"Orders@no|AllLines@no"}) << "related by the ticked field";
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
}

// Whether each record of `table` in the SQLite file at `path` holds a value in `column`,
// in record order, as SQLite itself reads the file.
std::vector<bool> ColumnHoldsValues(const CString& path, const char* table, const char* column) {
  std::vector<bool> held;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(ToFsName(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return held;
  }
  const std::string sql = std::string("SELECT \"") + column + "\" IS NOT NULL AND length(\"" + column +
                          "\") > 0 FROM \"" + table + "\" ORDER BY rowid";
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) held.push_back(sqlite3_column_int(statement, 0) != 0);
  } else {
    ADD_FAILURE() << sqlite3_errmsg(db);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return held;
}

using SubTablesExportTest = ProgramTest;

// A cell that holds no sub-table leaves the exported database's column empty: the export
// neither makes one in the document nor writes the template's copy, so merging the column
// on the database gives the rows it gives on the archive.
TEST_F(SubTablesExportTest, ACellWithoutASubTableIsExportedAsNone) {
  const CString archive = Scratch("orders.odb");
  WriteDocument(archive, Tables(Orders()));
  CDataDoc* doc = Open(archive);
  ASSERT_NE(doc, nullptr);
  const CString target = Scratch("orders.mdb");
  WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
    static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
    dialog->accept();
  });
  QueueFileName(target);
  Frame()->SendCommand(ID_EXPORT_ACCESS);
  ASSERT_FALSE(m_sink.Messages().empty());
  ASSERT_EQ(m_sink.Messages().back(), LoadResString(IDS_EXPORTED_ACCESS));
  EXPECT_EQ(doc->GetDatabase()->FindTable("Orders")->FindField("lines")->PeekSubTable(2), nullptr)
      << "the export made no sub-table for the empty cell";
  EXPECT_EQ(ColumnHoldsValues(target, "Orders", "lines"), (std::vector<bool>{true, true, false}));

  m_app->CloseAllDocuments();
  ProcessEvents();
  doc = Open(target);
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->IsConnected());
  ASSERT_NE(Frame()->GetActiveDataView(), nullptr);
  ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Orders");
  MergeLinesThroughTheCommand(Frame());
  COTableDef* merged = doc->GetDatabase()->FindTable("AllLines");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetRowCount(TRUE), 3) << "as on the archive: none for the order without lines";
}

}  // namespace
