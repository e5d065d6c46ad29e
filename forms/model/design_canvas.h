#pragma once
// CWndDesignCanvas: what the window designer does to a design, apart from showing it:
// the selection, the undo stack, and the editing, layout, z-order and font commands.
// The designer's canvas window derives from it and answers three hooks (repaint an
// object's area, show a newly selected object's handles, rebuild an object's font);
// without a window they do nothing, so everything here runs in plain tests.
//
// The canvas observes its design (the caller owns it). The order of the design's objects
// is at once the drawing order, the run-time tab order and the order of the control ids,
// so the z-order, index and tab-order commands all change that one order.
//
// Undo: moves, insertions, removals, resizes, alignments, spacings and equal sizes are
// recorded (wnd_undo.h); z-order, font, index and tab-order changes are not. Whatever
// deletes objects other than through an action (replacing the whole design, generating
// a window over a cleared design) empties both undo lists first, since their actions
// may refer to the deleted objects.

#include <memory>
#include <vector>

#include "forms/model/wnd_undo.h"

class CWndDesignData;

class CWndDesignCanvas {
 public:
  CWndDesignCanvas();
  virtual ~CWndDesignCanvas();
  CWndDesignCanvas(const CWndDesignCanvas&) = delete;
  CWndDesignCanvas& operator=(const CWndDesignCanvas&) = delete;

  // The design being edited (not owned); nullptr until set. Setting another design
  // empties the selection and both undo lists.
  CWndDesignData* GetDesign() const { return m_design; }
  void SetDesign(CWndDesignData* design);
  CUndoStack& GetUndoStack() { return m_undo; }

  // ---- selection ---------------------------------------------------------------------
  // In the order objects were selected; the first is the primary selection, on which
  // the single-object commands act.
  const CWndObjList& GetSelection() const { return m_selection; }
  // Without `add` the selection is emptied first. nullptr then ends the call (FALSE). An
  // object already selected keeps its place (TRUE); a new one is appended and its
  // handles are shown at once.
  BOOL Select(CWndObj* obj, BOOL add);
  BOOL IsSelected(const CWndObj* obj) const;
  void Deselect(CWndObj* obj);
  // Adds every object of the design, in array order, that meets `rect` (see
  // CWndObj::Intersects); without `add` the selection is emptied first.
  void SelectInRect(const CRect& rect, BOOL add);
  void SelectAll();
  // Empties the selection and selects `objects` in order (an undo or redo shows what it
  // changed this way).
  void ReplaceSelection(const CWndObjList& objects);
  CWndObj* GetPrimarySelection() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  // The first selected object whose stored (not normalised) rectangle holds pt.
  CWndObj* SelectedObjectAt(const CPoint& pt) const;
  // The topmost object (the last in the array) that meets the pixel at pt.
  CWndObj* ObjectAt(const CPoint& pt) const;

  // ---- editing -----------------------------------------------------------------------
  // Appends a clone of every selected object to the design, in selection order, and
  // selects the clones instead. Records nothing (the caller does).
  void DuplicateSelection();
  // Takes the selected objects out of the design; the recorded removal keeps them, so
  // an undo puts them back (at the end of the array, in front of every other object).
  void DeleteSelection();
  // Moves an object (repainting both places); an object never goes above the top edge.
  void MoveObject(CWndObj* obj, int dx, int dy);
  // MoveObject on each object of the list; nothing for (0, 0).
  void MoveObjectsBy(const CWndObjList& objects, int dx, int dy);
  // The keyboard move: records the move, then moves the selection. Nothing when the
  // selection is empty.
  void NudgeSelection(int dx, int dy);
  // Appends the objects (already read, see wnd_clipboard.h) to the design at their own
  // positions, selects them and records their insertion. Nothing without a design.
  void InsertObjects(std::vector<std::unique_ptr<CWndObj>> objects);
  // Deletes every object of the design after emptying the selection and both undo lists.
  void DeleteAllObjects();
  // Call after the design's objects were replaced by other means (an imported file):
  // empties the selection and both undo lists.
  void ForgetObjects();

  // ---- layout (recorded) ---------------------------------------------------------------
  // Each selected object moves to the outermost edge among them: the smallest left or
  // top, the largest right or bottom (right and bottom at least 0).
  void AlignLeft();
  void AlignRight();
  void AlignTop();
  void AlignBottom();
  // The selection moves as a group to the middle of the window: horizontally to half the
  // design's width, vertically to half of its height less the caption (the system
  // look's caption height) and frame.
  void CenterHorizontally();
  void CenterVertically();
  // The first selected rectangle (at least one pixel each way) united with the others;
  // empty for an empty selection.
  CRect GetSelectionBounds() const;
  // Every selected object gets the mean of the smallest and the largest width (height),
  // rounded down to an even number, around its own centre.
  void MakeSameWidth();
  void MakeSameHeight();
  void MakeSameSize();
  // The outermost objects stay; the others are spaced with equal gaps in the order of
  // their left (top) edges, equal edges keeping the selection order.
  void SpaceEvenlyAcross();
  void SpaceEvenlyDown();

  // ---- order (not recorded) --------------------------------------------------------------
  // The primary selected object moves to the end (drawn on top, last in tab order), the
  // start, one place later or one place earlier. Nothing for fewer than two objects.
  void BringToFront();
  void SendToBack();
  void BringForward();
  void SendBackward();
  // The primary selected object and the object at `index` change places; nothing when
  // the index is its own or outside the objects.
  void SwapPrimaryWith(int index);
  // Rebuilds the design's object array in the given order (a permutation of its objects;
  // anything else is refused with FALSE and changes nothing).
  BOOL SetObjectOrder(const CWndObjList& order);

  // ---- font of the primary selected object (not recorded) ---------------------------------
  void SetFontFace(const CString& face);
  void GrowFont();    // + 2 points, at most 128
  void ShrinkFont();  // - 2 points, at least 5
  void ToggleBold();  // 700 when 400, else 400
  void ToggleItalic();
  void ToggleUnderline();
  void SetFontColor(COLORREF color);

 protected:
  // Repaints the object's area; with `withHandles`, or while the object is selected,
  // the area includes its sizing handles.
  virtual void InvalidateObject(const CWndObj* obj, BOOL withHandles) { (void)obj, (void)withHandles; }
  // Shows the sizing handles of a newly selected object.
  virtual void ShowTracker(const CWndObj* obj) { (void)obj; }
  // The object's font fields changed: rebuild what draws it.
  virtual void OnFontChanged(CWndObj* obj) { (void)obj; }

 private:
  friend class CWndUndoAction;
  friend class CWndAddRemoveAction;
  friend class CWndMoveAction;
  friend class CWndResizeAction;
  friend class CWndOffsetsAction;
  friend class CWndRectsAction;

  // Empties the selection; `repaint` repaints the objects' areas first (never for
  // objects that may have been deleted).
  void ClearSelection(bool repaint);
  template <class Change>
  void ChangeFont(Change change);
  void AlignEdges(int side);
  void MakeSame(bool widths, bool heights);
  void SpaceEvenly(bool across);
  void MovePrimaryTo(int target);

  CWndDesignData* m_design = nullptr;
  CWndObjList m_selection;
  CUndoStack m_undo;
};
