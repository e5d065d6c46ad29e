// Roads of the member's table window that follow one cell: the picture window a click
// opens, and typing into a row his row-rights formula locks. The rights document of the
// walk, where 订单 holds besides a picture column hidden from 张明, or where the formula
// locks 王芳's orders rather than barring them; as an archive and as a database file.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "app/cool_bar.h"
#include "app/tests/rights_fixture.h"
#include "forms/runtime/picture_box.h"
#include "platform/base/string_table.h"
#include "platform/data/ado_database.h"
#include "platform/ui/tests/screenshot.h"
#include "tabletools/record_wnd_dlg.h"

namespace member_cell_roads {
namespace {

using namespace rights_fixture;

const char* const kPhoto = "照片";  // a picture column hidden from the member

class MemberCellRoadsTest : public RightsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    StartAs(GetParam(), "张明", "1234");
  }
  void MoreRights(CODatabase* db) override {
    COTableDef* orders = db->FindTable(U(kOrders));
    orders->AddField(U(kPhoto), kFieldPicture, FALSE);
    for (int row = 0; row < 4; ++row) orders->SetCellText(U(kPhoto), row, FormatString("p%d.png", row), 0);
    orders->m_autoShowPicture = 1;
    db->FindUser(U("张明"))->m_columnRights.SetAt(U(kOrders) + "@" + U(kPhoto), kRightStarHide);
  }
  // Clicks the cell of `field` in the row of the table's row `record`.
  void ClickCell(int record, const char* field) {
    COTableDefCtrl* grid = Grid();
    const int row = grid->FindRowOfRecord(record, 1);
    const int col = grid->FindColumnByFieldName(U(field));
    ASSERT_GE(row, 0) << record;
    ASSERT_GE(col, 0) << field;
    grid->EnsureVisible(row, col);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(row, col, &rect));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    ProcessEvents();
  }
  // The row of the orders whose number is `number`; -1 when none.
  int RowOf(const char* number) const {
    COTableDef* orders = Orders();
    for (int row = 0; row < orders->GetRowCount(TRUE); ++row) {
      if (orders->GetField(0)->m_cellTexts[static_cast<std::size_t>(row)].str() == number) return row;
    }
    return -1;
  }
  int Told(UINT id) const {
    int n = 0;
    for (std::size_t i = m_calls; i < m_sink.m_calls.size(); ++i)
      n += m_sink.m_calls[i].text == LoadResString(id) ? 1 : 0;
    return n;
  }
};

TEST_P(MemberCellRoadsTest, ThePictureWindowFallsBackOnNoPictureColumnHiddenFromHim) {
  CImageBar* image = Frame()->m_wndImageBar;
  const struct {
    const char* user;
    bool shown;
  } users[] = {{"张明", false}, {"Admin", true}};
  for (const auto& user : users) {
    SCOPED_TRACE(user.user);
    if (CString(user.user) == "Admin") {
      m_app->CloseAllDocuments();
      ProcessEvents();
      OpenAsAdministrator();
    }
    const int row = RowOf("D0002");
    ASSERT_GE(row, 0);
    ClickCell(row, "订单号");
    EXPECT_EQ(!image->isHidden(), user.shown) << "the picture window with 自动显示图片窗口";
    EXPECT_EQ(image->GetPictureBox()->m_picture.IsEmpty(), !user.shown);
    if (user.shown) EXPECT_EQ(image->windowTitle(), QString::fromUtf8(kPhoto));
    if (!user.shown) Check("图片窗口");
  }
}

TEST_P(MemberCellRoadsTest, AnEditOfARowAnotherSessionBarsWritesNothingAndSaysSo) {
  if (GetParam() != Kind::database) GTEST_SKIP() << "another session changes a database document only";
  const struct {
    const char* when;
    bool beforeTheBoxOpens;  // else while it is open, the row read again meanwhile
  } cases[] = {{"before the box opens", true}, {"while the box is open", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    if (!InPlace()) Reopen();
    const int mine = RowOf("D0002");
    const int other = RowOf("D0004");
    ASSERT_GE(mine, 0);
    ASSERT_GE(other, 0);
    COTableDef* orders = Orders();
    const CString quantities[] = {orders->FindField(U("数量"))->GetCellText(mine, 0),
                                  orders->FindField(U("数量"))->GetCellText(other, 0)};
    ClickCell(mine, "数量");
    m_calls = m_sink.m_calls.size();
    // Another session gives D0002 to the client whose orders are barred to him: the
    // statement runs on the document's connection (a second one would wait for the
    // reader the document keeps open), below the table, which learns of it only by
    // reading the row again.
    auto giveAway = [this] {
      CADODataBase& session = Document()->m_data.GetDatabase()->m_connection;
      ASSERT_TRUE(session.Execute("UPDATE " + session.QuoteName(U(kOrders)) + " SET " +
                                  session.QuoteName(U("客户")) + " = '" + U("王芳") + "' WHERE " +
                                  session.QuoteName(U("订单号")) + " = 'D0002'"))
          << session.GetLastError().ToUtf8();
    };
    if (c.beforeTheBoxOpens) giveAway();
    // 7 typed over the cell; the window refreshes (its grid laid out again) before Enter.
    COTableDefCtrl* grid = Grid();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_7);
    if (!c.beforeTheBoxOpens) {
      giveAway();
      orders->LoadRowFromRecordset(mine);
    }
    grid->RefreshGrid();
    if (QWidget* box = QApplication::focusWidget(); box != nullptr && box != grid)
      QTest::keyClick(box, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Told(34355), 1) << "he is told the row is no longer his to change";
    // The administrator finds both quantities as they were.
    m_app->CloseAllDocuments();
    ProcessEvents();
    OpenAsAdministrator();
    orders = Orders();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->FindField(U("数量"))->GetCellText(RowOf("D0002"), 0), quantities[0]);
    EXPECT_EQ(orders->FindField(U("数量"))->GetCellText(RowOf("D0004"), 0), quantities[1]);
    m_app->CloseAllDocuments();
    ProcessEvents();
    m_user = "张明";
    m_password = "1234";
  }
}

