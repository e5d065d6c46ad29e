// A click in the table window's grid: the row-number box, the record, picture and
// sub-grid bars and the find bar follow the clicked record; clicks and key moves on a
// table with a related-table tab do not go over the related table again.

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/cool_bar.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tavelin_app.h"
#include "app/tests/app_fixture.h"
#include "forms/runtime/picture_box.h"
#include "grid/grid_cell_base.h"
#include "grid/record_ctrl.h"
#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "model/number_text.h"
#include "model/user.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "platform/ui/win_app.h"
#include "tabletools/find_replace_dlg.h"
#include "tableview/aux_views.h"

namespace {

// Orders A, B, C with a sub-table field (rows A and B hold one), two memos, a picture
// and two sub-table fields the rights restrict; Items related to Orders by Code.
std::unique_ptr<COTableDef> MakeOrders() {
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Lines", kFieldSubTable, FALSE);
  table->AddField("Note1", kFieldMemo, FALSE);
  table->AddField("Note2", kFieldMemo, FALSE);
  table->AddField("Photo", kFieldPicture, FALSE);
  table->AddField("Secret", kFieldSubTable, FALSE);
  table->AddField("Locked", kFieldSubTable, FALSE);
  const char* codes[] = {"A", "B", "C"};
  for (int r = 0; r < 3; ++r) {
    table->AppendRow(-1);
    table->SetCellText("Code", r, codes[r], 0);
    table->SetCellText("Note1", r, FormatString("first note of %s", codes[r]), 0);
    table->SetCellText("Note2", r, FormatString("second note of %s", codes[r]), 0);
    table->SetCellText("Photo", r, FormatString("%s.png", codes[r]), 0);
    if (r < 2) {
      auto sub = std::make_unique<COTableDef>("Lines");
      sub->AddField("Item", kFieldText, FALSE);
      for (int i = 0; i <= r; ++i) {
        sub->AppendRow(-1);
        sub->SetCellText("Item", i, FormatString("%s-%d", codes[r], i), 0);
      }
      table->FindField("Lines")->SetSubTable(r, std::move(sub));
    }
  }
  return table;
}

std::unique_ptr<COTableDef> MakeItems() {
  auto table = std::make_unique<COTableDef>("Items");
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Qty", kFieldInteger, FALSE);
  const char* codes[] = {"A", "B", "B", "C", "B"};
  for (int r = 0; r < 5; ++r) {
    table->AppendRow(-1);
    table->SetCellText("Code", r, codes[r], 0);
    table->SetCellText("Qty", r, IntToText(r + 1), 0);
  }
  return table;
}

class CellClickTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("orders.odb");
    WriteDocument(m_path, Tables(MakeOrders(), MakeItems()));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame->GetActiveChildFrame(), nullptr);
    m_frame->GetActiveChildFrame()->showMaximized();
    ProcessEvents();
    ASSERT_NE(Orders(), nullptr);
    CODatabase* db = Orders()->GetDatabase();
    db->AddRelation("Orders@Code", "Items@Code", FALSE);
    Orders()->m_reservedTexts = {"Items"};
    Orders()->m_autoShowRecord = 1;
    Orders()->m_autoShowMemo = 1;
    CUser* admin = db->FindUser(db->m_currentUser);
    ASSERT_NE(admin, nullptr);
    admin->m_columnRights.SetAt("Orders@Secret", "StarHide");
    admin->m_columnRights.SetAt("Orders@Locked", "ReadOnly");
  }
  CDataView* View() const { return m_frame->GetActiveDataView(); }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  COTableDef* Orders() const { return View()->GetTableDef(); }
  CTabSizingBar* Bar() const { return m_frame->m_wndSubGridBar; }
  int Col(const char* field) const { return Grid()->FindColumnByFieldName(field); }
  int Row(int record) const { return Grid()->FindRowOfRecord(record, 1); }

  void Click(int row, int col) { ClickCell(Grid(), row, col); }
  // Saves the document, closes it and opens it again: its table window shows Orders.
  void SaveAndReopen() {
    ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
    m_app->CloseAllDocuments();
    ProcessEvents();
    ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
    ProcessEvents();
    ASSERT_NE(Orders(), nullptr);
  }
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Grid(), &press);
    ProcessEvents();
  }
  // The labels of the bar's tabs of one kind, in order.
  std::vector<CString> Labels(const QMetaObject* kind) const {
    std::vector<CString> labels;
    for (int i = 0; i < Bar()->GetTabCount(); ++i) {
      if (kind->cast(Bar()->GetView(i)) != nullptr) labels.push_back(Bar()->GetLabel(i));
    }
    return labels;
  }
  CSubGridView* SubTab(int n) const {
    return qobject_cast<CSubGridView*>(Bar()->GetViewOf(n, &CSubGridView::staticMetaObject));
  }
  CFileView* MemoTab(int n) const {
    return qobject_cast<CFileView*>(Bar()->GetViewOf(n, &CFileView::staticMetaObject));
  }
  // The records a tab's grid shows, in order.
  static std::vector<int> Records(CSubGridView* tab) {
    std::vector<int> records;
    CGridCtrl* grid = tab->GetGrid();
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount(); ++row)
      records.push_back(grid->GetRowRecordIndex(row));
    return records;
  }

  // Deletes `record` of the main window's table through its delete command, answering Yes.
  bool DeleteRecordOfWindow(int record) {
    const int row = Row(record);
    Grid()->SetFocusCell(CCellID(row, 1));
    Grid()->SetSelectedRange(row, 1, row, Grid()->GetColumnCount() - 1);
    m_sink.QueueAnswer(IDYES);
    const bool sent = m_frame->SendCommand(ID_DELETE_ROWS);
    ProcessEvents();
    RunIdleUpdates();
    return sent;
  }

  CString m_path;
  CMainFrame* m_frame = nullptr;
};

