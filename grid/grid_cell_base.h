#pragma once
// CGridCellBase: the base of every cell of a grid window: its state word, the eight merge
// words of merged blocks, and the virtual operations the grid calls (contents, drawing,
// printing, measuring, editing, clicks) and the table grids ask for (field and record
// indexes). The base stores only the state and the merge words; its content operations
// do nothing or give empty values, and CGridCell (grid_cell.h) stores the contents.
//
// Cells are created from their runtime class (CreateObject), so a grid can make cells of
// a class it is given; no cell class writes anything into an archive.

#include "grid/grid_defs.h"
#include "platform/base/geometry.h"
#include "platform/base/object.h"

class CDC;
class CFont;
class CGridCtrl;
class CGridDefaultCell;

class CGridCellBase : public CObject {
  DECLARE_DYNAMIC(CGridCellBase)

 public:
  CGridCellBase();
  ~CGridCellBase() override;
  CGridCellBase(const CGridCellBase&) = delete;
  // Copies `source` through the virtual setters (CopyFrom).
  CGridCellBase& operator=(const CGridCellBase& source) {
    CopyFrom(source);
    return *this;
  }

  // Contents. The base stores nothing but the state; CGridCell stores the rest.
  virtual void SetText(const CString& text) { (void)text; }
  virtual void SetImage(int image) { (void)image; }
  virtual void SetData(LPARAM data) { (void)data; }
  virtual void SetState(DWORD state) { m_nState = state; }
  virtual void SetFormat(DWORD format) { (void)format; }
  virtual void SetTextClr(COLORREF color) { (void)color; }
  virtual void SetBackClr(COLORREF color) { (void)color; }
  // Copies the record; null goes back to the default cell's font.
  virtual void SetFont(const LOGFONT* font) { (void)font; }
  virtual void SetMargin(UINT margin) { (void)margin; }
  virtual void SetGrid(CGridCtrl* grid) { (void)grid; }
  // The cell's place; only cells that keep it (table cells) store it.
  virtual void SetCoords(int row, int col) { (void)row, (void)col; }

  virtual CString GetText() const { return CString(); }
  virtual CString GetTipText() const { return GetText(); }
  virtual int GetImage() const { return -1; }
  virtual LPARAM GetData() const { return 0; }
  virtual DWORD GetState() const { return m_nState; }
  virtual DWORD GetFormat() const { return 0; }
  // May be CLR_DEFAULT.
  virtual COLORREF GetTextClr() const { return 0; }
  virtual COLORREF GetBackClr() const { return 0; }
  // The cell's own font, else the default cell's; null without either. Not owned.
  virtual const LOGFONT* GetFont() const { return nullptr; }
  // A font object for drawing (not owned; see CGridCell::GetFontObject for how long it
  // stays valid).
  virtual CFont* GetFontObject() const { return nullptr; }
  virtual CGridCtrl* GetGrid() const { return nullptr; }
  // The open in-place editor; null while none.
  virtual QWidget* GetEditWnd() const { return nullptr; }
  virtual UINT GetMargin() const { return 0; }
  // The grid's default cell for this cell's kind (by its fixed bits); null without a grid.
  virtual CGridDefaultCell* GetDefaultCell() const;
  virtual BOOL IsDefaultFont() const { return FALSE; }
  virtual BOOL IsEditing() const { return FALSE; }

  BOOL IsFocused() const { return (GetState() & GCS_FOCUSED) != 0; }
  BOOL IsFixed() const { return (GetState() & GCS_FIXED) != 0; }
  BOOL IsFixedCol() const { return (GetState() & GCS_FIXEDCOL) != 0; }
  BOOL IsFixedRow() const { return (GetState() & GCS_FIXEDROW) != 0; }
  BOOL IsSelected() const { return (GetState() & GCS_SELECTED) != 0; }
  BOOL IsReadOnly() const { return (GetState() & GCS_READONLY) != 0; }
  BOOL IsModified() const { return (GetState() & GCS_MODIFIED) != 0; }
  BOOL IsDropHighlighted() const { return (GetState() & GCS_DROPHILITED) != 0; }

  // Copies grid, text, image, data, state, format, colours, font, margin, field and
  // record index through the setters, then the merge words.
  virtual void CopyFrom(const CGridCellBase& source);
  // State 0 and no merge.
  virtual void Reset();

