#pragma once
// The window designer's undo and redo of geometric edits: moves, insertions and
// removals, handle resizes, alignments and spacings, and equal-size changes. Property,
// font, z-order and tab-order changes are not recorded.
//
// An action, when executed, first records its opposite on the other list and then
// changes the design, so undo and redo are one operation on two lists. Executing an
// action selects the objects it changed (a removal leaves the selection empty).
//
// Ownership: every list owns its actions. An insertion-or-removal action whose
// execution inserts (remove-on-execute FALSE) holds objects that are not in the design
// and owns them: dropping the action deletes them. Every other action only refers to
// objects the design owns.

#include <memory>
#include <vector>

#include "forms/model/wnd_obj.h"

class CUndoStack;
class CWndDesignCanvas;

using CWndObjList = std::vector<CWndObj*>;

// How a record operation places its action: kRecordRedo on the redo list, kRecordUndo on
// the undo list, kRecordEdit on the undo list after emptying the redo list (a new edit by
// the user; every caller outside the actions passes it).
enum UndoRecordKind : int { kRecordRedo = 0, kRecordUndo = 1, kRecordEdit = 2 };

class CWndUndoAction {
 public:
  explicit CWndUndoAction(CUndoStack* stack) : m_stack(stack) {}
  virtual ~CWndUndoAction() = default;
  CWndUndoAction(const CWndUndoAction&) = delete;
  CWndUndoAction& operator=(const CWndUndoAction&) = delete;

  BOOL IsOnUndoList() const { return m_onUndoList; }
  const CWndObjList& GetObjects() const { return m_objects; }
  // Adds an object the action changes; nullptr is ignored.
  virtual void AddObject(CWndObj* obj);
  // Makes the action's objects the canvas's selection. TRUE.
  virtual BOOL Prepare();
  // Records the opposite on the other list and applies the change; FALSE when the change
  // could not be made (the stack then empties both lists).
  virtual BOOL Execute(CUndoStack* stack) = 0;

 protected:
  friend class CUndoStack;
  // Where the opposite goes: back onto the undo list when this came from the redo list.
  UndoRecordKind OppositeKind() const { return m_onUndoList ? kRecordRedo : kRecordUndo; }
  CWndDesignCanvas* Canvas() const;

  CUndoStack* m_stack;
  CWndObjList m_objects;
  BOOL m_onUndoList = TRUE;
};

class CWndMoveAction : public CWndUndoAction {
 public:
  CWndMoveAction(CUndoStack* stack, int dx, int dy) : CWndUndoAction(stack), m_dx(dx), m_dy(dy) {}
  BOOL Execute(CUndoStack* stack) override;

  int m_dx, m_dy;
};

class CWndAddRemoveAction : public CWndUndoAction {
 public:
  CWndAddRemoveAction(CUndoStack* stack, BOOL removeOnExecute)
      : CWndUndoAction(stack), m_removeOnExecute(removeOnExecute) {}
  // Leaves the selection empty when executing removes; else selects the objects.
  BOOL Prepare() override;
  BOOL Execute(CUndoStack* stack) override;
  // Takes ownership of one of the action's objects once the design no longer holds it.
  void AdoptObject(std::unique_ptr<CWndObj> obj);

  BOOL m_removeOnExecute;

 private:
  std::vector<std::unique_ptr<CWndObj>> m_owned;  // objects out of the design, in order
};

class CWndResizeAction : public CWndUndoAction {
 public:
  CWndResizeAction(CUndoStack* stack, int handle, int dx, int dy)
      : CWndUndoAction(stack), m_handle(handle), m_dx(dx), m_dy(dy) {}
  BOOL Execute(CUndoStack* stack) override;

  int m_handle, m_dx, m_dy;
};

class CWndOffsetsAction : public CWndUndoAction {
 public:
  using CWndUndoAction::CWndUndoAction;
  BOOL Execute(CUndoStack* stack) override;

  std::vector<CPoint> m_offsets;  // one per object, in the same order
};

class CWndRectsAction : public CWndUndoAction {
 public:
  using CWndUndoAction::CWndUndoAction;
  BOOL Execute(CUndoStack* stack) override;

  std::vector<CRect> m_rects;  // one per object, in the same order
};

class CUndoStack {
 public:
  static constexpr int kLimit = 30;  // actions each list keeps

  explicit CUndoStack(CWndDesignCanvas* owner) : m_owner(owner) {}
  ~CUndoStack();
  CUndoStack(const CUndoStack&) = delete;
  CUndoStack& operator=(const CUndoStack&) = delete;

  CWndDesignCanvas* GetOwner() const { return m_owner; }

  // Each record operation does nothing for an empty list, and nothing (silently) when
  // memory runs out; the edit itself is made anyway.
  // A move by (dx, dy) that undoes the edit; nothing for (0, 0).
  void RecordMove(int kind, const CWndObjList& objects, int dx, int dy);
  // Executing the action removes the objects (removeOnExecute) or inserts them. Returns
  // the action, which the caller hands the removed objects (AdoptObject) when the design
  // no longer holds them; nullptr when nothing was recorded.
  CWndAddRemoveAction* RecordAddRemove(int kind, const CWndObjList& objects, BOOL removeOnExecute);
  // Moving `handle` by (dx, dy) undoes the edit; nothing for (0, 0).
  void RecordResize(int kind, const CWndObjList& objects, int handle, int dx, int dy);
  // The displacements the edit applied, paired with the objects in order (pairs stop at
  // the shorter list). The offsets are taken: `offsets` is empty afterwards.
  void RecordOffsets(int kind, const CWndObjList& objects, std::vector<CPoint>& offsets);
  // A snapshot of the objects' present rectangles.
  void RecordRects(int kind, const CWndObjList& objects);

  // FALSE for nullptr; otherwise the action goes on the list, which drops (and deletes)
  // its oldest actions beyond kLimit.
  BOOL PushUndo(std::unique_ptr<CWndUndoAction> action);
  BOOL PushRedo(std::unique_ptr<CWndUndoAction> action);
  // The newest action, taken off its list; nullptr when the list is empty.
  std::unique_ptr<CWndUndoAction> PopUndo();
  std::unique_ptr<CWndUndoAction> PopRedo();
  // Executes and deletes the newest action of the list; nothing when it is empty. A
  // failed execution empties both lists.
  void Undo();
  void Redo();
  // Deletes every action of the list, the newest first.
  void ClearUndoList();
  void ClearRedoList();

  BOOL CanUndo() const { return m_undo.empty() ? FALSE : TRUE; }
  BOOL CanRedo() const { return m_redo.empty() ? FALSE : TRUE; }
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }

 private:
  void Place(int kind, std::unique_ptr<CWndUndoAction> action);
  void Run(std::unique_ptr<CWndUndoAction> action);

  CWndDesignCanvas* m_owner;
  std::vector<std::unique_ptr<CWndUndoAction>> m_undo;  // oldest first
  std::vector<std::unique_ptr<CWndUndoAction>> m_redo;  // oldest first
};
