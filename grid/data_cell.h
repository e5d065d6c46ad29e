#pragma once
// CDataCell: the cell that shows one value of a table, the cell of one field in one
// record. It finds the table through its grid (a table-bound grid), validates what the
// user typed (required, logical, number, unique, lock-after-input, the validation rule),
// converts it by the field's type and writes it through the table, so a database-backed
// document stores it at once; a refused value leaves the table as it was. A double click
// on a cell that cannot be edited in place explains why or opens the editor the field's
// type needs. It draws the file icon or the picture of file and picture fields.

#include <cstdint>

#include "grid/grid_cell.h"
#include "model/field_value.h"

class CODatabaseGridCtrl;
class COField;
class COTableDef;

class CDataCell : public CGridCell {
  DECLARE_DYNCREATE(CDataCell)

 public:
  // The date style of a field that shows a time of day; every other style shows a date
  // alone, and a date typed into such a cell is stored at midnight.
  static constexpr short kTimeOfDayStyle = 9;
  // The width of a cell whose field has no column width of its own.
  static constexpr int kDefaultWidth = 88;
  // The widest extent a cell gives for sizing its column.
  static constexpr int kMaxExtentWidth = 460;

  CDataCell() = default;

  void SetCoords(int row, int col) override {
    m_nRow = row;
    m_nCol = col;
  }
  CCellID GetCoords() const { return CCellID(m_nRow, m_nCol); }
  int GetFieldIndex() const override { return m_nFieldIndex; }
  void SetFieldIndex(int index) override { m_nFieldIndex = index; }
  int GetRecordIndex() const override { return m_nRecordIndex; }
  void SetRecordIndex(int index) override { m_nRecordIndex = index; }

  // The bound grid, its table, and the cell's field (null when any is missing or the
  // index lies past the table's fields).
  CODatabaseGridCtrl* GetBoundGrid() const;
  COTableDef* GetTableDef() const;
  COField* GetField() const;
  CString GetFieldName() const;

  // The field's column width (88 below 1), at most 460; the grid's default height.
  CSize GetCellExtent(CDC* dc) override;
  // Right of the image, or of the file icon of a file or picture field shown with one.
  BOOL GetTextRect(CRect* rect) override;
  // Opens the edit box on the field's current text of the record.
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  // Checks `text`, converts it by the field's type and writes it through the table; FALSE
  // (after a message when at most one cell is selected) leaves the table unchanged.
  BOOL ValidateEdit(const CString& text) override;
  // A database-backed cell reads its record again when it is clicked.
  void OnClickDown(CPoint point) override;
  void OnDblClick(CPoint point) override;
  BOOL PrintCell(CDC* dc, int row, int col, CRect rect) override;
  // The text the cell shows (draws and prints) in row `row`, column `col`: its own text;
  // an empty cell of column 0 shows the current user's number of its row's record (the
  // rows barred to him are not counted, COTableDef::UserRecordNumber), nothing for a
  // row without a record or a heading row.
  virtual CString DisplayText(int row, int col) const;

 protected:
  BOOL DrawsFocusEdge(int row, int col, const CCellID& focus) const override {
    return (focus.row == row || focus.col == col) && col == 0;
  }
  void DrawContents(CDC* dc, int row, int col, CRect rect) override;
  // Draws the file icon or the picture of a file or picture field; true when the
  // picture took the place of the text.
  bool DrawFile(CDC* dc, int col, CRect& rect, bool anyColumn);
  // The start every data cell's drawing shares: the cell's image, or else its file (see
  // DrawFile), then the sort mark. False when a picture took the place of the text (the
  // cell is drawn); else `rect` is the text rectangle and `format` the text format.
  // Draws `text` in `rect`; multi-line text is centred vertically.
  static void DrawCellText(CDC* dc, const CString& text, CRect rect, UINT format);
  // What a cell of a number or date field shows of `text` in `rect`: "###" for a value
  // wider than the rectangle (and `frame`, the pixels a focus frame took from it), whose
  // digits the clip would cut away unmarked; the text itself otherwise, and for every
  // other field.
  CString FitNumberText(CDC* dc, const CString& text, const CRect& rect, int frame = 0) const;
  bool DrawImageAndMarks(CDC* dc, int row, int col, CRect& rect, bool anyColumn, UINT* format);
  // Shows `text` as a validation message only when at most one cell is selected (a paste
  // or fill over a block raises no box per cell); the focus goes back to the grid.
  void ShowWhenSingle(const CString& text) const;
  // The parts of ValidateEdit after the value is written; `before` is the database's
  // count of changes before the write, which a refused value put back leaves it at.
  BOOL RunValidationRule(COTableDef* table, COField* field, const FieldValue& old, std::uint64_t before);
  void SpreadToBlock(COTableDef* table);
  void FinishValidation(COTableDef* table, COField* field);

  int m_nRow = -1;
  int m_nCol = -1;
  int m_nFieldIndex = -1;
  int m_nRecordIndex = -1;
};

// The cell class a field's edit style asks for: combo (1), check (2), date-time (3),
// money ledger (7, double fields only), table pick list (8, when one is registered),
// else the plain data cell.
const CRuntimeClass* DataCellClassFor(const COField* field);
// Registers the class of edit style 8 (the table pick cell lives above the grid).
void SetTablePickCellClass(const CRuntimeClass* cls);
