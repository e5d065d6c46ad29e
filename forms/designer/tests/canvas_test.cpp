// The design canvas under the mouse, the keyboard and the clipboard.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "forms/designer/designer_ids.h"
#include "forms/designer/tests/designer_fixture.h"
#include "forms/designer/wnd_tools.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_static_objects.h"
#include "platform/ui/xor_overlay.h"

namespace {

using CanvasTest = DesignerTest;

CWndObjList Objects(const CWndDesignData& design) {
  CWndObjList objects;
  for (int i = 0; i < design.GetObjectCount(); ++i) objects.push_back(design.GetItem(i));
  return objects;
}

TEST_F(CanvasTest, DraggingWithAToolMakesOneObjectOneUndoEntryAndOpensItsSheet) {
  bool sheetShown = false;
  WhenDialogShows(0, [&sheetShown](QDialog* sheet) {
    sheetShown = true;
    sheet->reject();
  });
  m_dialog->SendCommand(ID_INSERT_EDIT);
  EXPECT_EQ(ToolState().currentTool, kToolEdit);
  // Pulled up and to the left of the press: the rectangle is normalised.
  Drag(Canvas(), CPoint(120, 60), CPoint(30, 40));
  ASSERT_EQ(m_design.GetObjectCount(), 1);
  auto* edit = DynamicDowncast<CWndEditBox>(m_design.GetItem(0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetRect(), CRect(30, 40, 120, 60));
  EXPECT_TRUE(sheetShown);
  EXPECT_EQ(Canvas()->GetUndoStack().GetUndoCount(), 1);
  EXPECT_EQ(ToolState().currentTool, kToolSelect);  // one object per insert command
  EXPECT_TRUE(Canvas()->GetOverlay()->IsEmpty());

  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(m_design.GetObjectCount(), 0);
  m_dialog->SendCommand(ID_EDIT_REDO);
  EXPECT_EQ(m_design.GetObjectCount(), 1);
}

TEST_F(CanvasTest, AToolClickedWithoutDraggingMakesNothing) {
  m_dialog->SendCommand(ID_INSERT_LABEL);
  Press(Canvas(), CPoint(50, 50));
  Release(Canvas(), CPoint(51, 49));
  EXPECT_EQ(m_design.GetObjectCount(), 0);
  EXPECT_FALSE(Canvas()->GetUndoStack().CanUndo());
  EXPECT_TRUE(Canvas()->GetSelection().empty());
}

TEST_F(CanvasTest, MovesSnapToStepsOfThreeFromWhereTheDragBegan) {
  CWndObj* label = AddLabel(10, 10, 60, 30);
  Drag(Canvas(), CPoint(20, 20), CPoint(27, 20));  // 7 pixels: moved by 6
  EXPECT_EQ(label->GetRect(), CRect(16, 10, 66, 30));
  EXPECT_EQ(Canvas()->GetUndoStack().GetUndoCount(), 1);
  Drag(Canvas(), CPoint(30, 20), CPoint(32, 21));  // 2 pixels: nothing moves or is recorded
  EXPECT_EQ(label->GetRect(), CRect(16, 10, 66, 30));
  EXPECT_EQ(Canvas()->GetUndoStack().GetUndoCount(), 1);
  Drag(Canvas(), CPoint(30, 20), CPoint(25, 13));  // -5, -7: truncated toward zero
  EXPECT_EQ(label->GetRect(), CRect(13, 4, 63, 24));
  m_dialog->SendCommand(ID_EDIT_UNDO);
  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(label->GetRect(), CRect(10, 10, 60, 30));
}

TEST_F(CanvasTest, ShiftTogglesObjectsAndARubberBandAddsWhatItTouches) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(100, 10, 130, 30);
  CWndObj* c = AddLabel(10, 100, 40, 130);
  Press(Canvas(), CPoint(20, 20));
  Release(Canvas(), CPoint(20, 20));
  Press(Canvas(), CPoint(110, 20), Key::shift);
  Release(Canvas(), CPoint(110, 20), Key::shift);
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{a, b}));
  Press(Canvas(), CPoint(20, 20), Key::shift);
  Release(Canvas(), CPoint(20, 20), Key::shift);
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{b}));
  // A shift-drag on empty canvas adds the objects it touches, partly inside or not.
  Drag(Canvas(), CPoint(5, 90), CPoint(20, 200), Key::shift);
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{b, c}));
  // Without shift a press on empty canvas empties the selection.
  Drag(Canvas(), CPoint(200, 200), CPoint(210, 210));
  EXPECT_TRUE(Canvas()->GetSelection().empty());
}

TEST_F(CanvasTest, ControlDragMovesCopiesAndUndoTakesThemBackStepByStep) {
  CWndObj* original = AddLabel(10, 10, 40, 30);
  Canvas()->Select(original, FALSE);
  Drag(Canvas(), CPoint(20, 20), CPoint(50, 20), Key::control);
  ASSERT_EQ(m_design.GetObjectCount(), 2);
  CWndObj* copy = m_design.GetItem(1);
  EXPECT_EQ(original->GetRect(), CRect(10, 10, 40, 30));
  EXPECT_EQ(copy->GetRect(), CRect(40, 10, 70, 30));
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{copy}));
  m_dialog->SendCommand(ID_EDIT_UNDO);  // the move: the copy lies over the original
  EXPECT_EQ(copy->GetRect(), original->GetRect());
  m_dialog->SendCommand(ID_EDIT_UNDO);  // the copy
  EXPECT_EQ(Objects(m_design), (CWndObjList{original}));
}

