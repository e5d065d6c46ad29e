// Objects another program put on the clipboard may lie anywhere a 32-bit rectangle can
// reach: pasted, they are kept within the coordinates a design holds, and every layout
// command works on them without overflowing.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "forms/designer/designer_ids.h"
#include "forms/designer/tests/designer_fixture.h"
#include "forms/model/wnd_clipboard.h"
#include "forms/model/wnd_static_objects.h"
#include "platform/ui/layout_command_ids.h"

namespace {

using FarObjectsTest = DesignerTest;

constexpr LONG B = kMaxStoredCoordinate;

TEST_F(FarObjectsTest, PastedFarObjectsAreBoundAndLaidOutWithoutOverflow) {
  const CRect far[] = {{-2000000000, 0, 2000000000, 20}, {2000000000, 30, 2147483647, 50}, {10, 60, 80, 80}};
  std::vector<std::unique_ptr<CWndStaticText>> made;
  CWndObjList list;
  for (const CRect& r : far) {
    made.push_back(std::make_unique<CWndStaticText>());
    made.back()->SetRect(r.left, r.top, r.right, r.bottom);
    list.push_back(made.back().get());
  }
  const std::vector<BYTE> bytes = WriteDesignObjects(list);
  auto mime = std::make_unique<QMimeData>();
  mime->setData(CWndDesignCtrl::kClipboardMime, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<qsizetype>(bytes.size())));
  QApplication::clipboard()->setMimeData(mime.release());

  ASSERT_TRUE(m_dialog->SendCommand(ID_EDIT_PASTE));
  ASSERT_EQ(m_design.GetObjectCount(), 3);
  EXPECT_EQ(m_design.GetItem(0)->GetRect(), CRect(-B, 0, B, 20));
  EXPECT_EQ(m_design.GetItem(1)->GetRect(), CRect(B, 30, B, 50));
  EXPECT_EQ(m_design.GetItem(2)->GetRect(), CRect(10, 60, 80, 80));
  ASSERT_EQ(Canvas()->GetSelection().size(), 3u);

  // Widths 2B, 0 and 70: each gets the mean of the extremes around its own centre.
  ASSERT_TRUE(m_dialog->SendCommand(ID_SAME_WIDTH));
  EXPECT_EQ(m_design.GetItem(0)->GetRect(), CRect(-B / 2, 0, B / 2, 20));
  EXPECT_EQ(m_design.GetItem(1)->GetRect(), CRect(B / 2, 30, 3 * (B / 2), 50));
  EXPECT_EQ(m_design.GetItem(2)->GetRect(), CRect(45 - B / 2, 60, 45 + B / 2, 80));

  // Every other layout command, each undone and redone, keeps every edge where 32 bits
  // reach with room to spare.
  for (UINT id : {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_CENTER_HORIZONTAL,
                  ID_CENTER_VERTICAL, ID_SAME_HEIGHT, ID_SAME_SIZE, ID_SPACE_ACROSS, ID_SPACE_DOWN}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(m_dialog->SendCommand(id));
    ASSERT_TRUE(m_dialog->SendCommand(ID_EDIT_UNDO));
    ASSERT_TRUE(m_dialog->SendCommand(ID_EDIT_REDO));
    for (int i = 0; i < m_design.GetObjectCount(); ++i) {
      const CRect r = m_design.GetItem(i)->GetRect();
      for (LONG edge : {r.left, r.top, r.right, r.bottom}) EXPECT_LE(std::abs(edge), 4 * B) << i;
    }
  }
}

}  // namespace