TEST_F(CellClickTest, TheBarsFollowTheClickedRecordAndTheKeyMoves) {
  Click(Row(1), Col("Code"));

  EXPECT_EQ(FromQString(m_frame->m_wndRowEdit->text()), "1");
  // The box holds a record index of a large table whole.
  m_frame->m_wndRowEdit->setText("1234567");
  EXPECT_EQ(FromQString(m_frame->m_wndRowEdit->text()), "1234567");
  CString field;
  int record = -1;
  ASSERT_TRUE(View()->GetFocusCell(field, record));
  EXPECT_EQ(field, "Code");
  EXPECT_EQ(record, 1);

  CORecordCtrl* recordGrid = m_frame->GetRecordGrid();
  ASSERT_NE(recordGrid, nullptr);
  EXPECT_EQ(recordGrid->GetTableDef(), Orders());
  EXPECT_EQ(recordGrid->GetRecord(), 1);
  EXPECT_FALSE(m_frame->m_wndRecordBar->isHidden()) << "the table shows its record window";
  EXPECT_EQ(m_frame->GetRecordView()->m_pOwner, Grid()) << "its edits go to the table's grid";

  EXPECT_FALSE(Bar()->isHidden());
  EXPECT_EQ(Labels(&CSubGridView::staticMetaObject), (std::vector<CString>{"Lines", "Locked", "Items"}))
      << "no tab for the field the user may not see; the related table last";
  EXPECT_EQ(Labels(&CFileView::staticMetaObject), (std::vector<CString>{"Note1", "Note2"}));
  CGridCtrl* lines = SubTab(0)->GetGrid();
  EXPECT_EQ(static_cast<COTableDefCtrl*>(lines)->GetTableDef(),
            Orders()->FindField("Lines")->GetSubTable(1, FALSE));
  EXPECT_TRUE(lines->IsEditable());
  EXPECT_FALSE(SubTab(1)->GetGrid()->IsEditable()) << "a read-only right gives a read-only tab";
  EXPECT_EQ(Records(SubTab(2)), (std::vector<int>{1, 2, 4})) << "the items of order B";
  EXPECT_EQ(FromQString(MemoTab(1)->GetFrame()->GetTextView()->GetEdit()->toPlainText()), "second note of B");

  SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/cell_click.png"));

  // Down to order C: the same tabs show C's data; C has no sub-table.
  Key(Qt::Key_Down);
  EXPECT_EQ(FromQString(m_frame->m_wndRowEdit->text()), "2");
  EXPECT_EQ(recordGrid->GetRecord(), 2);
  EXPECT_EQ(Bar()->GetTabCount(), 5) << "the tabs are kept and relabelled";
  EXPECT_EQ(static_cast<COTableDefCtrl*>(SubTab(0)->GetGrid())->GetTableDef(),
            Orders()->FindField("Lines")->GetSubTable(2, FALSE));
  EXPECT_EQ(Records(SubTab(2)), (std::vector<int>{3}));
  EXPECT_EQ(FromQString(MemoTab(0)->GetFrame()->GetTextView()->GetEdit()->toPlainText()), "first note of C");

  // Back up to A: the related rows come from the tab's index, built once; the related
  // table's own rows keep their filter flags (another window may show it).
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(Records(SubTab(2)), (std::vector<int>{0}));
  auto* related = qobject_cast<CORelationDefCtrl*>(SubTab(2)->GetGrid());
  ASSERT_NE(related, nullptr);
  EXPECT_EQ(related->GetIndex().BuildCount(), 1);
  COTableDef* items = Orders()->GetDatabase()->FindTable("Items");
  for (int r = 0; r < items->GetRowCount(TRUE); ++r) EXPECT_FALSE(items->IsRowFiltered(r)) << r;

  // An edit of the link field is seen at the next click.
  items->SetCellText("Code", 3, "A", 0);
  Key(Qt::Key_Down);
  Key(Qt::Key_Up);
  EXPECT_EQ(Records(SubTab(2)), (std::vector<int>{0, 3}));
}

