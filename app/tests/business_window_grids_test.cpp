// The grids of a business window are table grids: the sub-table of the record and the
// rows of a related table are typed into with the keys, saved by the window's OK and
// found in the document opened again, as an archive (after saving it) and as a database
// file (at once). The user meets his rights on every cell: the member Li finds a column
// 只读 to him refusing his typing, a column and a sub-table 隐藏 from him not shown and a
// row the row-rights formula bars not listed; Wang, who may not change the window's
// table, types into no grid.

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "document/document_file.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/database_grid_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/database_password.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/screenshot.h"

namespace business_window_grids {
namespace {

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

constexpr UINT kShowInputWindow = 32791;
const char* const kWindow = "录入";

// The window's table: an order number and three sub-tables, one of each right for Li.
const char* const kOrders = "订单";
const char* const kParts = "货品";     // Li may change it
const char* const kNotes = "附注";     // 只读 to Li
const char* const kAccounts = "内账";  // 隐藏 from Li
const char* const kPartName = "件名";  // the sub-tables' one column
// The related table, linked by the order number.
const char* const kShipments = "发货";
const char* const kItem = "品名";      // Li may change it
const char* const kPrice = "单价";     // 只读 to Li
const char* const kCost = "成本";      // 隐藏 from Li
const char* const kBarredItem = "梨";  // the row-rights formula bars its row

// Order A (row 0) holds these in its sub-tables; order B (row 1) has none.
const char* const kStoredPart[] = {"旧件", "原注", "密账"};

enum Kind { kArchive, kDatabase };

// The document: Admin, the member Li and Wang, who may not change the orders; the
// orders with their window (an order number, a grid for each sub-table and one for the
// shipments), and the shipments, three of order A (one barred) and one of order B.
void WriteOrdersDocument(const CString& path) {
  CDocumentData data;
  data.m_database = std::make_unique<CODatabase>();
  CODatabase& db = *data.m_database;
  for (const char* user : {"Admin", "Li", "Wang"}) db.AddUser(user, "");
  CUser* li = db.FindUser("Li");
  li->m_columnRights.SetAt(U(kShipments) + "@" + U(kPrice), kRightReadOnly);
  li->m_columnRights.SetAt(U(kShipments) + "@" + U(kCost), kRightStarHide);
  li->m_columnRights.SetAt(U(kOrders) + "@" + U(kNotes), kRightReadOnly);
  li->m_columnRights.SetAt(U(kOrders) + "@" + U(kAccounts), kRightStarHide);

  auto orders = std::make_unique<COTableDef>(U(kOrders));
  orders->AddField(U("单号"), kFieldText, FALSE);
  for (const char* name : {kParts, kNotes, kAccounts}) {
    orders->AddField(U(name), kFieldSubTable, FALSE);
    auto sub = std::make_unique<COTableDef>();
    sub->AddField(U(kPartName), kFieldText, FALSE);
    sub->AppendRow(-1);
    orders->FindField(U(name))->m_subTableTemplate = std::move(sub);
  }
  for (const char* no : {"A", "B"}) {
    const int row = orders->GetRowCount(FALSE);
    orders->AppendRow(-1);
    orders->SetCellText(U("单号"), row, no, 0);
  }
  for (int i = 0; i < 3; ++i) {
    COTableDef* sub = orders->FindField(U(i == 0   ? kParts
                                          : i == 1 ? kNotes
                                                   : kAccounts))
                          ->GetSubTable(0, TRUE);
    sub->SetCellText(U(kPartName), 0, U(kStoredPart[i]), 0);
  }
  orders->m_allowedUsers = {"Li", "Wang"};
  orders->m_barredModifyUsers = {"Wang"};
  auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(U(kWindow), TRUE));
  auto number = std::make_unique<CWndEditBox>();
  number->SetRect(10, 10, 110, 28);
  number->m_fieldName = U("单号");
  window->AddObject(std::move(number));
  int left = 10;
  for (const char* shown : {kParts, kNotes, kAccounts}) {
    auto grid = std::make_unique<CWndDefGrid>();
    grid->SetRect(left, 40, left + 180, 130);
    grid->m_fieldName = U(shown);
    window->AddObject(std::move(grid));
    left += 190;
  }
  auto shipments = std::make_unique<CWndDefGrid>();
  shipments->SetRect(10, 140, 560, 240);
  shipments->m_fieldName = U(kShipments);
  window->AddObject(std::move(shipments));
  auto ok = std::make_unique<CWndButton>();
  ok->SetRect(480, 250, 560, 274);
  ok->m_caption = U("确定");
  ok->m_command = "OK()";
  window->AddObject(std::move(ok));
  window->m_width = 580;
  window->m_height = 290;

