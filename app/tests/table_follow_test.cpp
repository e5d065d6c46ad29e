// A change to a table reaches every window that shows it, whichever window made it: the
// table view's rows and total row follow an edit made in the record window and a row a
// navigation window's input window adds, and the record bar follows an edit made in the
// table view. Each window looks at the table's change stamp at idle time; a window that
// made the change itself does not show it a second time.

#include <QPushButton>

#include "app/app_ids.h"
#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/collect_row.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/base/string_table.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/record_wnd_dlg.h"

namespace {

const CString kWindow = CString::FromUtf8("录入");
constexpr UINT ID_RECORD_WINDOW = 33478;
constexpr int kSummaryRecord = -2;  // the grid row key of the first summary row

// "Orders" with its input window "录入", a number field "Qty" holding 1, 2 and 3 and a
// total row summing it.
std::unique_ptr<COTableDef> MakeOrders() {
  std::unique_ptr<COTableDef> orders = MakeTable("Orders", 3);
  orders->AddField("Qty", kFieldDouble, FALSE);
  for (int row = 0; row < 3; ++row) orders->SetCellDouble("Qty", row, row + 1, 0);
  auto total = std::make_unique<CCollectRow>(nullptr);
  total->m_caption = CString::FromUtf8("合计");
  total->SetStatistic("Qty");
  orders->AddSummaryRow(std::move(total));
  DynamicDowncast<CWndDesignData>(orders->FindInputWindow(kWindow, TRUE))->GenerateInputWindow();
  return orders;
}

class TableFollowTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenWindow("follow.odb", Tables(MakeOrders())));
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    ProcessEvents();
    ASSERT_NE(Grid(), nullptr);
    ASSERT_EQ(Grid()->GetTableDef(), Orders());
  }
  COTableDef* Orders() const {
    return m_frame->GetActiveChildFrame()->GetDocument()->GetDatabase()->FindTable("Orders");
  }
  // The grid of the document's table view, shown or not.
  COTableDefCtrl* Grid() const {
    CDataView* view = m_frame->GetActiveChildFrame()->GetActiveDataView();
    return view != nullptr ? view->GetGrid() : nullptr;
  }
  // What the table view shows: its body rows and its total of "Qty".
  int BodyRows() const { return Grid()->FindRowOfRecord(kSummaryRecord) - Grid()->GetFixedRowCount(); }
  CString Total() const {
    return Grid()->GetItemText(Grid()->FindRowOfRecord(kSummaryRecord), Grid()->FindColumnByFieldName("Qty"));
  }
  // An idle moment of the program: the windows look at the tables they show.
  static void Idle() {
    ProcessEvents();
    RunIdleUpdates();
    ProcessEvents();
  }
  void Command(UINT id) {
    m_frame->SendCommand(id);
    ProcessEvents();
  }
  CInputView* Input() const { return m_frame->GetActiveChildFrame()->GetActiveInputView(); }
};

TEST_F(TableFollowTest, AnEditInTheRecordWindowReachesTheTableViewsTotalWhileTheWindowIsOpen) {
  ASSERT_EQ(Total(), "6");
  CString totalWhileOpen;
  WhenDialogShows(CRecordWndDlg::IDD, [&](QDialog* shown) {
    auto* records = static_cast<CRecordWndDlg*>(shown);
    CORecordCtrl* grid = records->RecordGrid();
    records->OnFirst();
    int row = grid->GetRowCount() - 1;
    while (row > 0 && grid->GetItemText(row, 0) != "Qty") --row;
    ASSERT_GT(row, 0);
    grid->SetCellTextAsEdited(row, 1, "10");
    Idle();
    totalWhileOpen = Total();
    shown->reject();
  });
  Command(ID_RECORD_WINDOW);
  EXPECT_EQ(totalWhileOpen, "15") << "10 + 2 + 3, shown at the next idle moment";
  Idle();
  EXPECT_EQ(Total(), "15");
  EXPECT_EQ(BodyRows(), 3);
  SaveScreenshot(m_frame->grab(), QStringLiteral("app/table_follow_total.png"));
}

TEST_F(TableFollowTest, ARowAddedThroughANavigationWindowShowsInTheTablesGrid) {
  auto navigation = std::make_unique<CWndDesignData>();
  navigation->SetName("Nav");
  navigation->m_width = 300;
  navigation->m_height = 200;
  auto go = std::make_unique<CWndButton>();
  go->SetRect(10, 10, 110, 40);
  go->m_caption = "Go";
  go->m_command = "GotoWnd(" + kWindow + ")";
  navigation->AddObject(std::move(go));
  Orders()->GetDatabase()->AddNavigationWindow(std::move(navigation));

  Command(ID_SHOW_NAVIGATION_WINDOW);
  ASSERT_NE(Input(), nullptr);
  auto* button = Input()->findChild<QPushButton*>();
  ASSERT_NE(button, nullptr);
  button->click();
  ProcessEvents();
  ASSERT_NE(Input(), nullptr);
  ASSERT_NE(Input()->m_design, nullptr);
  ASSERT_EQ(Input()->m_design->GetName(), kWindow);
  ClickWindowButton(*Input()->m_design, "NewRecord()");
  ASSERT_EQ(Orders()->GetRowCount(TRUE), 4);
  Idle();

  // Back through the input window and the navigation window to the table.
  for (int i = 0; i < 3 && Input() != nullptr; ++i) Command(ID_NAVIGATE_BACK);
  ASSERT_EQ(Input(), nullptr);
  Idle();
  EXPECT_EQ(BodyRows(), 4) << "the added row is shown";
  EXPECT_EQ(Total(), "6");
  SaveScreenshot(m_frame->grab(), QStringLiteral("app/table_follow_added_row.png"));
}

TEST_F(TableFollowTest, TheRecordBarFollowsAnEditMadeInTheTableView) {
  ASSERT_TRUE(m_frame->SendCommand(ID_VIEW_RECORDBAR));
  ProcessEvents();
  ClickCell(Grid(), Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName("Qty"));
  CORecordCtrl* bar = m_frame->GetRecordGrid();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetRecord(), 0);
  auto barValue = [&] {
    for (int row = 0; row < bar->GetRowCount(); ++row) {
      if (bar->GetItemText(row, 0) == "Qty") return bar->GetItemText(row, 1);
    }
    return CString("(no row)");
  };
  ASSERT_EQ(barValue(), "1");
  Grid()->SetCellTextAsEdited(Grid()->GetFixedRowCount(), Grid()->FindColumnByFieldName("Qty"), "7");
  Idle();
  EXPECT_EQ(barValue(), "7");
  EXPECT_EQ(Total(), "12") << "the table view's own edit";
}

}  // namespace
