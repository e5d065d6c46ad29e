/*
 * Runs undo and redo by taking the newest action off one list, executing it and letting it record
 * its opposite on the other. Place chooses the list, and the push marks the action with the list
 * it is on; that mark later decides where the opposite goes and, for offsets, the direction of the
 * move. Objects that leave the design pass into the opposite action, and come back from it when
 * that action is executed. Actions find the canvas and design through the stack's owner.
 */
#include "forms/model/wnd_undo.h"

#include <algorithm>
#include <new>

#include "forms/model/design_canvas.h"
#include "forms/model/wnd_design_data.h"

// ---- actions ---------------------------------------------------------------------------

void CWndUndoAction::AddObject(CWndObj* obj) {
  if (obj) m_objects.push_back(obj);
}

CWndDesignCanvas* CWndUndoAction::Canvas() const { return m_stack ? m_stack->GetOwner() : nullptr; }

BOOL CWndUndoAction::Prepare() {
  // Without a stack or an owner there is no selection to set, and the action still goes ahead.
  if (CWndDesignCanvas* canvas = Canvas()) canvas->ReplaceSelection(m_objects);
  return TRUE;
}

BOOL CWndMoveAction::Execute(CUndoStack* stack) {
  if (!Prepare()) return FALSE;
  // The opposite is the same move negated: executing (5, -3) records (-5, 3) for the same objects.
  stack->RecordMove(OppositeKind(), m_objects, -m_dx, -m_dy);
  if (CWndDesignCanvas* canvas = Canvas()) {
    for (CWndObj* obj : m_objects) canvas->MoveObject(obj, m_dx, m_dy);
  }
  return TRUE;
}

BOOL CWndAddRemoveAction::Prepare() {
  CWndDesignCanvas* canvas = Canvas();
  if (!canvas) return TRUE;
  // A removal empties the selection first, so the selection does not go on pointing at objects
  // that are about to leave the design.
  canvas->ReplaceSelection(m_removeOnExecute ? CWndObjList() : m_objects);
  return TRUE;
}

void CWndAddRemoveAction::AdoptObject(std::unique_ptr<CWndObj> obj) {
  if (obj) m_owned.push_back(std::move(obj));
}

BOOL CWndAddRemoveAction::Execute(CUndoStack* stack) {
  if (!Prepare()) return FALSE;
  // The flag is inverted, so executing a removal records an insertion and the reverse. The stack
  // owns the returned action; the pointer is borrowed just to hand over the removed objects below.
  CWndAddRemoveAction* opposite = stack->RecordAddRemove(OppositeKind(), m_objects, !m_removeOnExecute);
  CWndDesignCanvas* canvas = Canvas();
  CWndDesignData* design = canvas ? canvas->GetDesign() : nullptr;
  for (CWndObj* obj : m_objects) {
    if (!design) break;
    if (m_removeOnExecute) {
      // The area is invalidated while the object is still in the design; after the next line it
      // may already be gone from it.
      canvas->InvalidateObject(obj, FALSE);
      std::unique_ptr<CWndObj> removed = design->RemoveObject(obj);
      // The opposite re-inserts the object and so owns it now; without one (memory ran
      // out while recording) it goes.
      if (opposite) opposite->AdoptObject(std::move(removed));
    } else {
      // m_objects gives the order and m_owned the ownership, so each object is matched by its
      // address. One that was never adopted is skipped, as this action has nothing to give the
      // design.
      auto owned =
          std::find_if(m_owned.begin(), m_owned.end(), [obj](const auto& p) { return p.get() == obj; });
      if (owned == m_owned.end()) continue;
      design->AddObject(std::move(*owned));
      // The move above left an empty pointer in this slot, so erasing it deletes no object.
      m_owned.erase(owned);
      canvas->InvalidateObject(obj, FALSE);
    }
  }
  // Deleting the executed action must not delete what the design or the opposite holds.
  m_objects.clear();
  m_owned.clear();
  return TRUE;
}

