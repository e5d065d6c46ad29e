// The table view's tool bar buttons that open a menu under themselves: the table's
// reports, the automatic and conditional filters, the statistics, the fills and the
// table's appearance. Each is an ordinary command, so the button, a key or a sent
// command open the same menu at the same place, and its items reach this view as its
// own menu items would.

#include <QMenu>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/menu_builder.h"

namespace {

struct DropMenu {
  UINT command;
  UINT menu;     // menu resource; 0: the table's reports
  int popup;     // pop-up of the resource
  bool editBar;  // the button sits on the edit tool bar, else on the main one
  bool images;   // the items show the images of tool bar 264
};

constexpr DropMenu kDropMenus[] = {
    {ID_OPEN_REPORT, 0, 0, false, false},
    {ID_AUTO_FILTER_MENU, IDR_FILTERMENU, 0, false, false},
    {ID_CONDITION_FILTER_MENU, IDR_FILTERMENU, 1, false, false},
    {ID_STATISTICS_MENU, IDR_STATMENU, 0, false, false},
    {ID_FILL_MENU, IDR_FILLMENU, 0, false, false},
    {ID_TABLE_LOOK_MENU, IDR_LOOKMENU, 0, true, true},
};

const DropMenu* FindDropMenu(UINT id) {
  for (const DropMenu& drop : kDropMenus) {
    if (drop.command == id) return &drop;
  }
  return nullptr;
}

// The items of pop-up `index` of menu resource `id`; empty when it has none.
MenuData PopupItems(UINT id, int index) {
  const MenuData& menu = LoadMenuResource(id);
  if (index < 0 || index >= static_cast<int>(menu.size())) return {};
  return menu[static_cast<std::size_t>(index)].items;
}

}  // namespace

void CDataView::MapDropMenus() {
  for (const DropMenu& drop : kDropMenus) {
    const UINT id = drop.command;
    MapCommand(id, [this, id] { ShowDropMenu(id); });
  }
  // Without a table the report button keeps its state; with one it needs a report.
  MapUpdate(ID_OPEN_REPORT, [this](CCmdUI* ui) {
    if (const COTableDef* table = GetTableDef()) ui->Enable(!table->m_reports.empty());
  });
  for (UINT id :
       {ID_AUTO_FILTER_MENU, ID_CONDITION_FILTER_MENU, ID_STATISTICS_MENU, ID_FILL_MENU, ID_TABLE_LOOK_MENU})
    MapUpdate(
        id, [this](CCmdUI* ui) { ui->Enable(GetGrid() != nullptr && GetGrid()->GetTableDef() != nullptr); });
}

void CDataView::ShowDropMenu(UINT id) {
  const DropMenu* drop = FindDropMenu(id);
  CMainFrame* frame = GetMainFrame();
  if (drop == nullptr || frame == nullptr) return;
  QToolBar* bar = drop->editBar ? frame->m_wndEditBar : frame->m_wndToolBar;
  if (bar == nullptr) return;
  const MenuData items = drop->menu == 0 ? ReportMenuItems() : PopupItems(drop->menu, drop->popup);
  if (items.empty()) return;  // a table without reports: no empty menu
  CommandIcons icons;
  if (drop->images) icons = CommandImages({IDR_TABLEBAR});
  // The caller owns a menu without a parent; its items reach this view only while it lives.
  std::unique_ptr<QMenu> menu(BuildPopupMenu(items, this, nullptr, drop->images ? &icons : nullptr));
  QAction* action = FindCommandAction(bar, id);
  QWidget* button = action != nullptr ? bar->widgetForAction(action) : nullptr;
  QPoint corner;
  if (button != nullptr && button->isVisible()) {
    corner = button->mapToGlobal(QPoint(0, button->height()));
  } else {
    // A button the bar has no room for sits in its overflow menu, at the bar's end.
    corner = bar->mapToGlobal(QPoint(std::max(0, bar->width() - menu->sizeHint().width()), bar->height()));
  }
  RunMenu(*menu, corner);
}
