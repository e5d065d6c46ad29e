/*
 * Shows the folders on disk as a tree, reading one level at a time. Each item carries its path and
 * a flag telling whether its sub-folders have been read; expanding and selecting an item both lead
 * to the same fill step, which the flag keeps from running twice. A right click makes the item
 * current, shows a menu and hands the chosen verb on with the item. Refilling deletes the items
 * below a folder, so pointers to them must not be kept across it.
 */
#include "controls/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QMenu>
#include <QMouseEvent>
#include <QStorageInfo>

#include "model/desktop_services.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// Shared by the test for sub-folders and the listing itself, so the expand button agrees with what
// a fill finds. Without QDir::Hidden, hidden folders are left out.
constexpr QDir::Filters kFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable;

bool HasSubFolders(const QString& path) { return !QDir(path).entryList(kFolders).isEmpty(); }

constexpr UINT IDS_FOLDER_OPEN = 41080;         // 在文件管理器中打开(&O)
constexpr UINT IDS_FOLDER_NEW = 41081;          // 新建文件夹(&N)...
constexpr UINT IDS_FOLDER_REFRESH = 41082;      // 刷新(&R)
constexpr UINT IDS_FOLDER_NAME_PROMPT = 41083;  // 文件夹名:
constexpr UINT IDS_FOLDER_NEW_NAME = 41084;     // 新建文件夹
constexpr UINT IDS_FOLDER_NOT_MADE = 41085;     // 不能在“%s”中新建文件夹“%s”。

// A name the user typed names one folder inside another: no separators, no "." or "..".
bool IsPlainFolderName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains(QChar(0));
}

}  // namespace

CShellFolderTree::CShellFolderTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  connect(this, &QTreeWidget::itemExpanded, this, &CShellFolderTree::OnItemExpanding);
  // When the current item becomes null, OnSelChanged returns FALSE and no signal goes out.
  connect(this, &QTreeWidget::currentItemChanged, this, [this] {
    CString path;
    if (OnSelChanged(&path)) emit folderSelected(ToQString(path));
  });
}

void CShellFolderTree::SetSystemImageList() {
  // The icon provider follows the desktop's theme; items take its folder icon.
  setIconSize(QSize(16, 16));
}

QTreeWidgetItem* CShellFolderTree::AddFolder(QTreeWidgetItem* parent, const QString& name, const QString& path) {
  QTreeWidgetItem* item = parent ? MakeQtChild<QTreeWidgetItem>(parent) : MakeQtChild<QTreeWidgetItem>(this);
  item->setText(0, name);
  item->setData(0, kPathRole, path);
  item->setData(0, kFilledRole, false);
  item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Folder));
  // The children are not read yet, so the button must come from a look at the disk; by default Qt
  // shows one only for items that have children.
  item->setChildIndicatorPolicy(HasSubFolders(path) ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
  return item;
}

void CShellFolderTree::FillFromDesktop() {
  clear();
  AddFolder(nullptr, QDir::home().dirName(), QDir::homePath());
  AddFolder(nullptr, "/", "/");
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const QString root = volume.rootPath();
    if (!volume.isValid() || !volume.isReady() || root == "/" || root.startsWith("/proc") || root.startsWith("/sys") ||
        root.startsWith("/dev") || root.startsWith("/run"))
      continue;
    AddFolder(nullptr, volume.displayName(), root);
  }
}

void CShellFolderTree::FillFolder(const QString& path, QTreeWidgetItem* parent) {
  QDir dir(path);
  // Appends without looking for items already there, so a parent must be empty when it is filled.
  for (const QString& name : dir.entryList(kFolders, QDir::Name | QDir::IgnoreCase))
    AddFolder(parent, name, dir.filePath(name));
  // Set even when nothing was found, so an empty folder is not read again on the next expansion.
  if (parent) parent->setData(0, kFilledRole, true);
}

void CShellFolderTree::OnItemExpanding(QTreeWidgetItem* item) {
  if (!item || item->data(0, kFilledRole).toBool()) return;
  FillFolder(item->data(0, kPathRole).toString(), item);
}

BOOL CShellFolderTree::OnSelChanged(CString* path) {
  QTreeWidgetItem* item = currentItem();
  if (!item) return FALSE;
  if (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator) OnItemExpanding(item);
  if (path) *path = FromQString(item->data(0, kPathRole).toString());
  return TRUE;
}

