/*
 * Shows the favourite folders as a tree of folders, tables, outside files, reports and input
 * windows, and turns selecting, dragging and menu commands into work on them. An item carries
 * either a small marker or the address of a folder, so the folders must outlive the items; a
 * folder and its entries carry the same address and are told apart by text. Selecting an item can
 * open it through OnSelectionChanged, which is why rebuilding blocks the tree's signals. The
 * CFolder objects are the lasting state: SetFolders rebuilds the items from them, so an edit must
 * reach them too.
 */
#include "app/table_tree_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/program_business_windows.h"
#include "app/tab_sizing_bar.h"
#include "app/table_rights.h"
#include "document/folder.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/desktop_services.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/menu_builder.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/win_app.h"
#include "tabletools/favorite_name_dlg.h"
#include "tabletools/order_adjust_dlg.h"
#include "users/general_rights_dlg.h"

namespace {

// The role under which an item keeps its data: a marker for a report or an input window, otherwise
// the address of a folder.
constexpr int kDataRole = Qt::UserRole;

// Without an application object icons are shown, as they are when the setting is absent.
bool ShowIcons() {
  CWinApp* app = AfxGetApp();
  return app == nullptr || app->GetProfileInt("Settings", "ShowTreeIcon", 1) != 0;
}

// With icons switched off the result is an empty icon. A second picture for the selected state is
// added only when the two numbers differ, as for a folder (0 and 1); a table (4 and 4) keeps one.
QIcon ItemIcon(int normal, int selected) {
  if (!ShowIcons()) return QIcon();
  if (normal == selected) return TreeImage(normal);
  QIcon icon = TreeImage(normal);
  icon.addPixmap(TreeImage(selected).pixmap(16, 16), QIcon::Selected);
  return icon;
}

// The new item belongs to `parent`, or to the tree itself when `parent` is null, which makes it a
// top-level item. `data` must be a marker or a FolderData value, because ItemFolder casts it back.
QTreeWidgetItem* NewItem(CTableTreeView* tree, QTreeWidgetItem* parent, const CString& text, int normal,
                         int selected, quintptr data) {
  QTreeWidgetItem* item =
      parent != nullptr ? MakeQtChild<QTreeWidgetItem>(parent) : MakeQtChild<QTreeWidgetItem>(tree);
  item->setText(0, ToQString(text));
  item->setIcon(0, ItemIcon(normal, selected));
  item->setData(0, kDataRole, QVariant::fromValue<quintptr>(data));
  return item;
}

quintptr FolderData(CFolder* folder) { return reinterpret_cast<quintptr>(folder); }

// An item counts as inside itself; a null item is inside nothing.
bool IsInside(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
  for (const QTreeWidgetItem* i = item; i != nullptr; i = i->parent()) {
    if (i == ancestor) return true;
  }
  return false;
}

// Counts the items at every depth, not just the folders: one folder with three tables that have no
// children gives 4.
int CountItems(const QTreeWidget* tree) {
  int count = 0;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) ++count;
  return count;
}

// Null reports and windows are skipped. These items carry a marker and no folder, so their table
// is found later through the text of the parent item.
void AddTableChildren(QTreeWidgetItem* tableItem, COTableDef* table, CTableTreeView* tree, bool windows) {
  for (const auto& report : table->m_reports) {
    if (report) NewItem(tree, tableItem, report->GetName(), 6, 6, CTableTreeView::kReportItem);
  }
  if (!windows) return;
  for (const auto& window : table->m_inputWindows) {
    if (window) NewItem(tree, tableItem, window->GetName(), 8, 8, CTableTreeView::kInputWindowItem);
  }
}

}  // namespace

// Searches depth first from `start` through its following siblings and their subtrees, never the
// siblings before it or the levels above. With the third of five children as `start`, the third to
// fifth are searched. Reports and input windows are passed over because their data lies below
// kFirstFolderData. A null `start` means the whole tree; an empty tree gives FALSE.
BOOL FindTreeItem(QTreeWidget* tree, const CString& name, QTreeWidgetItem* start, BOOL expand, BOOL select) {
  if (tree == nullptr) return FALSE;
  QTreeWidgetItem* item = start != nullptr ? start : tree->topLevelItem(0);
  while (item != nullptr) {
    if (CTableTreeView::ItemText(item) == name &&
        CTableTreeView::ItemData(item) >= CTableTreeView::kFirstFolderData) {
      if (expand) item->setExpanded(true);
      if (select) tree->setCurrentItem(item);
      return TRUE;
    }
    if (item->childCount() > 0 && FindTreeItem(tree, name, item->child(0), expand, select)) return TRUE;
    // The next sibling is found by position; past the last one the lookup gives null, which ends
    // the loop.
    QTreeWidgetItem* parent = item->parent();
    int index = parent != nullptr ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    item = parent != nullptr ? parent->child(index + 1) : tree->topLevelItem(index + 1);
  }
  return FALSE;
}

