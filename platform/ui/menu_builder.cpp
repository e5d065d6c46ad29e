/*
 * Turns menu, tool-bar and key tables into QActions that carry their command id in a dynamic
 * property, and connects each one's triggered signal to the owner's SendCommand. Menus refresh
 * their items on aboutToShow and tool bars from an idle update; both wrap the action in a
 * CActionCmdUI and run it through the target. The connections keep the owner's GetRef() handle
 * instead of a pointer, so an item that outlives its owner does nothing. A count of running
 * commands decides whether work given to WhenMenusIdle is queued at once or held back until the
 * count returns to zero.
 */
#include "platform/ui/menu_builder.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/string_table.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// The update passes and FindCommandAction know an item's command only through this property, so an
// action without it is passed over by them.
constexpr char kCommandIdProperty[] = "tvCommandId";
constexpr char kMenuBoundProperty[] = "tvMenuBound";

// Commands started by an item and not yet returned, and the work waiting for none to run.
int g_runningCommands = 0;
CDeferredWork g_waitingForMenus;

// Counts a running command; the last to end hands the waiting work to the event loop,
// which runs it once the item's menu or bar code below the command has returned too.
class CRunningCommand {
 public:
  CRunningCommand() { ++g_runningCommands; }
  ~CRunningCommand() {
    // Commands can nest: one shows a dialog in which a second is triggered, and the count is 2.
    // The inner end leaves 1 and releases nothing; the outer end reaches 0 and hands the work
    // over.
    if (--g_runningCommands == 0) g_waitingForMenus.HandToEventLoop();
  }
  CRunningCommand(const CRunningCommand&) = delete;
  CRunningCommand& operator=(const CRunningCommand&) = delete;
};

void ConnectCommand(QAction* action, UINT id, CCmdTarget* owner) {
  SetCommandId(action, id);
  QObject::connect(action, &QAction::triggered, action, [ref = owner->GetRef(), id] {
    // Lives on the stack for the whole send, nested event loops included. Its destructor uses only
    // globals, so the command may destroy the owner meanwhile.
    CRunningCommand running;
    if (CCmdTarget* target = ref.Get()) target->SendCommand(id);
  });
}

// An empty part is not set, which leaves Qt's default: a QAction without a tool tip of its own
// falls back to its text.
void SetPromptAndTip(QAction* action, UINT id) {
  CString prompt, tip;
  GetCommandPrompt(id, prompt, tip);
  if (!prompt.IsEmpty()) action->setStatusTip(ToQString(prompt));
  if (!tip.IsEmpty()) action->setToolTip(ToQString(tip));
}

// Swallows the tool-tip requests of the buttons it watches: a button whose command's
// string has no tip part shows none (Qt would show the button's text instead).
class CNoTipFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
  }
};

QAction* AddCommandItem(QMenu* menu, const MenuItemData& item, CCmdTarget* owner, const CommandIcons* icons) {
  QAction* action = menu->addAction(ToQString(item.caption));
  ConnectCommand(action, item.id, owner);
  SetPromptAndTip(action, item.id);
  if (icons) {
    auto it = icons->find(item.id);
    if (it != icons->end()) action->setIcon(it->second);
  }
  return action;
}

}  // namespace

bool IsMenuCommandRunning() { return g_runningCommands > 0; }

// Even with no command running the work is not done inside this call, so a caller cannot count on
// its result on return.
void WhenMenusIdle(QObject* context, std::function<void()> work) {
  if (g_runningCommands > 0) {
    g_waitingForMenus.Add(context, std::move(work));
  } else {
    RunFromEventLoop(context, std::move(work));
  }
}

UINT CommandIdOf(const QAction* action) {
  if (action == nullptr) return 0;
  // An unset property gives an invalid QVariant, which converts to 0; 0 therefore means "no
  // command" throughout.
  return action->property(kCommandIdProperty).toUInt();
}

void SetCommandId(QAction* action, UINT id) { action->setProperty(kCommandIdProperty, id); }

