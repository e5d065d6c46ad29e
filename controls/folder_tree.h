#pragma once
// CShellFolderTree: a tree of folders for choosing one: the home folder, "/" and the
// mounted volumes at the top, each folder's sub-folders read when it is first expanded
// (or first selected). Files never appear; a folder without sub-folders has no expand
// button. Selecting a folder reports its path. A right click picks the folder under the
// pointer, or none on empty space, and on a folder offers the verbs a file chooser offers
// on one: open it in the desktop's file manager, make a new folder in it, read it again.

#include <QTreeWidget>
#include <memory>

class QMenu;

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
  // selection, and empty space clears it; on a folder its menu shows at the pointer.
  void OnRightClick(const QPoint& point);
  // The menu of a folder (owned by the caller); each entry carries its verb as its data.
  enum Verb { kOpen = 1, kNewFolder, kRefresh };
  std::unique_ptr<QMenu> BuildFolderMenu(QTreeWidgetItem* item);
  // Carries out `verb` on the folder of `item`. Opening goes through the desktop's opener
  // (it says so when nothing opens the folder); a new folder's name is asked through the
  // UI sink, made on disk, listed and selected (a name that cannot be made is said, and
  // nothing changes); refreshing reads the folder's sub-folders again, keeping the
  // selection where the folder still exists.
  void RunVerb(Verb verb, QTreeWidgetItem* item);

 signals:
  void folderSelected(const QString& path);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTreeWidgetItem* AddFolder(QTreeWidgetItem* parent, const QString& name, const QString& path);
  // Reads the sub-folders of `item` again.
  void Refill(QTreeWidgetItem* item);
};
