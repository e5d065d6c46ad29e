#pragma once
// Undo and redo of a table-bound grid's edits. An edit (the end of an in-place edit,
// a paste, a clear, a row filled from a pick list) saves the values it is about to change
// as CDelCell objects in one CDelRowsAction; undoing writes them back through the table
// (a database-backed table stores them at once) and keeps the values it overwrote as the
// mirror action on the redo list. Each list keeps at most 30 actions; an action holds only
// the cells it saved.

#include <deque>
#include <memory>
#include <vector>

#include "model/field_value.h"
#include "platform/base/cstring.h"
#include "platform/base/object.h"

class CODatabaseGridCtrl;
class CUndoManager;
class COTableDef;

// One saved cell: the field's name, the record and the value. A sub-table value is a copy
// the saved cell owns (the table's own sub-table may be changed or freed meanwhile); each
// write-back hands the table a copy of it.
class CDelCell : public CObject {
  DECLARE_DYNAMIC(CDelCell)

 public:
  CDelCell(const CString& fieldName, int recordIndex, const FieldValue& value);
  ~CDelCell() override;

  // Writes the value back into `table` with write-through.
  void WriteBack(COTableDef* table) const;

  CString m_strFieldName;
  int m_nRecordIndex;
  FieldValue m_Value;

 private:
  std::unique_ptr<COTableDef> m_subTable;  // the copy m_Value.m_subTable points at
};

// The value of (field, record) in `table` as a saved cell; null when the table has no
// such field.
std::unique_ptr<CDelCell> SaveCell(COTableDef* table, const CString& fieldName, int recordIndex);

// The cells one edit saves for its undo action, each (field, record) once, in the order
// first saved. A block edit saves every cell it reaches; a cell saved twice (the cells of
// a merged block) keeps its first value, the one before the edit, and the repeats are
// dropped at the end, so that a save costs the same however many came before.
class CSavedCells {
 public:
  // Saves (field, record) of `table`; nothing for a field the table does not have.
  void Save(COTableDef* table, const CString& fieldName, int recordIndex);
  bool IsEmpty() const { return m_cells.empty(); }
  // The saved cells, each once; this set is empty afterwards.
  std::vector<std::unique_ptr<CDelCell>> Take();

 private:
  struct Key {
    const void* field;
    int record;
  };
  std::vector<std::unique_ptr<CDelCell>> m_cells;
  std::vector<Key> m_keys;  // m_keys[i] is the cell of m_cells[i]
};

class CUndoAction {
 public:
  explicit CUndoAction(CUndoManager* manager) : m_pManager(manager) {}
  virtual ~CUndoAction() = default;
  CUndoAction(const CUndoAction&) = delete;
  CUndoAction& operator=(const CUndoAction&) = delete;

  // 1 on (or made for) the undo list, 0 for the redo list.
  int GetKind() const { return m_nKind; }
  void SetKind(int kind) { m_nKind = kind; }
  virtual BOOL CanDo() { return TRUE; }
  // Carries the action out; FALSE on failure.
  virtual BOOL Do() = 0;

 protected:
  CUndoManager* m_pManager;
  int m_nKind = 1;
};

// The action of every cell-value change: its saved cells, written back in order.
class CDelRowsAction : public CUndoAction {
 public:
  CDelRowsAction(CUndoManager* manager, std::vector<std::unique_ptr<CDelCell>> cells)
      : CUndoAction(manager), m_Cells(std::move(cells)) {}
  ~CDelRowsAction() override;
  BOOL Do() override;
  const std::vector<std::unique_ptr<CDelCell>>& Cells() const { return m_Cells; }

 private:
  std::vector<std::unique_ptr<CDelCell>> m_Cells;
};

class CUndoManager {
 public:
  static constexpr int kLimit = 30;

  CUndoManager() = default;
  virtual ~CUndoManager() = default;
  CUndoManager(const CUndoManager&) = delete;
  CUndoManager& operator=(const CUndoManager&) = delete;

  void SetOwnerGrid(CODatabaseGridCtrl* grid) { m_pOwnerGrid = grid; }
  CODatabaseGridCtrl* GetOwnerGrid() const { return m_pOwnerGrid; }

  void ClearUndo() { m_undoList.clear(); }
  void ClearRedo() { m_redoList.clear(); }
  // Appends an action (FALSE for null); the oldest go past the limit.
  BOOL PushUndo(std::unique_ptr<CUndoAction> action);
  BOOL PushRedo(std::unique_ptr<CUndoAction> action);
  // Records saved cells as one action: mode 0 onto the redo list, 1 onto the undo list,
  // 2 onto the undo list with the redo list cleared (a new edit). Nothing without a grid
  // or a table bound to it.
  void Record(int mode, std::vector<std::unique_ptr<CDelCell>> cells);
  // Carries out the newest action of the list; a failure clears both lists.
  void Undo();
  void Redo();
  bool CanUndo() const { return !m_undoList.empty(); }
  bool CanRedo() const { return !m_redoList.empty(); }
  int UndoCount() const { return static_cast<int>(m_undoList.size()); }
  int RedoCount() const { return static_cast<int>(m_redoList.size()); }
  // The newest action of the undo list; null when empty (tests).
  const CUndoAction* NewestUndo() const { return m_undoList.empty() ? nullptr : m_undoList.back().get(); }

 private:
  void Run(std::deque<std::unique_ptr<CUndoAction>>& list);

  CODatabaseGridCtrl* m_pOwnerGrid = nullptr;
  std::deque<std::unique_ptr<CUndoAction>> m_undoList;
  std::deque<std::unique_ptr<CUndoAction>> m_redoList;
};
