// The table pick cell: a field that picks its values from another table, in the table
// window of the running program.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <functional>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/row_info.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/tests/modal_script.h"
#include "tabletools/candidate_list_dlg.h"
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

// 候选值列表 > 数据表: chosen without opening its box, the table the box shows (the
// document's first) is the source, kept when the document is opened again, and the cell's
// drop button opens it.
TEST_F(DocumentWindowTest, ATableSourceChosenAsTheBoxShowsItIsStoredAndItsListOpens) {
  auto goods = std::make_unique<COTableDef>("Goods");
  goods->AddField("Item", kFieldText, FALSE);
  for (const char* item : {"Tea", "Rice"}) {
    const int r = goods->GetRowCount(FALSE);
    goods->AppendRow(-1);
    goods->SetCellText("Item", r, item, 0);
  }
  ASSERT_NO_FATAL_FAILURE(OpenWindow("orders.odb", Tables(std::move(goods), MakeTable("Orders", 2))));
  CDataDoc* doc = View()->GetDataDoc();
  ASSERT_TRUE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  auto grid = [this] { return View()->GetGrid(); };
  grid()->SetFocusCellAt(grid()->FindRowOfRecord(0), grid()->FindColumnByFieldName("Name"));
  grid()->SetSelectedRange(grid()->FindRowOfRecord(0), 1, grid()->FindRowOfRecord(0), 1);
  WhenDialogShows(CCandidateListDlg::IDD, [](QDialog* shown) {
    auto* dlg = static_cast<CCandidateListDlg*>(shown);
    EXPECT_EQ(dlg->GetDlgItem<QComboBox>(CCandidateListDlg::kTableList)->currentText(), "Goods");
    dlg->GetDlgItem<QRadioButton>(CCandidateListDlg::kTableRadio)->click();
    EXPECT_TRUE(SaveScreenshot(dlg->grab(), QStringLiteral("app/candidate_table_source.png")));
    shown->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(32821));
  ProcessEvents();
  const COField* name = View()->GetTableDef()->FindField("Name");
  EXPECT_EQ(name->m_candidateSource, "Goods");
  EXPECT_EQ(name->m_editStyle, 8);

  ASSERT_TRUE(m_frame->SendCommand(ID_FILE_SAVE));
  m_app->CloseAllDocuments();
  ProcessEvents();
  ASSERT_NE(m_app->OpenDocumentFile(m_path), nullptr);
  ProcessEvents();
  m_frame = m_app->GetMainFrame();
  ASSERT_TRUE(View()->GetDataDoc()->OpenTable("Orders", TRUE));
  ProcessEvents();
  const int row = grid()->FindRowOfRecord(0), col = grid()->FindColumnByFieldName("Name");
  EXPECT_EQ(View()->GetTableDef()->FindField("Name")->m_candidateSource, "Goods");
  grid()->SetFocusCellAt(row, col);
  CRect rect;
  grid()->GetCellRect(row, col, &rect);
  grid()->OnEditCell(row, col, CPoint(rect.Width() - 3, 5), VK_LBUTTON);
  ProcessEvents();
  TableDropDownWnd* list = TableDropDownWnd::FindOpen(grid(), row, col);
  ASSERT_NE(list, nullptr) << "the drop button opens the list";
  EXPECT_EQ(list->GetListGrid()->GetTableDef()->GetName(), "Goods");
  list->EndDropDown();
  ProcessEvents();
}

}  // namespace

