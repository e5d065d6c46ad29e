// A table of a database document reads its rows when first shown behind a progress
// window (a million rows take seconds): 取消 leaves the table unread and the window on
// the table it showed; shown again, its rows are read and shown.

#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QTimer>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"

namespace {

class TableFirstShowTest : public ProgramTest {};

TEST_F(TableFirstShowTest, TheFirstReadingOfATableCanBeStoppedLeavingItUnreadAndUnshown) {
  const CString archive = Scratch("shop.odb");
  WriteDocument(archive, Tables(MakeTable("Shown", 2), MakeTable("Orders", 3)));
  CDataDoc* doc = OpenAsDatabase(archive, "shop.mdb");
  ASSERT_NE(doc, nullptr);
  COTableDef* orders = doc->GetDatabase()->FindTable("Orders");
  ASSERT_NE(orders, nullptr);
  ASSERT_EQ(orders->m_rowsLoaded, 0) << "nothing read it yet";
  ASSERT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Shown");

  // 取消 pressed as soon as the progress window hears of the reading.
  int cancelled = 0;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    for (auto* progress : Frame()->findChildren<QProgressDialog*>("LongOperation")) {
      progress->cancel();
      ++cancelled;
    }
  });
  cancel.start(0);
  EXPECT_FALSE(doc->OpenTable("Orders", TRUE));
  cancel.stop();
  ProcessEvents();
  EXPECT_GT(cancelled, 0) << "no progress window heard of the reading";
  EXPECT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Shown") << "the window stays on its table";
  EXPECT_EQ(orders->m_rowsLoaded, 0);
  EXPECT_EQ(orders->GetRowCount(FALSE), 0) << "no part of the reading stays";
  EXPECT_TRUE(Frame()->findChildren<QProgressDialog*>("LongOperation").isEmpty()) << "the window is gone";

  // Shown again without a stop: every row, read once.
  ASSERT_TRUE(doc->OpenTable("Orders", TRUE));
  ProcessEvents();
  EXPECT_EQ(Frame()->GetActiveDataView()->GetTableName(), "Orders");
  COTableDefCtrl* grid = Frame()->GetActiveDataView()->GetGrid();
  ASSERT_EQ(grid->GetRowCount() - grid->GetFixedRowCount(), 3);
  EXPECT_EQ(grid->GetItemText(grid->GetFixedRowCount(), grid->GetFixedColumnCount()), "Orders 0");
  EXPECT_TRUE(grid->GetReloadFlag()) << "later refreshes read the database again";
}

}  // namespace
