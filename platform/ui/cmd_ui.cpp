#include "platform/ui/cmd_ui.h"

#include <QAction>
#include <QActionGroup>

#include "platform/ui/cmd_target.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

void CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
  if (m_nID == 0 || target == nullptr) return;
  m_bEnableChanged = false;
  target->OnCmdMsg(m_nID, CmdPass::update, this);
  if (disableIfNoHandler && !m_bEnableChanged) Enable(target->OnCmdMsg(m_nID, CmdPass::probe, nullptr));
}

void CActionCmdUI::DoEnable(bool on) { m_action->setEnabled(on); }

void CActionCmdUI::DoSetCheck(int check) {
  if (m_kind == Kind::subMenu) return;  // a sub-menu's entry is never changed through its first item
  if (m_kind == Kind::menuItem && m_action->actionGroup()) {
    // A plain check mark replaces the radio bullet of an earlier SetRadio.
    QActionGroup* group = m_action->actionGroup();
    group->removeAction(m_action);
    if (group->actions().isEmpty()) group->deleteLater();
  }
  m_action->setCheckable(true);
  m_action->setChecked(check != 0);
}

void CActionCmdUI::DoSetRadio(bool on) {
  if (m_kind != Kind::menuItem) {
    if (m_kind == Kind::toolButton) DoSetCheck(on ? 1 : 0);
    return;
  }
  // Menus draw a bullet for the members of an exclusive group; each radio item gets a
  // group of its own so that the update handlers alone decide which items are on.
  if (!m_action->actionGroup()) {
    auto* group = MakeQtChild<QActionGroup>(m_action);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    group->addAction(m_action);
  }
  m_action->setCheckable(true);
  m_action->setChecked(on);
}

void CActionCmdUI::DoSetText(const CString& text) {
  if (m_kind != Kind::menuItem) return;
  m_action->setText(ToQString(text));
}
