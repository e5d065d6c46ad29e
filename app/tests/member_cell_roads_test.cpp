// Roads of the member's table window that follow one cell: the picture window a click
// opens. The rights document of the walk, where 订单 holds besides a picture column
// hidden from 张明; as an archive and as a database file.

#include <gtest/gtest.h>

#include <QTest>

#include "app/cool_bar.h"
#include "app/tests/rights_fixture.h"
#include "forms/runtime/picture_box.h"
#include "platform/base/string_table.h"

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

INSTANTIATE_TEST_SUITE_P(Kinds, MemberCellRoadsTest, ::testing::Values(Kind::archive, Kind::database),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           return std::string(info.param == Kind::archive ? "archive" : "database");
                         });

}  // namespace
}  // namespace member_cell_roads
