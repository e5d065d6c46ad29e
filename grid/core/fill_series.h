#pragma once
// The fill engine: fills the cells of a one-row or one-column selection of a table grid
// from its first cell, the way a spreadsheet extends a series (built-in text series, a
// year-month-day progression, arithmetic and geometric progressions, repetition, codes).
//
// Every write goes through the grid's typed-edit path (editability, validation, the
// table and, for a database-backed table, its record), so a fill is kept by a reload; a
// cell that refuses its value keeps its old text and the fill goes on. A fill that
// writes is bracketed by the grid's fill start and end (where the grid records one undo
// action and marks the document modified) and ends by asking the grid to recalculate
// (command 105) and refill itself (command 32771), in that order.

#include "platform/base/cstring.h"

class COField;

// What the fill engine needs of a table grid.
class IFillGrid {
 public:
  virtual ~IFillGrid() = default;
  // The smallest range holding every selected cell; false without a valid selection.
  virtual bool GetSelectedRange(int& minRow, int& minCol, int& maxRow, int& maxCol) = 0;
  virtual CString GetItemText(int row, int col) = 0;
  // Writes `text` as if typed (nothing when the cell refuses it).
  virtual void SetCellTextAsEdited(int row, int col, const CString& text) = 0;
  // The field and record a cell shows; nullptr and -1 when none.
  virtual COField* GetCellField(int row, int col) = 0;
  virtual int GetRecordIndex(int row, int col) = 0;
  // Stores a date (a serial) in a date-time cell as a typed edit does: nothing when the
  // cell refuses edits, else kept for the fill's undo, written through to the table's
  // record and redrawn. The date itself is stored, not a text that has to read back.
  virtual void SetCellDateAsEdited(int row, int col, double date) = 0;
  virtual void BeginFill() = 0;
  virtual void EndFill() = 0;
  // Sends a command to the grid window and returns when it was handled.
  virtual void SendCommand(unsigned id) = 0;
};

class CFillSeries {
 public:
  virtual ~CFillSeries() = default;

  // Built-in series, then year-month-day, then arithmetic, then repetition of the
  // trimmed first text. Nothing for a single cell, a block of several rows and columns,
  // or an empty first cell.
  void AutoFill(IFillGrid& grid);
  // Writes `text` into every cell after the first; a date-time first cell's date goes into
  // the date-time cells too. FALSE without a selection or a field behind the first cell.
  BOOL RepeatFill(IFillGrid& grid, const CString& text);
  // a, a + d, a + 2d ... from the first cell's number a; d from the second cell (its
  // number minus a), else 1. FALSE when it does not apply (see the .cpp).
  BOOL ArithmeticFill(IFillGrid& grid);
  // b·q, b·q² ... after the first two numbers a and b, q = b / a (nothing for a = 0).
  void GeometricFill(IFillGrid& grid);
  // Every cell, the first included, gets `pattern` with its one floating conversion
  // ("%" flags, width, precision, then f, e, E, g or G) applied to start + n·step; any
  // other "%" is written as it stands ("%%" as "%"). Trailing zero decimals are dropped;
  // in a column spaces become "0". Without "%" every cell gets the pattern.
  BOOL CodeFill(IFillGrid& grid, const CString& pattern, float start, float step);
  // The first of the fifteen built-in series (string table 34223 to 34237) that holds
  // `text` as an item continues from it, cyclically.
  BOOL FillFromBuiltInSeries(IFillGrid& grid, const CString& text);
  // The same with one "|a|b|c|" series.
  BOOL FillFromSeries(IFillGrid& grid, const CString& series, const CString& text);
  // "2000年6月1日", "2000-6-1", "2000/6/1" and the like continue one day per cell.
  BOOL DateFill(IFillGrid& grid);
};

// `pattern` with its first floating conversion applied to `value` (see CodeFill).
CString FormatCodePattern(const CString& pattern, double value);