  auto lines = std::make_unique<COTableDef>(U(kShipments));
  for (const char* name : {"单号", kItem, kPrice, kCost}) lines->AddField(U(name), kFieldText, FALSE);
  const char* rows[][4] = {
      {"A", "螺丝", "1", "0.5"}, {"A", kBarredItem, "2", "1"}, {"B", "螺母", "3", "1.5"}};
  for (int r = 0; r < 3; ++r) {
    lines->AppendRow(-1);
    for (int f = 0; f < 4; ++f) lines->GetField(f)->SetCellText(r, U(rows[r][f]));
  }
  lines->m_allowedUsers = {"Li", "Wang"};
  lines->m_userFilter = U("[品名]<>\"梨\"");

  for (auto* table : {&orders, &lines}) {
    (*table)->SetDatabase(&db);
    db.m_tables.push_back(std::move(*table));
  }
  db.AddRelation(U(kOrders) + "@" + U("单号"), U(kShipments) + "@" + U("单号"), FALSE);
  SaveDocumentFile(path, data);
}

// The live grid of the window's grid object showing `shown`: the window's child
// widget of the object's control id.
CODatabaseGridCtrl* GridOf(CWndDesignData* window, QDialog* dialog, const char* shown) {
  for (int i = 0; window != nullptr && i < window->GetObjectCount(); ++i) {
    auto* obj = DynamicDowncast<CWndDefGrid>(window->GetItem(i));
    if (obj != nullptr && obj->m_fieldName == U(shown))
      return dialog->findChild<CODatabaseGridCtrl*>(QString::number(CWndDesignData::ControlId(i)));
  }
  return nullptr;
}

// The grid column headed `name`; -1 when the grid has none.
int ColumnOf(CGridCtrl* grid, const char* name) {
  for (int col = grid->GetFixedColumnCount(); col < grid->GetColumnCount(); ++col) {
    if (grid->GetItemText(0, col) == U(name)) return col;
  }
  return -1;
}

// Every text the grid shows, header and body.
QStringList GridTexts(CGridCtrl* grid) {
  QStringList texts;
  for (int row = 0; row < grid->GetRowCount(); ++row) {
    for (int col = 0; col < grid->GetColumnCount(); ++col) texts << ToQString(grid->GetItemText(row, col));
  }
  return texts;
}

// Types `text` into the first data row's cell of column `column` as a user does: F2 on
// the focused cell, the text over the selected old one, Tab. False when no editor opened
// (the typing was refused).
bool TypeInto(CGridCtrl* grid, const char* column, const char* text) {
  const int col = ColumnOf(grid, column);
  EXPECT_GT(col, 0) << column;
  if (col <= 0) return false;
  grid->setFocus();
  grid->SetFocusCell(CCellID(grid->GetFixedRowCount(), col));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* box = grid->viewport()->findChild<QPlainTextEdit*>();  // the cell's edit box
  if (box == nullptr || !box->isVisible()) return false;
  QTest::keyClicks(box, QString::fromLatin1(text));
  QTest::keyClick(box, Qt::Key_Tab);
  ProcessEvents();
  return true;
}

// What the user types into a grid, and whether the grid takes it.
struct Typing {
  const char* grid;    // the grid object's field name
  const char* column;  // the column typed into, first data row
  const char* text;    // ASCII: typed key by key
  bool taken;
  const char* before;  // what the cell held
};

class BusinessWindowGridsTest : public ProgramTest {
 protected:
  // The document of `kind` as Admin made it: the archive, or a database file exported
  // from it.
  CString MakeDocument(Kind kind) {
    const CString archive = Scratch("orders.odb");
    WriteOrdersDocument(archive);
    if (kind == kArchive) return archive;
    const CString path = Scratch("orders.mdb");
    m_login.QueueAttempt("Admin", "");
    CDataDoc* doc = Open(archive);
    EXPECT_NE(doc, nullptr);
    if (doc == nullptr) return path;
    EXPECT_TRUE(doc->ExportToAccessFile(path, FixedDatabasePassword(), CString()));
    m_app->CloseAllDocuments();
    ProcessEvents();
    return path;
  }
  CDataDoc* Doc() const { return m_app->GetDocuments().empty() ? nullptr : m_app->GetDocuments().front(); }
  void OpenAs(const CString& path, const char* user) {
    m_login.Clear();
    QueueLoginAs(user, "", path);
    ASSERT_NE(Open(path), nullptr) << user;
  }
  void Close() {
    if (Doc() != nullptr && Doc()->IsConnected()) m_sink.QueueAnswer(IDNO);  // no dated copy
    m_app->CloseAllDocuments();
    ProcessEvents();
    ASSERT_TRUE(m_app->GetDocuments().empty());
  }
  // Opens the orders' window on order A, runs `work` in it, then presses its OK; an
  // archive is saved afterwards.
  void RunWindow(const std::function<void(CWndDesignData*, QDialog*)>& work) {
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, U(kOrders), nullptr, TRUE, TRUE));
    ProcessEvents();
    CDataView* view = Frame()->GetActiveDataView();
    ASSERT_NE(view, nullptr);
    view->GetGrid()->SetFocusCell(CCellID(1, 1));
    auto* window = DynamicDowncast<CWndDesignData>(view->GetTableDef()->FindInputWindow(U(kWindow), FALSE));
    ASSERT_NE(window, nullptr);
    bool shown = false;
    WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
      shown = true;
      ProcessEvents();
      work(window, dialog);
      for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QString::fromUtf8("确定")) button->click();
      }
      ProcessEvents();
      if (dialog->isVisible()) {
        ADD_FAILURE() << "OK closes the window";
        dialog->reject();
      }
    });
    ASSERT_TRUE(Frame()->SendCommand(kShowInputWindow));
    ProcessEvents();
    ASSERT_TRUE(shown);
    if (!Doc()->IsConnected() && Doc()->IsModified()) {
      ASSERT_TRUE(Frame()->SendCommand(ID_FILE_SAVE));
      ProcessEvents();
    }
  }
  // The text in the first row of the column, in the opened document: of order A's
  // sub-table `grid`, or of A's first shipment.
  CString StoredText(const Typing& typing) {
    CODatabase* db = Doc()->GetDatabase();
    COTableDef* orders = db->FindTable(U(kOrders));
    orders->GetRowCount(TRUE);  // a database table reads its rows when first asked
    CString text;
    if (COField* field = orders->FindField(U(typing.grid)); field != nullptr) {
      COTableDef* sub = field->GetSubTable(0, FALSE);
      if (sub != nullptr) sub->GetCellText(U(typing.column), 0, &text, 0);
      return text;
    }
    COTableDef* shipments = db->FindTable(U(kShipments));
    shipments->GetRowCount(TRUE);
    shipments->GetCellText(U(typing.column), 0, &text, 0);
    return text;
  }
  // Li, in a document of `kind`: his typings, what his grids show, and what is found
  // after opening the document again.
  void EditAsTheMember(Kind kind) {
    const CString path = MakeDocument(kind);
    ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Li"));
    const Typing typings[] = {
        {kParts, kPartName, "Nut", true, kStoredPart[0]},
        {kNotes, kPartName, "Note", false, kStoredPart[1]},  // the sub-table field is 只读 to him
        {kShipments, kItem, "Washer", true, "螺丝"},
        {kShipments, kPrice, "9", false, "1"},  // 只读 to him
    };
    ASSERT_NO_FATAL_FAILURE(RunWindow([&](CWndDesignData* window, QDialog* dialog) {
      CODatabaseGridCtrl* shipments = GridOf(window, dialog, kShipments);
      ASSERT_NE(shipments, nullptr);
      EXPECT_EQ(ColumnOf(shipments, kCost), -1) << "a column 隐藏 from him is not shown";
      EXPECT_GT(ColumnOf(shipments, kPrice), 0) << "a column 只读 to him is shown";
      std::vector<int> rows;
      shipments->GetRowRecordIndexes(rows);
      EXPECT_EQ(rows, std::vector<int>{0}) << "order A's shipments without the barred one";
      EXPECT_FALSE(GridTexts(shipments).contains(QString::fromUtf8(kBarredItem)));
      CODatabaseGridCtrl* accounts = GridOf(window, dialog, kAccounts);
      ASSERT_NE(accounts, nullptr);
      EXPECT_EQ(accounts->GetTableDef(), nullptr) << "a sub-table 隐藏 from him shows nothing";
      EXPECT_FALSE(GridTexts(accounts).contains(QString::fromUtf8(kStoredPart[2])));
      for (const Typing& typing : typings) {
        SCOPED_TRACE(std::string(typing.grid) + "/" + typing.column);
        CODatabaseGridCtrl* grid = GridOf(window, dialog, typing.grid);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(TypeInto(grid, typing.column, typing.text), typing.taken);
      }
      if (kind == kArchive) {
        EXPECT_TRUE(
            SaveScreenshot(dialog->grab().toImage(), QStringLiteral("app/business_window_grids.png")));
      }
    }));
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Admin"));
    for (const Typing& typing : typings) {
      SCOPED_TRACE(std::string(typing.grid) + "/" + typing.column);
      EXPECT_EQ(StoredText(typing), U(typing.taken ? typing.text : typing.before));
    }
    COTableDef* orders = Doc()->GetDatabase()->FindTable(U(kOrders));
    COTableDef* accounts = orders->FindField(U(kAccounts))->GetSubTable(0, FALSE);
    ASSERT_NE(accounts, nullptr);
    CString text;
    accounts->GetCellText(U(kPartName), 0, &text, 0);
    EXPECT_EQ(text, U(kStoredPart[2])) << "the hidden sub-table is kept as it was";
  }
};