TEST_F(CanvasTest, HandlesResizeOnlyASingleSelectedObject) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(100, 10, 130, 30);
  Canvas()->Select(a, FALSE);
  // Near the bottom-right handle: a drag that began on its very point would record nothing.
  Drag(Canvas(), CPoint(41, 31), CPoint(60, 50));
  EXPECT_EQ(a->GetRect(), CRect(10, 10, 60, 50));
  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 30));
  // With two selected the same press moves the selection instead.
  Canvas()->Select(a, FALSE);
  Canvas()->Select(b, TRUE);
  Drag(Canvas(), CPoint(39, 29), CPoint(60, 50));
  EXPECT_EQ(a->GetRect(), CRect(31, 31, 61, 51));
  EXPECT_EQ(b->GetRect(), CRect(121, 31, 151, 51));
}

TEST_F(CanvasTest, DoubleClickOnEmptyCanvasOpensTheWindowProperties) {
  bool windowSheet = false;
  WhenDialogShows(0, [&windowSheet](QDialog* sheet) {
    windowSheet = sheet->windowTitle() == ToQString(LoadResString(IDS_WINDOW_PROPERTIES));
    sheet->reject();
  });
  DoubleClick(Canvas(), CPoint(200, 200));
  EXPECT_TRUE(windowSheet);
}

TEST_F(CanvasTest, KeysDeleteMoveAndSelect) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(100, 10, 130, 30);
  Type(Canvas(), Qt::Key_Right);  // nothing selected: nothing moves or is recorded
  EXPECT_FALSE(Canvas()->GetUndoStack().CanUndo());
  Canvas()->Select(a, FALSE);
  Type(Canvas(), Qt::Key_Right);
  Type(Canvas(), Qt::Key_Down);
  EXPECT_EQ(a->GetRect(), CRect(12, 12, 42, 32));
  EXPECT_EQ(Canvas()->GetUndoStack().GetUndoCount(), 2);
  Type(Canvas(), Qt::Key_Backspace);
  EXPECT_EQ(Objects(m_design), (CWndObjList{b}));

  // Ctrl+A, Delete, undo: everything is back and selected.
  Type(Canvas(), Qt::Key_A, Qt::ControlModifier);
  Type(Canvas(), Qt::Key_Delete);
  EXPECT_EQ(m_design.GetObjectCount(), 0);
  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Objects(m_design), (CWndObjList{b}));
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{b}));
}

TEST_F(CanvasTest, CopyAndPasteLayCopiesOverTheOriginalsInFront) {
  CWndObj* a = AddLabel(10, 10, 40, 30);
  CWndObj* b = AddLabel(100, 10, 130, 30);
  Canvas()->Select(a, FALSE);
  Type(Canvas(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(Canvas()->CanPaste());
  Type(Canvas(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(m_design.GetObjectCount(), 3);
  CWndObj* pasted = m_design.GetItem(2);
  EXPECT_EQ(pasted->GetRect(), a->GetRect());
  EXPECT_NE(pasted, a);
  EXPECT_EQ(Canvas()->GetSelection(), (CWndObjList{pasted}));
  m_dialog->SendCommand(ID_EDIT_UNDO);
  EXPECT_EQ(Objects(m_design), (CWndObjList{a, b}));

  // Cut takes the object away; paste brings a copy back.
  Canvas()->Select(b, FALSE);
  m_dialog->SendCommand(ID_EDIT_CUT);
  EXPECT_EQ(Objects(m_design), (CWndObjList{a}));
  m_dialog->SendCommand(ID_EDIT_PASTE);
  ASSERT_EQ(m_design.GetObjectCount(), 2);
  EXPECT_EQ(m_design.GetItem(1)->GetRect(), CRect(100, 10, 130, 30));
}

TEST_F(CanvasTest, ForeignClipboardBytesAreRefusedWhole) {
  AddLabel(10, 10, 40, 30);
  Canvas()->Select(m_design.GetItem(0), FALSE);
  Canvas()->Copy();
  QByteArray bytes = QApplication::clipboard()->mimeData()->data(CWndDesignCtrl::kClipboardMime);
  bytes.append('\x01');  // a valid object followed by damage
  auto mime = std::make_unique<QMimeData>();
  mime->setData(CWndDesignCtrl::kClipboardMime, bytes);
  QApplication::clipboard()->setMimeData(mime.release());  // the clipboard takes it
  Canvas()->Paste();
  EXPECT_EQ(m_design.GetObjectCount(), 1);
  EXPECT_FALSE(Canvas()->GetUndoStack().CanUndo());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], Text(IDS_NOT_WINDOW_OBJECTS));
}

}  // namespace