// The sub-grid bar that a click shows opens at its default height, its related table's
// rows readable, not as a sliver the user must drag open; again after it was hidden, and
// after it was floated and docked again.
TEST_F(CellClickTest, TheSubGridBarOpensAtItsDefaultHeight) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Click(Row(round), Col("Code"));
    ASSERT_FALSE(Bar()->isHidden());
    EXPECT_GE(Bar()->height(), Bar()->sizeHint().height() - 4);
    CGridCtrl* items = SubTab(2)->GetGrid();
    EXPECT_GE(items->viewport()->height(), 3 * items->GetRowHeight(0)) << "rows of the related table show";
    Click(Row(round), 0);  // the row-number column hides it
    ASSERT_TRUE(Bar()->isHidden());
  }
  Click(Row(0), Col("Code"));
  Bar()->setFloating(true);
  ProcessEvents();
  Bar()->setFloating(false);
  ProcessEvents();
  EXPECT_GE(Bar()->height(), Bar()->sizeHint().height() - 4) << "docked again";
  SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/sub_grid_bar_height.png"));
}

TEST_F(CellClickTest, RowHeadersSummaryRowsAndSwitchesDecideWhatShows) {
  Click(Row(0), Col("Code"));
  ASSERT_GT(Bar()->GetTabCount(), 0);
  const int recordBefore = m_frame->GetRecordGrid()->GetRecord();

  // The row-number column empties the sub-grid bar only.
  Click(Row(1), 0);
  EXPECT_TRUE(Labels(&CSubGridView::staticMetaObject).empty());
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_EQ(m_frame->GetRecordGrid()->GetRecord(), recordBefore);

  // A summary row (no record) removes the sub-table tabs.
  Orders()->AddSummaryRow(std::make_unique<CCollectRow>(nullptr));
  Grid()->RefreshGrid();
  Click(Row(0), Col("Code"));
  ASSERT_GT(Labels(&CSubGridView::staticMetaObject).size(), 0u);
  Click(Grid()->GetRowCount() - 1, Col("Code"));
  EXPECT_TRUE(Labels(&CSubGridView::staticMetaObject).empty());
  EXPECT_TRUE(Bar()->isHidden());

  // Without the memo switch, no sub-table field and no related table: no tabs, no bar.
  Orders()->m_autoShowMemo = 0;
  Orders()->m_reservedTexts.clear();
  for (const char* name : {"Lines", "Secret", "Locked"}) Orders()->FindField(name)->m_hidden = 1;
  Orders()->GetDatabase()->FindUser("Admin")->m_columnRights.SetAt("Orders@Lines", "StarHide");
  Orders()->GetDatabase()->FindUser("Admin")->m_columnRights.SetAt("Orders@Locked", "StarHide");
  Grid()->RefreshGrid();
  Click(Row(1), Col("Code"));
  EXPECT_EQ(Bar()->CountViewsOf(&CSubGridView::staticMetaObject), 0);
  EXPECT_EQ(Bar()->CountViewsOf(&CFileView::staticMetaObject), 0);
  EXPECT_TRUE(Bar()->isHidden());
}

