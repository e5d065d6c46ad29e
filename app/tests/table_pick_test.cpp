// The table pick cell: a field that picks its values from another table, in the table
// window of the running program.

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/row_info.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/tests/screenshot.h"
#include "tableview/table_pick_cell.h"

namespace {

// A table of `rows` rows and `fields` text fields F0, F1, ... of width `width`.
std::unique_ptr<COTableDef> WideTable(const CString& name, int rows, int fields, int width) {
  auto table = std::make_unique<COTableDef>(name);
  for (int f = 0; f < fields; ++f) {
    table->AddField(FormatString("F%d", f), kFieldText, FALSE);
    table->GetField(f)->m_columnWidth = width;
  }
  for (int r = 0; r < rows; ++r) table->AppendRow(-1);
  return table;
}

TEST(TablePickList, SizedByTheFirstRowsAndFieldsBelowOrAboveTheCell) {
  const CRect client(0, 0, 600, 500);
  const CRect cell(100, 40, 188, 57);
  struct Case {
    const char* what;
    int rows, fields, width;
    CRect cellRect;
    CRect expected;
  };
  const Case cases[] = {
      {"no rows: 200 high", 0, 2, 50, cell, CRect(100, 57, 100 + 25 + 100, 257)},
      {"40 rows: 15 row heights count", 40, 2, 50, cell, CRect(100, 57, 225, 57 + 15 * 17)},
      {"3 rows: never below 200", 3, 2, 0, cell, CRect(100, 57, 100 + 25 + 2 * 88, 257)},
      {"14 fields: the first 10, clipped", 1, 14, 60, cell, CRect(100, 57, 600, 257)},
      {"near the bottom: above", 1, 1, 50, CRect(100, 400, 188, 417), CRect(100, 200, 175, 400)},
  };
  for (const Case& c : cases) {
    auto table = WideTable("T", c.rows, c.fields, c.width);
    EXPECT_EQ(TableDropDownWnd::DropDownRect(c.cellRect, client, table.get()), c.expected) << c.what;
  }
  EXPECT_EQ(TableDropDownWnd::DropDownRect(cell, client, nullptr), cell) << "without a table: over the cell";
}

// Orders picks its Item from Goods; Goods has Item and Price, Orders Item, Price, Note.
class TablePickTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    auto goods = std::make_unique<COTableDef>("Goods");
    goods->AddField("Item", kFieldText, FALSE);
    goods->AddField("Price", kFieldText, FALSE);
    const char* items[][2] = {{"Tea", "12"}, {"Rice", "30"}, {"Salt", "2"}};
    for (int r = 0; r < 3; ++r) {
      goods->AppendRow(-1);
      goods->SetCellText("Item", r, items[r][0], 0);
      goods->SetCellText("Price", r, items[r][1], 0);
    }
    auto orders = std::make_unique<COTableDef>("Orders");
    orders->AddField("Item", kFieldText, FALSE);
    orders->AddField("Price", kFieldText, FALSE);
    orders->AddField("Note", kFieldText, FALSE);
    orders->GetField(0)->m_editStyle = 8;
    orders->GetField(0)->m_candidateSource = "Goods";
    orders->GetField(0)->m_matchInput = 0;
    for (int r = 0; r < 2; ++r) orders->AppendRow(-1);
    orders->SetCellText("Item", 0, "Old", 0);
    OpenWindow("orders.odb", Tables(std::move(orders), std::move(goods)));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(View()->GetDataDoc()->OpenTable("Orders", TRUE));
    ProcessEvents();
  }
  COTableDefCtrl* Grid() const { return View()->GetGrid(); }
  COTableDef* Orders() const { return View()->GetTableDef(); }
  CString Cell(const char* field, int record) {
    CString text;
    Orders()->GetCellText(field, record, &text, 0);
    return text;
  }
  // Clicks the drop button of the Item cell of record 0; the drop-down that opened.
  TableDropDownWnd* OpenList() {
    const int col = Grid()->FindColumnByFieldName("Item");
    m_row = Grid()->FindRowOfRecord(0);
    Grid()->SetFocusCellAt(m_row, col);
    CRect rect;
    Grid()->GetCellRect(m_row, col, &rect);
    Grid()->OnEditCell(m_row, col, CPoint(rect.Width() - 3, 5), VK_LBUTTON);
    ProcessEvents();
    return TableDropDownWnd::FindOpen(Grid(), m_row, col);
  }
  // Double-clicks (as the list reports it) the cell of Goods' record `record` and `field`.
  void Pick(TableDropDownWnd* list, int record, const char* field) {
    CWaitGridCtrl* grid = list->GetListGrid();
    grid->SetFocusCellAt(grid->FindRowOfRecord(record), grid->FindColumnByFieldName(field));
    list->OnPick();
    ProcessEvents();
  }

  int m_row = -1;
};

