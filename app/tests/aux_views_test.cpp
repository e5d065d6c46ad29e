// The small views beside the main grid: the sub-grid view, the text view and its frame.

#include "tableview/aux_views.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QToolBar>

#include "app/tests/app_fixture.h"
#include "grid/record_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "tableview/grid_view.h"

namespace {

// A grid that records what reaches it from a sub-grid view.
class RecordingGrid : public CGridCtrl {
 public:
  RecordingGrid() {
    // The command is logged as the text "105" into the same list as the messages, so one
    // comparison can check their order as well.
    MapCommand(ID_OWNER_RECALC, [this] { m_heard.push_back("105"); });
  }
  // This override does not call the base class, so a message is only logged: the number in
  // hexadecimal, then both parameters in decimal, as in "7F1 1 4".
  void OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_heard.push_back(FormatString("%X %d %d", message, static_cast<int>(wParam), static_cast<int>(lParam)));
  }
  std::vector<CString> m_heard;
};

// The factory given to the constructor decides the outcome: without one the view exists but has no
// grid, one that returns null leaves the view not created, and the default makes a grid with the
// sub-grid's control id.
TEST(SubGridView, ANullGridClassMakesNoGridAndAFailingOneFailsTheCreation) {
  CSubGridView none(nullptr);
  EXPECT_TRUE(none.IsCreated());
  EXPECT_EQ(none.GetGrid(), nullptr);
  CSubGridView failing([](QWidget*) -> CGridCtrl* { return nullptr; });
  EXPECT_FALSE(failing.IsCreated());
  CSubGridView standard;
  ASSERT_NE(standard.GetGrid(), nullptr);
  EXPECT_EQ(standard.GetGrid()->GetDlgCtrlID(), ID_SUB_GRID);
}

TEST(SubGridView, TheViewsGridsShowAPadlockBesideALockedColumnsHeading) {
  CSubGridView sub;
  CGridView view;
  // The cast gives both entries of the braced list one type, without which the loop could not
  // deduce it.
  for (CGridCtrl* grid : {sub.GetGrid(), static_cast<CGridCtrl*>(view.GetGrid())}) {
    ASSERT_NE(grid, nullptr);
    const QImage* lock = grid->GetImage(0);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(lock->pixel(0, 0)), 0) << "what was the bitmap's white mask is clear";
    EXPECT_EQ(qAlpha(lock->pixel(8, 12)), 255) << "the padlock's body";
  }
  COTableDef table("Goods");
  table.AddField("Name", kFieldText, FALSE);
  table.AddField("Price", kFieldText, FALSE);
  // The flag is OR-ed in so that the field keeps its other flags. Field 0 appears as grid column
  // 1, and the unlocked field 1 as column 2.
  table.GetField(0)->SetFlags(table.GetField(0)->GetFlags() | COField::kLockedColumnFlag);
  view.GetGrid()->SetTableDef(&table);
  // How far each heading's text starts from its cell's left edge.
  auto indent = [&view](int col) {
    CRect cell;
    CRect text;
    EXPECT_TRUE(view.GetGrid()->GetCellRect(0, col, &cell));
    EXPECT_TRUE(view.GetGrid()->GetTextRect(0, col, &text));
    return text.left - cell.left;
  };
  // Comparing two headings cancels the margin they share: if the unlocked text started 4 pixels
  // in, the locked one would have to start beyond 20, past the 16-pixel image.
  EXPECT_GT(indent(1), indent(2) + 16) << "the locked heading's text stands right of the padlock";
  // The table is declared after the view and so is destroyed before it; detaching it here leaves
  // the grid no pointer to a dead table.
  view.GetGrid()->SetTableDef(nullptr);
}

TEST(SubGridView, AnEndOfEditAsksTheOwnerToRecalculateThenToStoreTheCell) {
  CSubGridView view;
  RecordingGrid owner;
  NMHDR hdr;
  hdr.hwndFrom = view.GetGrid();
  hdr.idFrom = ID_SUB_GRID;
  hdr.code = LVN_ENDLABELEDIT;
  view.OnGridNotify(view.GetGrid(), &hdr);  // no owner: nothing
  view.m_pOwner = &owner;
  view.OnGridNotify(view.GetGrid(), &hdr);  // no cell: the recalculation only
  // From here the view knows its cell, so the next end of edit yields two entries, "105" and then
  // "81AA 2 7", with the field before the record.
  view.m_nFieldIndex = 2;
  view.m_nRecordIndex = 7;
  view.OnGridNotify(view.GetGrid(), &hdr);
  hdr.code = NM_CLICK;
  view.OnGridNotify(view.GetGrid(), &hdr);  // a click: nothing
  view.OnGridMessage(view.GetGrid(), WM_GRID_CELLCHANGED, 1, 4);
  EXPECT_TRUE(owner.m_heard.empty()) << "all of it is posted";
  // Posted events are delivered only when the event loop runs, which is why the list is still
  // empty just above and is filled after this call.
  ProcessEvents();
  EXPECT_EQ(owner.m_heard, (std::vector<CString>{"105", "105", "81AA 2 7", "7F1 1 4"}));
}