// Adds the folder's item, its entries and then its sub-folders, recursively. A folder hidden from
// the current user hides its whole subtree, since the recursion stops there. The result is 0 in
// every case and says nothing about success.
int AddFolderToTree(CTableTreeView* tree, CFolder* folder, QTreeWidgetItem* parent, BOOL expand,
                    CODatabase* database) {
  if (tree == nullptr || folder == nullptr || database == nullptr) return 0;
  if (!IsFolderVisible(*folder, *database, database->m_currentUser)) return 0;
  QTreeWidgetItem* folderItem = NewItem(tree, parent, folder->GetName(), 0, 1, FolderData(folder));
  for (const CString& entry : folder->m_entries) {
    CString text = CFolder::EntryItemText(entry);
    COTableDef* table = database->HasTable(text) ? database->FindTable(text) : nullptr;
    // Only an existing table the user may not view is left out; an entry that names no table stays
    // listed as an outside file.
    if (table != nullptr && !CanViewTable(table)) continue;
    // The item carries the address of the folder that holds the entry, not of the table, which is
    // looked up by name when needed.
    QTreeWidgetItem* item = NewItem(tree, folderItem, text, 4, 4, FolderData(folder));
    if (table != nullptr) AddTableChildren(item, table, tree, true);
  }
  for (const auto& sub : folder->m_subFolders) AddFolderToTree(tree, sub.get(), folderItem, FALSE, database);
  if (expand) folderItem->setExpanded(true);
  return 0;
}

CTableTreeView::CTableTreeView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("TableTree"));
  setHeaderHidden(true);
  setColumnCount(1);
  // Names are shown whole, never cut to "…": the column is as wide as the widest name
  // and the tree scrolls sideways when the bar is narrower.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setTextElideMode(Qt::ElideNone);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
  // Both handlers hang on the tree's own signals, so a QSignalBlocker on the tree silences them
  // while items are added or removed.
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanded(item); });

  MapCommand(ID_NEW_DATA_TABLE, [] {
    if (CMainFrame* frame = GetMainFrame()) frame->SendCommand(ID_NEW_DATA_TABLE);
  });
  MapCommand(ID_NEW_QUERY_TABLE, [] {
    if (CMainFrame* frame = GetMainFrame()) frame->SendCommand(ID_NEW_QUERY_TABLE);
  });
  MapCommand(ID_TREE_FOLDER_SAME_LEVEL, [this] { OnNewFolder(FALSE); });
  MapCommand(ID_TREE_FOLDER_BELOW, [this] { OnNewFolder(TRUE); });
  MapCommand(ID_TREE_ADD_FILE, this, &CTableTreeView::OnAddFile);
  MapCommand(ID_TREE_DELETE, [this] {
    if (m_pActiveDataView != nullptr) m_pActiveDataView->SendCommand(ID_TREE_DELETE);
  });
  MapCommand(ID_TREE_RENAME, [this] {
    if (m_pActiveDataView == nullptr) return;
    m_pActiveDataView->setFocus();
    m_pActiveDataView->SendCommand(ID_TREE_RENAME);
  });
  MapCommand(ID_TREE_FOLDER_ORDER, this, &CTableTreeView::OnFolderOrder);
  MapCommand(ID_TREE_TABLE_ORDER, this, &CTableTreeView::OnTableOrder);
  MapCommand(ID_TREE_SHOW_ICONS, this, &CTableTreeView::OnShowIcons);
  MapCommand(ID_TREE_FOLDER_RIGHTS, this, &CTableTreeView::OnFolderRights);
  // Items that pass their command on are enabled only while someone takes it there: a
  // command nobody handles is disabled, never silent.
  // A delete, a rename and the order dialogs work on the selected item: with none they
  // are off.
  for (UINT id : {ID_TREE_DELETE, ID_TREE_RENAME}) {
    // `id` is captured by value because the handler is called after the loop variable is gone.
    MapUpdate(id, [this, id](CCmdUI* ui) {
      ui->Enable(m_pActiveDataView != nullptr && ItemFolder(currentItem()) != nullptr &&
                 m_pActiveDataView->OnCmdMsg(id, CmdPass::probe, nullptr));
    });
  }
  for (UINT id : {ID_TREE_FOLDER_ORDER, ID_TREE_TABLE_ORDER}) {
    MapUpdate(id, [this](CCmdUI* ui) {
      const QList<QTreeWidgetItem*> selected = selectedItems();
      ui->Enable(Database() != nullptr && m_pFolders != nullptr && !selected.isEmpty() &&
                 ItemFolder(selected.first()) != nullptr);
    });
  }
  for (UINT id : {ID_NEW_DATA_TABLE, ID_NEW_QUERY_TABLE}) {
    MapUpdate(id, [id](CCmdUI* ui) {
      CMainFrame* frame = GetMainFrame();
      ui->Enable(frame != nullptr && frame->OnCmdMsg(id, CmdPass::probe, nullptr));
    });
  }
}

