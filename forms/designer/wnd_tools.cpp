/*
 * Turns left-button messages on the design canvas into changes of the selection and the design. A
 * press picks the drag mode and notes where it began, the moves draw feedback, and the release
 * applies the result and records it for undo. The tools share one WndToolState, so a creation tool
 * can make its object on the press, set up a resize of it and hand the rest of the drag to the
 * selection tool. Calls must come as press, moves, release, since later steps measure from the
 * point the press stored.
 */
#include "forms/designer/wnd_tools.h"

#include <cstdlib>
#include <vector>

#include "forms/designer/wnd_design_ctrl.h"
#include "forms/designer/wnd_obj_properties.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "forms/model/wnd_tab_ctrl.h"
#include "platform/ui/xor_overlay.h"

WndToolState& ToolState() {
  static WndToolState state;
  return state;
}

// The tools are built on the first call and owned by the static vector, so callers must not delete
// what they get. The loop needs the creation numbers to run without a gap from kToolButton to
// kToolGrid, and a new kind also needs its case in CreateToolObject.
CWndObjTool* CWndObjTool::FindTool(int number) {
  // The selection tool, then one creation tool per kind.
  static const std::vector<std::unique_ptr<CWndObjTool>> tools = [] {
    std::vector<std::unique_ptr<CWndObjTool>> made;
    made.push_back(std::make_unique<CWndSelectTool>());
    for (int kind = kToolButton; kind <= kToolGrid; ++kind)
      made.push_back(std::make_unique<CWndRectTool>(kind));
    return made;
  }();
  for (const auto& tool : tools) {
    if (tool->GetToolNumber() == number) return tool.get();
  }
  return nullptr;
}

std::unique_ptr<CWndObj> CreateToolObject(int tool, const CPoint& point) {
  std::unique_ptr<CWndObj> obj;
  switch (tool) {
    case kToolButton: obj = std::make_unique<CWndButton>(); break;
    case kToolLabel: obj = std::make_unique<CWndStaticText>(); break;
    case kToolCheckbox: obj = std::make_unique<CWndCheckbox>(); break;
    case kToolRadio: obj = std::make_unique<CWndRadioButton>(); break;
    case kToolEdit: obj = std::make_unique<CWndEditBox>(); break;
    case kToolGroup: obj = std::make_unique<CWndGroupBox>(); break;
    case kToolCombo: obj = std::make_unique<CWndComboBox>(); break;
    case kToolDateTime: obj = std::make_unique<CWndDateTimeCtrl>(); break;
    case kToolPicture: obj = std::make_unique<CWndImageStatic>(); break;
    case kToolTab: obj = std::make_unique<CWndTabCtrl>(); break;
    case kToolGrid: obj = std::make_unique<CWndDefGrid>(); break;
    default: return nullptr;
  }
  // Both corners are the press point, so the rectangle has no size yet and its bottom-right handle
  // starts exactly where the drag starts.
  obj->SetRect(point.x, point.y, point.x, point.y);
  return obj;
}

// ---- base ---------------------------------------------------------------------------------

void CWndObjTool::OnLButtonDown(CWndDesignCtrl* canvas, UINT, const CPoint& point) {
  canvas->SetCapture();
  ToolState().start = point;
  ToolState().current = point;
}

void CWndObjTool::OnLButtonDblClk(CWndDesignCtrl*, UINT, const CPoint&) {}

void CWndObjTool::OnLButtonUp(CWndDesignCtrl* canvas, UINT, const CPoint& point) {
  canvas->ReleaseCapture();
  ToolState().currentTool = kToolSelect;
  ToolState().start = point;
}

void CWndObjTool::OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  ToolState().current = point;
  // Control picks only the cursor here. The copies are made on the press, so pressing Control in
  // the middle of a drag copies nothing.
  if (canvas->HasCapture() && ToolState().dragMode != kDragRubberBand) {
    canvas->SetCursorShape((flags & MK_CONTROL) ? CWndDesignCtrl::kCursorCopyDrag
                                                : CWndDesignCtrl::kCursorMove);
  } else {
    canvas->SetCursorShape(CWndDesignCtrl::kCursorArrow);
  }
}

// ---- selection tool -------------------------------------------------------------------------

