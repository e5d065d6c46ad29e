// Report objects another program put on the clipboard may lie anywhere a 32-bit
// rectangle can reach: pasted, they are kept within the coordinates a report holds, and
// every layout command works on them without overflowing.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/tests/designer_fixture.h"

namespace report_ui_test {
namespace {

// The expected results below are written in terms of this bound.
constexpr LONG B = kMaxStoredCoordinate;

TEST_F(Designer, PastedFarObjectsAreBoundAndLaidOutWithoutOverflow) {
  // The first box is 4000000000 units wide, more than a signed 32-bit number holds. The second
  // lies wholly beyond the bound, and the third is an ordinary box that must come through
  // unchanged.
  const CRect far[] = {{-2000000000, -2000000000, 2000000000, 2000000000},
                       {2147483000, 0, 2147483647, 100},
                       {100, 20, 400, 60}};
  std::vector<std::unique_ptr<CReportRect>> boxes;
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar.WriteCount(static_cast<DWORD>(std::size(far)));
    for (const CRect& r : far) {
      boxes.push_back(std::make_unique<CReportRect>());
      boxes.back()->MutableRect() = r;  // as stored, not as the designer would order it
      ar.WriteObject(boxes.back().get());
    }
    // The archive is closed and its scope left before the bytes are taken from memory.
    ar.Close();
  }
  auto mime = std::make_unique<QMimeData>();
  mime->setData(QString::fromLatin1(kReportClipboardFormat),
                QByteArray(reinterpret_cast<const char*>(memory.Data().data()),
                           static_cast<qsizetype>(memory.Data().size())));
  // The clipboard takes ownership of the mime data, hence the release.
  QApplication::clipboard()->setMimeData(mime.release());

  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(detail);
  const int before = detail->GetObjectCount();
  ASSERT_TRUE(m_canvas->SendCommand(ID_EDIT_PASTE_OBJECTS));
  ASSERT_EQ(detail->GetObjectCount(), before + 3);
  EXPECT_EQ(detail->GetObject(before)->GetRect(), CRect(-B, -B, B, B));
  // Left and right are both cut to the bound, which leaves a box of no width; top and bottom are
  // within it and stay.
  EXPECT_EQ(detail->GetObject(before + 1)->GetRect(), CRect(B, 0, B, 100));
  EXPECT_EQ(detail->GetObject(before + 2)->GetRect(), CRect(100, 20, 400, 60));
  ASSERT_EQ(m_canvas->GetSelection().size(), 3u);

  // The commands act on the selection the paste left, one after the other without a reset, so each
  // starts from the previous one's result.
  for (UINT id : {ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_CENTER_ON_PAGE,
                  ID_SAME_WIDTH, ID_SAME_HEIGHT, ID_SAME_SIZE, ID_SPACE_ACROSS, ID_SPACE_DOWN}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(m_canvas->SendCommand(id));
    for (const CReportObj* object : m_canvas->GetSelection()) {
      const CRect r = object->GetRect();
      // Layout may go past the bound itself: the first box is 2 * B wide, so with its left edge at
      // B it would end at 3 * B.
      for (LONG edge : {r.left, r.top, r.right, r.bottom}) EXPECT_LE(std::abs(edge), 4 * B);
    }
  }
}

}  // namespace
}  // namespace report_ui_test
