#pragma once
// Menus, tool bars and accelerators built from resource data (resource_data.h) as
// QActions that carry their command ids. Triggering an item sends its id to the
// owner target (CCmdTarget::SendCommand, so the owner's route decides who handles it);
// opening a menu runs the update handlers of its items through the owner's route;
// tool bars run theirs at idle while visible. Builders never own the target: they
// hold a reference that reads null once it is destroyed.

#include <QIcon>
#include <functional>
#include <unordered_map>

#include "platform/ui/resource_data.h"

class CCmdTarget;
class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QToolBar;
class QWidget;

// Whether a command that an item built here started (a menu or menu-bar item, a tool
// button, a key) has not returned yet: it may be showing a dialog whose event loop runs,
// while the item's menu or bar code is still below it on the stack.
bool IsMenuCommandRunning();
// Runs `work` from the event loop once no such command runs, so that what it rebuilds or
// deletes (a menu bar's menus, a tool bar) is never a menu or bar still in use below a
// command. Work waiting for `context` is dropped when `context` is destroyed first.
void WhenMenusIdle(QObject* context, std::function<void()> work);

// The command id an action carries; 0 for separators, sub-menu entries and actions
// not built here.
UINT CommandIdOf(const QAction* action);
// Marks an action as the item of command `id` (for actions a window makes itself).
void SetCommandId(QAction* action, UINT id);
// The first action of command `id` in a menu bar, menu (with its sub-menus) or tool
// bar; null when there is none.
QAction* FindCommandAction(const QWidget* container, UINT id);

// A command's status-bar prompt and tool tip: its string-table text "prompt\ntip"
// split at the first line break (an empty tip when there is none).
void GetCommandPrompt(UINT id, CString& prompt, CString& tip);

// Icons by command id, shown by menu items of the same id.
using CommandIcons = std::unordered_map<UINT, QIcon>;
// Adds the icons of a tool bar's buttons: the icon file when it exists, else the
// command's image (CommandImage); a button with neither adds nothing.
void AddToolBarIcons(CommandIcons& icons, const ToolBarData& data);

// Fills `bar` with the entries of `data`.
void BuildMenuBar(QMenuBar* bar, const MenuData& data, CCmdTarget* owner,
                  const CommandIcons* icons = nullptr);
// A pop-up menu holding `items`, owned by `parent` (which may be null: the caller then
// owns it).
QMenu* BuildPopupMenu(const MenuData& items, CCmdTarget* owner, QWidget* parent,
                      const CommandIcons* icons = nullptr);
// Appends `items` to an existing menu, which must have been made by BuildPopupMenu or
// bound with BindMenu so that opening it updates the new items too.
void AppendMenuItems(QMenu* menu, const MenuData& items, CCmdTarget* owner,
                     const CommandIcons* icons = nullptr);
// Makes opening `menu` run the update pass with `owner`'s route.
void BindMenu(QMenu* menu, CCmdTarget* owner);

// The update pass of an opening menu: every command item is updated through
// `target`'s route and disabled when nothing along it handles the command (system
// commands, ids from 0xF000 on, excepted); a sub-menu's entry is enabled or disabled
// by the update handler of the sub-menu's first item.
void UpdateMenuItems(QMenu* menu, CCmdTarget* target);

// A tool bar of the buttons of `data`, owned by `parent`. Each button shows its icon file,
// else its command's image (CommandImage), or its tip text when it has neither; tip and
// status prompt come from the string table. A button whose string has no tip part (no
// "\n") shows no tool tip.
QToolBar* BuildToolBar(const ToolBarData& data, CCmdTarget* owner, QWidget* parent);
// The idle update of a tool bar's actions; `disableIfNoHandler` disables buttons
// nothing handles. BuildToolBar's bars run it with true at every idle moment.
void UpdateToolBarItems(QToolBar* bar, CCmdTarget* target, bool disableIfNoHandler);

// Binds the keys of `table` in `window` (and its children): a key sends its command to
// `owner`. The returned object holds the bindings; deleting it removes them (the
// window owns it otherwise). Keys another binding in the same window also uses are
// ambiguous to Qt and do nothing, so each key belongs in one table only.
QObject* InstallAccelerators(QWidget* window, const AcceleratorTable& table, CCmdTarget* owner);
