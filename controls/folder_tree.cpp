#include "controls/folder_tree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QMouseEvent>
#include <QStorageInfo>

#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr QDir::Filters kFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable;

bool HasSubFolders(const QString& path) { return !QDir(path).entryList(kFolders).isEmpty(); }

}  // namespace

CShellFolderTree::CShellFolderTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  connect(this, &QTreeWidget::itemExpanded, this, &CShellFolderTree::OnItemExpanding);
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
  for (const QString& name : dir.entryList(kFolders, QDir::Name | QDir::IgnoreCase))
    AddFolder(parent, name, dir.filePath(name));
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
}

void CShellFolderTree::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    QTreeWidget::mousePressEvent(event);
    return;
  }
  OnRightClick(event->position().toPoint());
  event->accept();
}