TEST(SubGridView, ATwoColumnRecordGridKeepsItsValueColumnAtLeast80Wide) {
  COTableDef table("T");
  table.AddField("A rather long field name", kFieldText, FALSE);
  table.AddField("Other", kFieldText, FALSE);
  table.AppendRow(-1);
  CSubGridView view([](QWidget* parent) -> CGridCtrl* { return MakeQtChild<CORecordCtrl>(parent); });
  auto* grid = qobject_cast<CORecordCtrl*>(view.GetGrid());
  ASSERT_NE(grid, nullptr);
  grid->SetTableDef(&table);
  grid->SetRecord(0);
  ASSERT_EQ(grid->GetColumnCount(), 2);
  // Qt holds back resize events for a hidden widget, so the view must be shown before the widths
  // below can take effect.
  view.show();
  for (int width : {90, 400}) {
    view.resize(width, 120);
    ProcessEvents();
    EXPECT_GE(grid->GetColumnWidth(1), 80) << width;
    // The sum is checked only at 400, where both columns fit and fill the viewport exactly; at 90
    // the 80-pixel minimum leaves the name column hardly any room.
    if (width == 400) EXPECT_EQ(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), grid->viewport()->width());
  }
  grid->SetTableDef(nullptr);
}

TEST(TextView, WritesBackIntoItsSourceTableOnlyAndRefusesWhatIsGone) {
  // Both databases get the same "Notes" table with two empty rows, so a save that found its table
  // by name in the wrong database would show up in the other one.
  CODatabase source, other;
  for (CODatabase* db : {&source, &other}) {
    auto table = std::make_unique<COTableDef>("Notes");
    table->AddField("Memo", kFieldMemo, FALSE);
    table->AppendRow(-1);
    table->AppendRow(-1);
    db->AddTable(std::move(table));
  }
  auto memo = [](CODatabase& db, int row) {
    CString text;
    db.FindTable("Notes")->GetCellText("Memo", row, &text, 0);
    return text;
  };
  CViewFrame frame;
  CTextView* view = frame.GetTextView();
  ASSERT_NE(view, nullptr);
  frame.SetText("first line\nsecond line");
  EXPECT_FALSE(view->OnSaveText()) << "no source yet";

  struct Case {
    const char* table;
    int record;
    bool written;
  };
  // The rows are 0 and 1, so record 2 is just past the end and -1 before the start. The case that
  // writes comes last, and its source stays set for the toolbar command below.
  const Case cases[] = {{"Notes", 2, false}, {"Notes", -1, false}, {"Gone", 0, false}, {"Notes", 1, true}};
  for (const Case& c : cases) {
    frame.SetTextSource(c.table, "Memo", c.record, &source);
    EXPECT_EQ(view->OnSaveText() != FALSE, c.written) << c.table << " " << c.record;
  }
  EXPECT_EQ(memo(source, 1), "first line\nsecond line");
  // Row 0 is still empty, so none of the refused saves fell back to the first record.
  EXPECT_EQ(memo(source, 0), "");
  EXPECT_EQ(memo(other, 1), "") << "another database's table of that name stays as it was";

  // The frame's save button reaches the view.
  frame.SetText("again");
  frame.SendCommand(ID_SAVE_TEXT);
  EXPECT_EQ(memo(source, 1), "again");
}

TEST(TextView, TheFramesToolBarHoldsSaveCutCopyPasteAllEnabled) {
  CViewFrame frame;
  frame.resize(300, 200);
  std::vector<UINT> ids;
  for (QAction* action : frame.GetToolBar()->actions()) {
    // Separators carry no command, so leaving them out makes the comparison cover just the buttons
    // and their order.
    if (!action->isSeparator()) ids.push_back(CommandIdOf(action));
  }
  EXPECT_EQ(ids, (std::vector<UINT>{ID_SAVE_TEXT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}));
  UpdateToolBarItems(frame.GetToolBar(), &frame, true);
  for (QAction* action : frame.GetToolBar()->actions()) EXPECT_TRUE(action->isEnabled());
  frame.show();
  ProcessEvents();
  EXPECT_EQ(frame.GetTextView()->GetEdit()->width(), frame.GetTextView()->width())
      << "the edit fills the view";
}

}  // namespace