TEST_F(CellClickTest, ThePictureBarTakesThePictureFieldAndItsSwitch) {
  CImageBar* image = m_frame->m_wndImageBar;
  struct Case {
    int autoShow;
    const char* clicked;
    bool shown;
    const char* value;
  } cases[] = {
      {1, "Code", true, "B.png"},    // the record's first picture field
      {1, "Photo", true, "B.png"},   // the clicked picture cell
      {0, "Code", false, ""},        // switched off: emptied and hidden
      {0, "Photo", false, "B.png"},  // a picture cell still fills it, hidden
  };
  for (const Case& c : cases) {
    Orders()->m_autoShowPicture = c.autoShow;
    Click(Row(1), Col(c.clicked));
    EXPECT_EQ(!image->isHidden(), c.shown) << c.autoShow << c.clicked;
    EXPECT_EQ(image->GetPictureBox()->m_picture, c.value) << c.autoShow << c.clicked;
    if (c.shown) EXPECT_EQ(FromQString(image->windowTitle()), "Photo");
  }
}

TEST_F(CellClickTest, TheFindBarFollowsTheFocusColumnWhileShown) {
  CFindReplaceDlg* form = m_frame->m_wndFindBar->GetForm();
  m_frame->m_wndFindBar->show();
  Click(Row(0), Col("Code"));
  EXPECT_EQ(form->m_pTable, Orders());
  EXPECT_EQ(form->m_initialField, "Code");
  Key(Qt::Key_Right);
  EXPECT_EQ(form->m_initialField, Grid()->GetItemText(0, Grid()->GetFocusCell().col)) << "a key move too";

  m_frame->m_wndFindBar->hide();
  Key(Qt::Key_Left);
  EXPECT_EQ(form->m_pTable, nullptr) << "a hidden bar lets go";
}

TEST_F(CellClickTest, ATableAboutToGoIsLetGoOfByTheRecordBar) {
  Click(Row(1), Col("Code"));
  ASSERT_EQ(m_frame->GetRecordGrid()->GetTableDef(), Orders());
  m_frame->ForgetTable(Orders(), FALSE);
  EXPECT_EQ(m_frame->GetRecordGrid()->GetTableDef(), Orders()) << "only its fields change";
  m_frame->ForgetTable(Orders(), TRUE);
  EXPECT_EQ(m_frame->GetRecordGrid()->GetTableDef(), nullptr);
  EXPECT_TRUE(m_frame->m_wndRecordBar->isHidden());
}

TEST_F(CellClickTest, TheSubGridAndRecordBarsFollowTheDocumentMadeActive) {
  Click(Row(1), Col("Code"));
  CDataView* orders = View();
  ASSERT_EQ(SubTab(0)->m_pOwner, Grid());
  COTableDef* ordersTable = Orders();
  CORecordCtrl* recordGrid = m_frame->GetRecordGrid();
  ASSERT_EQ(recordGrid->GetTableDef(), ordersTable);

  // Another document opened: the bar no longer shows the orders' rows.
  const CString other = Scratch("other.odb");
  WriteDocument(other, Tables(MakeTable("Other", 2)));
  ASSERT_NE(m_app->OpenDocumentFile(other), nullptr);
  ProcessEvents();
  ASSERT_NE(View(), orders);
  EXPECT_EQ(Bar()->GetTabCount(), 0);
  EXPECT_TRUE(Bar()->isHidden());
  // The record bar shows the new window's table: an edit in it would otherwise reach the
  // orders, hidden behind this window.
  EXPECT_NE(recordGrid->GetTableDef(), ordersTable);
  EXPECT_EQ(m_frame->GetRecordView()->m_pOwner, View()->GetGrid());

  // The orders' window again, through the Window menu: the tabs of its focus record.
  const QList<QMdiSubWindow*> windows = m_frame->MdiArea()->subWindowList();
  const auto index = windows.indexOf(qobject_cast<QMdiSubWindow*>(orders->parentWidget()));
  ASSERT_GE(index, 0);
  ASSERT_TRUE(m_frame->SendCommand(ID_FIRST_MDI_CHILD + static_cast<UINT>(index)));
  ProcessEvents();
  ASSERT_EQ(View(), orders);
  EXPECT_EQ(Labels(&CSubGridView::staticMetaObject), (std::vector<CString>{"Lines", "Locked", "Items"}));
  EXPECT_EQ(SubTab(0)->m_pOwner, orders->GetGrid());
  EXPECT_EQ(Records(SubTab(2)), (std::vector<int>{1, 2, 4})) << "the items of order B";
  EXPECT_EQ(recordGrid->GetTableDef(), ordersTable);
  EXPECT_EQ(recordGrid->GetRecord(), 1);
  EXPECT_EQ(m_frame->GetRecordView()->m_pOwner, orders->GetGrid());
  EXPECT_FALSE(m_frame->m_wndRecordBar->isHidden());

  // The other document again, through the recent-file list.
  ASSERT_EQ(m_app->RecentFiles().GetAt(0), other);
  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_MRU_FILE1));
  ProcessEvents();
  ASSERT_NE(View(), orders);
  EXPECT_EQ(Bar()->GetTabCount(), 0);
}

