/*
 * Drives the design canvas by direct calls, with no window: selection, hit tests, insertion and
 * deletion, undo and redo, layout, order and fonts. Each test starts with an empty design and a
 * fresh canvas. Add hands a label to the design and returns a plain pointer, by which the tests
 * compare identity, order and position afterwards. Many tests also check the number of undo steps,
 * because order and font commands record none, while a centring that moves nothing still records
 * one.
 */
#include <gtest/gtest.h>

#include "forms/model/design_canvas.h"
#include "forms/model/system_look.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_static_objects.h"

namespace {

// A design of labels at the given rectangles, with a canvas on it.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { m_canvas.SetDesign(&m_design); }

  CWndObj* Add(int l, int t, int r, int b) {
    auto label = std::make_unique<CWndStaticText>();
    label->SetRect(l, t, r, b);
    // Taken before the move, which leaves label empty. The design owns the object from then on.
    CWndObj* added = label.get();
    m_design.AddObject(std::move(label));
    return added;
  }
  // The null selection clears what was selected, then the objects are added in the order listed,
  // so the first one becomes the primary selection.
  void SelectOnly(std::initializer_list<CWndObj*> objects) {
    m_canvas.Select(nullptr, FALSE);
    for (CWndObj* obj : objects) m_canvas.Select(obj, TRUE);
  }
  // The array order is also the drawing order: index 0 lies at the back and the last object on
  // top.
  CWndObjList Order() const {
    CWndObjList order;
    for (int i = 0; i < m_design.GetObjectCount(); ++i) order.push_back(m_design.GetItem(i));
    return order;
  }
  static CRect R(int l, int t, int r, int b) { return CRect(l, t, r, b); }

  // Declared ahead of m_canvas and so destroyed after it, because the canvas is given a pointer to
  // it.
  CWndDesignData m_design;
  CWndDesignCanvas m_canvas;
};

TEST_F(CanvasTest, SelectionKeepsInsertionOrderAndNeverRepeats) {
  CWndObj* a = Add(0, 0, 10, 10);
  CWndObj* b = Add(20, 0, 30, 10);
  EXPECT_TRUE(m_canvas.Select(b, TRUE));
  EXPECT_TRUE(m_canvas.Select(a, TRUE));
  // Adding b again neither repeats it nor moves it to the end, so it stays the primary selection.
  EXPECT_TRUE(m_canvas.Select(b, TRUE));
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{b, a}));
  EXPECT_EQ(m_canvas.GetPrimarySelection(), b);
  // Selecting a selected object without add leaves it the only one.
  EXPECT_TRUE(m_canvas.Select(a, FALSE));
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{a}));
  // Selecting nothing answers FALSE and empties the selection.
  EXPECT_FALSE(m_canvas.Select(nullptr, FALSE));
  EXPECT_TRUE(m_canvas.GetSelection().empty());
}

TEST_F(CanvasTest, HitTestsFindTheTopmostObjectAndSelectedObjectsFirst) {
  CWndObj* under = Add(0, 0, 50, 50);
  CWndObj* over = Add(20, 20, 60, 60);
  // The point lies in both labels; the one later in the array wins.
  EXPECT_EQ(m_canvas.ObjectAt(CPoint(30, 30)), over);
  EXPECT_EQ(m_canvas.ObjectAt(CPoint(5, 5)), under);
  EXPECT_EQ(m_canvas.ObjectAt(CPoint(70, 70)), nullptr);
  m_canvas.Select(under, FALSE);
  // under is found although over covers it here, because only selected objects are asked. The next
  // point lies in over alone, which is not selected.
  EXPECT_EQ(m_canvas.SelectedObjectAt(CPoint(30, 30)), under);
  EXPECT_EQ(m_canvas.SelectedObjectAt(CPoint(55, 55)), nullptr);
}

TEST_F(CanvasTest, RubberBandSelectsEveryObjectItTouches) {
  CWndObj* a = Add(0, 0, 10, 10);
  Add(100, 100, 110, 110);
  CWndObj* c = Add(8, 8, 40, 40);
  // The band 5..9 cuts a corner off both labels: a reaches to 10 and c begins at 8. Overlap is
  // enough, and neither has to lie inside the band.
  m_canvas.SelectInRect(R(5, 5, 9, 9), FALSE);
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{a, c}));
}

