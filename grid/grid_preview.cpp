#include "grid/grid_preview.h"

#include <QCheckBox>
#include <QToolButton>

#include "controls/preview_buttons.h"
#include "grid/grid_ctrl.h"
#include "grid/grid_dialog_text.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_owned.h"

CGridPreviewView::CGridPreviewView(CGridCtrl* grid, QWidget* owner)
    : CPrintPreviewWnd(grid, owner, IDD_GRID_PREVIEW_BAR), m_grid(grid) {
  m_splitBox = MakeQtChild<QCheckBox>(GridDialogText(IDD_GRID_PREVIEW_BAR, IDC_SPLIT_ACROSS));
  AddBarControl(m_splitBox, IDC_SPLIT_ACROSS);
  auto* settings = MakeQtChild<QToolButton>();
  AddBarControl(settings, ID_GRID_PRINT_SETTINGS);
  settings->setVisible(false);
  UseBitmapPreviewButtons(this);

  MapCommand(IDC_SPLIT_ACROSS, this, &CGridPreviewView::OnSplitAcross);
  MapUpdate(IDC_SPLIT_ACROSS, [this](CCmdUI* ui) {
    CGridCtrl* grid = Grid();
    ui->SetCheck(m_fromGridView && grid != nullptr ? grid->GetWysiwygPrinting() : m_splitAcross);
  });
  MapCommand(ID_GRID_PRINT_SETTINGS, [this] {
    CGridCtrl* grid = Grid();
    if (!m_fromGridView || grid == nullptr) return;
    grid->SendCommand(ID_GRID_PRINT_SETTINGS);
    // The settings may have turned the paper: the printer takes them, the pages follow.
    // The grid may have let go of the preview meanwhile.
    if (Grid() == nullptr) return;
    grid->OnPreparePrinting(&GetPrintInfo());
    RelayOut();
  });
}

CGridCtrl* CGridPreviewView::Grid() const { return GetSource() != nullptr && !IsClosed() ? m_grid : nullptr; }

void CGridPreviewView::SetStartedFromGridView(bool fromGridView) {
  // The print-settings button stays hidden: its command still reaches the grid.
  m_fromGridView = fromGridView;
  // The check box starts from the grid's own option, which it then changes.
  if (fromGridView && Grid() != nullptr) m_splitAcross = Grid()->GetWysiwygPrinting();
  UpdateBar();
}

void CGridPreviewView::OnSplitAcross() {
  CGridCtrl* grid = Grid();
  if (grid == nullptr) return;
  m_splitAcross = !m_splitAcross;
  grid->EnableWysiwygPrinting(m_splitAcross);
  Repaginate();
  UpdateBar();
}
