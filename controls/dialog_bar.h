#pragma once
// COStarDialogBar: a tool bar inside a dialog whose buttons take their enabled and
// checked state from the dialog's update handlers (the framework's tool bars ask their
// frame). Nothing is updated while the bar is hidden.

#include <QPointer>
#include <QToolBar>

#include "platform/ui/cmd_target.h"
#include "platform/ui/resource_data.h"

class CDialog;

class COStarDialogBar {
 public:
  COStarDialogBar() = default;
  // Builds the bar's buttons in `dialog` (which owns the bar); the dialog's idle updates
  // keep it current.
  QToolBar* Create(const ToolBarData& data, CDialog* dialog);
  QToolBar* GetToolBar() const { return m_bar; }
  // The idle update the host runs: each button's state from the target's update handler;
  // with `disableIfNoHandler` a button nothing handles is disabled, else it keeps its
  // state. Nothing while the bar is hidden.
  void OnIdleUpdateCmdUI(bool disableIfNoHandler);
  // The window asked instead of the dialog; null (the dialog) by default.
  CCmdTarget* m_pUpdateTarget = nullptr;

 private:
  QPointer<QToolBar> m_bar;
  CDialog* m_dialog = nullptr;
};
