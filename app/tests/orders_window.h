#pragma once
// The orders of the sub-table tests, shown in the program's table window: orders A, B
// and C with a sub-table column "Lines" (A holds one line "A-0", B two, "B-0" and "B-1",
// C none yet) and the input window "录入" with a grid of the record's Lines; as an
// archive or a database-backed document, opened by a user of it.

#include <QPoint>
#include <QTest>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/child_frame.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/ui/database_password.h"

namespace orders_window {

enum class Kind { archive, database };

inline std::unique_ptr<COTableDef> MakeOrders() {
  auto orders = std::make_unique<COTableDef>("Orders");
  orders->AddField("Code", kFieldText, FALSE);
  orders->AddField("Lines", kFieldSubTable, FALSE);
  const char* codes[] = {"A", "B", "C"};
  for (int r = 0; r < 3; ++r) {
    orders->AppendRow(-1);
    orders->SetCellText("Code", r, codes[r], 0);
    if (r == 2) continue;
    auto lines = std::make_unique<COTableDef>(FormatString("Lines of %s", codes[r]));
    lines->AddField("Item", kFieldText, FALSE);
    for (int i = 0; i <= r; ++i) {
      lines->AppendRow(-1);
      lines->SetCellText("Item", i, FormatString("%s-%d", codes[r], i), 0);
    }
    orders->FindField("Lines")->SetSubTable(r, std::move(lines));
  }
  auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(CString::FromUtf8("录入"), TRUE));
  window->GenerateInputWindow();
  auto grid = std::make_unique<CWndDefGrid>();
  grid->SetRect(20, 160, 420, 320);
  grid->m_fieldName = "Lines";
  window->AddObject(std::move(grid));
  window->m_height = std::max(window->m_height, 340);
  return orders;
}

class OrdersWindowTest : public ProgramTest {
 protected:
  // The orders (`more` done to them first) with `users` written to an archive, exported to
  // a database file by the administrator for Kind::database, opened by `user` and shown
  // maximised in the table window.
  void OpenOrders(Kind kind, const std::function<void(COTableDef&)>& more = {},
                  const std::vector<std::pair<CString, CString>>& users = {{"Admin", ""}},
                  const CString& user = "Admin", const CString& password = CString()) {
    const CString archive = Scratch("orders.odb");
    std::unique_ptr<COTableDef> orders = MakeOrders();
    if (more) more(*orders);
    WriteDocument(archive, Tables(std::move(orders)), users);
    CString path = archive;
    if (kind == Kind::database) {
      QueueLoginAs("Admin", "", archive);
      CDataDoc* doc = Open(archive);
      path = Scratch("orders.mdb");
      ASSERT_TRUE(doc != nullptr && doc->ExportToAccessFile(path, FixedDatabasePassword(), CString()));
      m_app->CloseAllDocuments();
      ProcessEvents();
    }
    QueueLoginAs(user, password, path);
    CDataDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->IsConnected() != FALSE, kind == Kind::database);
    ASSERT_EQ(Doc()->GetDatabase()->m_currentUser, user);
    ASSERT_TRUE(FindTreeItem(Frame()->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    Frame()->GetActiveChildFrame()->showMaximized();
    ProcessEvents();
    ASSERT_NE(Orders(), nullptr);
  }
  CDataDoc* Doc() const { return m_app->GetDocuments().front(); }
  CDataView* View() { return Frame()->GetActiveDataView(); }
  COTableDefCtrl* Grid() { return View()->GetGrid(); }
  COTableDef* Orders() { return Doc()->GetDatabase()->FindTable("Orders"); }
  // The cell of `field` in the row showing `record`, in the table window's grid.
  CCellID CellOf(int record, const char* field) {
    return CCellID(Grid()->FindRowOfRecord(record, 1), Grid()->FindColumnByFieldName(field));
  }
  // The middle of a cell of `grid`, scrolled into view.
  static QPoint CenterOf(CGridCtrl* grid, CCellID cell) {
    grid->EnsureVisible(cell.row, cell.col);
    CRect rect;
    EXPECT_TRUE(grid->GetCellRect(cell.row, cell.col, &rect));
    const CPoint center = rect.CenterPoint();
    return QPoint(center.x, center.y);
  }
  QPoint CenterOf(CCellID cell) { return CenterOf(Grid(), cell); }
  // A double click on the value cell of `field` in a record grid (the record window's, the
  // record bar's); then the queued events run.
  static void DoubleClickRecordField(CORecordCtrl* grid, const char* field) {
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < grid->GetRowCount(); ++row) {
      if (grid->GetItemText(row, 0) != field) continue;
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(grid, CCellID(row, 1)));
      ProcessEvents();
      return;
    }
    ADD_FAILURE() << "no row " << field << " in the record grid";
  }
};

}  // namespace orders_window
