#pragma once
// CCheckCell and CComboCell: the plain cells the grids of dialogs use for a check box and
// for a drop-down list of options.

#include <QStringList>
#include <vector>

#include "grid/grid_cell.h"

class CCheckCell : public CGridCell {
  DECLARE_DYNCREATE(CCheckCell)

 public:
  CCheckCell();

  // Sets the state; repaints the box when the cell has been drawn. The previous state.
  BOOL SetCheck(BOOL checked = TRUE);
  BOOL GetCheck() const { return m_bChecked; }
  // The box of a cell drawn in `cell` (grid client coordinates, right and bottom
  // included): drawing and clicks use the same square.
  CRect GetCheckBoxRect(const CRect& cell) const;
  // The rectangle the cell was last drawn in; empty until then.
  const CRect& GetCellRect() const { return m_Rect; }

  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE) override;
  BOOL GetTextRect(CRect* rect) override;
  CSize GetCellExtent(CDC* dc) override;
  void OnClick(CPoint point) override;

  BOOL m_bCentred = FALSE;  // callers set it to centre the box

 private:
  BOOL m_bChecked = FALSE;
  CRect m_Rect;
};

// Combo-box styles of the in-place list.
constexpr DWORD CBS_DROPDOWN = 2;
constexpr DWORD CBS_DROPDOWNLIST = 3;

class CComboCell : public CGridCell {
  DECLARE_DYNCREATE(CComboCell)

 public:
  CComboCell() = default;

  void SetOptions(const std::vector<CString>& options) { m_Strings = options; }
  const std::vector<CString>& GetOptions() const { return m_Strings; }
  DWORD GetStyle() const { return m_dwStyle; }

  BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL erase = TRUE) override;
  // The list's edit box (a drop-down list has none).
  QWidget* GetEditWnd() const override;
  CSize GetCellExtent(CDC* dc) override;
  BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
  void EndEdit() override;

  DWORD m_dwStyle = CBS_DROPDOWN;  // dialogs set CBS_DROPDOWNLIST directly

 private:
  std::vector<CString> m_Strings;
};