TEST_F(CanvasTest, DeleteThenUndoPutsTheObjectsBackInFrontAndSelected) {
  CWndObj* a = Add(0, 0, 10, 10);
  CWndObj* b = Add(20, 0, 30, 10);
  CWndObj* c = Add(40, 0, 50, 10);
  SelectOnly({a, b});
  m_canvas.DeleteSelection();
  EXPECT_EQ(Order(), (CWndObjList{c}));
  EXPECT_TRUE(m_canvas.GetSelection().empty());
  m_canvas.GetUndoStack().Undo();
  // Back at the end of the array: drawn on top and last in the tab order.
  EXPECT_EQ(Order(), (CWndObjList{c, a, b}));
  // The undo has to bring back the very same objects, since the lists compare pointers.
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{a, b}));
  EXPECT_EQ(a->GetRect(), R(0, 0, 10, 10));
  m_canvas.GetUndoStack().Redo();
  EXPECT_EQ(Order(), (CWndObjList{c}));
  EXPECT_TRUE(m_canvas.GetSelection().empty());
}

TEST_F(CanvasTest, SelectAllDeleteUndoRestoresEveryObject) {
  Add(0, 0, 10, 10);
  Add(20, 0, 30, 10);
  const CWndObjList before = Order();
  m_canvas.SelectAll();
  m_canvas.DeleteSelection();
  EXPECT_EQ(m_design.GetObjectCount(), 0);
  m_canvas.GetUndoStack().Undo();
  // The order survives because all objects were deleted in array order and are appended again in
  // that order. After a partial deletion they would end up behind the ones that stayed, as in the
  // test above.
  EXPECT_EQ(Order(), before);
  EXPECT_EQ(m_canvas.GetSelection(), before);
}

TEST_F(CanvasTest, InsertedObjectsAreSelectedAndOneUndoRemovesThem) {
  CWndObj* a = Add(0, 0, 10, 10);
  std::vector<std::unique_ptr<CWndObj>> pasted;
  pasted.push_back(a->Clone());
  pasted.push_back(std::make_unique<CWndButton>());
  // Taken before the vector is moved away, to find the pasted object again in the design.
  CWndObj* first = pasted[0].get();
  m_canvas.InsertObjects(std::move(pasted));
  EXPECT_EQ(m_design.GetObjectCount(), 3);
  EXPECT_EQ(m_design.GetItem(1), first);
  EXPECT_EQ(first->GetRect(), a->GetRect());  // right over the original
  EXPECT_EQ(m_canvas.GetSelection().size(), 2u);
  // The whole paste is one step, however many objects it holds.
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), 1);
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(Order(), (CWndObjList{a}));
  EXPECT_TRUE(m_canvas.GetSelection().empty());
  m_canvas.GetUndoStack().Redo();
  EXPECT_EQ(m_design.GetObjectCount(), 3);
  EXPECT_EQ(m_canvas.GetSelection().size(), 2u);

  // An empty paste adds and records nothing.
  m_canvas.InsertObjects({});
  EXPECT_EQ(m_design.GetObjectCount(), 3);
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), 1);
}

TEST_F(CanvasTest, KeyboardMovesRecordOneStepEachAndTheListHoldsThirty) {
  CWndObj* a = Add(0, 100, 10, 110);
  m_canvas.NudgeSelection(2, 0);  // nothing selected: nothing moves or is recorded
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), 0);
  m_canvas.Select(a, FALSE);
  // 31 moves of 2 take the top from 100 to 162, but only the last 30 stay on the list. Undoing
  // those gives 162 - 60 = 102, and the 31st undo finds nothing to do.
  for (int i = 0; i < 31; ++i) m_canvas.NudgeSelection(0, 2);
  EXPECT_EQ(a->GetRect().top, 162);
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), CUndoStack::kLimit);
  for (int i = 0; i < 31; ++i) m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(a->GetRect().top, 102);  // the first move fell off the list
  EXPECT_EQ(m_canvas.GetUndoStack().GetRedoCount(), CUndoStack::kLimit);
}