quintptr CTableTreeView::ItemData(const QTreeWidgetItem* item) {
  return item != nullptr ? item->data(0, kDataRole).value<quintptr>() : 0;
}

// For a folder's item this is the folder itself, for a table or file the folder holding it.
// Markers lie below kFirstFolderData and must not be cast, so they give null, as does a null item.
CFolder* CTableTreeView::ItemFolder(const QTreeWidgetItem* item) {
  quintptr data = ItemData(item);
  return data >= kFirstFolderData ? reinterpret_cast<CFolder*>(data) : nullptr;
}

// The address alone can't tell a folder from an entry in it, since both carry the same one; the
// item's text must also be the folder's name.
BOOL CTableTreeView::IsFolderItem(const QTreeWidgetItem* item) {
  CFolder* folder = ItemFolder(item);
  return folder != nullptr && folder->HasName(ItemText(item)) ? TRUE : FALSE;
}

CString CTableTreeView::ItemText(const QTreeWidgetItem* item) {
  return item != nullptr ? FromQString(item->text(0)) : CString();
}

CODatabase* CTableTreeView::Database() const {
  return m_pDocument != nullptr ? m_pDocument->GetDatabase() : nullptr;
}

// The remembered items are about to be destroyed, so the pointers to them go first. m_pFolders is
// forgotten as well: a caller that goes on working with the folders must set it again, as
// SetFolders does.
void CTableTreeView::DeleteAllItems() {
  m_dragItem = nullptr;
  m_dropHighlight = nullptr;
  m_pressItem = nullptr;
  m_pFolders = nullptr;
  // Clearing can change the selection, which would otherwise run OnSelectionChanged in the middle
  // of it.
  QSignalBlocker block(this);
  clear();
}

// Without a database the old tree stays as it is. Passing m_pFolders itself is fine: the pointer
// arrives as a copy, so it survives the reset in DeleteAllItems. The rebuilt folders start
// collapsed, and item pointers taken before the call are no longer valid.
void CTableTreeView::SetFolders(COwnedArray<CFolder>* folders) {
  CODatabase* db = Database();
  if (db == nullptr) return;
  DeleteAllItems();
  m_pFolders = folders;
  if (folders == nullptr) return;
  QSignalBlocker block(this);
  for (const auto& folder : *folders) AddFolderToTree(this, folder.get(), nullptr, FALSE, db);
}

// Puts tables that no folder in the list reports as contained into the first folder, creating that
// folder when there is none. Tables the user may not view are passed over. The tree is rebuilt
// once at the end, and only if something was added; saving is left to the caller.
BOOL CTableTreeView::AddMissingTables() {
  CODatabase* db = Database();
  if (db == nullptr || m_pFolders == nullptr) return FALSE;
  bool added = false;
  for (int i = 0; i < db->GetTableCount(); ++i) {
    COTableDef* table = db->GetTable(i);
    if (table == nullptr || !CanViewTable(table)) continue;
    bool held = std::any_of(m_pFolders->begin(), m_pFolders->end(),
                            [&](const auto& f) { return f && f->ContainsTable(table->GetName()); });
    if (held) continue;
    if (m_pFolders->empty()) {
      auto folder = std::make_unique<CFolder>(LoadResString(IDS_FAVORITES), nullptr);
      folder->m_creator = db->m_currentUser;
      m_pFolders->push_back(std::move(folder));
    }
    if (m_pFolders->front()->AddTable(table->GetName())) added = true;
  }
  if (added) SetFolders(m_pFolders);
  return added ? TRUE : FALSE;
}