  // Draws the cell into `rect` (right and bottom inclusive) on `dc`: its block when it
  // is merged, background, selection and focus, fixed-cell borders, image, the sort
  // mark of a header, the text. FALSE (drawing nothing) without grid, DC, default cell
  // or with an empty rectangle.
  virtual BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE);
  // The part of `rect` the text takes (right of the image). TRUE.
  virtual BOOL GetTextRect(CRect* rect);
  virtual BOOL GetTipTextRect(CRect* rect) { return GetTextRect(rect); }
  // The extent of `text` in the cell's font and format, with the margins; the default
  // cell's size without a text (or without a DC and a grid window to measure with).
  virtual CSize GetTextExtent(const CString& text, CDC* dc = nullptr);
  // The extent of the cell's text and image.
  virtual CSize GetCellExtent(CDC* dc);

  // Opens an in-place editor over `rect` (grid client coordinates); `ch` is the first
  // character (EDIT_START_CLICK, VK_END for F2, or a typed character). FALSE when the
  // cell has no editor.
  virtual BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) {
    (void)row, (void)col, (void)rect, (void)point, (void)id, (void)ch;
    return FALSE;
  }
  // Whether a typed space reaches Edit as VK_SPACE (a check box toggles on it); in every
  // other cell a space opens the editor as a click does (EDIT_START_CLICK).
  virtual bool TakesSpaceKey() const { return false; }
  // Whether `text` may become the cell's value.
  virtual BOOL ValidateEdit(const CString& text) {
    (void)text;
    return TRUE;
  }
  // Ends an open in-place edit (the editor reports to the grid).
  virtual void EndEdit() {}
  virtual BOOL PrintCell(CDC* dc, int row, int col, CRect rect);
  // The edit is over (the grid has taken the editor's text).
  virtual void OnEndEdit() {}

  // Points are relative to the cell's origin.
  virtual void OnClick(CPoint point) { (void)point; }
  virtual void OnClickDown(CPoint point) { (void)point; }
  virtual void OnRClick(CPoint point) { (void)point; }
  virtual void OnDblClick(CPoint point) { (void)point; }
  // Sets the cursor over the cell; TRUE when it did.
  virtual BOOL OnSetCursor();

  // Table cells keep the field and record they show; plain cells answer -1.
  virtual int GetFieldIndex() const { return -1; }
  virtual void SetFieldIndex(int index) { (void)index; }
  virtual int GetRecordIndex() const { return -1; }
  virtual void SetRecordIndex(int index) { (void)index; }

  // The merge words to 0.
  void ClearMerge();
  // Whether the cell is covered or the master of a block.
  bool IsMerged() const { return m_Covered != 0 || m_ExtraRows != 0 || m_ExtraCols != 0; }

  // Merge words, written by the grid's MergeCells and MergeCellsEx.
  int m_JoinRight = 0;  // 1: no grid line on the right edge
  int m_JoinDown = 0;   // 1: no grid line on the bottom edge
  int m_Covered = 0;    // 1: drawn as part of the block of (m_MasterRow, m_MasterCol)
  int m_MergeTag = 0;   // the caller's tag of the block; the grid never reads it
  int m_ExtraRows = 0;  // of a master: rows of the block below its own
  int m_ExtraCols = 0;  // of a master: columns of the block right of its own
  int m_MasterRow = 0;
  int m_MasterCol = 0;

 protected:
  // Draw's last part, after background, focus, fixed edges, font and margins: the image,
  // the sort mark of a header and the text, in `rect` (already inside the margins).
  virtual void DrawContents(CDC* dc, int row, int col, CRect rect);
  // Whether a fixed cell draws the sunken edge of the focus cell's row or column.
  virtual BOOL DrawsFocusEdge(int row, int col, const CCellID& focus) const {
    return focus.row == row || focus.col == col;
  }
  // Drawn inside a fixed cell's sunken edge before the edge (a current-row mark).
  virtual void DrawFocusEdgeMark(CDC* dc, const CRect& rect) { (void)dc, (void)rect; }
  // The sort mark of row 0 of the sort column; the text's room shrinks by its size.
  void DrawSortMarkIn(CDC* dc, int row, int col, CRect& rect);
  // The colours of a printed cell: with shaded printing the cell's own background and
  // text colours, else black text; FALSE without the default cell shaded printing needs.
  BOOL PrintColours(CDC* dc, CRect rect);
  // The start of every cell's printing: saves the DC (its id in `saved`), transparent
  // text, the colours (PrintColours) and the cell's font, and takes the margins off
  // `rect`. False, with the DC restored, when the colours cannot be printed.
  bool BeginPrintCell(CDC* dc, CRect& rect, int* saved);

  DWORD m_nState = 0;
};
