/*
 * Fills a tree widget with the grouping values of a table and turns the chosen item into a row
 * filter on that table. RebuildTree takes the values from BuildGroupTree and stores each one's
 * text and day number in a tree item; ItemFilter later reads both back to build the condition
 * formula, so the tree holds no pointers into the model. A change of the current item runs
 * OnSelChanged, which sets the filter on the table first and then refreshes the grid.
 */
#include "app/group_view.h"

#include <QSignalBlocker>

#include "app/group_tree.h"
#include "app/main_frame.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "tableview/grid_view.h"

namespace {

constexpr UINT IDS_GROUP_ALL = 34311;      // 全部
constexpr UINT IDS_GROUPING = 34312;       // 正在分组......
constexpr UINT IDS_GROUPING_DONE = 34313;  // 分组结束
constexpr int kDataRole = Qt::UserRole;    // the item's day number (date columns)

void ShowStatus(UINT id) {
  CMainFrame* frame = GetMainFrame();
  if (frame != nullptr && frame->m_wndStatusBar != nullptr)
    frame->m_wndStatusBar->SetPaneText(0, LoadResString(id));
}

QTreeWidgetItem* MakeItem(const GroupItem& group) {
  auto* item = new QTreeWidgetItem(QStringList{ToQString(group.text)});  // owned by its parent item
  item->setData(0, kDataRole, group.data);
  return item;
}

}  // namespace

CGroupView::CGroupView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setUniformRowHeights(true);  // 11,000 items scroll without measuring each
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
}

CGridView* CGroupView::GetOwner() const { return m_pOwner.data(); }

void CGroupView::SetOwner(CGridView* owner) { m_pOwner = owner; }

// The QPointer turns null by itself when the view is destroyed, so callers need only test the
// result for null.
COTableDef* CGroupView::OwnerTable() const {
  if (m_pOwner == nullptr || m_pOwner->GetGrid() == nullptr) return nullptr;
  return m_pOwner->GetGrid()->GetTableDef();
}

BOOL CGroupView::OwnerHasGroups() const {
  COTableDef* table = OwnerTable();
  return table != nullptr && !table->m_groupDisplayFields.empty();
}

void CGroupView::RebuildTree() {
  const QSignalBlocker quiet(this);  // emptying and filling choose nothing
  clear();
  COTableDef* table = OwnerTable();
  if (table == nullptr || table->m_groupDisplayFields.empty() ||
      table->m_groupDisplayOptions.size() != table->m_groupDisplayFields.size())
    return;
  auto* root =
      new QTreeWidgetItem(QStringList{ToQString(LoadResString(IDS_GROUP_ALL))});  // owned by the tree
  root->setData(0, kDataRole, 0);
  addTopLevelItem(root);
  ShowStatus(IDS_GROUPING);
  {
    CWaitCursor wait;
    const std::vector<GroupItem> groups = BuildGroupTree(table);
    QList<QTreeWidgetItem*> first;
    first.reserve(static_cast<qsizetype>(groups.size()));
    for (const GroupItem& group : groups) {
      QTreeWidgetItem* item = MakeItem(group);
      QList<QTreeWidgetItem*> second;
      second.reserve(static_cast<qsizetype>(group.children.size()));
      for (const GroupItem& child : group.children) second.push_back(MakeItem(child));
      // The item is not in the tree yet, so its children are attached without the widget being
      // told of each one. The same holds for the root's children only in that they go in with a
      // single call.
      item->addChildren(second);
      first.push_back(item);
    }
    root->addChildren(first);
    root->setExpanded(true);
  }
  ShowStatus(IDS_GROUPING_DONE);
}

CString CGroupView::ItemFilter(const QTreeWidgetItem* item) const {
  COTableDef* table = OwnerTable();
  if (table == nullptr || item == nullptr || item->parent() == nullptr) return CString();
  auto filter = [table](const QTreeWidgetItem* at, int index) {
    return BuildGroupFilter(table, index, FromQString(at->text(0)), at->data(0, kDataRole).toInt());
  };
  const QTreeWidgetItem* parent = item->parent();
  // The depth gives the grouping column: an item whose parent has no parent sits directly under
  // the root and belongs to column 0, and one level deeper means column 1.
  if (parent->parent() == nullptr) return filter(item, 0);
  if (table->m_groupDisplayFields.size() < 2) return CString();
  return JoinGroupFilters(filter(parent, 0), filter(item, 1));
}

void CGroupView::OnSelChanged() {
  COTableDef* table = OwnerTable();
  QTreeWidgetItem* item = currentItem();
  if (table == nullptr || item == nullptr) return;
  // m_pOwner and its grid are not null here, because OwnerTable returned a table.
  COTableDefCtrl* grid = m_pOwner->GetGrid();
  CWaitCursor wait;
  const CString filter = ItemFilter(item);
  // The root has no parent and gives an empty formula, so it is told apart by its place in the
  // tree and not by the formula.
  if (item->parent() == nullptr || table->m_groupDisplayFields.empty()) {
    table->ShowAllRows(TRUE);
  } else if (!filter.IsEmpty()) {
    table->FilterRowsByCondition(filter, TRUE);
  }
  // The rows stay in memory with their new flags: the refresh must not read them again.
  grid->SetReloadFlag(FALSE);
  grid->RefreshGrid();
}
