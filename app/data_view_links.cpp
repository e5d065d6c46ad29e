// The document's table view around the commands that reach other tables and
// subsystems: the run-time items of its menus (relation jumps, business windows,
// reports) and what follows a body (the tree, the database information, the autosave).

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <vector>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/table_tree_view.h"
#include "model/database.h"
#include "model/related_rows.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tableview/table_view_link_ids.h"

namespace {

constexpr UINT IDS_WINDOW_NAME = 34292;  // 统计窗口%d
constexpr UINT IDS_REPORT_NAME = 34293;  // 报表%d
// The sub-menus found once are marked, since emptying them takes away the ids they are
// found by.
constexpr char kJumpsMenu[] = "tvRelationJumps";
constexpr char kShowWindowsMenu[] = "tvShowWindows";
constexpr char kDeleteWindowsMenu[] = "tvDeleteWindows";
constexpr char kRuntimeItem[] = "tvRuntimeItem";
// The items of "功能模块" before its reports: the three window items, the business-window
// menus, 维数统计, 定制业务菜单 and the two report commands with their separators.
constexpr qsizetype kModulesMenuItems = 12;

// TRUE when `menu` itself (not a sub-menu) holds an item of command `id`.
bool HoldsCommand(const QMenu* menu, UINT id) {
  const QList<QAction*> actions = menu->actions();
  return std::any_of(actions.begin(), actions.end(), [id](const QAction* a) { return CommandIdOf(a) == id; });
}

// The direct sub-menu of `menu` marked `mark`, else the one that holds `id` (then
// marked); null when there is none.
QMenu* SubMenu(QMenu* menu, const char* mark, UINT id) {
  for (QAction* action : menu->actions()) {
    QMenu* sub = action->menu();
    if (sub == nullptr) continue;
    if (sub->property(mark).toBool()) return sub;
    if (id != 0 && HoldsCommand(sub, id)) {
      sub->setProperty(mark, true);
      return sub;
    }
  }
  return nullptr;
}

CString NameOr(const CString& name, UINT format, int number) {
  return !name.IsEmpty() ? name : FormatString(LoadResString(format).GetString(), number);
}

}  // namespace

void CDataView::FillMenuPopup(QMenu* menu) {
  COTableDef* table = GetTableDef();
  if (menu == nullptr || table == nullptr) return;
  CCmdTarget* owner = GetMainFrame() != nullptr ? static_cast<CCmdTarget*>(GetMainFrame()) : this;
  if (QMenu* jumps = SubMenu(menu, kJumpsMenu, ID_JUMP_FIRST)) {
    jumps->clear();
    MenuData items;
    int index = 0;
    for (COTableDef* related : RelationJumpTables(table->GetDatabase(), table, kMaxJumps))
      items.push_back(MenuItemData::Command(JumpCommandId(index++), related->GetName()));
    AppendMenuItems(jumps, items, owner);
  }
  if (QMenu* design = SubMenu(menu, "tvDesignWindows", ID_NEW_INPUT_WINDOW))
    FillBusinessMenus(menu, design, owner);
}