void CTableTreeView::AddRootFolder() {
  CODatabase* db = Database();
  if (db == nullptr || m_pFolders == nullptr) return;
  auto folder = std::make_unique<CFolder>(LoadResString(IDS_FAVORITES), nullptr);
  folder->m_creator = db->m_currentUser;
  // The address is taken before the move; the folder object stays where it is when its ownership
  // passes to the list.
  CFolder* raw = folder.get();
  m_pFolders->push_back(std::move(folder));
  QSignalBlocker block(this);
  NewItem(this, nullptr, raw->GetName(), 0, 1, FolderData(raw));
}

// Returns the item itself when it is a folder, otherwise its nearest folder above. Data of 0 on
// the way ends the climb with null.
QTreeWidgetItem* CTableTreeView::ClimbToFolderItem(QTreeWidgetItem* item) {
  for (QTreeWidgetItem* i = item; i != nullptr; i = i->parent()) {
    if (ItemData(i) == 0) return nullptr;
    if (IsFolderItem(i)) return i;
  }
  return nullptr;
}

// Falls back to the first top-level item when nothing is selected or the climb finds no folder. An
// empty tree first gets a root folder, so asking can change the folder list; the result is still
// null when there is no database or folder list.
QTreeWidgetItem* CTableTreeView::GetSelectedFolderItem() {
  if (topLevelItemCount() == 0) {
    AddRootFolder();
    return topLevelItem(0);
  }
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (!selected.isEmpty()) {
    if (QTreeWidgetItem* folderItem = ClimbToFolderItem(selected.first())) return folderItem;
  }
  return topLevelItem(0);
}

// The entry goes to the folder before its item is made. With `select`, setCurrentItem raises the
// selection signal, so OnSelectionChanged may open the table before the save below.
BOOL CTableTreeView::AddTableToFolder(const CString& name, BOOL select) {
  if (name.IsEmpty()) return FALSE;
  QTreeWidgetItem* folderItem = GetSelectedFolderItem();
  if (folderItem == nullptr) return FALSE;
  CFolder* folder = ItemFolder(folderItem);
  if (folder == nullptr) return FALSE;
  folder->AddTable(name);
  QTreeWidgetItem* item = NewItem(this, folderItem, name, 4, 4, FolderData(folder));
  if (select) setCurrentItem(item);
  SaveDatabaseInfo();
  return TRUE;
}

void CTableTreeView::SaveDatabaseInfo() {
  // The document of the last active data view takes precedence over m_pDocument.
  CDataDoc* doc = m_pActiveDataView != nullptr ? m_pActiveDataView->GetDataDoc() : m_pDocument;
  // An archive document keeps its folders in its file: the change must be saved with it.
  if (doc != nullptr) doc->OnSaveDatabaseInfo();
}

// Opens what the selected item stands for. With an active data view the table is shown in that
// view, and a report or input window is opened on its grid; without one the document opens it.
// Folders and outside files match no table name and do nothing.
void CTableTreeView::OnSelectionChanged() {
  if (m_selecting || m_pDocument == nullptr || Database() == nullptr) return;
  // Showing a table can change the selection again; the flag stops such a nested call at the top.
  m_selecting = true;
  // The destructor clears the flag on every one of the early returns below; a return that left it
  // set would make the tree ignore later selections.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_selecting};

  CMainFrame* frame = GetMainFrame();
  CDataView* view = frame != nullptr ? frame->GetActiveDataView() : nullptr;
  // With no active view the last one is kept, so the menu commands still have a target. This comes
  // before the test for an empty selection and so happens even then.
  if (view != nullptr) m_pActiveDataView = view;
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* item = selected.first();
  quintptr data = ItemData(item);

  if (view != nullptr) {
    CODatabase* db = view->GetDatabase();
    COTableDef* table = nullptr;
    bool showInputWindow = false;
    if (data == kReportItem || data == kInputWindowItem) {
      // A report or window item knows only its own name; its table is the parent item.
      table = db->FindTable(ItemText(item->parent()));
      if (table == nullptr) return;
    } else {
      table = db->FindTable(ItemText(item));
      if (table == nullptr) return;  // a folder or an outside file
      // A FALSE m_bInputWindowFlag holds back the automatic input window for one table only: the
      // flag is read here and set to TRUE on the next line, so the following table opens its
      // window again if m_autoShowInputWindow is not 0.
      showInputWindow = m_bInputWindowFlag && table->m_autoShowInputWindow != 0;
      m_bInputWindowFlag = TRUE;
    }
    // The right is checked again before anything is shown, because it may have changed since the
    // tree was filled.
    if (!CanViewTable(table)) {
      ReportNoViewRight(table->GetName());
      return;
    }
    // The bars follow the table also when it is shown already (an input window or a
    // report of it may have taken them).
    if (view->GetTableName() != table->GetName())
      view->ShowTable(db, table->GetName());
    else
      view->ShowTableBars();
    if (data == kInputWindowItem) {
      // Opening a business window writes the autosave file first.
      if (CDataDoc* doc = view->GetDataDoc()) doc->DoAutoSave(TRUE);
      ShowGridInputWindow(view->GetGrid(), ItemText(item));
    } else if (data == kReportItem) {
      if (CDataDoc* doc = view->GetDataDoc()) doc->DesignReport(view->GetGrid(), table, ItemText(item), false);
    } else if (showInputWindow) {
      view->SendCommand(ID_SHOW_INPUT_WINDOW);
    }
    return;
  }

  // From here no data view is active, so the document opens the item by name.
  CODatabase* db = Database();
  if (data == kInputWindowItem) {
    const CString table = ItemText(item->parent());
    if (db->FindTable(table) == nullptr) return;
    m_pDocument->OpenInputWindow(ItemText(item), table, TRUE, 1);
    if (frame != nullptr) frame->SetNoteText(CString());
  } else if (data == kReportItem) {
    const CString table = ItemText(item->parent());
    if (db->FindTable(table) != nullptr) m_pDocument->OpenReport(table, ItemText(item));
  } else if (db->FindTable(ItemText(item)) != nullptr) {
    m_pDocument->OpenTable(ItemText(item), TRUE);
  }
}

