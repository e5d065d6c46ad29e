#pragma once
// CTableTreeView: the first tab ("收藏夹") of the workspace bar. It shows the document's
// favourite folders as a tree: folders, the tables and outside files each folder holds,
// and under each table its reports and input windows. Selecting a table shows it in the
// active data view. Folders a user may not see, and tables a user may not view, are not
// listed. Folders are created, reordered and moved (by dragging) here.
//
// Item data: 2 a report, 3 an input window; every value from 5 on is the CFolder that
// holds the item (a folder item holds itself, told apart by its text being the folder's
// name). The tree observes the document and its folders; it owns neither.

#include <QTreeWidget>

#include "platform/base/collections.h"
#include "platform/ui/cmd_target.h"

class CDataDoc;
class CDataView;
class CFolder;
class CODatabase;

class CTableTreeView : public QTreeWidget, public CCmdTarget {
  Q_OBJECT

 public:
  static constexpr quintptr kReportItem = 2;
  static constexpr quintptr kInputWindowItem = 3;
  static constexpr quintptr kFirstFolderData = 5;

  explicit CTableTreeView(QWidget* parent = nullptr);

  void SetDocument(CDataDoc* doc) { m_pDocument = doc; }
  CDataDoc* GetDocument() const { return m_pDocument; }
  void SetActiveDataView(CDataView* view) { m_pActiveDataView = view; }
  CDataView* GetActiveDataView() const { return m_pActiveDataView; }
  COwnedArray<CFolder>* GetFolders() const { return m_pFolders; }

  // Shows `folders` (when the tree has a document with a database): every top-level
  // folder the user may see, in order.
  void SetFolders(COwnedArray<CFolder>* folders);
  // Removes every item and forgets the folders shown.
  void DeleteAllItems();
  // Files every table the user may view that no folder holds into the first folder
  // (made first, named "收藏夹", when there is none) and rebuilds the tree when any was
  // added; TRUE when it added any (the folders then need storing).
  BOOL AddMissingTables();
  // Appends a top-level folder "收藏夹" created by the current user, with its item.
  void AddRootFolder();
  // The selected folder item, else the nearest folder above the selection, else the first
  // item; an empty tree first gets a root folder. Null only without a document.
  QTreeWidgetItem* GetSelectedFolderItem();
  // Files `name` in the folder of GetSelectedFolderItem and inserts its item (selected
  // with `select`). FALSE for an empty name or a tree that has no folder.
  BOOL AddTableToFolder(const CString& name, BOOL select);

  // What the user does, as the tree's notifications run it.
  void OnSelectionChanged();
  void OnDoubleClick();
  // Dragging: `item` is picked up (when it may be), moved over `target`, dropped on it.
  void BeginDrag(QTreeWidgetItem* item);
  void DragOver(QTreeWidgetItem* target);
  void Drop(QTreeWidgetItem* target);
  QTreeWidgetItem* DragItem() const { return m_dragItem; }
  QTreeWidgetItem* DropHighlight() const { return m_dropHighlight; }

  // Item data and the folder of an item (null for data below 5).
  static quintptr ItemData(const QTreeWidgetItem* item);
  static CFolder* ItemFolder(const QTreeWidgetItem* item);
  // TRUE for an item that stands for its folder (not an entry of it).
  static BOOL IsFolderItem(const QTreeWidgetItem* item);
  static CString ItemText(const QTreeWidgetItem* item);

  // While set, selecting a table also shows its input window when the table asks for
  // that; the child frame clears it when it closes.
  BOOL m_bInputWindowFlag = TRUE;

  // Commands of the tree's menu (229).
  void OnNewFolder(BOOL below);
  void OnAddFile();
  void OnFolderOrder();
  void OnTableOrder();
  void OnShowIcons();
  void OnFolderRights();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  CODatabase* Database() const;
  // The folder item at or above `item`; null when the climb meets an item with data 0 or
  // passes the top.
  static QTreeWidgetItem* ClimbToFolderItem(QTreeWidgetItem* item);
  void OnItemExpanded(QTreeWidgetItem* item);
  void SaveDatabaseInfo();
  void ApplyIconSetting();

  CDataDoc* m_pDocument = nullptr;             // not owned
  CDataView* m_pActiveDataView = nullptr;      // not owned
  COwnedArray<CFolder>* m_pFolders = nullptr;  // the document's; not owned
  QTreeWidgetItem* m_dragItem = nullptr;
  QTreeWidgetItem* m_dropHighlight = nullptr;
  QTreeWidgetItem* m_pressItem = nullptr;
  QPoint m_pressPos;
  // The item pressed was selected already: its click changes no selection.
  bool m_pressOnSelected = false;
  bool m_selecting = false;
};

// Finds an item named `name` (case-sensitive) whose data is a folder, from `start` (the
// first item when null) and its following siblings, depth first; expands and selects it
// as asked. FALSE when none matches or the tree is empty.
BOOL FindTreeItem(QTreeWidget* tree, const CString& name, QTreeWidgetItem* start, BOOL expand, BOOL select);
// Adds `folder`'s subtree under `parent` (at the top when null) as `tree` shows it to the
// database's current user; returns 0.
int AddFolderToTree(CTableTreeView* tree, CFolder* folder, QTreeWidgetItem* parent, BOOL expand,
                    CODatabase* database);