// Tab past the last cell of a business window's grid adds the row to that grid's own table
// (the order's shipments), never to the window's table; both are so after a reopen.
TEST_F(BusinessWindowGridsTest, TabAtTheEndOfAWindowsGridAddsToItsOwnTable) {
  const CString path = MakeDocument(kArchive);
  ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Admin"));
  auto rows = [this](const char* table) {
    return Doc()->GetDatabase()->FindTable(U(table))->GetRowCount(TRUE);
  };
  const int orders = rows(kOrders), shipments = rows(kShipments);
  ASSERT_NO_FATAL_FAILURE(RunWindow([&](CWndDesignData* window, QDialog* dialog) {
    CODatabaseGridCtrl* grid = GridOf(window, dialog, kShipments);
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->SetFocusCell(CCellID(grid->GetRowCount() - 1, grid->GetColumnCount() - 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    ProcessEvents();
    EXPECT_EQ(rows(kShipments), shipments + 1);
    EXPECT_EQ(rows(kOrders), orders) << "nothing added to the window's table";
  }));
  ASSERT_NO_FATAL_FAILURE(Close());
  ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Admin"));
  EXPECT_EQ(rows(kShipments), shipments + 1);
  EXPECT_EQ(rows(kOrders), orders);
}

TEST_F(BusinessWindowGridsTest, InAnArchiveTheMemberEditsTheGridsAsHisRightsAllow) {
  EditAsTheMember(kArchive);
}

TEST_F(BusinessWindowGridsTest, InADatabaseTheMemberEditsTheGridsAsHisRightsAllow) {
  EditAsTheMember(kDatabase);
}

TEST_F(BusinessWindowGridsTest, AUserWhoMayNotChangeTheWindowsTableTypesIntoNoGrid) {
  for (Kind kind : {kArchive, kDatabase}) {
    SCOPED_TRACE(kind == kArchive ? "archive" : "database");
    const CString path = MakeDocument(kind);
    ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Wang"));
    const Typing typings[] = {{kParts, kPartName, "Nut", false, kStoredPart[0]},
                              {kShipments, kItem, "Washer", false, "螺丝"}};
    ASSERT_NO_FATAL_FAILURE(RunWindow([&](CWndDesignData* window, QDialog* dialog) {
      for (const Typing& typing : typings) {
        SCOPED_TRACE(typing.grid);
        CODatabaseGridCtrl* grid = GridOf(window, dialog, typing.grid);
        ASSERT_NE(grid, nullptr);
        EXPECT_GT(grid->GetRowCount(), grid->GetFixedRowCount()) << "the rows are shown";
        EXPECT_FALSE(TypeInto(grid, typing.column, typing.text));
      }
    }));
    ASSERT_NO_FATAL_FAILURE(Close());
    ASSERT_NO_FATAL_FAILURE(OpenAs(path, "Admin"));
    for (const Typing& typing : typings) EXPECT_EQ(StoredText(typing), U(typing.before)) << typing.grid;
    ASSERT_NO_FATAL_FAILURE(Close());
  }
}

}  // namespace
}  // namespace business_window_grids