// An outside file is opened with the shell; anything else is handled like a selection.
void CTableTreeView::OnDoubleClick() {
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* item = selected.first();
  if (CFolder* folder = ItemFolder(item)) {
    CString text = ItemText(item);
    CString entry = folder->FindEntryShownAs(text);
    // An entry is taken for a file when the tree shows it under a different text and it contains a
    // dot. A table whose name has a dot but is shown in full fails the second test and goes on to
    // OnSelectionChanged.
    if (!entry.IsEmpty() && entry != text && entry.Find('.') >= 0) {
      OpenWithShell(entry);
      return;
    }
  }
  // Called directly because a double click on an item already selected raises no selection signal.
  OnSelectionChanged();
}

void CTableTreeView::OnItemExpanded(QTreeWidgetItem* item) {
  // One branch per level is open at a time.
  QTreeWidgetItem* parent = item->parent();
  int count = parent != nullptr ? parent->childCount() : topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* sibling = parent != nullptr ? parent->child(i) : topLevelItem(i);
    // Collapsing raises a different signal from expanding, so this does not call the handler
    // again.
    if (sibling != item && sibling->isExpanded()) sibling->setExpanded(false);
  }
  // Scrolling comes last, since collapsing the siblings may have moved the item.
  scrollToItem(item);
}

// With an active data view, a right click selects the item under the mouse first, and items with
// data 1 to 4 get no menu. Without such a view, or on empty space, the menu opens for the existing
// selection.
void CTableTreeView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(event->pos());
  CMainFrame* frame = GetMainFrame();
  if (frame != nullptr && frame->GetActiveDataView() != nullptr && item != nullptr) {
    setCurrentItem(item);
    quintptr data = ItemData(item);
    if (data >= 1 && data <= 4) return;
  }
  const MenuData& menu = LoadMenuResource(IDR_TREEMENU);
  if (menu.empty()) return;
  QMenu* popup = BuildPopupMenu(menu.front().items, this, nullptr);
  // The menu has the tree as its parent, but is destroyed when this function returns instead of
  // staying until the tree goes.
  std::unique_ptr<QMenu> owner(popup);
  RunMenu(*popup, event->globalPos());
}

void CTableTreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressItem = itemAt(event->position().toPoint());
    m_pressPos = event->position().toPoint();
    // Must be read before the base class handles the press, which selects the item and would make
    // this true for every click on one.
    m_pressOnSelected = m_pressItem != nullptr && m_pressItem->isSelected();
  }
  QTreeWidget::mousePressEvent(event);
}