TEST_F(CanvasTest, UndoingAMoveStoppedAtTheTopLeavesTheObjectLower) {
  CWndObj* a = Add(0, 4, 10, 14);
  m_canvas.Select(a, FALSE);
  m_canvas.NudgeSelection(0, -2);
  m_canvas.NudgeSelection(0, -2);
  // This move is recorded although the object stays at 0. Each undo adds the full 2 back, so three
  // of them end at 6 and not at the starting 4.
  m_canvas.NudgeSelection(0, -2);  // stopped at 0
  EXPECT_EQ(a->GetRect().top, 0);
  m_canvas.GetUndoStack().Undo();
  m_canvas.GetUndoStack().Undo();
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(a->GetRect().top, 6);
}

TEST_F(CanvasTest, ANewEditEmptiesTheRedoListAndDeletesWhatItHeld) {
  CWndObj* a = Add(0, 0, 10, 10);
  std::vector<std::unique_ptr<CWndObj>> pasted;
  pasted.push_back(std::make_unique<CWndStaticText>());
  m_canvas.InsertObjects(std::move(pasted));
  m_canvas.GetUndoStack().Undo();  // the pasted label now belongs to the redo action
  EXPECT_EQ(m_canvas.GetUndoStack().GetRedoCount(), 1);
  m_canvas.Select(a, FALSE);
  m_canvas.NudgeSelection(2, 0);
  EXPECT_EQ(m_canvas.GetUndoStack().GetRedoCount(), 0);
  // Only a is left: the undone label stays out of the design.
  EXPECT_EQ(m_design.GetObjectCount(), 1);
}

TEST_F(CanvasTest, DuplicatesAreAppendedAndSelectedInSelectionOrder) {
  CWndObj* a = Add(0, 0, 10, 10);
  CWndObj* b = Add(20, 0, 30, 10);
  // b is selected first, so its copy becomes item 2 and the copy of a item 3, although a comes
  // first in the array.
  SelectOnly({b, a});
  m_canvas.DuplicateSelection();
  ASSERT_EQ(m_design.GetObjectCount(), 4);
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{m_design.GetItem(2), m_design.GetItem(3)}));
  EXPECT_EQ(m_design.GetItem(2)->GetRect(), b->GetRect());
  EXPECT_EQ(m_design.GetItem(3)->GetRect(), a->GetRect());
}

TEST_F(CanvasTest, ReplacingTheDesignsObjectsForgetsTheUndoLists) {
  CWndObj* a = Add(0, 0, 10, 10);
  m_canvas.Select(a, FALSE);
  // These steps leave one action on each list: the move can still be undone, and the deletion,
  // undone below, can be redone.
  m_canvas.NudgeSelection(2, 0);
  m_canvas.Select(a, FALSE);
  m_canvas.DeleteSelection();
  m_canvas.GetUndoStack().Undo();
  ASSERT_TRUE(m_canvas.GetUndoStack().CanUndo());
  ASSERT_TRUE(m_canvas.GetUndoStack().CanRedo());
  // Both lists refer to the object deleted here; an undo must find nothing to do.
  m_canvas.DeleteAllObjects();
  EXPECT_EQ(m_design.GetObjectCount(), 0);
  EXPECT_FALSE(m_canvas.GetUndoStack().CanUndo());
  EXPECT_FALSE(m_canvas.GetUndoStack().CanRedo());
  // With both lists empty the calls must do nothing.
  m_canvas.GetUndoStack().Undo();
  m_canvas.GetUndoStack().Redo();
  EXPECT_EQ(m_design.GetObjectCount(), 0);
}

// ---- layout ---------------------------------------------------------------------------------