namespace {

// While its list is open the cell shows neither its text nor its drop button, however the
// list was opened, in whichever grid: the cell's area is one colour.
TEST_F(TablePickTest, TheCellIsBlankWhileItsListIsOpen) {
  const int col = Grid()->FindColumnByFieldName("Item");
  const int row = Grid()->FindRowOfRecord(0);
  auto cellColours = [](CGridCtrl* grid, CCellID cell) {
    CRect rect;
    grid->GetCellRect(cell.row, cell.col, &rect);
    const QImage shot = grid->viewport()->grab().toImage();
    QSet<QRgb> colours;
    // Inside the grid lines.
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
      for (int x = rect.left + 1; x < rect.right - 1; ++x) colours.insert(shot.pixel(x, y));
    }
    return colours.size();
  };
  auto clickButton = [](CGridCtrl* grid, CCellID cell) {
    CRect rect;
    grid->GetCellRect(cell.row, cell.col, &rect);
    const QPoint button(rect.right - GetSystemMetrics(SM_CXVSCROLL) / 2, rect.top + rect.Height() / 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    ProcessEvents();
  };
  struct Road {
    const char* what;
    // Opens the list of a cell whose value is "Old"; the grid and the cell.
    std::function<std::pair<CGridCtrl*, CCellID>()> open;
  };
  const Road roads[] = {
      {"a click on the button",
       [&] {
         Grid()->SetFocusCellAt(row, col);
         clickButton(Grid(), CCellID(row, col));
         return std::pair<CGridCtrl*, CCellID>(Grid(), CCellID(row, col));
       }},
      {"after an edit left of the button",
       [&] {
         Grid()->SetFocusCellAt(row, col);
         Grid()->OnEditCell(row, col, CPoint(4, 5), VK_LBUTTON);
         ProcessEvents();
         Grid()->EndEditing();
         ProcessEvents();
         OpenList();
         return std::pair<CGridCtrl*, CCellID>(Grid(), CCellID(row, col));
       }},
      {"in the record window",
       [&] {
         Orders()->m_autoShowRecord = 1;
         m_frame->resize(1000, 700);
         m_frame->show();
         ProcessEvents();
         // A click on another cell of the record shows it in the record window.
         CRect rect;
         Grid()->GetCellRect(row, Grid()->FindColumnByFieldName("Note"), &rect);
         QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(rect.left + 4, rect.top + 4));
         ProcessEvents();
         CORecordCtrl* record = m_frame->GetRecordGrid();
         if (record == nullptr) return std::pair<CGridCtrl*, CCellID>(nullptr, CCellID());
         const CCellID item(0, 1);  // the first field's value
         record->SetFocusCell(item);
         clickButton(record, item);
         return std::pair<CGridCtrl*, CCellID>(record, item);
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    const auto [grid, cell] = road.open();
    ASSERT_NE(grid, nullptr);
    TableDropDownWnd* list = TableDropDownWnd::FindOpen(grid, cell.row, cell.col);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(cellColours(grid, cell), 1);
    // A click in the list (which takes the focus) and the idle updates leave it blank.
    CWaitGridCtrl* listGrid = list->GetListGrid();
    CRect listCell;
    listGrid->GetCellRect(2, 1, &listCell);
    QTest::mouseClick(listGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(listCell.left + 3, listCell.top + 3));
    ProcessEvents();
    RunIdleUpdates();
    ASSERT_EQ(TableDropDownWnd::FindOpen(grid, cell.row, cell.col), list);
    EXPECT_EQ(cellColours(grid, cell), 1);
    // The cell as a grid that composes its cells afresh draws it: a cell of its own that
    // never opened the list.
    CTableDefCombo fresh;
    fresh.SetGrid(grid);
    fresh.SetCoords(cell.row, cell.col);
    fresh.SetText("Old");
    fresh.SetState(GCS_FOCUSED);
    QImage drawn(88, 20, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
      QPainter painter(&drawn);
      CDC dc(&painter);
      fresh.Draw(&dc, cell.row, cell.col, CRect(0, 0, drawn.width() - 1, drawn.height() - 1), TRUE);
    }
    QSet<QRgb> freshColours;
    for (int y = 1; y < drawn.height() - 2; ++y) {
      for (int x = 1; x < drawn.width() - 2; ++x) freshColours.insert(drawn.pixel(x, y));
    }
    EXPECT_EQ(freshColours.size(), 1) << "a cell composed afresh";
    list->EndDropDown();
    ProcessEvents();
    grid->SetFocusCell(cell);
    EXPECT_GT(cellColours(grid, cell), 1) << "closed, the cell shows its text and its button";
    EXPECT_EQ(Cell("Item", 0), "Old");
  }
}

// Opening the list repaints the cell at once (it then draws blank), and closing it
// repaints it again: a window only paints what is asked of it, so a cell nobody asks for
// keeps showing its old text and button under and beside the list.
TEST_F(TablePickTest, TheCellIsRepaintedAsItsListOpensAndCloses) {
  m_frame->resize(1000, 700);
  m_frame->show();
  ProcessEvents();
  const int col = Grid()->FindColumnByFieldName("Item");
  const int row = Grid()->FindRowOfRecord(0);
  CRect cell;
  ASSERT_TRUE(Grid()->GetCellRect(row, col, &cell));
  // The regions the grid's window paints from now on.
  class PaintLog : public QObject {
   public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } log;
  Grid()->viewport()->installEventFilter(&log);
  const QRect cellArea(cell.left + 1, cell.top + 1, cell.Width() - 2, cell.Height() - 2);
  TableDropDownWnd* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE((QRegion(cellArea) - log.painted).isEmpty()) << "opened: the cell was not repainted";
  log.painted = QRegion();
  list->EndDropDown();
  ProcessEvents();
  EXPECT_TRUE((QRegion(cellArea) - log.painted).isEmpty()) << "closed: the cell was not repainted";
  Grid()->viewport()->removeEventFilter(&log);
}

}  // namespace
