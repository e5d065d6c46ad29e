#pragma once
// CGroupView: the tree in the main frame's group bar. It lists the distinct values of
// the first two grouping columns of its owner's table under the root "全部"; choosing an
// item filters the owner's grid to the rows with that value (or pair of values), and
// choosing the root shows every row again. The main frame keeps one; the document and
// the child frames give it the active table view as owner and rebuild it.

#include <QPointer>
#include <QTreeWidget>

#include "platform/base/cstring.h"

class CGridView;
class COTableDef;

class CGroupView : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CGroupView(QWidget* parent = nullptr);

  // The table view whose grid's table is grouped; null clears it. Not owned: a view that
  // goes away leaves the tree empty.
  void SetOwner(CGridView* owner);
  CGridView* GetOwner() const;
  // TRUE when the owner's table has grouping columns.
  BOOL OwnerHasGroups() const;

  // Rebuilds the tree from the owner's table: nothing without an owner, a table, grouping
  // columns, or with a mode missing for a grouping column. Says "正在分组......" and then
  // "分组结束" in the first status pane.
  void RebuildTree();

  // Filters the owner's grid by the current item (what choosing an item does).
  void OnSelChanged();

  // The condition formula of `item`: "" for the root, the item's own for a first-level
  // item, both levels joined for a second-level one.
  CString ItemFilter(const QTreeWidgetItem* item) const;

 private:
  COTableDef* OwnerTable() const;

  QPointer<CGridView> m_pOwner;
};