QAction* FindCommandAction(const QWidget* container, UINT id) {
  if (container == nullptr) return nullptr;
  const QList<QAction*> actions = container->actions();
  for (QAction* a : actions) {
    if (CommandIdOf(a) == id) return a;
  }
  // Sub-menus come second, so a match on this level wins over one in an earlier sub-menu. For an
  // item without a sub-menu a->menu() is null, which the check at the top answers.
  for (QAction* a : actions) {
    if (QAction* found = FindCommandAction(a->menu(), id)) return found;
  }
  return nullptr;
}

void GetCommandPrompt(UINT id, CString& prompt, CString& tip) {
  CString full = LoadResString(id);
  // "Open a file\nOpen" breaks at index 11: the prompt is Left(11), the tip is Mid(12), "Open". A
  // second line break would stay in the tip.
  int nl = full.Find('\n');
  prompt = nl < 0 ? full : full.Left(nl);
  tip = nl < 0 ? CString() : full.Mid(nl + 1);
}

void AddToolBarIcons(CommandIcons& icons, const ToolBarData& data) {
  for (const ToolBarButtonData& b : data) {
    if (b.id == 0) continue;
    if (!b.icon.empty() && QFile::exists(QString::fromStdString(b.icon))) {
      // Assignment replaces an icon already stored for the id, so with several bars the last one
      // that has an image wins.
      icons[b.id] = QIcon(QString::fromStdString(b.icon));
    } else if (QIcon image = CommandImage(b.id); !image.isNull()) {
      icons[b.id] = image;
    }
  }
}

void BindMenu(QMenu* menu, CCmdTarget* owner) {
  // A second connection would run the update handlers twice per opening. The first owner stays:
  // binding the menu again with another owner changes nothing.
  if (menu->property(kMenuBoundProperty).toBool()) return;
  menu->setProperty(kMenuBoundProperty, true);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, ref = owner->GetRef()] {
    if (CCmdTarget* target = ref.Get()) UpdateMenuItems(menu, target);
  });
}

void AppendMenuItems(QMenu* menu, const MenuData& items, CCmdTarget* owner, const CommandIcons* icons) {
  for (const MenuItemData& item : items) {
    switch (item.kind) {
      case MenuItemData::Kind::separator: menu->addSeparator(); break;
      case MenuItemData::Kind::command: AddCommandItem(menu, item, owner, icons); break;
      case MenuItemData::Kind::popup: {
        QMenu* sub = menu->addMenu(ToQString(item.caption));
        AppendMenuItems(sub, item.items, owner, icons);
        // Each sub-menu needs its own binding, as its items are updated when it opens itself, not
        // when its parent does. The menu passed in is left for the caller to bind.
        BindMenu(sub, owner);
        break;
      }
    }
  }
}

QMenu* BuildPopupMenu(const MenuData& items, CCmdTarget* owner, QWidget* parent, const CommandIcons* icons) {
  auto* menu = MakeQtChild<QMenu>(parent);
  AppendMenuItems(menu, items, owner, icons);
  BindMenu(menu, owner);
  return menu;
}

void BuildMenuBar(QMenuBar* bar, const MenuData& data, CCmdTarget* owner, const CommandIcons* icons) {
  for (const MenuItemData& item : data) {
    switch (item.kind) {
      case MenuItemData::Kind::separator: bar->addSeparator(); break;
      // A command placed directly on the bar gets no icon, and no opening menu's update pass
      // covers it.
      case MenuItemData::Kind::command: {
        QAction* action = bar->addAction(ToQString(item.caption));
        ConnectCommand(action, item.id, owner);
        SetPromptAndTip(action, item.id);
        break;
      }
      case MenuItemData::Kind::popup: {
        QMenu* menu = bar->addMenu(ToQString(item.caption));
        AppendMenuItems(menu, item.items, owner, icons);
        BindMenu(menu, owner);
        break;
      }
    }
  }
}

void UpdateMenuItems(QMenu* menu, CCmdTarget* target) {
  // Update handlers may add or remove items (a recent-file list grows); work on the
  // items as they were when the menu opened and skip those that went away.
  QList<QPointer<QAction>> items;
  for (QAction* a : menu->actions()) items.append(a);
  for (const QPointer<QAction>& a : items) {
    if (a.isNull() || a->isSeparator()) continue;
    if (QMenu* sub = a->menu()) {
      const QList<QAction*> subItems = sub->actions();
      UINT first = subItems.isEmpty() ? 0 : CommandIdOf(subItems.first());
      // The first entry is a separator or a nested sub-menu, or there is none: no command can
      // speak for the sub-menu, so its entry keeps its state.
      if (first == 0) continue;
      CActionCmdUI ui(a, first, CActionCmdUI::Kind::subMenu);
      ui.DoUpdate(target, false);
      continue;
    }
    UINT id = CommandIdOf(a);
    if (id == 0) continue;
    CActionCmdUI ui(a, id, CActionCmdUI::Kind::menuItem);
    ui.DoUpdate(target, id < ID_FIRST_SYSTEM_COMMAND);
  }
}