BOOL CWndResizeAction::Execute(CUndoStack* stack) {
  if (!Prepare()) return FALSE;
  CWndDesignCanvas* canvas = Canvas();
  for (CWndObj* obj : m_objects) {
    // Invalidated before and after the change, so that both the old and the new area are
    // repainted.
    if (canvas) canvas->InvalidateObject(obj, FALSE);
    // The target is worked out from each object's own handle, so objects of different sizes all
    // shift that handle by the same distance: a handle at (40, 20) with a change of (10, 0) goes
    // to (50, 20).
    CPoint p = obj->GetHandlePoint(m_handle);
    obj->MoveHandleTo(m_handle, p.x + m_dx, p.y + m_dy);
    obj->NormalizeRect();
    if (canvas) canvas->InvalidateObject(obj, FALSE);
  }
  stack->RecordResize(OppositeKind(), m_objects, m_handle, -m_dx, -m_dy);
  return TRUE;
}

BOOL CWndOffsetsAction::Execute(CUndoStack* stack) {
  if (!Prepare()) return FALSE;
  CWndDesignCanvas* canvas = Canvas();
  // The offsets are what the edit applied: undoing subtracts them, redoing adds them.
  const int sign = m_onUndoList ? -1 : 1;
  // One stored offset serves both directions: for (4, 0) an undo moves the object by -4 and a redo
  // by 4.
  const std::size_t pairs = std::min(m_objects.size(), m_offsets.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    if (canvas) canvas->MoveObject(m_objects[i], sign * m_offsets[i].x, sign * m_offsets[i].y);
  }
  // RecordOffsets empties the vector it is given, so it gets a copy. The values go over unnegated
  // because the sign is chosen at execution, from the list the action is on.
  std::vector<CPoint> offsets = m_offsets;
  stack->RecordOffsets(OppositeKind(), m_objects, offsets);
  return TRUE;
}

BOOL CWndRectsAction::Execute(CUndoStack* stack) {
  if (!Prepare()) return FALSE;
  // This must come before the loop: RecordRects reads the present rectangles, and after SetRect it
  // would store the restored ones, leaving the opposite with nothing to change back.
  stack->RecordRects(OppositeKind(), m_objects);
  CWndDesignCanvas* canvas = Canvas();
  const std::size_t pairs = std::min(m_objects.size(), m_rects.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    CWndObj* obj = m_objects[i];
    if (canvas) canvas->InvalidateObject(obj, FALSE);
    const CRect& r = m_rects[i];
    // Exactly as it was, even a rectangle that was stored right to left.
    obj->SetRect(r.left, r.top, r.right, r.bottom);
    if (canvas) canvas->InvalidateObject(obj, FALSE);
  }
  return TRUE;
}

// ---- the stack ---------------------------------------------------------------------------

CUndoStack::~CUndoStack() {
  ClearUndoList();
  ClearRedoList();
}

// Only a new edit empties the redo list. An action recorded during a redo arrives as kRecordUndo
// and leaves the remaining redo actions in place, so several redos can follow one another.
void CUndoStack::Place(int kind, std::unique_ptr<CWndUndoAction> action) {
  if (kind == kRecordRedo) {
    PushRedo(std::move(action));
    return;
  }
  PushUndo(std::move(action));
  if (kind == kRecordEdit) ClearRedoList();
}

void CUndoStack::RecordMove(int kind, const CWndObjList& objects, int dx, int dy) {
  if (objects.empty() || (dx == 0 && dy == 0)) return;
  try {
    auto action = std::make_unique<CWndMoveAction>(this, dx, dy);
    for (CWndObj* obj : objects) action->AddObject(obj);
    Place(kind, std::move(action));
  } catch (const std::bad_alloc&) {
  }
}