TEST_F(CanvasTest, AlignmentsTakeTheOutermostEdgeAndUndoRestoresEachObject) {
  // Each object keeps its size and moves by its own distance. For AlignLeft the outermost edge is
  // 10, so b goes from 30..45 to 10..25 and c from 20..25 to 10..15. In the last case the largest
  // right edge is -5, but the objects are set against 0.
  struct Case {
    // A pointer to member, so that one loop can run the different commands.
    void (CWndDesignCanvas::*align)();
    CRect a, b, c;              // before
    CRect wantA, wantB, wantC;  // after
  } cases[] = {
      {&CWndDesignCanvas::AlignLeft, R(10, 0, 20, 5), R(30, 10, 45, 15), R(20, 20, 25, 25), R(10, 0, 20, 5),
       R(10, 10, 25, 15), R(10, 20, 15, 25)},
      {&CWndDesignCanvas::AlignRight, R(10, 0, 20, 5), R(30, 10, 45, 15), R(20, 20, 25, 25), R(35, 0, 45, 5),
       R(30, 10, 45, 15), R(40, 20, 45, 25)},
      {&CWndDesignCanvas::AlignTop, R(0, 10, 5, 20), R(10, 30, 15, 45), R(20, 20, 25, 25), R(0, 10, 5, 20),
       R(10, 10, 15, 25), R(20, 10, 25, 15)},
      {&CWndDesignCanvas::AlignBottom, R(0, 10, 5, 20), R(10, 30, 15, 45), R(20, 20, 25, 25), R(0, 35, 5, 45),
       R(10, 30, 15, 45), R(20, 40, 25, 45)},
      // Right edges all negative: they go to 0.
      {&CWndDesignCanvas::AlignRight, R(-30, 0, -20, 5), R(-50, 10, -40, 15), R(-15, 20, -5, 25),
       R(-10, 0, 0, 5), R(-10, 10, 0, 15), R(-10, 20, 0, 25)},
  };
  for (const Case& c : cases) {
    // A design and a canvas of its own for each case, so the selection and the undo lists start
    // empty; the fixture's pair is not used.
    CWndDesignData design;
    CWndDesignCanvas canvas;
    canvas.SetDesign(&design);
    CWndObj* objs[3];
    const CRect before[3] = {c.a, c.b, c.c};
    for (int i = 0; i < 3; ++i) {
      auto label = std::make_unique<CWndStaticText>();
      label->SetRect(before[i].left, before[i].top, before[i].right, before[i].bottom);
      objs[i] = label.get();
      design.AddObject(std::move(label));
      canvas.Select(objs[i], TRUE);
    }
    (canvas.*c.align)();
    EXPECT_EQ(objs[0]->GetRect(), c.wantA);
    EXPECT_EQ(objs[1]->GetRect(), c.wantB);
    EXPECT_EQ(objs[2]->GetRect(), c.wantC);
    canvas.GetUndoStack().Undo();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(objs[i]->GetRect(), before[i]);
    canvas.GetUndoStack().Redo();
    EXPECT_EQ(objs[1]->GetRect(), c.wantB);
  }
}

TEST_F(CanvasTest, CentringMovesTheSelectionAsAGroup) {
  m_design.m_width = 300;
  m_design.m_height = 300;
  CWndObj* a = Add(10, 10, 30, 20);
  CWndObj* b = Add(50, 40, 70, 60);
  SelectOnly({a, b});
  // The group moves by 150 - 40 = 110, which takes a from 10 to 120 and b from 50 to 160 and keeps
  // the distance between them.
  m_canvas.CenterHorizontally();  // bounds 10..70, centre 40, window centre 150
  EXPECT_EQ(a->GetRect(), R(120, 10, 140, 20));
  EXPECT_EQ(b->GetRect(), R(160, 40, 180, 60));
  m_canvas.CenterVertically();  // bounds 10..60, centre 35; (300 - caption - 3) / 2
  // Computed from the caption height in force, since it can be replaced. With a caption of 23 it
  // is 274 / 2 - 35 = 102, so the top of a goes from 10 to 112.
  const int dy = (300 - GetWndSystemLook().captionHeight - 3) / 2 - 35;
  EXPECT_EQ(a->GetRect().top, 10 + dy);
  m_canvas.GetUndoStack().Undo();
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(a->GetRect(), R(10, 10, 30, 20));
  EXPECT_EQ(b->GetRect(), R(50, 40, 70, 60));

  // Already in the middle: an offset of (0, 0) for each object, nothing moves.
  CWndObj* mid = Add(140, 0, 160, 10);
  SelectOnly({mid});
  const int before = m_canvas.GetUndoStack().GetUndoCount();
  m_canvas.CenterHorizontally();
  EXPECT_EQ(mid->GetRect(), R(140, 0, 160, 10));
  // The centring is recorded even though nothing moved, so an undo right after it has no visible
  // effect.
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), before + 1);
}

