#pragma once
// CGridPreviewView: the print preview of a grid, the print core's preview window with the
// grid's dialog bar (135): besides the preview's own buttons, check box 1555
// "横向自动跨页", which splits a grid wider than the page over pages across (the grid's
// WYSIWYG printing) and lays the printout out again, and the table grid's print-settings
// button 33600, always hidden, whose command reaches the grid when a data-table view
// started the preview.

#include <QPointer>

#include "platform/ui/print_preview.h"

class CGridCtrl;
class QCheckBox;

class CGridPreviewView : public CPrintPreviewWnd {
  Q_OBJECT

 public:
  static constexpr UINT IDD_GRID_PREVIEW_BAR = 135;
  static constexpr UINT IDC_SPLIT_ACROSS = 1555;
  static constexpr UINT ID_GRID_PRINT_SETTINGS = 33600;

  // A preview of `grid` (which must let go of it before it goes, SourceGone) over
  // `owner`'s window.
  CGridPreviewView(CGridCtrl* grid, QWidget* owner);

  // The check box: splitting across on or off, then the printout is laid out again.
  void OnSplitAcross();
  BOOL GetSplitAcross() const { return m_splitAcross; }
  // Set by a data-table view that starts the preview: the check box then shows the
  // grid's own option, and the print-settings command reaches the grid.
  void SetStartedFromGridView(bool fromGridView);

 private:
  // The grid while the preview draws it; null once it let go.
  CGridCtrl* Grid() const;

  BOOL m_splitAcross = FALSE;
  bool m_fromGridView = false;
  CGridCtrl* m_grid;
  QCheckBox* m_splitBox;
};