QToolBar* BuildToolBar(const ToolBarData& data, CCmdTarget* owner, QWidget* parent) {
  auto* bar = MakeQtChild<QToolBar>(parent);
  CNoTipFilter* noTip = nullptr;
  for (const ToolBarButtonData& b : data) {
    if (b.id == 0) {
      bar->addSeparator();
      continue;
    }
    CString prompt, tip;
    GetCommandPrompt(b.id, prompt, tip);
    // A button without an icon shows this text: the tip, else the prompt, else the bare number,
    // such as "32771" for a command with no string.
    CString text = !tip.IsEmpty() ? tip : !prompt.IsEmpty() ? prompt : FormatString("%u", b.id);
    QAction* action = bar->addAction(ToQString(text));
    ConnectCommand(action, b.id, owner);
    SetPromptAndTip(action, b.id);
    QString icon = QString::fromStdString(b.icon);
    if (!icon.isEmpty() && QFile::exists(icon)) {
      action->setIcon(QIcon(icon));
    } else {
      action->setIcon(CommandImage(b.id));
    }
    if (tip.IsEmpty()) {
      // One filter serves all such buttons of the bar. It is made at the first need and goes with
      // the bar, its parent.
      if (noTip == nullptr) noTip = MakeQtChild<CNoTipFilter>(bar);
      if (QWidget* button = bar->widgetForAction(action)) button->installEventFilter(noTip);
    }
  }
  AddIdleUpdate(bar, [bar, ref = owner->GetRef()] {
    CCmdTarget* target = ref.Get();
    // A hidden bar skips the pass and catches up at the first idle moment after it is shown.
    if (target && bar->isVisible()) UpdateToolBarItems(bar, target, true);
  });
  return bar;
}

// The list holds plain pointers, unlike the one in UpdateMenuItems, so an update handler run from
// here must not delete actions of the bar.
void UpdateToolBarItems(QToolBar* bar, CCmdTarget* target, bool disableIfNoHandler) {
  const QList<QAction*> actions = bar->actions();
  for (QAction* a : actions) {
    UINT id = CommandIdOf(a);
    if (id == 0 || a->isSeparator()) continue;
    CActionCmdUI ui(a, id, CActionCmdUI::Kind::toolButton);
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

// The actions are children of the returned holder and are only listed in the window. Deleting the
// holder deletes them, and a dying QAction takes itself off its widgets.
QObject* InstallAccelerators(QWidget* window, const AcceleratorTable& table, CCmdTarget* owner) {
  auto* holder = MakeQtChild<QObject>(window);
  for (const AcceleratorData& entry : table) {
    QKeySequence seq =
        QKeySequence::fromString(QString::fromStdString(entry.keys), QKeySequence::PortableText);
    // Takes single key strokes only: text that yields no key counts 0, and a two-step sequence
    // such as "Ctrl+K, Ctrl+C" counts 2; both are skipped. It also makes seq[0] below valid.
    if (seq.count() != 1) continue;
    QList<QKeySequence> keys{seq};
    // The platform has one Enter key code for the main and the keypad key.
    QKeyCombination combo = seq[0];
    if (combo.key() == Qt::Key_Enter)
      keys.append(QKeySequence(QKeyCombination(combo.keyboardModifiers(), Qt::Key_Return)));
    if (combo.key() == Qt::Key_Return)
      keys.append(QKeySequence(QKeyCombination(combo.keyboardModifiers(), Qt::Key_Enter)));
    auto* action = MakeQtChild<QAction>(holder);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    ConnectCommand(action, entry.id, owner);
    // A shortcut works only while its action belongs to a widget; being a child of the holder is
    // not enough.
    window->addAction(action);
  }
  return holder;
}