// A drag starts once the mouse has moved far enough with the button down, counted as horizontal
// plus vertical distance: with a start distance of 10, 6 pixels right and 4 down are enough.
void CTableTreeView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) && m_pressItem != nullptr && m_dragItem == nullptr &&
      (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
    BeginDrag(m_pressItem);
    // Cleared even when BeginDrag refuses, so each press gets a single attempt and not one per
    // mouse move.
    m_pressItem = nullptr;
  }
  // During a drag the base class gets no moves, so the selection does not follow the mouse and
  // open tables on the way.
  if (m_dragItem != nullptr && (event->buttons() & Qt::LeftButton)) {
    DragOver(itemAt(event->position().toPoint()));
    return;
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CTableTreeView::mouseReleaseEvent(QMouseEvent* event) {
  QTreeWidgetItem* pressed = m_pressItem;
  m_pressItem = nullptr;
  if (m_dragItem != nullptr && event->button() == Qt::LeftButton) {
    Drop(itemAt(event->position().toPoint()));
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
  // While the flow lists or a business window stand in for the table view, a click on
  // the table already selected still brings its table back; the selection does not
  // change, so nothing else would. Its reports and windows open as they did.
  CMainFrame* frame = GetMainFrame();
  // The comparison with itemAt stands before isSelected, so `pressed` is dereferenced only when
  // the tree still has that item under the mouse.
  const bool onSelected = event->button() == Qt::LeftButton && m_pressOnSelected && pressed != nullptr &&
                          pressed == itemAt(event->position().toPoint()) && pressed->isSelected() &&
                          ItemData(pressed) != kReportItem && ItemData(pressed) != kInputWindowItem;
  m_pressOnSelected = false;
  if (onSelected && frame != nullptr && frame->GetActiveDataView() == nullptr) OnSelectionChanged();
}

void CTableTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) OnDoubleClick();
}

// Sets m_dragItem only when the drag is allowed; a refusal leaves it null, and moves and releases
// then go to the base class. Top-level folders, reports and input windows can't be dragged.
void CTableTreeView::BeginDrag(QTreeWidgetItem* item) {
  m_dragItem = nullptr;
  CODatabase* db = Database();
  if (db == nullptr || item == nullptr || item->parent() == nullptr) return;
  quintptr data = ItemData(item);
  if (data < kFirstFolderData) return;
  COTableDef* table = IsFolderItem(item) ? nullptr : db->FindTable(ItemText(item));
  // A table may be moved by its owner with full rights; a folder or an outside file, which has no
  // table, only by an administrator.
  bool allowed =
      table != nullptr ? IsOwnerWithFullRights(table) != FALSE : db->IsCurrentUserAdministrator() != FALSE;
  if (allowed) m_dragItem = item;
}

// Marks the folder that would receive the drop: the folder under the mouse, or the one holding the
// table or file there. Empty space, reports and windows leave the last mark in place.
void CTableTreeView::DragOver(QTreeWidgetItem* target) {
  if (m_dragItem == nullptr) return;
  setCursor(Qt::DragMoveCursor);
  quintptr data = ItemData(target);
  if (target == nullptr || (data >= 1 && data <= 4)) return;
  QTreeWidgetItem* highlight = IsFolderItem(target) ? target : target->parent();
  // Over the dragged item or its subtree the mark goes to the dragged item itself, as Drop refuses
  // such a target.
  if (IsInside(target, m_dragItem)) highlight = m_dragItem;
  if (highlight == m_dropHighlight) return;
  if (m_dropHighlight != nullptr) m_dropHighlight->setBackground(0, QBrush());
  m_dropHighlight = highlight;
  if (m_dropHighlight != nullptr)
    m_dropHighlight->setBackground(0, palette().brush(QPalette::Highlight).color().lighter(160));
}

