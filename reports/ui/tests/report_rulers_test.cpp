// The rulers beside the report canvas and the lines of a report table dragged with the
// mouse.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "model/desktop_services.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/tests/modal_script.h"
#include "reports/model/table_frame.h"
#include "reports/ui/report_design_dlg.h"
#include "reports/ui/report_tools.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/ruler_wnd.h"
#include "reports/ui/table_line_drag.h"
#include "reports/ui/tests/designer_fixture.h"

using namespace report_print_test;
using namespace report_ui_test;

namespace {

std::vector<RulerMark> FirstMarks(int textHeight, int count) {
  std::vector<RulerMark> marks = RulerMarks(textHeight, 96, 100000);
  marks.resize(std::min<size_t>(marks.size(), static_cast<size_t>(count)));
  return marks;
}

}  // namespace

TEST(Ruler, TheScaleThinsOutAsTheLabelsNeedRoom) {
  const struct {
    int textHeight;
    std::vector<RulerMark> marks;
  } cases[] = {
      // 4 pixels a label: a tick every mm, a label every cm.
      {3,
       {{10, 0},
        {20, 0},
        {30, 0},
        {40, 0},
        {50, 0},
        {60, 0},
        {70, 0},
        {80, 0},
        {90, 0},
        {100, 10},
        {110, 0}}},
      // 16 pixels: ticks at 5, 15, 25 mm, labels at every cm.
      {11, {{50, 0}, {100, 10}, {150, 0}, {200, 20}, {250, 0}}},
      // 37 pixels or more: a tick every cm, a label every 2 cm.
      {25, {{100, 0}, {200, 20}, {300, 0}, {400, 40}}},
      // 74 pixels or more: a tick every 2 cm, a label every 4 cm.
      {50, {{200, 0}, {400, 40}, {600, 0}, {800, 80}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstMarks(c.textHeight, static_cast<int>(c.marks.size())), c.marks) << c.textHeight;
  // The scale ends with the report's width.
  const std::vector<RulerMark> a4 = RulerMarks(11, 96, 2100);
  ASSERT_FALSE(a4.empty());
  EXPECT_EQ(a4.back(), (RulerMark{2100, 210}));
  EXPECT_TRUE(RulerMarks(11, 96, 0).empty());
}

TEST_F(Designer, TheRulersFollowTheReportTheScrollAndTheMouse) {
  CReporterData stored;
  stored.CopyFrom(*m_report);
  stored.m_paperWidth = 2100;
  CReportDesignDlg dialog;
  Prepare(dialog, stored);
  dialog.resize(600, 400);
  RunModal(dialog, [&] {
    CRulerWndCtrl* rulers = dialog.GetRulerWnd();
    CReporterCtrl* canvas = dialog.GetCanvas();
    ASSERT_EQ(dialog.GetDlgItem(IDC_RULER_WND), rulers);
    RulerBar* across = rulers->GetHorizontalRuler();
    RulerBar* down = rulers->GetVerticalRuler();
    EXPECT_GT(across->GetThickness(), 0);
    EXPECT_EQ(across->height(), across->GetThickness());
    EXPECT_EQ(down->width(), down->GetThickness());
    EXPECT_EQ(canvas->geometry().topLeft(), QPoint(down->GetThickness() - 2, across->GetThickness() - 2));

    RunIdleUpdates();
    EXPECT_EQ(across->GetLength(), 2100);
    EXPECT_EQ(down->GetLength(), canvas->GetReportData()->GetTotalHeight());
    const int strip = across->ToPixels(kReportLabelWidth);
    EXPECT_EQ(across->GetOrigin(), strip);
    EXPECT_EQ(down->GetOrigin(), 0);

    // Scrolling moves both zeros with the page.
    canvas->horizontalScrollBar()->setValue(30);
    canvas->verticalScrollBar()->setValue(20);
    RunIdleUpdates();
    EXPECT_EQ(across->GetOrigin(), strip - canvas->horizontalScrollBar()->value());
    EXPECT_EQ(down->GetOrigin(), -canvas->verticalScrollBar()->value());

    // The markers follow the mouse over the canvas.
    const QPoint at(120, 90);
    QMouseEvent move(QEvent::MouseMove, at, canvas->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(canvas->viewport(), &move);
    const QPoint global = canvas->viewport()->mapToGlobal(at);
    EXPECT_EQ(across->GetMarker(), across->mapFromGlobal(global).x());
    EXPECT_EQ(down->GetMarker(), down->mapFromGlobal(global).y());
    SaveShot(&dialog, "report_designer_rulers.png");
    canvas->SetModified(false);
    dialog.OnClose();
  });
}

// ---- dragging table lines ----------------------------------------------------------------

class TableLines : public Designer {
 protected:
  void SetUp() override {
    Designer::SetUp();
    m_canvas->SetCurrentBand(Band(kBandDetail));
    // 3 columns of 20 mm, 2 rows of 8 mm, the first cell current.
    m_tableFrame = m_canvas->InsertTable(2, 3, 200, 80);
    ASSERT_NE(m_tableFrame, nullptr);
    m_tableFrame->SelectCellObject(*m_canvas, m_tableFrame->GetCellAt(0, 0));
  }
  CTableFrame* m_tableFrame = nullptr;
};

TEST_F(TableLines, APressFindsTheLineAndItsRoom) {
  CTableFrame& table = *m_tableFrame;
  const struct {
    CPoint point;
    bool shift;
    int kind, low, high;
  } cases[] = {
      {{201, 40}, false, 3, 13, 387},  // the left line of the middle cell
      {{198, 40}, false, 4, 13, 387},  // the same line as the first cell's right line
      {{100, 81}, false, 1, 12, 160},  // the top of the second row
      {{100, 78}, false, 2, 12, 160},  // the bottom of the first row
      {{100, 40}, false, 0, 0, 0},     // inside a cell
      {{599, 40}, false, 0, 0, 0},     // the table's own right edge
      {{100, 1}, false, 0, 0, 0},      // the table's top
      {{199, 40}, true, 8, 13, 600},   // Shift: the current cell's own right segment
      {{100, 79}, true, 9, 12, 160},   // Shift: its bottom segment
  };
  for (const auto& c : cases) {
    const TableLineHit hit = HitTableLine(table, c.point, 3, c.shift);
    EXPECT_EQ(hit.kind, c.kind) << c.point.x << "," << c.point.y;
    if (hit.kind == 0) continue;
    EXPECT_EQ(hit.low, c.low) << c.point.x << "," << c.point.y;
    EXPECT_EQ(hit.high, c.high) << c.point.x << "," << c.point.y;
  }
  // Two selected cells, or a locked table: no line moves.
  table.SelectCell(*m_canvas, table.GetCellAt(0, 1));
  EXPECT_EQ(HitTableLine(table, CPoint(201, 40), 3, false).kind, 0);
  table.SelectCellObject(*m_canvas, table.GetCellAt(0, 0));
  table.SetLocked(1);
  EXPECT_EQ(HitTableLine(table, CPoint(201, 40), 3, false).kind, 0);
}

TEST_F(TableLines, ReleasingMovesLinesSegmentsAndRows) {
  CTableFrame& table = *m_tableFrame;
  // Without Shift the line moves between its neighbours: the table keeps its width.
  ASSERT_TRUE(FinishTableLineDrag(table, HitTableLine(table, CPoint(201, 40), 3, false), 50, false));
  EXPECT_EQ(table.GetColumnWidth(0), 250);
  EXPECT_EQ(table.GetColumnWidth(1), 150);
  EXPECT_EQ(table.GetWidth(), 600);
  // With Shift the column widens and the table with it.
  ASSERT_TRUE(FinishTableLineDrag(table, HitTableLine(table, CPoint(401, 40), 3, false), 40, true));
  EXPECT_EQ(table.GetColumnWidth(1), 190);
  EXPECT_EQ(table.GetWidth(), 640);
  // A row line: the row above grows.
  ASSERT_TRUE(FinishTableLineDrag(table, HitTableLine(table, CPoint(100, 81), 3, false), 20, false));
  EXPECT_EQ(table.GetRowHeight(0), 100);
  EXPECT_EQ(table.GetHeight(), 180);

  // Shift on the current cell's right edge moves only the segment beside it.
  table.SelectCellObject(*m_canvas, table.GetCellAt(1, 1));
  const TableLineHit segment =
      HitTableLine(table, CPoint(table.GetCellAt(1, 1)->GetRight() - 1, 140), 3, true);
  ASSERT_EQ(segment.kind, 8);
  ASSERT_TRUE(FinishTableLineDrag(table, segment, 30, false));
  EXPECT_EQ(table.GetCellAt(1, 1)->GetRight(), 470);
  EXPECT_EQ(table.GetCellAt(0, 1)->GetRight(), 440) << "the row above keeps its line";
  // A move that would leave a cell too narrow changes nothing.
  EXPECT_FALSE(FinishTableLineDrag(table, HitTableLine(table, CPoint(251, 40), 3, false), -245, false));
  EXPECT_EQ(table.GetColumnWidth(0), 250);
}

// Shift held on the keyboard while the mouse message carries no key flags.
class CShiftHeld : public IDesktopServices {
 public:
  int OpenWithShell(const CString&) override { return 31; }
  BOOL GetFileIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  BOOL GetExtensionIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  int IsKeyDown(int key) override { return key == 0x10 ? 0x8000 : 0; }
  long ReadRegistryDefault(const CString&, const CString&, CString&) override { return kRegistryNotFound; }
};

TEST_F(TableLines, ShiftHeldOnTheKeyboardWidensTheColumnAndTheTable) {
  CTableFrame& table = *m_tableFrame;
  CShiftHeld shift;
  SetDesktopServices(&shift);
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(150 + 400, 40));
  ToolMouseMove(*m_canvas, MK_LBUTTON, CPoint(150 + 440, 40));
  ToolButtonUp(*m_canvas, 0, CPoint(150 + 440, 40));
  SetDesktopServices(nullptr);
  EXPECT_EQ(table.GetColumnWidth(1), 240);
  EXPECT_EQ(table.GetColumnWidth(2), 200);
  EXPECT_EQ(table.GetWidth(), 640) << "with Shift the table grows with its column";
}

TEST_F(TableLines, TheMouseDragsAColumnLineWithinItsRoom) {
  CTableFrame& table = *m_tableFrame;
  // Band coordinates: the table lies at (150, 0) of the band.
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(150 + 201, 40));
  ToolMouseMove(*m_canvas, MK_LBUTTON, CPoint(150 + 900, 40));
  ToolButtonUp(*m_canvas, 0, CPoint(150 + 900, 40));
  EXPECT_EQ(table.GetColumnWidth(0), 387) << "the drag stops 1.3 mm before the next line";
  EXPECT_EQ(table.GetColumnWidth(1), 13);
  EXPECT_EQ(table.GetWidth(), 600);
  EXPECT_EQ(table.m_dragKind, 0);
  EXPECT_TRUE(m_canvas->IsModified());
  // A click inside a cell still picks the cell.
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(150 + 500, 40));
  ToolButtonUp(*m_canvas, 0, CPoint(150 + 500, 40));
  EXPECT_EQ(table.GetCurrentCell(), table.GetCellAt(0, 2));
}
