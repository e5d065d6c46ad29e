// An empty sub-table cell reads as empty on every road that reads one, and looking at it
// makes nothing. The orders A, B and C (C without a sub-table) of a document written
// when a column's template kept the rows of the sub-table it was copied from (A's "A-0")
// and took one of its own ("T-0"): no road shows C any of them, in an archive and in a
// database-backed document; a click on C's cell, the windows that show its sub-table and
// a save leave C without one. A member who adds a row and opens its sub-table cell
// without typing leaves the row as it came, without being told it is barred.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstdint>
#include <functional>

#include "app/app_ids.h"
#include "app/tab_sizing_bar.h"
#include "app/tests/orders_window.h"
#include "document/document_file.h"
#include "document/login_prompt.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/grid_defs.h"
#include "grid/relation_def_ctrl.h"
#include "model/cell.h"
#include "platform/base/string_table.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/db_dialogs.h"
#include "tableview/aux_views.h"
#include "tableview/sub_table_dlg.h"

namespace empty_sub_table_cells {
namespace {

using namespace orders_window;

constexpr UINT kShowInputWindow = 32791;
constexpr UINT kAddedRowBarred = 40802;  // 所填的内容使这条新记录不在你的行授权范围内……
constexpr int kRecordC = 2;              // the order without a sub-table
// What a row of another record's sub-table, or of the template, holds.
const char* const kForeign[] = {"A-0", "T-0"};

bool HoldsForeign(const QByteArray& bytes) {
  for (const char* item : kForeign) {
    if (bytes.contains(item)) return true;
  }
  return false;
}

// The texts of the data rows of `grid` (the rows below its fixed ones).
QStringList BodyTexts(CGridCtrl* grid) {
  QStringList texts;
  for (int r = grid->GetFixedRowCount(); r < grid->GetRowCount(); ++r) {
    for (int c = grid->GetFixedColumnCount(); c < grid->GetColumnCount(); ++c)
      texts << ToQString(grid->GetItemText(r, c));
  }
  return texts;
}

class EmptySubTableCellsTest : public OrdersWindowTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    OrdersWindowTest::SetUp();
    OpenOrders(GetParam(), [](COTableDef& orders) {
      // The template as a document of before kept it: A's line, and a row of its own.
      COTableDef* templ = orders.FindField("Lines")->m_subTableTemplate.get();
      ASSERT_NE(templ, nullptr);
      templ->AppendRow(-1);
      templ->SetCellText("Item", 0, "A-0", 0);
      templ->AppendRow(-1);
      templ->SetCellText("Item", 1, "T-0", 0);
      orders.AddField("Count", kFieldDouble, FALSE);
      orders.FindField("Count")->SetFormula("DSUBCOUNT(\"Lines\")");
    });
    Orders()->m_autoShowSubTable = 1;
  }
  COField* Lines() { return Orders()->FindField("Lines"); }
  // C's cell holds no sub-table, none is made for it, the column's template no row, and
  // the document has nothing more to keep than at `generation`.
  void ExpectCEmpty(std::uint64_t generation) {
    EXPECT_EQ(Lines()->PeekSubTable(kRecordC), nullptr);
    ASSERT_TRUE(Lines()->m_subTableTemplate);
    EXPECT_EQ(Lines()->m_subTableTemplate->GetRowCount(FALSE), 0);
    EXPECT_EQ(Doc()->GetDatabase()->GetChangeGeneration(), generation) << "a look changes nothing";
  }
};