void CWndSelectTool::OnLButtonDown(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  WndToolState& state = ToolState();
  state.dragMode = kDragNone;
  const CWndObjList& selection = canvas->GetSelection();
  // Handles work only while exactly one object is selected.
  const int handle = selection.size() == 1 ? selection.front()->HitTest(point) : 0;
  if (handle != 0) {
    state.activeHandle = handle;
    state.dragMode = kDragResize;
  } else if (CWndObj* obj = canvas->SelectedObjectAt(point) ? canvas->SelectedObjectAt(point)
                                                            : canvas->ObjectAt(point)) {
    // A selected object under the pointer is preferred to an unselected one, so a drag of several
    // objects is not lost to another that overlaps them. A plain press on a selected object leaves
    // the selection as it is.
    state.dragMode = kDragMove;
    if (!canvas->IsSelected(obj)) {
      canvas->Select(obj, (flags & MK_SHIFT) ? TRUE : FALSE);
    } else if (flags & MK_SHIFT) {
      canvas->Deselect(obj);  // a drag then moves the rest of the selection
    }
    // This runs after the selection has settled, so a Control press on an unselected object copies
    // that object.
    if (flags & MK_CONTROL) {
      // The drag moves the copies; the originals stay where they are.
      canvas->DuplicateSelection();
      canvas->GetUndoStack().RecordAddRemove(kRecordEdit, canvas->GetSelection(), TRUE);
    }
  } else {
    if (!(flags & MK_SHIFT)) canvas->Select(nullptr, FALSE);
    state.dragMode = kDragRubberBand;
  }
  // Equal to the start point the base stores next, which tells the first move that there is no
  // feedback to erase.
  state.lastFeedback = point;
  CWndObjTool::OnLButtonDown(canvas, flags, point);
}

void CWndSelectTool::OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  WndToolState& state = ToolState();
  const CWndObjList& selection = canvas->GetSelection();
  if (flags & MK_LBUTTON) {
    if (state.dragMode == kDragRubberBand) {
      // Feedback is drawn by XOR, so drawing the previous rectangle again wipes it before the new
      // one appears. That needs state.current to be the last drawn point, which the base call
      // below keeps up to date.
      canvas->DrawFocusRect(
          CRect(state.start.x, state.start.y, state.current.x, state.current.y).Normalized());
      canvas->DrawFocusRect(CRect(state.start.x, state.start.y, point.x, point.y).Normalized());
      CWndObjTool::OnMouseMove(canvas, flags, point);
      return;
    }
    if (state.dragMode == kDragMove || state.dragMode == kDragResize) {
      for (CWndObj* obj : selection) {
        if (state.dragMode == kDragMove) {
          // For a drag from (10, 10) with feedback at (14, 12), the outline at offset (4, 2) is
          // drawn again to wipe it.
          if (state.lastFeedback != state.start) {
            canvas->DrawMovingRect(obj, state.lastFeedback.x - state.start.x,
                                   state.lastFeedback.y - state.start.y);
          }
          canvas->DrawMovingRect(obj, point.x - state.start.x, point.y - state.start.y);
        } else if (state.activeHandle != 0) {
          if (state.lastFeedback != state.start) {
            canvas->DrawSizingRect(obj, state.activeHandle, state.lastFeedback.x, state.lastFeedback.y);
          }
          canvas->DrawSizingRect(obj, state.activeHandle, point.x, point.y);
        }
      }
      state.lastFeedback = point;
      state.current = point;
      if (state.dragMode == kDragResize && state.currentTool == kToolSelect) {
        if (CWndObj* primary = canvas->GetPrimarySelection()) {
          canvas->SetCursorShape(primary->GetHandleCursor(state.activeHandle));
        }
        return;
      }
      if (state.currentTool != kToolSelect) return;
    }
    CWndObjTool::OnMouseMove(canvas, flags, point);
    return;
  }
  if (state.currentTool != kToolSelect) return;
  if (selection.size() == 1) {
    if (const int handle = selection.front()->HitTest(point)) {
      canvas->SetCursorShape(selection.front()->GetHandleCursor(handle));
      return;
    }
  }
  CWndObjTool::OnMouseMove(canvas, flags, point);
}