// The formula locks 王芳's orders (UNLOCKROW of the others') and hides nothing: the member
// sees every order, and neither the grid nor the record window takes a number into a
// locked one; the administrator, after his save, finds the member's values and edits
// every row.
class LockedRowsTest : public MemberCellRoadsTest {
 protected:
  void MoreRights(CODatabase* db) override {
    db->FindTable(U(kOrders))->m_userFilter = U("UNLOCKROW(\"[客户]<>\\\"王芳\\\"\")");
  }
  // 数量 of the order `record` typed over with `key` in the grid, and ended with Enter.
  void TypeQuantity(int record, Qt::Key key) {
    COTableDefCtrl* grid = Grid();
    const int row = grid->FindRowOfRecord(record, 1);
    const int col = grid->FindColumnByFieldName(U("数量"));
    ASSERT_GE(row, 0) << record;
    ASSERT_GE(col, 0);
    // The keys go where the user's would: the window holds the keyboard again after the
    // record window.
    Frame()->activateWindow();
    (void)QTest::qWaitForWindowActive(Frame(), 2000);
    grid->EnsureVisible(row, col);
    grid->SetFocusCell(CCellID(row, col));
    grid->setFocus();
    QTest::keyClick(grid, key);
    if (QWidget* box = QApplication::focusWidget(); box != nullptr && box != grid)
      QTest::keyClick(box, Qt::Key_Return);
    ProcessEvents();
  }
  // Whether the record window, on the order `record`, lets 数量 be edited.
  bool RecordWindowEdits(int record) {
    COTableDefCtrl* grid = Grid();
    grid->SetFocusCell(CCellID(grid->FindRowOfRecord(record, 1), grid->FindColumnByFieldName(U("数量"))));
    bool editable = false, found = false;
    Run(ID_SHOW_RECORD_WINDOW, {{CRecordWndDlg::IDD, [&](QDialog* dialog) {
                                   auto* window =
                                       dialog->findChild<CGridCtrl*>(QString::number(CRecordWndDlg::kGrid));
                                   for (int r = 0; window != nullptr && r < window->GetRowCount(); ++r) {
                                     if (window->GetItemText(r, 0) != U("数量")) continue;
                                     found = true;
                                     editable = window->IsCellEditable(r, 1);
                                   }
                                   dialog->reject();
                                 }}});
    EXPECT_TRUE(found) << "the record window shows 数量";
    return editable;
  }
  std::vector<std::string> Quantities() {
    std::vector<std::string> texts;
    for (int row = 0; row < Orders()->GetRowCount(TRUE); ++row)
      texts.push_back(Orders()->FindField(U("数量"))->GetCellText(row, 0).ToUtf8());
    return texts;
  }
};

TEST_P(LockedRowsTest, TheFormulasLockedRowsShowAndTakeNoNumberFromHim) {
  COTableDef* orders = Orders();
  ASSERT_EQ(orders->GetRowCount(TRUE), 4);
  std::vector<bool> locked;
  std::vector<std::string> expected = Quantities();
  for (int row = 0; row < 4; ++row) {
    locked.push_back(orders->FindField(U("客户"))->GetCellText(row, 0) == U("王芳"));
    if (!locked.back()) expected[static_cast<std::size_t>(row)] = "7";
  }
  ASSERT_EQ(std::count(locked.begin(), locked.end(), true), 2);
  int shown = 0;
  for (int r = Grid()->GetFixedRowCount(); r < Grid()->GetRowCount(); ++r)
    shown += Grid()->GetRecordIndex(r) >= 0;
  EXPECT_EQ(shown, 4) << "a lock hides no row";
  for (int row = 0; row < 4; ++row) {
    TypeQuantity(row, Qt::Key_7);
    EXPECT_EQ(RecordWindowEdits(row), !locked[static_cast<std::size_t>(row)]) << row;
  }
  EXPECT_EQ(Quantities(), expected);
  EXPECT_TRUE(SaveScreenshot(Frame()->grab().toImage(), QStringLiteral("app/locked_rows_member.png")));

  SaveAndReopenAsAdministrator();
  EXPECT_EQ(Quantities(), expected) << "as the member left them";
  for (int row = 0; row < 4; ++row) {
    TypeQuantity(row, Qt::Key_8);
    EXPECT_TRUE(RecordWindowEdits(row)) << row;
  }
  EXPECT_EQ(Quantities(), std::vector<std::string>(4, "8")) << "the administrator's rows are all his";
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockedRowsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, MemberCellRoadsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace member_cell_roads