void CShellFolderTree::OnRightClick(const QPoint& point) {
  QTreeWidgetItem* item = itemAt(point);
  if (item == nullptr) clearSelection();
  setCurrentItem(item);
  if (item == nullptr) return;
  std::unique_ptr<QMenu> menu = BuildFolderMenu(item);
  const QAction* chosen = RunMenu(*menu, viewport()->mapToGlobal(point));
  // The menu's own event loop may have refilled the tree; act only on an item still in it.
  if (chosen && currentItem() == item) RunVerb(static_cast<Verb>(chosen->data().toInt()), item);
}

std::unique_ptr<QMenu> CShellFolderTree::BuildFolderMenu(QTreeWidgetItem*) {
  // The tree is the menu's Qt parent, yet the returned pointer deletes the menu first, which also
  // takes it off the tree's list of children.
  auto menu = std::make_unique<QMenu>(this);
  for (auto [verb, text] : {std::pair{kOpen, IDS_FOLDER_OPEN}, std::pair{kNewFolder, IDS_FOLDER_NEW},
                            std::pair{kRefresh, IDS_FOLDER_REFRESH}}) {
    if (verb == kRefresh) menu->addSeparator();
    QAction* action = menu->addAction(ToQString(LoadResString(text)));
    action->setData(static_cast<int>(verb));
  }
  return menu;
}

void CShellFolderTree::RunVerb(Verb verb, QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const QString path = item->data(0, kPathRole).toString();
  switch (verb) {
    case kOpen:
      OpenWithShellOrSay(FromQString(path));
      return;
    case kNewFolder: {
      CString name = LoadResString(IDS_FOLDER_NEW_NAME);
      if (!UiSink().PromptText(LoadResString(IDS_FOLDER_NAME_PROMPT), LoadResString(IDS_FOLDER_NEW_NAME), name))
        return;
      const QString made = ToQString(name).trimmed();
      // The tests run left to right: a name such as "a/b" is refused before the disk is touched,
      // and an existing entry before mkdir is tried. All three failures give the same message.
      if (!IsPlainFolderName(made) || QDir(path).exists(made) || !QDir(path).mkdir(made)) {
        CString message;
        message.Format(LoadResString(IDS_FOLDER_NOT_MADE).GetString(), FromQString(path).GetString(),
                       name.GetString());
        AfxMessageBox(message);
        return;
      }
      // The new folder needs an item before it can be selected. The refill also marks the folder
      // as read, so expanding it next does not add the children twice.
      Refill(item);
      item->setExpanded(true);
      for (int i = 0; i < item->childCount(); ++i) {
        if (item->child(i)->text(0) == made) setCurrentItem(item->child(i));
      }
      return;
    }
    case kRefresh:
      Refill(item);
      return;
  }
}

void CShellFolderTree::Refill(QTreeWidgetItem* item) {
  const QString path = item->data(0, kPathRole).toString();
  // Copied as text before the children go, since the current item may be one of them.
  QString selected = currentItem() ? currentItem()->data(0, kPathRole).toString() : QString();
  const bool wasExpanded = item->isExpanded();
  qDeleteAll(item->takeChildren());
  item->setChildIndicatorPolicy(HasSubFolders(path) ? QTreeWidgetItem::ShowIndicator
                                                    : QTreeWidgetItem::DontShowIndicator);
  FillFolder(path, item);
  item->setExpanded(wasExpanded);
  // The added slash keeps siblings apart: refreshing "/a/b" matches a selection of "/a/b/c" but
  // not "/a/bc".
  if (!selected.startsWith(path + '/')) return;
  // The selection was below the folder: it stays on the folder, or on its child again.
  setCurrentItem(item);
  // Only direct children are back in the tree. With "/a" refreshed, a selection of "/a/b" is found
  // again, while "/a/b/c" matches no child and the selection stays on "/a".
  for (int i = 0; i < item->childCount(); ++i) {
    if (item->child(i)->data(0, kPathRole).toString() == selected) setCurrentItem(item->child(i));
  }
}

void CShellFolderTree::mousePressEvent(QMouseEvent* event) {
  // Right presses bypass the base class, so OnRightClick alone decides what they select.
  if (event->button() != Qt::RightButton) {
    QTreeWidget::mousePressEvent(event);
    return;
  }
  OnRightClick(event->position().toPoint());
  event->accept();
}