CWndAddRemoveAction* CUndoStack::RecordAddRemove(int kind, const CWndObjList& objects, BOOL removeOnExecute) {
  if (objects.empty()) return nullptr;
  try {
    auto action = std::make_unique<CWndAddRemoveAction>(this, removeOnExecute);
    for (CWndObj* obj : objects) action->AddObject(obj);
    // Taken before the move below, which leaves `action` empty.
    CWndAddRemoveAction* placed = action.get();
    Place(kind, std::move(action));
    return placed;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CUndoStack::RecordResize(int kind, const CWndObjList& objects, int handle, int dx, int dy) {
  if (objects.empty() || (dx == 0 && dy == 0)) return;
  try {
    auto action = std::make_unique<CWndResizeAction>(this, handle, dx, dy);
    for (CWndObj* obj : objects) action->AddObject(obj);
    Place(kind, std::move(action));
  } catch (const std::bad_alloc&) {
  }
}

void CUndoStack::RecordOffsets(int kind, const CWndObjList& objects, std::vector<CPoint>& offsets) {
  // Taken before the empty-list test, so the caller's vector ends up empty even when nothing is
  // recorded.
  std::vector<CPoint> taken = std::move(offsets);
  offsets.clear();
  if (objects.empty()) return;
  try {
    auto action = std::make_unique<CWndOffsetsAction>(this);
    const std::size_t pairs = std::min(objects.size(), taken.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      action->AddObject(objects[i]);
      action->m_offsets.push_back(taken[i]);
    }
    Place(kind, std::move(action));
  } catch (const std::bad_alloc&) {
  }
}

void CUndoStack::RecordRects(int kind, const CWndObjList& objects) {
  if (objects.empty()) return;
  try {
    auto action = std::make_unique<CWndRectsAction>(this);
    for (CWndObj* obj : objects) {
      action->AddObject(obj);
      // Stored in step with AddObject, because Execute pairs rectangles and objects by index.
      action->m_rects.push_back(obj->GetRect());
    }
    Place(kind, std::move(action));
  } catch (const std::bad_alloc&) {
  }
}

BOOL CUndoStack::PushUndo(std::unique_ptr<CWndUndoAction> action) {
  if (!action) return FALSE;
  // Set on every push, since OppositeKind and the offsets' sign rely on it.
  action->m_onUndoList = TRUE;
  // The newest action goes to the back and the trimming below takes from the front, so the 31st
  // push drops the first action and never the one just added.
  m_undo.push_back(std::move(action));
  while (static_cast<int>(m_undo.size()) > kLimit) m_undo.erase(m_undo.begin());
  return TRUE;
}

BOOL CUndoStack::PushRedo(std::unique_ptr<CWndUndoAction> action) {
  if (!action) return FALSE;
  action->m_onUndoList = FALSE;
  m_redo.push_back(std::move(action));
  while (static_cast<int>(m_redo.size()) > kLimit) m_redo.erase(m_redo.begin());
  return TRUE;
}

std::unique_ptr<CWndUndoAction> CUndoStack::PopUndo() {
  if (m_undo.empty()) return nullptr;
  std::unique_ptr<CWndUndoAction> action = std::move(m_undo.back());
  m_undo.pop_back();
  return action;
}

std::unique_ptr<CWndUndoAction> CUndoStack::PopRedo() {
  if (m_redo.empty()) return nullptr;
  std::unique_ptr<CWndUndoAction> action = std::move(m_redo.back());
  m_redo.pop_back();
  return action;
}

void CUndoStack::Run(std::unique_ptr<CWndUndoAction> action) {
  if (!action) return;
  // The action is already off its list, so whatever it records lands on the lists without
  // disturbing it, and it is deleted on return. After a failure the remaining actions no longer
  // match the state they were recorded for, so both lists go.
  if (!action->Execute(this)) {
    ClearUndoList();
    ClearRedoList();
  }
}

void CUndoStack::Undo() { Run(PopUndo()); }

void CUndoStack::Redo() { Run(PopRedo()); }

void CUndoStack::ClearUndoList() {
  while (!m_undo.empty()) m_undo.pop_back();
}

void CUndoStack::ClearRedoList() {
  while (!m_redo.empty()) m_redo.pop_back();
}
