#pragma once
// CCellEditBox: the in-place edit box a text cell opens over itself. It starts from the
// cell's text and the key that began the edit, ends on Tab, Enter, Esc, the paging keys
// and the arrows at the edges of its text, or on losing the focus, and then reports its
// text and the ending key to the grid (LVN_ENDLABELEDIT) and closes itself. A
// single-line box widens to its text while typing, up to the grid's right edge.

#include <QPlainTextEdit>
#include <QPointer>

#include "grid/grid_defs.h"
#include "grid/inplace_editor.h"
#include "platform/base/edit_styles.h"
#include "platform/base/geometry.h"

class CGridCtrl;


class CCellEditBox : public QPlainTextEdit, public IInPlaceEditor {
  Q_OBJECT

 public:
  // Opens over `rect` (grid client coordinates) as a child of the grid's client area,
  // shows `text`, takes the focus and acts on `ch` (see the grid's editing rules). The
  // grid's client area owns the box; it deletes itself after reporting.
  CCellEditBox(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int col, const CString& text,
               UINT ch);
  ~CCellEditBox() override;

  void EndEdit() override { EndWithKey(m_nLastChar); }
  void SendChar(UINT ch) override;
  bool PasteClipboard() override;

  // The text as the program keeps it.
  CString GetWindowText() const;
  DWORD GetStyle() const { return m_dwStyle; }
  UINT GetLastKey() const { return m_nLastChar; }
  // The selection (character positions).
  void GetSel(int* start, int* end) const;
  int GetTextLength() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool event(QEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // The edit ends with `key`: the report goes to the grid and the box closes.
  void EndWithKey(UINT key);
  // Widens a single-line box to its text plus two spaces (not past the grid's right).
  void FitToText();
  void TypeChar(UINT ch);

  QPointer<CGridCtrl> m_pGrid;
  CString m_sInitText;
  int m_nRow;
  int m_nColumn;
  UINT m_nID;
  UINT m_nLastChar = 0;
  DWORD m_dwStyle;
  CRect m_Rect;
  bool m_bEnded = false;
};