// Every road that shows or counts C's sub-table, each on C, and the order's file after.
TEST_P(EmptySubTableCellsTest, EveryRoadReadsTheEmptyCellAsEmpty) {
  struct Road {
    const char* name;
    // Runs the road on C; what it showed of C's sub-table, -1 rows when it showed none.
    std::function<QStringList(int& rows)> run;
  } roads[] = {
      {"the table window's cell",
       [this](int& rows) {
         rows = 0;
         const CCellID cell = CellOf(kRecordC, "Lines");
         return QStringList{ToQString(Grid()->GetItemText(cell.row, cell.col))};
       }},
      {"the sub-table window of a double click",
       [this](int& rows) {
         QStringList shown;
         WhenDialogShows(CSubTableDlg::IDD, [&](QDialog* dialog) {
           CGridCtrl* grid = static_cast<CSubTableDlg*>(dialog)->GetGrid();
           rows = grid->GetRowCount() - grid->GetFixedRowCount();
           shown = BodyTexts(grid);
           dialog->reject();
         });
         QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                            CenterOf(CellOf(kRecordC, "Lines")));
         ProcessEvents();
         return shown;
       }},
      {"the sub-grid bar of a click",
       [this](int& rows) {
         QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           CenterOf(CellOf(kRecordC, "Code")));
         ProcessEvents();
         CTabSizingBar* bar = Frame()->m_wndSubGridBar;
         auto* tab = qobject_cast<CSubGridView*>(bar->GetViewOf(0, &CSubGridView::staticMetaObject));
         if (tab == nullptr || tab->GetGrid() == nullptr) return QStringList{"no tab"};
         rows = tab->GetGrid()->GetRowCount() - tab->GetGrid()->GetFixedRowCount();
         return BodyTexts(tab->GetGrid());
       }},
      {"the input window's grid",
       [this](int& rows) {
         QStringList shown;
         Grid()->SetFocusCell(CellOf(kRecordC, "Code"));
         WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
           ProcessEvents();
           if (auto* grid = dialog->findChild<CORelationDefCtrl*>()) {
             rows = grid->GetRowCount() - grid->GetFixedRowCount();
             shown = BodyTexts(grid);
           }
           dialog->reject();
         });
         EXPECT_TRUE(Frame()->SendCommand(kShowInputWindow));
         ProcessEvents();
         return shown;
       }},
      {"DSUBCOUNT over the column",
       [this](int& rows) {
         rows = 0;
         return QStringList{ToQString(Orders()->FindField("Count")->FormatCellText(kRecordC, 0))};
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::uint64_t generation = Doc()->GetDatabase()->GetChangeGeneration();
    int rows = -1;
    const QStringList shown = road.run(rows);
    EXPECT_EQ(rows, 0);
    for (const QString& text : shown) EXPECT_FALSE(HoldsForeign(text.toUtf8())) << text.toStdString();
    ExpectCEmpty(generation);
  }
  EXPECT_EQ(Orders()->FindField("Count")->FormatCellText(0, 0), "3") << "A's one line and B's two";

  // Kept as it was: saved (an archive), or as the database holds it, and read again.
  if (GetParam() == Kind::archive) ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
  const CString path = Doc()->GetPathName();
  m_app->CloseAllDocuments();
  ProcessEvents();
  QFile file(ToQString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("T-0")) << "the template's rows are not kept";
  QueueLoginAs("Admin", "", path);
  ASSERT_NE(Open(path), nullptr);
  EXPECT_EQ(Orders()->FindField("Lines")->PeekSubTable(kRecordC), nullptr);
  EXPECT_NE(Orders()->FindField("Lines")->PeekSubTable(0), nullptr);
}

// The roads that carry the table into another file: the new document and the database file
// hold nothing for C, and nothing of another record's in the template.
TEST_P(EmptySubTableCellsTest, AnExportedDocumentHoldsNothingForTheEmptyCell) {
  const CString exported = Scratch("exported.odb");
  WhenDialogShows(IDD_EXPORT_DOCUMENT, [&exported](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("1493"));
    for (int i = 0; list != nullptr && i < list->count(); ++i) list->item(i)->setCheckState(Qt::Checked);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("1018")))
      name->setText(ToQString(exported));
    dialog->accept();
  });
  ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_DOCUMENT));
  ProcessEvents();
  QFile document(ToQString(exported));
  ASSERT_TRUE(document.open(QIODevice::ReadOnly));
  EXPECT_FALSE(document.readAll().contains("T-0")) << "the template's rows are not carried";

  const CString database = Scratch("exported.mdb");
  WhenDialogShows(IDD_SET_DB_PASSWORD, [](QDialog* dialog) {
    static_cast<CSetDbPasswordDlg*>(dialog)->GetDlgItem<QAbstractButton>(1015)->click();
    dialog->accept();
  });
  QueueFileName(database);
  ASSERT_TRUE(Frame()->SendCommand(ID_EXPORT_ACCESS));
  ProcessEvents();
  // Read by SQLite itself: C's cell is NULL, and no definition holds the template's rows.
  sqlite3* db = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2(QFile::encodeName(ToQString(database)).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  sqlite3_stmt* lines = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT Code, Lines IS NULL FROM Orders ORDER BY Code", -1, &lines, nullptr),
      SQLITE_OK);
  QStringList rows;
  while (sqlite3_step(lines) == SQLITE_ROW)
    rows << QString("%1 %2")
                .arg(reinterpret_cast<const char*>(sqlite3_column_text(lines, 0)))
                .arg(sqlite3_column_int(lines, 1));
  sqlite3_finalize(lines);
  sqlite3_close(db);
  EXPECT_EQ(rows, (QStringList{"A 0", "B 0", "C 1"}));
  QFile file(ToQString(database));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("T-0"));

  CDocumentData data;
  CScriptedLoginPrompt login;
  CScopedLoginPrompt scope(&login);
  LoadDocumentFile(exported, data);
  COTableDef* copy = data.GetDatabase() ? data.GetDatabase()->FindTable("Orders") : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FindField("Lines")->PeekSubTable(kRecordC), nullptr);
  ASSERT_TRUE(copy->FindField("Lines")->m_subTableTemplate);
  EXPECT_EQ(copy->FindField("Lines")->m_subTableTemplate->GetRowCount(FALSE), 0);
}

