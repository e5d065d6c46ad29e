#pragma once
// CCmdUI: what an update handler changes on the item that shows a command (a menu
// item, a tool button, a status pane), as the framework's update handlers do.

#include "platform/base/cstring.h"

class CCmdTarget;
class QAction;

class CCmdUI {
 public:
  explicit CCmdUI(UINT id) : m_nID(id) {}
  virtual ~CCmdUI() = default;

  void Enable(BOOL on = TRUE) {
    m_bEnableChanged = true;
    DoEnable(on != 0);
  }
  // 0 unchecked, 1 checked, 2 indeterminate (shown as checked where the item has no
  // third state).
  void SetCheck(int check = 1) { DoSetCheck(check); }
  void SetRadio(BOOL on = TRUE) { DoSetRadio(on != 0); }
  void SetText(const CString& text) { DoSetText(text); }

  // Runs the first update handler of m_nID along `target`'s route. When no handler
  // called Enable and `disableIfNoHandler` is set, the item is enabled exactly when a
  // command handler exists along the route.
  void DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

  UINT m_nID;
  bool m_bEnableChanged = false;

 protected:
  virtual void DoEnable(bool on) { (void)on; }
  virtual void DoSetCheck(int check) { (void)check; }
  virtual void DoSetRadio(bool on) { DoSetCheck(on ? 1 : 0); }
  virtual void DoSetText(const CString& text) { (void)text; }
};

// The update of a menu item, a menu's sub-menu entry, or a tool bar action.
class CActionCmdUI : public CCmdUI {
 public:
  enum class Kind {
    menuItem,    // every change applies
    subMenu,     // the entry that opens a sub-menu, updated by its first item's id: only Enable applies
    toolButton,  // SetText is ignored, SetRadio checks
  };
  CActionCmdUI(QAction* action, UINT id, Kind kind) : CCmdUI(id), m_action(action), m_kind(kind) {}

 protected:
  void DoEnable(bool on) override;
  void DoSetCheck(int check) override;
  void DoSetRadio(bool on) override;
  void DoSetText(const CString& text) override;

 private:
  QAction* m_action;
  Kind m_kind;
};