TEST_F(CanvasTest, EqualSizesUseTheMeanOfTheExtremesAroundEachCentre) {
  CWndObj* a = Add(80, 0, 120, 10);   // 40 wide, centred at 100
  CWndObj* b = Add(270, 5, 331, 35);  // 61 wide, centred at 300
  SelectOnly({a, b});
  // The mean of 40 and 61 is 50 in whole pixels, so each object reaches 25 to either side of its
  // centre: 75..125 around 100 and 275..325 around 300.
  m_canvas.MakeSameWidth();
  EXPECT_EQ(a->GetRect(), R(75, 0, 125, 10));
  EXPECT_EQ(b->GetRect(), R(275, 5, 325, 35));
  m_canvas.MakeSameHeight();  // heights 10 and 30: half 10
  // The centre at 5 less the half height 10 gives -5: unlike a move by keyboard, resizing is not
  // stopped at the top.
  EXPECT_EQ(a->GetRect(), R(75, -5, 125, 15));
  EXPECT_EQ(b->GetRect(), R(275, 10, 325, 30));
  m_canvas.GetUndoStack().Undo();
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(a->GetRect(), R(80, 0, 120, 10));
  EXPECT_EQ(b->GetRect(), R(270, 5, 331, 35));
}

TEST_F(CanvasTest, UndoOfAnEqualSizeRestoresUnnormalisedRectangles) {
  CWndObj* a = Add(50, 0, 10, 10);  // drawn right to left
  CWndObj* b = Add(0, 20, 30, 30);
  SelectOnly({a, b});
  m_canvas.MakeSameSize();
  // Resizing leaves the edges in normal order. The undo must therefore restore the saved
  // rectangle, with left 50 and right 10, as no change of size would bring the swapped edges back.
  EXPECT_LE(a->GetRect().left, a->GetRect().right);
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(a->GetRect(), R(50, 0, 10, 10));
}

TEST_F(CanvasTest, EqualSpacingSortsByLeadingEdgeAndKeepsTheEnds) {
  CWndObj* a = Add(0, 0, 10, 10);
  CWndObj* b = Add(50, 0, 60, 10);
  CWndObj* c = Add(25, 0, 30, 10);
  SelectOnly({a, b, c});
  m_canvas.SpaceEvenlyAcross();  // gap (60 - 0 - 25) / 2 = 17
  // The first object stays, and each next one starts a gap after the one before it: c at 10 + 17 =
  // 27, b at 32 + 17 = 49. The half pixel dropped from each gap leaves the right edge of b at 59
  // instead of 60.
  EXPECT_EQ(a->GetRect(), R(0, 0, 10, 10));
  EXPECT_EQ(c->GetRect(), R(27, 0, 32, 10));
  EXPECT_EQ(b->GetRect(), R(49, 0, 59, 10));
  m_canvas.GetUndoStack().Undo();
  EXPECT_EQ(b->GetRect(), R(50, 0, 60, 10));
  EXPECT_EQ(c->GetRect(), R(25, 0, 30, 10));
  // The undo selects the objects in the order they were spaced.
  EXPECT_EQ(m_canvas.GetSelection(), (CWndObjList{a, c, b}));
}

TEST_F(CanvasTest, EqualSpacingKeepsSelectionOrderForEqualEdgesAndWorksDown) {
  CWndObj* a = Add(0, 0, 10, 10);
  CWndObj* b = Add(0, 40, 10, 50);
  CWndObj* c = Add(0, 0, 10, 4);  // same top as a, selected after it
  CWndObj* d = Add(0, 100, 10, 110);
  // Sorted by top this becomes a, c, b, d: a and c share the top 0, and a goes first because it
  // was selected first.
  SelectOnly({d, a, c, b});
  m_canvas.SpaceEvenlyDown();  // heights 10+4+10+10 = 34; gap (110 - 0 - 34) / 3 = 25
  EXPECT_EQ(a->GetRect(), R(0, 0, 10, 10));
  // 10 + 25 = 35 for c, then 39 + 25 = 64 for b and 74 + 25 = 99 for d, one pixel above its old
  // place because 76 / 3 was cut to 25.
  EXPECT_EQ(c->GetRect(), R(0, 35, 10, 39));
  EXPECT_EQ(b->GetRect(), R(0, 64, 10, 74));
  EXPECT_EQ(d->GetRect(), R(0, 99, 10, 109));
}