// Moves the dragged item into the target folder, in the folder objects and in the tree. The drag
// state is cleared before any test, so a refused drop also ends the drag.
void CTableTreeView::Drop(QTreeWidgetItem* target) {
  QTreeWidgetItem* drag = m_dragItem;
  m_dragItem = nullptr;
  if (m_dropHighlight != nullptr) m_dropHighlight->setBackground(0, QBrush());
  m_dropHighlight = nullptr;
  unsetCursor();
  CODatabase* db = Database();
  if (drag == nullptr || db == nullptr || target == nullptr) return;
  // Refusing the dragged item's own subtree prevents a folder from becoming its own descendant. It
  // also guarantees that `newParent` still exists after the dragged item is deleted below.
  if (ItemData(target) < kFirstFolderData || target == drag || IsInside(target, drag)) return;

  CFolder* targetFolder = ItemFolder(target);
  QTreeWidgetItem* newParent = IsFolderItem(target) ? target : target->parent();
  if (IsFolderItem(drag)) {
    CFolder* folder = ItemFolder(drag);
    std::unique_ptr<CFolder> moved;
    // Ownership must be taken from the present holder first: the parent folder, or the top-level
    // list for a folder without a parent.
    if (CFolder* parent = folder->GetParent()) {
      moved = parent->RemoveSubFolder(folder, FALSE);
    } else if (m_pFolders != nullptr) {
      auto it = std::find_if(m_pFolders->begin(), m_pFolders->end(),
                             [&](const auto& f) { return f.get() == folder; });
      if (it != m_pFolders->end()) {
        moved = std::move(*it);
        m_pFolders->erase(it);
      }
    }
    if (!moved) return;
    targetFolder->AddSubFolder(std::move(moved));
    // Deleting the item takes it out of the tree with all its children; the subtree is then built
    // anew from the folder, whose address has not changed.
    std::unique_ptr<QTreeWidgetItem> gone(drag);  // items are the tree's; this one is taken out
    gone.reset();
    QSignalBlocker block(this);
    AddFolderToTree(this, folder, newParent, FALSE, db);
  } else {
    CFolder* source = ItemFolder(drag);
    CString text = ItemText(drag);
    // The entry the item shows, whole: "Order" must not take "Orders" along.
    CString entry = source->FindEntryShownAs(text);
    // The entry is removed before it is added to the target, so dropping a table on its own folder
    // does not meet the old entry.
    if (!entry.IsEmpty()) source->RemoveTable(entry, TRUE);
    BOOL accepted = !entry.IsEmpty() && targetFolder->AddTable(entry);
    {
      // Keeps the removal from opening whichever item is selected next. `gone` is declared after
      // the blocker and so destroyed before it, while signals are still held back.
      QSignalBlocker block(this);
      std::unique_ptr<QTreeWidgetItem> gone(drag);
    }
    if (accepted) {
      QTreeWidgetItem* item = NewItem(this, newParent, text, 4, 4, FolderData(targetFolder));
      if (db->HasTable(text)) AddTableChildren(item, db->FindTable(text), this, false);
      // Outside the blocker, so the moved table is handled like any other selection.
      setCurrentItem(item);
      item->setExpanded(true);
    }
  }
  newParent->setExpanded(true);
  SaveDatabaseInfo();
}

// Works out the parent from the selection, asks for a name and adds the folder. For "same level",
// a table in top-level folder A puts the new folder inside A; a table in sub-folder B of A puts it
// in A beside B. With nothing selected it joins the top level.
void CTableTreeView::OnNewFolder(BOOL below) {
  CODatabase* db = Database();
  if (db == nullptr || m_pFolders == nullptr) return;
  // Where the new folder goes: a folder's sub-folders, or the top level (no parent).
  bool placed = true;
  CFolder* parent = nullptr;
  QTreeWidgetItem* parentItem = nullptr;
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (!selected.isEmpty()) {
    QTreeWidgetItem* item = selected.first();
    // A report or window is not climbed from: its marker gives a null item here, hence a null
    // folder.
    QTreeWidgetItem* folderItem = ItemData(item) >= kFirstFolderData ? ClimbToFolderItem(item) : nullptr;
    CFolder* f = ItemFolder(folderItem);
    if (f == nullptr) {
      placed = false;  // a report or window item: the folder is dropped
    } else if (below) {
      parent = f;
      parentItem = folderItem;
    } else if (item->parent() == nullptr) {
      // a top-level folder is selected: the new one joins the top level
    } else if (CFolder* grand = f->GetParent()) {
      parent = grand;
      parentItem = folderItem->parent();
    } else {
      parent = f;
      parentItem = folderItem;
    }
  }
  CFavoriteNameDlg dlg(this);
  // The suggested number is the count of all items in the tree, so with one folder and three
  // childless tables it is 4.
  dlg.m_name = LoadResString(IDS_FAVORITES) + FormatString("%d", CountItems(this));
  if (placed) {
    for (const auto& sibling : parent != nullptr ? parent->m_subFolders : *m_pFolders)
      dlg.m_siblings.push_back(sibling->GetName());
  }
  if (dlg.DoModal() != IDOK || !placed) return;
  auto folder = std::make_unique<CFolder>(dlg.m_name, nullptr);
  folder->m_creator = db->m_currentUser;
  CFolder* raw = folder.get();
  if (parent != nullptr) {
    parent->AddSubFolder(std::move(folder));
  } else {
    m_pFolders->push_back(std::move(folder));
  }
  {
    QSignalBlocker block(this);
    NewItem(this, parentItem, raw->GetName(), 0, 1, FolderData(raw));
  }
  if (parentItem != nullptr) parentItem->setExpanded(true);
  SaveDatabaseInfo();
}