TEST_F(CellClickTest, ClosingTheWindowLeavesTheBarsEmpty) {
  Click(Row(1), Col("Code"));
  ASSERT_GT(Bar()->GetTabCount(), 0);
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_EQ(m_frame->GetRecordGrid()->GetTableDef(), nullptr);
  EXPECT_EQ(Bar()->GetTabCount(), 0);
  EXPECT_TRUE(Bar()->isHidden());
}

// At its default height the sub-table window shows a sub-table's heading, a row and its
// total (累计值) under a scroll bar, all whole: the total row once lay hidden under it.
TEST_F(CellClickTest, TheSubTableWindowShowsARowAndItsTotalAtItsDefaultHeight) {
  Orders()->m_autoShowMemo = 0;
  Orders()->m_autoShowSubTable = 0;
  COTableDef* lines = Orders()->FindField("Lines")->GetSubTable(0, FALSE);
  ASSERT_NE(lines, nullptr);
  // Columns enough to need the window's horizontal scroll bar.
  for (const char* name : {"Qty", "Price", "Amount", "Supplier", "Note", "Unit", "Place", "Tax", "Paid",
                           "Left", "Days", "Rate"}) {
    lines->AddField(name, kFieldDouble, FALSE);
    lines->SetCellText(name, 0, "3", 0);
  }
  ASSERT_EQ(lines->GetRowCount(FALSE), 1);
  lines->FindField("Amount")->m_editStyle = 7;  // a money ledger: a heading of two lines
  auto total = std::make_unique<CCollectRow>(nullptr);
  total->m_rowKey = -2;
  total->m_caption = LoadResString(33858);  // 累计值
  lines->AddSummaryRow(std::move(total));
  m_frame->resize(1024, 700);
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  Click(Row(1), Col("Code"));
  Click(Row(0), Col("Code"));
  ProcessEvents();
  CGridCtrl* grid = m_frame->GetGridBarView(0)->GetGrid();
  ASSERT_EQ(static_cast<COTableDefCtrl*>(grid)->GetTableDef(), lines);
  ASSERT_EQ(grid->GetRowCount(), 3) << "the heading, the row and its total";
  ASSERT_TRUE(grid->horizontalScrollBar()->isVisible()) << "the columns are wider than the window";
  const int amount = static_cast<COTableDefCtrl*>(grid)->FindColumnByFieldName("Amount");
  ASSERT_GT(amount, 0);
  EXPECT_TRUE(grid->GetCell(0, amount)->IsFixedRow())
      << "a heading: the ledger's captions, not its name as digits";
  int height = 0;
  for (int row = 0; row < grid->GetRowCount(); ++row) height += grid->GetRowHeight(row);
  EXPECT_LE(height, grid->viewport()->height()) << "every row whole above the scroll bar";
  SaveScreenshot(m_frame->m_wndGridBar[0]->grab().toImage(),
                 QStringLiteral("app/sub_table_window_total.png"));
}