TEST_F(TablePickTest, APickFillsTheCellAndUndoRestoresIt) {
  const CCellID itemCell(Grid()->FindRowOfRecord(0), Grid()->FindColumnByFieldName("Item"));
  EXPECT_TRUE(Grid()->GetCell(itemCell.row, itemCell.col)->IsKindOf(RUNTIME_CLASS(CTableDefCombo)));
  TableDropDownWnd* list = OpenList();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->GetListGrid(), nullptr);
  EXPECT_EQ(list->GetListGrid()->GetTableDef()->GetName(), "Goods");
  EXPECT_FALSE(list->GetListGrid()->IsEditable()) << "the list is read-only";
  EXPECT_EQ(list->GetListGrid()->GetRowCount(), 1 + 3);
  EXPECT_TRUE(SaveScreenshot(m_frame->grab().toImage(), QStringLiteral("app/table_pick_list.png")));

  const int undoBefore = Grid()->GetUndoManager().UndoCount();
  Pick(list, 1, "Price");  // a column other than the first: that cell's text
  EXPECT_EQ(Cell("Item", 0), "30");
  EXPECT_EQ(Grid()->GetUndoManager().UndoCount(), undoBefore + 1) << "one report, one undo action";
  EXPECT_EQ(TableDropDownWnd::FindOpen(Grid(), itemCell.row, itemCell.col), nullptr) << "closed";
  EXPECT_TRUE(Grid()->findChildren<TableDropDownWnd*>().isEmpty()) << "deleted";
  EXPECT_EQ(View()->GetDataDoc()->GetDatabase()->FindTable("Goods")->GetRowCount(FALSE), 3)
      << "the list left its table alone";

  Grid()->Undo();
  EXPECT_EQ(Cell("Item", 0), "Old");
}

TEST_F(TablePickTest, EndingWithoutAPickChangesNothingAndReportsOnce) {
  TableDropDownWnd* list = OpenList();
  ASSERT_NE(list, nullptr);
  const int undoBefore = Grid()->GetUndoManager().UndoCount();
  QPointer<CWaitGridCtrl> listGrid = list->GetListGrid();
  // The grid ends the edit (a click elsewhere), and the list then also loses the focus.
  Grid()->EndEditing();
  list->EndDropDown();
  list->OnPick();
  ProcessEvents();
  EXPECT_EQ(Cell("Item", 0), "Old");
  EXPECT_EQ(Grid()->GetUndoManager().UndoCount(), undoBefore);
  EXPECT_TRUE(listGrid.isNull()) << "the list grid went with its window";
  EXPECT_NE(Orders()->FindField("Item"), nullptr);
}

TEST_F(TablePickTest, AClickLeftOfTheButtonEditsInPlace) {
  const int col = Grid()->FindColumnByFieldName("Item");
  const int row = Grid()->FindRowOfRecord(0);
  Grid()->SetFocusCellAt(row, col);
  Grid()->OnEditCell(row, col, CPoint(4, 5), VK_LBUTTON);
  ProcessEvents();
  EXPECT_EQ(TableDropDownWnd::FindOpen(Grid(), row, col), nullptr);
  EXPECT_TRUE(Grid()->findChildren<TableDropDownWnd*>().isEmpty());
  Grid()->EndEditing();
  ProcessEvents();
}

TEST_F(TablePickTest, MatchingInputFillsTheRowFromThePickedRecordWithOneUndo) {
  Orders()->FindField("Item")->m_matchInput = 1;
  TableDropDownWnd* list = OpenList();
  ASSERT_NE(list, nullptr);
  Pick(list, 2, "Item");
  EXPECT_EQ(Cell("Item", 0), "Salt");
  EXPECT_EQ(Cell("Price", 0), "2");
  EXPECT_EQ(Cell("Note", 0), "") << "a field Goods lacks stays";
  Grid()->Undo();
  EXPECT_EQ(Cell("Item", 0), "Old");
  EXPECT_EQ(Cell("Price", 0), "");
}

}  // namespace