// The folder keeps the whole path as its entry while the item shows EntryItemText of it;
// OnDoubleClick finds the path again from that text. An empty path means no file was chosen.
void CTableTreeView::OnAddFile() {
  if (m_pActiveDataView == nullptr) return;
  m_pActiveDataView->setFocus();
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_ALL_FILES_FILTER);
  request.fileMustExist = true;
  CString path = AskFileName(request, this);
  if (path.IsEmpty()) return;
  QTreeWidgetItem* folderItem = GetSelectedFolderItem();
  CFolder* folder = ItemFolder(folderItem);
  if (folder == nullptr) return;
  folder->AddTable(path);
  SaveDatabaseInfo();
  QTreeWidgetItem* item = NewItem(this, folderItem, CFolder::EntryItemText(path), 4, 4, FolderData(folder));
  setCurrentItem(item);
}

// Reorders one level of folders. A top-level item stands for the top level; otherwise it is the
// level of the nearest folder.
void CTableTreeView::OnFolderOrder() {
  if (Database() == nullptr || m_pFolders == nullptr) return;
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty() || ItemFolder(selected.first()) == nullptr) return;
  QTreeWidgetItem* item = selected.first();
  COwnedArray<CFolder>* level = m_pFolders;
  if (item->parent() != nullptr) {
    QTreeWidgetItem* folderItem = ClimbToFolderItem(item);
    if (folderItem == nullptr) return;
    CFolder* folder = ItemFolder(folderItem);
    // If that folder is itself top-level, a table in it was selected, and the folder's own
    // sub-folders are ordered instead.
    level = folder->GetParent() != nullptr ? &folder->GetParent()->m_subFolders : &folder->m_subFolders;
  }
  COrderAdjustDlg dlg(this);
  for (const auto& f : *level) dlg.m_names.push_back(f->GetName());
  if (dlg.DoModal() != IDOK) return;
  COwnedArray<CFolder> reordered;
  // `m_order` lists old positions in their new order: {2, 0, 1} turns A, B, C into C, A, B. Each
  // position must occur exactly once, because a folder left out is destroyed by the assignment
  // below and a repeated one gives a null entry.
  for (int from : dlg.m_order) reordered.push_back(std::move((*level)[from]));
  *level = std::move(reordered);
  SetFolders(m_pFolders);
  SaveDatabaseInfo();
}

// Orders the entries of the selected folder, or of the folder holding the selected table or file.
// The dialog gets the full entries, not the shown texts, so file paths survive being written back.
void CTableTreeView::OnTableOrder() {
  if (Database() == nullptr || m_pFolders == nullptr) return;
  QList<QTreeWidgetItem*> selected = selectedItems();
  if (selected.isEmpty()) return;
  CFolder* folder = ItemFolder(selected.first());
  if (folder == nullptr) return;
  COrderAdjustDlg dlg(this);
  dlg.m_names = folder->m_entries;
  if (dlg.DoModal() != IDOK || dlg.m_names.empty()) return;
  folder->m_entries = dlg.m_names;
  SetFolders(m_pFolders);
  SaveDatabaseInfo();
}

// Switches the stored setting; as it defaults to 1, the first use turns the icons off.
void CTableTreeView::OnShowIcons() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  int shown = app->GetProfileInt("Settings", "ShowTreeIcon", 1);
  app->WriteProfileInt("Settings", "ShowTreeIcon", shown != 0 ? 0 : 1);
  ApplyIconSetting();
}

// Changes the icons in place, which keeps the selection and the open branches. The picture numbers
// must match those given to NewItem: 0 and 1 for a folder, 4 for a table or file, 6 for a report,
// 8 for an input window.
void CTableTreeView::ApplyIconSetting() {
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    QTreeWidgetItem* item = *it;
    quintptr data = ItemData(item);
    if (data == kReportItem)
      item->setIcon(0, ItemIcon(6, 6));
    else if (data == kInputWindowItem)
      item->setIcon(0, ItemIcon(8, 8));
    else if (IsFolderItem(item))
      item->setIcon(0, ItemIcon(0, 1));
    else
      item->setIcon(0, ItemIcon(4, 4));
  }
}

// Works on the document of the last active data view. With nothing selected the first folder is
// edited.
void CTableTreeView::OnFolderRights() {
  if (m_pActiveDataView == nullptr) return;
  CDataDoc* doc = m_pActiveDataView->GetDataDoc();
  if (doc == nullptr) return;
  CODatabase* db = doc->GetDatabase();
  CFolder* folder = ItemFolder(GetSelectedFolderItem());
  // The dialog is the last condition, so it opens only with a database and a folder at hand; a
  // refusal there skips the save.
  if (db == nullptr || folder == nullptr || !EditFolderRights(*folder, *db, this)) return;
  doc->SaveDatabaseInfoToADO();
  doc->SetModifiedFlag(TRUE);
}