// "格中表窗口" shows the clicked record's sub-table in grid bar 1, tells its edits to the
// table's grid, follows the next click and lets go when the window closes.
TEST_F(CellClickTest, TheSubTableWindowShowsTheClickedRecordsSubTable) {
  // The tabbed bar stays away, so the window has the bottom to itself.
  Orders()->m_autoShowMemo = 0;
  Orders()->m_autoShowSubTable = 0;
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  ASSERT_FALSE(m_frame->m_wndGridBar[0]->isHidden());
  CSubGridView* view = m_frame->GetGridBarView(0);
  ASSERT_NE(view, nullptr);
  for (int record : {1, 0}) {
    SCOPED_TRACE(record);
    Click(Row(record), Col("Code"));
    auto* grid = qobject_cast<CORelationDefCtrl*>(view->GetGrid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetTableDef(), Orders()->FindField("Lines")->GetSubTable(record, FALSE));
    EXPECT_EQ(grid->GetRowCount() - grid->GetFixedRowCount(), record + 1);
    EXPECT_EQ(grid->GetItemText(grid->GetFixedRowCount(), 1), record == 1 ? "B-0" : "A-0");
    EXPECT_EQ(view->m_pOwner.data(), Grid()) << "its edits go to the table's grid";
    EXPECT_EQ(view->m_nFieldIndex, Orders()->GetFieldIndex("Lines"));
    EXPECT_EQ(view->m_nRecordIndex, record);
    EXPECT_EQ(m_frame->m_wndGridBar[0]->m_nRecord, record);
  }
  EXPECT_EQ(m_frame->GetGridBarView(1)->GetGrid()->GetRowCount() <= 1, true) << "a hidden bar is left alone";
  SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/sub_table_window.png"));
  m_app->CloseAllDocuments();
  ProcessEvents();
  EXPECT_EQ(qobject_cast<CORelationDefCtrl*>(view->GetGrid())->GetTableDef(), nullptr);
  EXPECT_EQ(view->m_pOwner.data(), nullptr);
}

