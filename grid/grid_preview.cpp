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
    ui->SetCheck(m_fromGridView ? m_grid->GetWysiwygPrinting() : m_splitAcross);
  });
  MapCommand(ID_GRID_PRINT_SETTINGS, [this] {
    if (!m_fromGridView) return;
    m_grid->SendCommand(ID_GRID_PRINT_SETTINGS);
    // The settings may have turned the paper: the printer takes them, the pages follow.
    m_grid->OnPreparePrinting(&GetPrintInfo());
    RelayOut();
  });
}

void CGridPreviewView::SetStartedFromGridView(bool fromGridView) {
  // The print-settings button stays hidden: its command still reaches the grid.
  m_fromGridView = fromGridView;
  // The check box starts from the grid's own option, which it then changes.
  if (fromGridView) m_splitAcross = m_grid->GetWysiwygPrinting();
  UpdateBar();
}

void CGridPreviewView::OnSplitAcross() {
  m_splitAcross = !m_splitAcross;
  m_grid->EnableWysiwygPrinting(m_splitAcross);
  Repaginate();
  UpdateBar();
}
