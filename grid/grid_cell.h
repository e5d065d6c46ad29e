#pragma once
// CGridCell: the plain text cell (text, data word, image, format, colours, own font,
// margin) with the in-place edit box. CGridDefaultCell: the default look of one kind of
// cell (normal, fixed column, fixed row, fixed corner), four per grid: its colours,
// format, font and the default row height and column width measured from the font.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "grid/grid_cell_base.h"
#include "platform/ui/font.h"

class CGridCell : public CGridCellBase {
  DECLARE_DYNCREATE(CGridCell)

 public:
  CGridCell();
  ~CGridCell() override;

  void SetText(const CString& text) override { m_strText = text; }
  void SetImage(int image) override { m_nImage = image; }
  void SetData(LPARAM data) override { m_lParam = data; }
  void SetFormat(DWORD format) override { m_nFormat = format; }
  void SetTextClr(COLORREF color) override { m_crFgClr = color; }
  void SetBackClr(COLORREF color) override { m_crBkClr = color; }
  void SetFont(const LOGFONT* font) override;
  void SetMargin(UINT margin) override { m_nMargin = margin; }
  void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }

  CString GetText() const override { return m_strText; }
  int GetImage() const override { return m_nImage; }
  LPARAM GetData() const override { return m_lParam; }
  DWORD GetFormat() const override;
  COLORREF GetTextClr() const override { return m_crFgClr; }
  COLORREF GetBackClr() const override { return m_crBkClr; }
  const LOGFONT* GetFont() const override;
  // Without an own font: the default cell's font object. With one: a font object
  // shared by all plain cells, made from this cell's font; valid until the next call
  // for any cell.
  CFont* GetFontObject() const override;
  CGridCtrl* GetGrid() const override { return m_pGrid; }
  QWidget* GetEditWnd() const override { return m_pEditWnd.data(); }
  UINT GetMargin() const override;
  BOOL IsDefaultFont() const override { return m_plfFont == nullptr; }
  BOOL IsEditing() const override { return m_bEditing; }

  // Base reset, empty text, no image, default format, colours, font and margin, not
  // editing. The data word stays.
  void Reset() override;

  // The open edit box and its flag. A grid that composes a cell anew on each fetch
  // carries them over the Reset, so the box stays known to the grid until the edit ends.
  struct EditState {
    BOOL editing = FALSE;
    QPointer<QWidget> editor;
  };
  EditState GetEditState() const { return {m_bEditing, m_pEditWnd}; }
  void SetEditState(const EditState& state) {
    m_bEditing = state.editing;
    m_pEditWnd = state.editor;
  }

  // Opens the in-place edit box (or passes a typed character to the open one).
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  void EndEdit() override;
  void OnEndEdit() override;

 protected:
  // Records the editor a subclass opened.
  void SetEditWnd(QWidget* editor) { m_pEditWnd = editor; }
  void SetEditing(BOOL editing) { m_bEditing = editing; }

  CString m_strText;
  LPARAM m_lParam = 0;
  int m_nImage = -1;
  DWORD m_nFormat = static_cast<DWORD>(-1);
  COLORREF m_crFgClr = CLR_DEFAULT;
  COLORREF m_crBkClr = CLR_DEFAULT;
  std::unique_ptr<LOGFONT> m_plfFont;
  UINT m_nMargin = static_cast<UINT>(-1);
  BOOL m_bEditing = FALSE;
  CGridCtrl* m_pGrid = nullptr;
  QPointer<QWidget> m_pEditWnd;
};

class CGridDefaultCell : public CGridCell {
  DECLARE_DYNCREATE(CGridDefaultCell)

 public:
  CGridDefaultCell();
  ~CGridDefaultCell() override;

  void SetData(LPARAM data) override { (void)data; }
  void SetState(DWORD state) override { (void)state; }
  void SetCoords(int row, int col) override { (void)row, (void)col; }
  // The state always carries the read-only bit.
  DWORD GetState() const override { return m_nState | GCS_READONLY; }
  DWORD GetFormat() const override { return m_nFormat; }
  UINT GetMargin() const override { return m_nMargin; }
  // Re-creates the font object and measures the default size with it: margin = the
  // width of " " x 6 / 7, width = the width of " XXXXXXXXXXXX ", height = its height
  // x 3 / 2. Null is ignored.
  void SetFont(const LOGFONT* font) override;
  const LOGFONT* GetFont() const override { return &m_lfFont; }
  CFont* GetFontObject() const override { return &m_Font; }

  virtual DWORD GetStyle() const { return m_dwStyle; }
  virtual void SetStyle(DWORD style) { m_dwStyle = style; }
  virtual int GetWidth() const { return m_nWidth; }
  virtual int GetHeight() const { return m_nHeight; }
  virtual void SetWidth(int width) { m_nWidth = width; }
  virtual void SetHeight(int height) { m_nHeight = height; }

  // Default colours, size 30 x 10, format single line vertically centred with an
  // ellipsis, and the program's default font (height -14, GB2312, the face of string
  // 34122) through SetFont.
  void SetDefaults();

 private:
  LOGFONT m_lfFont;
  mutable CFont m_Font;
  int m_nWidth = 30;
  int m_nHeight = 10;
  DWORD m_dwStyle = 0;
};
