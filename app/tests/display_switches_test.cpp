// The switches of 数据表 > 显示模式 and its neighbours, through the main frame: each one
// chosen twice is back where it started, and its check mark follows; 正常模式 ends merge
// mode.

#include <functional>

#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tests/app_fixture.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "tableview/table_view_ids.h"

namespace {

// Sends display switches as main frame commands and reads each result from two sides, the fields
// of the open grid's COTableDef and the check mark the frame reports for the same id. SetUp opens
// a window on one table, and Table() fetches the definition through the view at each call, so no
// test keeps a pointer to it across a command.
class DisplaySwitchesTest : public DocumentWindowTest {
 protected:
  void SetUp() override { OpenWindow("switches.odb", Tables(MakeTable("Orders", 3))); }
  COTableDef* Table() const { return View()->GetGrid()->GetTableDef(); }
};

TEST_F(DisplaySwitchesTest, EverySwitchChosenTwiceIsBackWhereItStarted) {
  ASSERT_NE(Table(), nullptr);
  const struct {
    const char* what;
    UINT id;
    std::function<bool(const COTableDef&)> on;
  } switches[] = {
      {"合并模式", ID_MERGE_MODE, [](const COTableDef& t) { return t.m_displayMode == 1; }},
      {"隐藏公式零值", ID_HIDE_ZERO, [](const COTableDef& t) { return t.m_hideZero != 0; }},
      {"自动显示记录窗口", ID_AUTO_SHOW_RECORD, [](const COTableDef& t) { return t.m_autoShowRecord != 0; }},
      {"自动显示备注窗口", ID_AUTO_SHOW_RECORD + 1,
       [](const COTableDef& t) { return t.m_autoShowMemo != 0; }},
      {"自动显示图片窗口", ID_AUTO_SHOW_RECORD + 2,
       [](const COTableDef& t) { return t.m_autoShowPicture != 0; }},
      {"自动显示格中表窗口", ID_AUTO_SHOW_RECORD + 3,
       [](const COTableDef& t) { return t.m_autoShowSubTable != 0; }},
      {"自动显示录入窗口", ID_AUTO_SHOW_INPUT,
       [](const COTableDef& t) { return t.m_autoShowInputWindow != 0; }},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.what);
    const bool start = s.on(*Table());
    // The expected values come from the state found, not from assumed defaults: a switch that
    // starts off must read true, then false. Each one is thus restored before the next is tried.
    for (const bool expected : {!start, start}) {
      ASSERT_TRUE(m_frame->SendCommand(s.id));
      ProcessEvents();
      EXPECT_EQ(s.on(*Table()), expected);
      EXPECT_EQ(CommandCheck(m_frame, s.id), expected ? 1 : 0);
    }
  }
}

TEST_F(DisplaySwitchesTest, NormalModeEndsMergeMode) {
  ASSERT_TRUE(m_frame->SendCommand(ID_MERGE_MODE));
  // Merge mode must really be on first, or the 0 after 正常模式 would prove nothing. The two check
  // marks exclude each other.
  ASSERT_EQ(Table()->m_displayMode, 1);
  EXPECT_EQ(CommandCheck(m_frame, ID_NORMAL_MODE), 0);
  ASSERT_TRUE(m_frame->SendCommand(ID_NORMAL_MODE));
  EXPECT_EQ(Table()->m_displayMode, 0);
  EXPECT_EQ(CommandCheck(m_frame, ID_NORMAL_MODE), 1);
  EXPECT_EQ(CommandCheck(m_frame, ID_MERGE_MODE), 0);
}

}  // namespace