void CDataView::FillBusinessMenus(QMenu* menu, QMenu* design, CCmdTarget* owner) {
  COTableDef* table = GetTableDef();
  // The design menu keeps its three "new" items; the show and delete menus follow it.
  for (QAction* action : design->actions()) {
    const UINT id = CommandIdOf(action);
    if (id != ID_NEW_INPUT_WINDOW && id != ID_NEW_QUERY_WINDOW && id != ID_NEW_NAVIGATION_WINDOW) {
      design->removeAction(action);
      delete action;
    }
  }
  auto ensure = [&](const char* mark, const char* title, QMenu* after) {
    QMenu* sub = SubMenu(menu, mark, 0);
    if (sub == nullptr) {
      sub = MakeQtChild<QMenu>(menu);
      sub->setTitle(QString::fromUtf8(title));
      sub->setProperty(mark, true);
      const QList<QAction*> actions = menu->actions();
      const auto at = std::find(actions.begin(), actions.end(), after->menuAction());
      menu->insertMenu(at != actions.end() && at + 1 != actions.end() ? *(at + 1) : nullptr, sub);
      BindMenu(sub, owner);
    }
    sub->clear();
    return sub;
  };
  QMenu* show = ensure(kShowWindowsMenu, "显示业务窗口", design);
  QMenu* remove = ensure(kDeleteWindowsMenu, "删除业务窗口", show);

  // The three menus read one list, the one their commands take their windows from.
  MenuData designItems, showItems, deleteItems;
  const std::vector<BusinessWindowItem> windows = BusinessWindows();
  for (std::size_t k = 0; k < windows.size(); ++k) {
    const BusinessWindowItem& item = windows[k];
    // The design menu separates the database's windows and the table's from what is before.
    if (k == 0 || item.shared != windows[k - 1].shared) designItems.push_back(MenuItemData::Separator());
    const CString name = NameOr(item.window != nullptr ? item.window->GetName() : CString(), IDS_WINDOW_NAME,
                                item.index + 1);
    const UINT place = static_cast<UINT>(k);
    designItems.push_back(MenuItemData::Command(ID_DESIGN_BUSINESS_WINDOW + place, name));
    showItems.push_back(MenuItemData::Command(ID_SHOW_BUSINESS_WINDOW + place, name));
    deleteItems.push_back(MenuItemData::Command(ID_DELETE_BUSINESS_WINDOW + place, name));
  }
  AppendMenuItems(design, designItems, owner);
  AppendMenuItems(show, showItems, owner);
  AppendMenuItems(remove, deleteItems, owner);

  // The reports follow the menu's own twelve items, in place of the last ones listed.
  // What the menu holds beyond those (the workflow's items) keeps its place after them.
  for (QAction* action : menu->actions()) {
    if (!action->property(kRuntimeItem).toBool()) continue;
    menu->removeAction(action);
    delete action;
  }
  if (table->m_reports.empty()) return;
  const QList<QAction*> own = menu->actions();
  const std::vector<QAction*> beyond(own.begin() + std::min<qsizetype>(kModulesMenuItems, own.size()),
                                     own.end());
  for (QAction* action : beyond) menu->removeAction(action);
  MenuData reports{MenuItemData::Separator()};
  const MenuData items = ReportMenuItems();
  reports.insert(reports.end(), items.begin(), items.end());
  const int before = static_cast<int>(menu->actions().size());
  AppendMenuItems(menu, reports, owner);
  const QList<QAction*> actions = menu->actions();
  for (int i = before; i < static_cast<int>(actions.size()); ++i) actions[i]->setProperty(kRuntimeItem, true);
  for (QAction* action : beyond) menu->addAction(action);
}

MenuData CDataView::ReportMenuItems() const {
  MenuData items;
  const COTableDef* table = GetTableDef();
  if (table == nullptr) return items;
  for (int i = 0; i < static_cast<int>(table->m_reports.size()) && i < kMaxReportItems; ++i)
    items.push_back(MenuItemData::Command(ReportCommandId(i),
                                          NameOr(table->m_reports[i]->GetName(), IDS_REPORT_NAME, i)));
  return items;
}

void CDataView::ShowJumpTarget(COTableDef* table) {
  CODatabase* db = table != nullptr ? table->GetDatabase() : nullptr;
  if (db == nullptr || !ShowTable(db, table->GetName())) return;
  // The tree follows; its selection finds the table shown already and loads nothing.
  if (m_pTree != nullptr) FindTreeItem(m_pTree, table->GetName(), nullptr, TRUE, TRUE);
}

void CDataView::RebuildTableTree() {
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr || m_pTree == nullptr) return;
  m_pTree->SetFolders(&doc->GetFolders());
  if (!m_tableName.IsEmpty()) FindTreeItem(m_pTree, m_tableName, nullptr, TRUE, TRUE);
}

void CDataView::StoreDatabaseInfo() {
  if (CDataDoc* doc = GetDataDoc()) doc->SaveDatabaseInfoToADO();
}

void CDataView::AutoSaveNow() {
  if (CDataDoc* doc = GetDataDoc()) doc->DoAutoSave(TRUE);
}

void CDataView::FileImportedTable(COTableDef* table) {
  CDataDoc* doc = GetDataDoc();
  if (doc == nullptr || table == nullptr) return;
  if (m_pTree != nullptr) m_pTree->AddTableToFolder(table->GetName(), TRUE);
  doc->SaveDatabaseInfoToADO();
}
