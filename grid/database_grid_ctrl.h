#pragma once
// CODatabaseGridCtrl: the grid bound to one table definition, base of the table grid and
// of the record grid. Its cells are data cells (data_cell.h), which validate what the user
// types and write it through the table (a database-backed table stores it at once). It
// adds the undo and redo of its edits (undo_manager.h), pastes and clears that record undo,
// the cell menu with the memo, file, picture and link commands of the focus cell, the
// table-rights command, and the operations that tell the document it was modified.
//
// Filling the cells from the table is the subclasses' part (RefreshGrid); this grid keeps
// no copy of the table's values. The bound table is held (model/table_holders.h): before
// it goes the grid lets go of it and shows nothing, and when its contents are replaced
// in place (a sub-table read again from its record) the grid fills itself again.

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/grid_ctrl.h"
#include "grid/undo_manager.h"
#include "model/editing_rows.h"
#include "model/table_holders.h"
#include "platform/ui/file_into_folder.h"

class CDataCell;
class COField;
class COTableDef;
class QMenu;

// Commands of the table-bound grids.
constexpr UINT ID_EDIT_MEMO = 32888;
constexpr UINT ID_OPEN_CELL_LINK = 33634;
constexpr UINT ID_INSERT_FILE = 33633;
constexpr UINT ID_INSERT_PICTURE = 33533;
constexpr UINT ID_EDIT_FILE = 33781;
// Commands on a file kept in the database (field type 28), menu 415.
constexpr UINT ID_FILE_GET_LATEST = 32774;
constexpr UINT ID_FILE_CHECK_OUT = 32775;
constexpr UINT ID_FILE_CHECK_IN = 32776;
constexpr UINT ID_FILE_UNDO_CHECK_OUT = 32777;
constexpr UINT ID_FILE_HISTORY = 32778;
constexpr UINT ID_FILE_DELETE = 32779;
constexpr UINT ID_FILE_RENAME = 32780;
constexpr UINT ID_TABLE_RIGHTS = 33449;
constexpr UINT ID_RELATION_JUMP_FIRST = 33096;  // 33096 to 33104, then 33106
constexpr UINT ID_RELATION_JUMP_LAST = 33106;

class CODatabaseGridCtrl : public CGridCtrl, private CTableHolder {
  Q_OBJECT

