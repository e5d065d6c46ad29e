#pragma once
// CCellComboList: the in-place drop-down list a combo cell opens over itself: the cell's
// options (the cell's text added first when it is not among them), typed text in a
// drop-down combo, 15 lines when dropped. Tab, Enter, Esc (which restores the text),
// Ctrl with the paging and arrow keys, and the loss of focus end the edit; it then
// reports its text and the ending key to the grid (LVN_ENDLABELEDIT) and closes.

#include <QComboBox>
#include <QPointer>
#include <vector>

#include "grid/grid_defs.h"
#include "grid/inplace_editor.h"
#include "platform/base/geometry.h"

class CGridCtrl;

class CCellComboList : public QComboBox, public IInPlaceEditor {
  Q_OBJECT

 public:
  // `style` is CBS_DROPDOWN (typed text allowed) or CBS_DROPDOWNLIST. The grid's client
  // area owns the list; it deletes itself after reporting.
  CCellComboList(CGridCtrl* grid, const CRect& rect, DWORD style, UINT id, int row, int col, COLORREF textColor,
                 COLORREF backColor, const std::vector<CString>& options, const CString& text, UINT ch,
                 bool dropDown = false);

  void EndEdit() override { EndWithKey(m_nLastChar); }
  void SendChar(UINT ch) override;
  bool PasteClipboard() override;

  // Keys that end the edit also when Ctrl is up (the paging and arrow keys).
  void SetExitOnArrows(bool exit) { m_bExitOnArrows = exit; }
  CString GetWindowText() const;
  UINT GetLastKey() const { return m_nLastChar; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showPopup() override;

 private:
  void EndWithKey(UINT key);
  // Handles a key for the list or its edit box; true when it ended the edit.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  // Whether the dropped list is on the screen (it holds the focus then).
  bool IsListShown() const;

  QPointer<CGridCtrl> m_pGrid;
  CString m_sInitText;
  int m_nRow;
  int m_nCol;
  UINT m_nID;
  UINT m_nLastChar = 0;
  bool m_bExitOnArrows = false;
  bool m_bEnded = false;
};