TEST_F(CanvasTest, ZOrderCommandsMoveThePrimaryObject) {
  CWndObj* a = Add(0, 0, 1, 1);
  CWndObj* b = Add(0, 0, 1, 1);
  CWndObj* c = Add(0, 0, 1, 1);
  m_canvas.Select(a, FALSE);
  // Moves a to the end of the array and shifts the others down by one; the later steps trade
  // places with one neighbour or go to the other end.
  m_canvas.BringToFront();
  EXPECT_EQ(Order(), (CWndObjList{b, c, a}));
  m_canvas.SendBackward();
  EXPECT_EQ(Order(), (CWndObjList{b, a, c}));  // second to last
  m_canvas.SendToBack();
  EXPECT_EQ(Order(), (CWndObjList{a, b, c}));
  m_canvas.SendBackward();  // already first
  EXPECT_EQ(Order(), (CWndObjList{a, b, c}));
  m_canvas.BringForward();
  EXPECT_EQ(Order(), (CWndObjList{b, a, c}));
  // Changes of order are not recorded, so an undo does not take them back.
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), 0);
}

TEST_F(CanvasTest, SwappingThePrimaryObjectWithAnIndex) {
  CWndObj* a = Add(0, 0, 1, 1);
  CWndObj* b = Add(0, 0, 1, 1);
  CWndObj* c = Add(0, 0, 1, 1);
  m_canvas.Select(c, FALSE);
  // 2 is the place c already has, and -1 and 3 lie outside 0..2; each must leave the order as it
  // is.
  for (int index : {2, -1, 3}) {
    m_canvas.SwapPrimaryWith(index);
    EXPECT_EQ(Order(), (CWndObjList{a, b, c})) << index;
  }
  // A true exchange: a and c trade places and b stays, where sending c to the back would shift
  // both others.
  m_canvas.SwapPrimaryWith(0);
  EXPECT_EQ(Order(), (CWndObjList{c, b, a}));
  // A new order is taken only if it names each object of the design exactly once. The first list
  // is too short, and the second repeats a and lacks c.
  EXPECT_FALSE(m_canvas.SetObjectOrder({a, b}));
  EXPECT_FALSE(m_canvas.SetObjectOrder({a, a, b}));
  EXPECT_TRUE(m_canvas.SetObjectOrder({b, a, c}));
  EXPECT_EQ(Order(), (CWndObjList{b, a, c}));
}

TEST_F(CanvasTest, FontCommandsStayWithinTheirLimits) {
  // The cast holds because Add creates nothing but CWndStaticText objects.
  auto* label = static_cast<CWndStaticText*>(Add(0, 0, 10, 10));
  m_canvas.Select(label, FALSE);
  label->m_fontSize = 127;
  m_canvas.GrowFont();
  EXPECT_EQ(label->m_fontSize, 128);
  // At 128 growing stops, and below, shrinking stops at 5.
  m_canvas.GrowFont();
  EXPECT_EQ(label->m_fontSize, 128);
  label->m_fontSize = 6;
  m_canvas.ShrinkFont();
  m_canvas.ShrinkFont();
  EXPECT_EQ(label->m_fontSize, 5);
  // 600 already counts as bold, so the first toggle gives 400. The second gives 700: the weight
  // before the toggles is not remembered.
  label->m_fontWeight = 600;
  m_canvas.ToggleBold();
  EXPECT_EQ(label->m_fontWeight, 400);
  m_canvas.ToggleBold();
  EXPECT_EQ(label->m_fontWeight, 700);
  m_canvas.ToggleItalic();
  m_canvas.ToggleUnderline();
  m_canvas.SetFontFace("黑体");
  m_canvas.SetFontColor(RGB(255, 0, 0));
  EXPECT_TRUE(label->m_fontItalic);
  EXPECT_TRUE(label->m_fontUnderline);
  EXPECT_EQ(label->m_fontName, "黑体");
  EXPECT_EQ(label->m_textColor, RGB(255, 0, 0));
  // Font commands are not recorded either, so an undo does not take them back.
  EXPECT_EQ(m_canvas.GetUndoStack().GetUndoCount(), 0);
}

}  // namespace