void CWndSelectTool::OnLButtonUp(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  WndToolState& state = ToolState();
  if (canvas->HasCapture()) {
    const CWndObjList selection = canvas->GetSelection();
    if (state.dragMode == kDragRubberBand) {
      // Objects only partly inside the rectangle are taken too.
      canvas->SelectInRect(CRect(state.start.x, state.start.y, state.current.x, state.current.y).Normalized(),
                           TRUE);
    } else if (state.dragMode == kDragMove) {
      // Moves snap to steps of 3 pixels from where the drag began.
      const int dx = 3 * ((point.x - state.start.x) / 3);
      // Division drops the remainder towards zero: a drag of 8 moves 6, one of -8 moves -6, and a
      // drag of (2, -2) moves nothing and is not recorded.
      const int dy = 3 * ((point.y - state.start.y) / 3);
      for (CWndObj* obj : selection) canvas->MoveObject(obj, dx, dy);
      // Undo gets the opposite offset: a move by (6, -3) is recorded as (-6, 3).
      if (dx != 0 || dy != 0) canvas->GetUndoStack().RecordMove(kRecordEdit, selection, -dx, -dy);
    } else if (state.dragMode == kDragResize && state.activeHandle != 0) {
      if (CWndObj* obj = canvas->GetPrimarySelection()) {
        BOOL valid = FALSE;
        // Read before the handle moves, since the undo offset leads back to this point: a handle
        // taken from (100, 80) to (130, 70) is recorded as (-30, 10).
        const CPoint before = obj->GetHandlePoint(state.activeHandle, &valid);
        canvas->InvalidateObj(obj);
        obj->MoveHandleTo(state.activeHandle, point.x, point.y);
        obj->NormalizeRect();
        canvas->InvalidateObj(obj);
        // A drag that began on the handle's own point (a new object) records nothing.
        if (valid && state.start != before) {
          canvas->GetUndoStack().RecordResize(kRecordEdit, selection, state.activeHandle, before.x - point.x,
                                              before.y - point.y);
        }
      }
    }
  }
  // Whatever feedback is still drawn goes with the drag.
  canvas->GetOverlay()->Clear();
  // This comes last because the base sets the start point to the release point, and the distances
  // above are measured from the old one.
  CWndObjTool::OnLButtonUp(canvas, flags, point);
}

void CWndSelectTool::OnLButtonDblClk(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  if (flags & MK_SHIFT) canvas->Deselect(canvas->ObjectAt(point));
}

// ---- creation tools -------------------------------------------------------------------------

void CWndRectTool::OnLButtonDown(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  CWndObjTool::OnLButtonDown(canvas, flags, point);
  std::unique_ptr<CWndObj> obj = CreateToolObject(GetToolNumber(), point);
  if (CWndDesignData* design = canvas->GetDesign(); design && obj) {
    CWndObj* made = obj.get();
    design->AddObject(std::move(obj));
    // The resize on release works on the primary selection, so the new object must be the one
    // selected.
    canvas->Select(made, FALSE);
    canvas->InvalidateObj(made);
  }
  WndToolState& state = ToolState();
  state.lastFeedback = point;
  // The drag that follows pulls out the bottom-right corner.
  state.dragMode = kDragResize;
  state.activeHandle = 5;
}

void CWndRectTool::OnMouseMove(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  // While its object is pulled out, and with no button down, the selection tool leaves the cursor
  // alone, so the cross set here stays.
  canvas->SetCursorShape(CWndDesignCtrl::kCursorCross);
  FindTool(kToolSelect)->OnMouseMove(canvas, flags, point);
}

void CWndRectTool::OnLButtonUp(CWndDesignCtrl* canvas, UINT flags, const CPoint& point) {
  const WndToolState& state = ToolState();
  CWndDesignData* design = canvas->GetDesign();
  // Both distances must be 1 or less, so a release 1 across and 40 down still makes an object.
  if (std::abs(point.x - state.start.x) <= 1 && std::abs(point.y - state.start.y) <= 1) {
    // A click without a drag makes nothing.
    CWndObj* made = canvas->GetSelection().empty() ? nullptr : canvas->GetSelection().back();
    if (made) canvas->InvalidateObj(made);
    // The selection is cleared before the object is removed, so it keeps no pointer to it. The
    // addition has not been recorded yet, so undo needs no entry.
    canvas->Select(nullptr, FALSE);
    if (design && made) design->RemoveObject(made);
    canvas->GetOverlay()->Clear();
    CWndObjTool::OnLButtonUp(canvas, flags, point);
    return;
  }
  CWndObj* made = canvas->GetPrimarySelection();
  canvas->GetUndoStack().RecordAddRemove(kRecordEdit, canvas->GetSelection(), TRUE);
  FindTool(kToolSelect)->OnLButtonUp(canvas, flags, point);
  // Comes last, when the mouse is released, the feedback is gone and the selection tool is current
  // again.
  if (made) EditWndObjProperties(canvas, made);
}