// Tab past the last cell and Enter in the last row of a bar's grid add the row to that
// grid's own table (the record's sub-table, the related table with the record's link
// value, the sub-table window's table), never to the table of the window behind the bar;
// the rows are there after a save and a reopen.
TEST_F(CellClickTest, TheEndOfABarsGridAddsToItsOwnTable) {
  Orders()->m_autoShowMemo = 0;
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  const int enterDirection = GetEnterDirection();
  SetEnterDirection(0);
  auto lines = [this](int record) { return Orders()->FindField("Lines")->GetSubTable(record, FALSE); };
  struct Case {
    const char* host;
    int record;  // the clicked order
    int key;
    std::function<CGridCtrl*()> grid;
    std::function<int()> rows;  // of the table the row must go to
  } cases[] = {
      {"sub-table tab", 1, Qt::Key_Tab, [&] { return SubTab(0)->GetGrid(); },
       [&] { return lines(1)->GetRowCount(TRUE); }},
      {"sub-table tab", 1, Qt::Key_Return, [&] { return SubTab(0)->GetGrid(); },
       [&] { return lines(1)->GetRowCount(TRUE); }},
      {"related tab", 1, Qt::Key_Tab, [&] { return SubTab(2)->GetGrid(); },
       [&] { return Orders()->GetDatabase()->FindTable("Items")->GetRowCount(TRUE); }},
      {"sub-table window", 0, Qt::Key_Tab, [&] { return m_frame->GetGridBarView(0)->GetGrid(); },
       [&] { return lines(0)->GetRowCount(TRUE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.host << " key " << c.key);
    Click(Row(c.record), Col("Code"));
    CGridCtrl* grid = c.grid();
    ASSERT_NE(grid, nullptr);
    for (int i = 0; i < Bar()->GetTabCount(); ++i) {
      if (Bar()->GetView(i) == grid->parentWidget()) Bar()->SetActiveTab(i);
    }
    ProcessEvents();
    const int before = c.rows();
    grid->SetFocusCell(CCellID(grid->GetRowCount() - 1, grid->GetColumnCount() - 1));
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    ProcessEvents();
    EXPECT_EQ(c.rows(), before + 1);
    EXPECT_EQ(Orders()->GetRowCount(TRUE), 3) << "nothing added behind the bar";
    EXPECT_EQ(grid->GetFocusCell().row, grid->GetRowCount() - 1) << "the focus goes to the new row";
  }
  SetEnterDirection(enterDirection);
  COTableDef* items = Orders()->GetDatabase()->FindTable("Items");
  CString code;
  items->GetCellText("Code", 5, &code, 0);
  EXPECT_EQ(code, "B") << "with the clicked order's link value";

  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  EXPECT_EQ(Orders()->GetRowCount(TRUE), 3);
  EXPECT_EQ(lines(0)->GetRowCount(TRUE), 2);
  EXPECT_EQ(lines(1)->GetRowCount(TRUE), 4);
  EXPECT_EQ(Orders()->GetDatabase()->FindTable("Items")->GetRowCount(TRUE), 6);
}

// Delete, Backspace and Ctrl+X empty a memo cell as they empty a text cell, long texts that
// only the text editor opens included, in the table's grid and in the record bar; Ctrl+X
// puts the text on the clipboard first.
TEST_F(CellClickTest, DeleteAndCutEmptyMemoCellsAsTextCells) {
  const CString longText(std::string(60, 'm'));
  CORecordCtrl* record = nullptr;
  auto recordRow = [&](const char* field) {
    for (int row = 0; row < record->GetRowCount(); ++row) {
      if (const COField* f = record->GetCellField(row, 1); f && f->GetName() == field) return CCellID(row, 1);
    }
    return CCellID();
  };
  struct Case {
    bool recordBar;
    const char* field;
    int key;
    Qt::KeyboardModifiers mods;
    CString text;
  } cases[] = {
      {false, "Note1", Qt::Key_Delete, Qt::NoModifier, "short"},
      {false, "Note1", Qt::Key_Delete, Qt::NoModifier, longText},
      {false, "Note2", Qt::Key_Backspace, Qt::NoModifier, longText},
      {false, "Note1", Qt::Key_X, Qt::ControlModifier, longText},
      {false, "Code", Qt::Key_Delete, Qt::NoModifier, longText},
      {true, "Note1", Qt::Key_Delete, Qt::NoModifier, longText},
      {true, "Note2", Qt::Key_Backspace, Qt::NoModifier, longText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " key " << c.key
                                    << (c.recordBar ? " in the record bar" : ""));
    Orders()->SetCellText(c.field, 1, c.text, 0);
    Grid()->RefreshGrid();
    Click(Row(1), Col("Code"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    record = m_frame->GetRecordGrid();
    CGridCtrl* grid = c.recordBar ? static_cast<CGridCtrl*>(record) : Grid();
    const CCellID cell = c.recordBar ? recordRow(c.field) : CCellID(Row(1), Col(c.field));
    ASSERT_TRUE(grid->IsValid(cell));
    grid->SetFocusCell(cell);
    grid->SetSelectedRange(cell.row, cell.col, cell.row, cell.col);
    QTest::keyClick(grid, static_cast<Qt::Key>(c.key), c.mods);
    ProcessEvents();
    CString stored;
    Orders()->GetCellText(c.field, 1, &stored, 0);
    EXPECT_EQ(stored, "");
    if (c.mods & Qt::ControlModifier) EXPECT_EQ(FromQString(QApplication::clipboard()->text()), c.text);
  }
}

// A sub-table window showing a related table follows that table by record: after a row
// added through it, a sort and a deletion made in the table's own window, it lists the
// clicked order's items and no other's, and its summary row totals the rows it lists; after
// a deletion in the orders it still follows the clicked order.
TEST_F(CellClickTest, TheSubTableWindowFollowsItsTableByRecord) {
  Orders()->m_autoShowMemo = 0;
  Orders()->m_autoShowSubTable = 0;
  CUser* admin = Orders()->GetDatabase()->FindUser(Orders()->GetDatabase()->m_currentUser);
  for (const char* field : {"Orders@Lines", "Orders@Locked"}) admin->m_columnRights.SetAt(field, "StarHide");
  COTableDef* items = Orders()->GetDatabase()->FindTable("Items");
  for (int r = 0; r < items->GetRowCount(TRUE); ++r)
    items->FindField("Qty")->SetCellText(r, IntToText(r + 1));
  auto total = std::make_unique<CCollectRow>(nullptr);
  total->SetStatistic("Qty");
  items->AddSummaryRow(std::move(total));
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_GRIDBAR));
  ProcessEvents();
  Click(Row(1), Col("Code"));
  auto* bar = qobject_cast<CORelationDefCtrl*>(m_frame->GetGridBarView(0)->GetGrid());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetTableDef(), items);
  auto shown = [&] {
    std::vector<CString> codes;
    for (int row = bar->GetFixedRowCount(); row < bar->GetRowCount(); ++row) {
      const int record = bar->GetRowRecordIndex(row);
      if (record < 0) continue;
      CString code;
      items->GetCellText("Code", record, &code, 0);
      codes.push_back(code);
    }
    return codes;
  };
  auto totalShown = [&] {
    return bar->GetItemText(bar->GetRowCount() - 1, bar->FindColumnByFieldName("Qty"));
  };
  EXPECT_EQ(shown(), (std::vector<CString>(3, "B")));
  EXPECT_EQ(totalShown(), "10") << "items 2, 3 and 5 of order B, not the whole table's 15";

  ASSERT_TRUE(bar->SendCommand(ID_ADD_ROW));  // the bar's own menu command
  RunIdleUpdates();
  EXPECT_EQ(shown(), (std::vector<CString>(4, "B")));

  // The items in the main window, sorted by quantity there, largest first.
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Items", nullptr, TRUE, TRUE));
  ProcessEvents();
  ASSERT_EQ(Orders(), items);
  Grid()->SetFocusCell(CCellID(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName("Qty")));
  ASSERT_TRUE(m_frame->SendCommand(ID_SORT_DESCENDING));
  ProcessEvents();
  RunIdleUpdates();
  CString first;
  items->GetCellText("Qty", 0, &first, 0);
  ASSERT_EQ(first, "5") << "the table was sorted";
  EXPECT_EQ(shown(), (std::vector<CString>(4, "B"))) << "the same records at their new rows";
  EXPECT_EQ(totalShown(), "10");

  // One of order B's items deleted in the main window.
  ASSERT_TRUE(DeleteRecordOfWindow(0));  // quantity 5, order B's
  ASSERT_EQ(items->GetRowCount(TRUE), 5);
  EXPECT_EQ(shown(), (std::vector<CString>(3, "B")));
  EXPECT_EQ(totalShown(), "5");

  // Order A deleted in the orders' window: order B moves up a row, and a row added from the
  // window is still B's.
  ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
  ProcessEvents();
  COTableDef* orders = Orders();
  ASSERT_EQ(orders->GetName(), "Orders");
  ASSERT_TRUE(DeleteRecordOfWindow(0));
  CString moved;
  orders->GetCellText("Code", 1, &moved, 0);
  ASSERT_EQ(moved, "C") << "order C now has B's old row";
  EXPECT_EQ(shown(), (std::vector<CString>(3, "B")));
  ASSERT_TRUE(bar->SendCommand(ID_ADD_ROW));
  RunIdleUpdates();
  CString added;
  items->GetCellText("Code", items->GetRowCount(TRUE) - 1, &added, 0);
  EXPECT_EQ(added, "B") << "the new row links to order B, not to the order in its old row";
  EXPECT_EQ(shown(), (std::vector<CString>(4, "B")));
}

// A document whose first table shows the sub-grid bar opens with the bar at its default
// height: the bar is shown while the program starts, before its window is on the screen;
// the next start finds the bars' places the first one kept.
class CellClickStartTest : public AppTest {};

TEST_F(CellClickStartTest, TheSubGridBarShownAtStartOpensAtItsDefaultHeight) {
  SkipFirstRun();
  const CString path = Scratch("orders.odb");
  WriteDocument(path, Tables(MakeOrders(), MakeItems()));
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(Start({ToQString(path)}));
    ProcessEvents();
    CMainFrame* frame = m_app->GetMainFrame();
    CTabSizingBar* bar = frame->m_wndSubGridBar;
    ASSERT_FALSE(bar->isHidden()) << "the first record's sub-table shows";
    EXPECT_GE(bar->height(), bar->sizeHint().height() - 4);
    SaveScreenshot(frame->grab().toImage(), QStringLiteral("app/sub_grid_bar_at_start.png"));
    frame->close();
    ProcessEvents();
    m_app.reset();
  }
}

}  // namespace

