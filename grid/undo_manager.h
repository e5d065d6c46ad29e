#pragma once
// Undo and redo of a table-bound grid's edits. An edit (the end of an in-place edit,
// a paste, a clear, a row filled from a pick list) saves the values it is about to change
// as one CSavedBlock in one CDelRowsAction; undoing writes them back through the table
// (a database-backed table stores them at once) and keeps the values it overwrote as the
// mirror action on the redo list. Each list keeps at most 30 actions; an action holds only
// the cells it saved.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "model/field_value.h"
#include "platform/base/cstring.h"

class CODatabaseGridCtrl;
class COField;
class COTableDef;
class CUndoManager;

// Saved cell values kept field by field: each field's name once, then its records and
// their values in one array each, so that a clear or paste of 100,000 rows of four
// fields keeps four columns rather than 400,000 objects. A sub-table value is a copy the
// block owns (the table's own sub-table may be changed or freed meanwhile); each
// write-back hands the table a copy of it.
class CSavedBlock {
 public:
  CSavedBlock();
  ~CSavedBlock();
  CSavedBlock(CSavedBlock&&) noexcept;
  CSavedBlock& operator=(CSavedBlock&&) noexcept;

  // Appends the value of (field, record); the cells of one field go to one column.
  void Add(const CString& fieldName, int record, const FieldValue& value);
  bool IsEmpty() const;
  std::size_t CellCount() const;
  // The values `table` holds now in the same cells (the mirror an undo keeps for its
  // redo); the cells of a field the table no longer has are left out.
  CSavedBlock ReadCurrent(COTableDef* table) const;
  // Calls `visit(fieldName, record, value)` for every saved cell, field by field.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Column& column : m_columns) {
      for (std::size_t i = 0; i < column.records.size(); ++i)
        visit(column.fieldName, column.records[i], ToFieldValue(column.values[i]));
    }
  }

 private:
  friend class CSavedCells;
  // A value as small as it can be kept: the number of a number or date type (every
  // member FieldValue has for them fits a double), the text of the others.
  struct Value {
    CString text;
    double number = 0;
    COTableDef* subTable = nullptr;  // the block's copy
    FieldType type = 0;
    bool null = false;
  };
  struct Column {
    CString fieldName;
    std::vector<int> records;
    std::vector<Value> values;
    std::vector<std::unique_ptr<COTableDef>> subTables;  // the copies values point at
  };
  static void Append(Column& column, int record, const FieldValue& value);
  static FieldValue ToFieldValue(const Value& value);
  std::vector<Column> m_columns;
};

// Writes a saved value back into (fieldName, record) of `table` with write-through: an
// empty value as empty, a sub-table as a copy of the saved one.
void WriteSavedValue(COTableDef* table, const CString& fieldName, int record, const FieldValue& value);

// The cells one edit saves for its undo action, each (field, record) once. A block edit
// saves every cell it reaches; a cell saved twice (the cells of a merged block) keeps
// its first value, the one before the edit, and the repeats are dropped at the end, so
// that a save costs the same however many came before.
class CSavedCells {
 public:
  // Saves (field, record) of `table`; nothing for a field the table does not have. All
  // saves of one set are of one table.
  void Save(COTableDef* table, const CString& fieldName, int recordIndex);
  // Room for `cells` saves in each field's column, so that a block of many rows keeps
  // its values without moving them as the columns grow.
  void Reserve(std::size_t cells) { m_reserve = cells; }
  bool IsEmpty() const { return m_block.IsEmpty(); }
  // The saved cells, each once with its first value; this set is empty afterwards.
  CSavedBlock Take();

 private:
  CSavedBlock m_block;
  std::vector<COField*> m_fields;  // the field of each column of m_block
  std::vector<bool> m_rising;      // each column's records rise so far: no repeat in it
  std::size_t m_last = 0;          // the column saved into last
  std::size_t m_reserve = 0;       // the room each new column gets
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

// The action of every cell-value change: its saved cells, written back.
class CDelRowsAction : public CUndoAction {
 public:
  CDelRowsAction(CUndoManager* manager, CSavedBlock cells) : CUndoAction(manager), m_Cells(std::move(cells)) {}
  BOOL Do() override;
  const CSavedBlock& Cells() const { return m_Cells; }

 private:
  CSavedBlock m_Cells;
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
  void Record(int mode, CSavedBlock cells);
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