 public:
  CODatabaseGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0, QWidget* parent = nullptr);
  ~CODatabaseGridCtrl() override;

  // ---- Binding ----
  virtual COTableDef* GetTableDef() const { return m_pTableDef; }
  // Whether an empty row heading shows the row's record number (the user's own count).
  // A grid of rows a caller listed one by one leaves them empty.
  virtual bool NumbersRows() const { return true; }
  // The table of the bound table's name in its database; null without either.
  virtual COTableDef* FindBoundTableDef() const;
  // Binds `table` (not owned; null unbinds): a different table clears both undo lists,
  // refills the grid, focuses (1, 1) and, for a table of a database, makes the grid
  // editable exactly when the current user may modify it. The view name and refresh mode
  // are the table grid's.
  virtual void SetTableDef(COTableDef* table, short refreshMode = 0, const CString& viewName = CString());
  // Fills the cells from the table; the base does nothing. Called with no table bound
  // too, when it empties the grid.
  virtual void RefreshGrid() {}
  // Whether the grid let go of its table because the table went (TableGoing), and has
  // not been bound to one since: what it showed is gone, and whoever placed it may close it.
  BOOL WasLetGo() const { return m_bLetGo; }
  virtual void RecalcGrid() { RefreshGrid(); }
  // Shows the bound table again when it changed since the grid last showed it, whichever
  // window or operation changed it (TableRowsStamp moved): ShowTableChange does what this
  // kind of grid needs, and a grid whose rows may now name other records forgets its undo.
  // Runs at every idle moment, a compare of stamps while nothing changed; an open in-place
  // edit waits for the next one. TRUE when it showed the table again.
  virtual BOOL FollowTable();
  virtual BOOL ShowInputWindow(int index) {
    (void)index;
    return FALSE;
  }
  virtual BOOL ShowInputWindowByName(const CString& name) {
    (void)name;
    return FALSE;
  }
  // The road of a new row of a table a trigger watches: the table's default input window
  // opens on the focus record; without one, the input-window list asks for it first and
  // OK makes the choice the default. FALSE when no window opened.
  BOOL ShowWatchedTableInputWindow();
  // Shows the cell menu of the focus cell at `point` (client coordinates).
  virtual void ShowCellMenu(CPoint point);
  // The cell menu as it would be shown now (tests read its items); owned by the caller.
  std::unique_ptr<QMenu> BuildCellMenu();

  // ---- Fields and records of cells ----
  int GetRecordIndex(int row) const { return GetRowRecordIndex(row); }
  COField* GetCellField(int row, int col) const;
  CString GetCellFieldName(int row, int col) const;
  COField* GetFocusField() const;
  int GetFocusRecordIndex() const;
  // The record indexes of the data rows in grid order (summary and group rows left out).
  void GetRowRecordIndexes(std::vector<int>& out) const;

  // ---- Places and rights ----
  void SetFilesFolder(const CString& path);
  CString GetFilesFolder() const { return m_strFilesFolder; }
  void SetDocumentPath(const CString& path) { m_strDocumentPath = path; }
  CString GetDocumentPath() const { return m_strDocumentPath; }
  void EditTableRights(COTableDef* table);
  // Posts "document modified" (32865) to the main window.
  void NotifyDocumentModified();
  // The current user of the bound table's database ("" without one).
  CString CurrentUser() const;

  BOOL IsCalcPaused() const { return m_bCalcPaused; }
  void SetCalcPaused(BOOL paused) { m_bCalcPaused = paused; }
  void SetRelationJumps(BOOL jumps) { m_bRelationJumps = jumps; }
  void SetInBusinessWindow(BOOL in) { m_bInBusinessWindow = in; }
  BOOL IsInBusinessWindow() const { return m_bInBusinessWindow; }
  void SetCellMenuId(UINT id) { m_nCellMenuId = id; }
  CUndoManager& GetUndoManager() { return m_UndoManager; }

  // ---- Writing cells ----
  // Whether another record than `record` holds `value` in `field` (the uniqueness test of
  // fields without duplicates): a per-field index of values, built on first use and kept
  // by this grid's writes, so a test costs O(1); a write by any other grid or an undo
  // makes it rebuild.
  bool IsDuplicateValue(COField* field, int record, const FieldValue& value);
  // Writes through the table (write-through) and keeps the value index.
  void WriteCellText(COField* field, int record, const CString& text);
  void WriteCellValue(COField* field, int record, FieldValue value);
  void WriteCellEmpty(COField* field, int record);
  // Writes saved cells back (undo, redo) and keeps the value indexes.
  void WriteBackSaved(const CSavedBlock& cells);
  // Drops the value indexes (after changes this grid did not make cell by cell).
  void InvalidateValueIndexes() { m_valueIndexes.clear(); }
  // Writes the value of field `field` (an index of the bound table's fields) in row
  // `record` into its database record (0x81AA): the table grid's cells and the record
  // grid's alike, a sub-table as its blob. Nothing for an archive table, indexes out of
  // range, or fields of types 2, 24 and 28.
  void OnStoreValue(int field, int record);
  void OnGridMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // ---- The edit road, with undo ----
  // An edit box is tied to the record it opens on: when the edit ends, a record that has
  // become barred to the user or gone meanwhile (another session changed or deleted it)
  // takes nothing, and the user is told; a record shown on another row since takes the
  // text there.
  void OnEditCell(int row, int col, CPoint point, UINT ch) override;
  void OnEndEditCell(int row, int col, const CString& text) override;
  void ClearCells(int minRow, int minCol, int maxRow, int maxCol) override;
  BOOL PasteTextToGrid(CCellID cell, const QMimeData* data) override;
  // A block edit's changed rows of the bound table are judged together by the user's
  // row-rights formula as it ends (CEditingRows): refused, every cell it changed is as
  // it was and the grid shows the table again.
  void OnBlockEdit(bool begin) override;
  // The saved values an edit of (row, col) can change: its merged block's field cells,
  // or the cell alone; none for a summary or group row, nor for a cell the user may not
  // write (its undo would be refused). The second form adds them to the
  // cells a block edit saved, skipping those saved already.
  CSavedBlock SnapshotCell(int row, int col);
  void SnapshotCell(int row, int col, CSavedCells& into);
  // The same for `cell`, the cell GetCell(row, col) gave just before (a block edit has it).
  void SnapshotCell(const CDataCell* cell, int row, int col, CSavedCells& into);
  void Undo();
  void Redo();
  // Opens the memo editor on the focus cell (32888).
  void EditMemo();
  // Opens the focus cell's file, folder, web or mail link (33634).
  void OpenCellLink();
  // Puts a file (or a picture, with the picture filter) into the focus cell (33633, 33533).
  void InsertExternalFile(const CString& filter);
  // Runs the table's operation on the file kept in the focus cell (33633 on a type-28
  // field, 33781, 32774 to 32780) once the command's checks pass (a right refused says
  // so); the focus cell then shows the table's text again, and the commands that change
  // the cell tell the grid and the document. Does nothing for another id.
  void RunInternalFileCommand(UINT id);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  // Whether the grid keeps a pointer into `table` (the bound table; a subclass adds the
  // tables it keeps besides).
  virtual bool HoldsTable(const COTableDef* table) const { return m_pTableDef == table; }
  // How the copy-or-move question of InsertExternalFile ends the target: "?" for a
  // table's cells; the record window's form asks with "？".
  virtual TargetMark CopyQuestionMark() const { return TargetMark::kHalfWidth; }
  // Drops every pointer into the bound table and shows nothing, without moving the focus,
  // deleting a window or reading another table: it runs while a table is being deleted.
  virtual void LetGoOfTable();
  // A grid bound again (or unbound on purpose) no longer reports WasLetGo.
  void ForgetLetGo() { m_bLetGo = FALSE; }
  // What the grid shows was made from the bound table as it is now: every fill ends with
  // it, so a change the grid made and showed itself is not followed a second time.
  void NoteTableShown();
  // Shows a change of the bound table another window or operation made; `rowsChanged`
  // when its row count is not the one last shown. The base fills the grid again.
  virtual void ShowTableChange(bool rowsChanged);
  // Whether the bound table changed since NoteTableShown.
  bool TableChangedSinceShown() const;

  CHeldTable m_pTableDef;
  BOOL m_bCalcPaused = FALSE;
  CUndoManager m_UndoManager;
  BOOL m_bRelationJumps = FALSE;
  BOOL m_bForwardingJump = FALSE;
  CString m_strTableName;
  BOOL m_bInBusinessWindow = FALSE;
  CString m_strFilesFolder;
  CString m_strDocumentPath;
  UINT m_nCellMenuId = 134;
  CString m_strMasterTableName;
  int m_nMasterRecord = -1;

 private:
  struct ValueIndex {
    std::uint64_t stamp = 0;  // the field's CellsStamp it was built or kept at
    int rows = 0;
    std::unordered_map<std::string, int> counts;  // value key -> rows holding it
  };
  // The index of `field`, built when missing or out of date.
  ValueIndex& IndexOf(COField* field);
  // Runs `write` on (field, record) and moves the record's key in an up-to-date index.
  template <class Write>
  void TrackedWrite(COField* field, int record, Write write);

  std::unordered_map<const COField*, ValueIndex> m_valueIndexes;
  std::unique_ptr<CEditingRows> m_blockRows;  // the open block edit's rows (OnBlockEdit)
  BOOL m_bLetGo = FALSE;
  std::uint64_t m_shownStamp = 0;  // TableRowsStamp of the table when the grid last showed it
  int m_shownRows = 0;             // and its row count

  // The record the open edit box was opened on: its table row and the database record
  // of that row (-1 for rows of no record).
  struct EditedRecord {
    const COTableDef* table = nullptr;
    int col = -1;
    int tableRow = -1;
    int record = -1;
  };
  EditedRecord m_editedRecord;
  // The grid row the ending edit of (row, col) writes to: `row` while it still shows the
  // record the box opened on, the row showing that record now, or -1 (the user told why)
  // when the record is barred to him or gone.
  int RowOfEditedRecord(int row, int col);

  // The model's word on a held table (model/table_holders.h).
  void TableGoing(COTableDef* table) override;
  void TableRefilled(COTableDef* table) override;
};

// The value a text gives a text-like field, and a number a numeric or date field
// (integers truncated toward zero).
FieldValue FieldValueOfText(FieldType type, const CString& text);
FieldValue FieldValueOfNumber(FieldType type, double number);

// A value that changes with every change of `table`'s rows and of the entered values of
// its fields without a column formula (COField::EnteredStamp, the row and field counts):
// a window that laid rows of the table out is current while it holds. One look per
// field; 0 for no table.
std::uint64_t TableRowsStamp(COTableDef* table);