// A memo tab's 保存修改 writes its text into the record's cell: the table's window draws
// the cell again at once, and a save keeps the text.
TEST_F(CellClickTest, AMemoTabsSavedTextIsDrawnInTheTableAndSaved) {
  Click(Row(1), Col("Code"));
  ASSERT_NE(MemoTab(0), nullptr);
  CViewFrame* memo = MemoTab(0)->GetFrame();
  struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } paints;
  Grid()->viewport()->installEventFilter(&paints);
  ProcessEvents();

  // Saving the text unchanged changes nothing.
  paints.count = 0;
  memo->SendCommand(ID_SAVE_TEXT);
  ProcessEvents();
  EXPECT_EQ(paints.count, 0);

  memo->GetTextView()->SetText("a new note of B");
  memo->SendCommand(ID_SAVE_TEXT);
  ProcessEvents();
  EXPECT_GT(paints.count, 0) << "the table's window draws the changed cell";
  EXPECT_EQ(Grid()->GetItemText(Row(1), Col("Note1")), "a new note of B");
  EXPECT_TRUE(View()->GetDataDoc()->IsModified());
  Grid()->viewport()->removeEventFilter(&paints);

  ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
  CString text;
  Orders()->GetCellText("Note1", 1, &text, 0);
  EXPECT_EQ(text, "a new note of B");
}