INSTANTIATE_TEST_SUITE_P(Documents, EmptySubTableCellsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const auto& info) {
                           return info.param == Kind::archive ? "Archive" : "Database";
                         });

// A member whose row formula bars an empty row adds one, opens its sub-table cell and
// closes the window without typing: the row is as it came, so leaving it withdraws it,
// untold; what he types into the sub-table makes it his row's.
class EmptySubTableCellOfANewRowTest : public OrdersWindowTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    OrdersWindowTest::SetUp();
    OpenOrders(
        GetParam(),
        [](COTableDef& orders) {
          orders.m_userFilter = "[Code]<>\"\"";
          orders.m_allowedUsers = {"Li"};
        },
        {{"Admin", ""}, {"Li", "1"}}, "Li", "1");
  }
  COField* Lines() { return Orders()->FindField("Lines"); }
  int Told() const {
    int n = 0;
    for (const CString& text : m_sink.Messages()) n += text == LoadResString(kAddedRowBarred) ? 1 : 0;
    return n;
  }
  // Adds a row through the table window's command and opens its sub-table cell; `typing`
  // runs in the window.
  int AddAndOpen(const std::function<void(CSubTableDlg*)>& typing) {
    const int rows = Orders()->GetRowCount(TRUE);
    EXPECT_TRUE(Frame()->SendCommand(ID_ADD_ROW));
    ProcessEvents();
    const int added = Grid()->GetFocusRecordIndex();
    EXPECT_EQ(added, rows);
    bool opened = false;
    WhenDialogShows(CSubTableDlg::IDD, [&](QDialog* dialog) {
      opened = true;
      typing(static_cast<CSubTableDlg*>(dialog));
      dialog->reject();
    });
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(CellOf(added, "Lines")));
    ProcessEvents();
    EXPECT_TRUE(opened);
    return added;
  }
  void LeaveForA() {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(CellOf(0, "Code")));
    ProcessEvents();
  }
};

TEST_P(EmptySubTableCellOfANewRowTest, OpeningItsSubTableMakesNothing) {
  const int rows = Orders()->GetRowCount(TRUE);
  const int added = AddAndOpen([](CSubTableDlg*) {});
  EXPECT_EQ(Lines()->PeekSubTable(added), nullptr) << "the click made no sub-table";
  LeaveForA();
  EXPECT_EQ(Told(), 0) << "he typed nothing";
  EXPECT_EQ(Orders()->GetRowCount(TRUE), rows) << "left as it came, the row goes";

  // Typed into, the sub-table is the row's: leaving the row with nothing else is barred.
  const int typed = AddAndOpen([](CSubTableDlg* dialog) {
    COTableDef* shown = dialog->GetGrid()->GetTableDef();
    ASSERT_NE(shown, nullptr);
    shown->AppendRow(-1);
    shown->SetCellText(shown->GetFieldName(0), 0, "his", 0);
  });
  EXPECT_NE(Lines()->PeekSubTable(typed), nullptr);
  LeaveForA();
  EXPECT_EQ(Told(), 1);
}

INSTANTIATE_TEST_SUITE_P(Documents, EmptySubTableCellOfANewRowTest,
                         ::testing::Values(Kind::archive, Kind::database), [](const auto& info) {
                           return info.param == Kind::archive ? "Archive" : "Database";
                         });

}  // namespace
}  // namespace empty_sub_table_cells
