// Command 33193 of the table view: the sub-tables of a field merged into a new table,
// named in the prompt, related to the shown table, given its rights and shown.

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"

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
  m_frame->SendCommand(33193);
  ProcessEvents();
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

}  // namespace
