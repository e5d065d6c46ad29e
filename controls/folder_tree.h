#pragma once
// CShellFolderTree: a tree of folders for choosing one: the home folder, "/" and the
// mounted volumes at the top, each folder's sub-folders read when it is first expanded
// (or first selected). Files never appear; a folder without sub-folders has no expand
// button. Selecting a folder reports its path. A right click picks the folder under the
// pointer, or none on empty space; the shell's context verbs have no counterpart here,
// so no menu follows.

#include <QTreeWidget>

#include "platform/base/cstring.h"

class CShellFolderTree : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int kPathRole = Qt::UserRole;
  static constexpr int kFilledRole = Qt::UserRole + 1;

  explicit CShellFolderTree(QWidget* parent = nullptr);
  // Folder icons of the desktop's theme.
  void SetSystemImageList();
  // Deletes all items and lists the top level: home, "/", mounted volumes.
  void FillFromDesktop();
  // Adds the sub-folders of `path` under `parent` (sorted by name).
  void FillFolder(const QString& path, QTreeWidgetItem* parent);
  // The path of the selected folder; FALSE without a selection.
  BOOL OnSelChanged(CString* path);
  // A folder's children are read once, on its first expansion.
  void OnItemExpanding(QTreeWidgetItem* item);
  // The right click at `point` (viewport coordinates): the folder there becomes the
  // selection, and empty space clears it.
  void OnRightClick(const QPoint& point);

 signals:
  void folderSelected(const QString& path);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const QString& name, const QString& path);
};
