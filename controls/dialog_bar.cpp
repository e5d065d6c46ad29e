/*
 * Builds a dialog's tool bar and, while it is visible, refreshes its buttons from a chosen command
 * target, or from the dialog when none is set.
 */
#include "controls/dialog_bar.h"

#include "platform/ui/dialog.h"
#include "platform/ui/menu_builder.h"

QToolBar* COStarDialogBar::Create(const ToolBarData& data, CDialog* dialog) {
  m_dialog = dialog;
  m_bar = BuildToolBar(data, dialog, dialog);
  return m_bar;
}

void COStarDialogBar::OnIdleUpdateCmdUI(bool disableIfNoHandler) {
  if (!m_bar || !m_bar->isVisible()) return;
  CCmdTarget* target = m_pUpdateTarget ? m_pUpdateTarget : m_dialog;
  if (target) UpdateToolBarItems(m_bar, target, disableIfNoHandler);
}
