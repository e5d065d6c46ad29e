#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>
#include <QStyle>
#include <QTreeView>
#include <utility>
#include <vector>

#include "platform/base/command_unit.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_FILE_TYPE_FOLDER = 42601;     // 文件夹
constexpr UINT IDS_FILE_TYPE_EXTENSION = 42602;  // %s 文件
constexpr UINT IDS_FILE_TYPE_PLAIN = 42603;      // 文件

// The type column of the program's file dialogs, in the interface's language: a folder
// is a folder, a file one of the dialog's types matches carries that type's name (the
// program's own documents are named as the program names them, whatever else the desktop
// knows by their extension), any other file its extension. Qt's own names come from its
// translations and the desktop's MIME database, which leave "Folder" and the MIME
// comments in English. The dialog's file system model asks from a thread of its own:
// the names are made before the dialog shows and only read afterwards.
class CFileTypeNames : public QFileIconProvider {
 public:
  explicit CFileTypeNames(const QStringList& filterParts)
      : m_folder(ToQString(LoadResString(IDS_FILE_TYPE_FOLDER))),
        m_extension(ToQString(LoadResString(IDS_FILE_TYPE_EXTENSION))
                        .replace(QStringLiteral("%s"), QStringLiteral("%1"))),
        m_plain(ToQString(LoadResString(IDS_FILE_TYPE_PLAIN))) {
    for (int i = 0; i + 1 < filterParts.size(); i += 2) {
      if (filterParts[i].isEmpty()) break;
      QStringList patterns = filterParts[i + 1].split(';', Qt::SkipEmptyParts);
      for (QString& pattern : patterns) pattern = pattern.trimmed();
      // A type for every file names no file in particular.
      patterns.removeAll(QStringLiteral("*.*"));
      patterns.removeAll(QStringLiteral("*"));
      // The name as the list shows it, without the patterns it may repeat.
      QString name = filterParts[i];
      if (const qsizetype open = name.lastIndexOf('('); open > 0 && name.endsWith(')'))
        name = name.left(open);
      if (!patterns.isEmpty()) m_types.emplace_back(name.trimmed(), patterns);
    }
  }
  // Every name the type column can show but an extension's: the folder's and the types'.
  QStringList Names() const {
    QStringList names{m_folder, m_plain};
    for (const auto& [name, patterns] : m_types) names << name;
    return names;
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return m_folder;
    for (const auto& [name, patterns] : m_types) {
      if (QDir::match(patterns, info.fileName())) return name;
    }
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? m_plain : m_extension.arg(suffix.toUpper());
  }

 private:
  QString m_folder;
  QString m_extension;
  QString m_plain;
  std::vector<std::pair<QString, QStringList>> m_types;
};

// The size and date columns in the program's locale. Qt's file system model writes them
// in the system's (English month names and a date wider than the dialog's column on a
// desktop set to another language); the dialog's headers and buttons follow the
// program's.
class CLocalFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || (index.column() != kSize && index.column() != kDate))
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == kDate) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
  }

 private:
  static constexpr int kSize = 1, kDate = 3;
};

FileDialogHook& CurrentFileDialogHook() {
  static FileDialogHook hook;
  return hook;
}

std::function<CString()>& FolderSource() {
  static std::function<CString()> source;
  return source;
}

// The folder of the last file a dialog gave, where the next one opens when the program
// names no folder: the working folder is seldom where the user keeps documents.
CString& LastFolder() {
  static CString folder;
  return folder;
}

// The types of a filter, split on text: a trail byte of a double-byte name can be "|".
QStringList FilterParts(const CString& filter) { return ToQString(filter).split('|'); }

// The extension the chosen type gives a name typed without one, or the request's
// default where the type names none ("*.*").
QString SuffixForType(const FileDialogRequest& request, int index) {
  CString extension = FilterTypeExtension(request.filter, index);
  if (extension.IsEmpty()) extension = request.defaultExtension;
  return ToQString(extension);
}

// A save dialog's `path` with the chosen type's extension when its file name has none:
// the type the user chose decides what is written, and a file without an extension
// would be written in another format than the one chosen.
CString WithTypeExtension(const CString& path, const FileDialogRequest& request, int index) {
  if (request.open || request.keepTypedName || path.IsEmpty()) return path;
  const QString name = QFileInfo(ToQString(path)).fileName();
  if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return path;
  const QString suffix = SuffixForType(request, index);
  if (suffix.isEmpty()) return path;
  return FromQString(ToQString(path) + (name.endsWith('.') ? QString() : QStringLiteral(".")) + suffix);
}

// The request as the dialog shows it: a relative or empty proposal opens in the
// program's folder for it.
FileDialogRequest WithFolder(const FileDialogRequest& request) {
  FileDialogRequest shown = request;
  if (!shown.folder.IsEmpty() || QFileInfo(ToQString(shown.initialName)).isAbsolute()) return shown;
  if (FolderSource()) shown.folder = FolderSource()();
  if (shown.folder.IsEmpty()) shown.folder = LastFolder();
  return shown;
}

// Keeps the columns of a file list within its width by narrowing the name column, never
// below `least`.
class CFitNameColumn : public QObject {
 public:
  CFitNameColumn(QObject* parent, QTreeView* view, int least)
      : QObject(parent), m_view(view), m_least(least) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == m_view->viewport()) {
      QHeaderView* header = m_view->header();
      const int over = header->length() - m_view->viewport()->width();
      if (over > 0) header->resizeSection(0, std::max(m_least, header->sectionSize(0) - over));
    }
    return false;
  }

 private:
  QTreeView* m_view;
  int m_least;
};

// Qt's dialog sizes its type column for short English words and its date column for its
// own short dates: the program's type names ("青格舟文件") and the longest date of its
// locale (two-digit month and day) would show cut. The name column gives the room, so
// that the columns still fit the list as before.
void WidenTypeAndDateColumns(QFileDialog& dialog, const QStringList& typeNames) {
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (view == nullptr) return;
  constexpr int kName = 0, kType = 2, kDate = 3;
  const QFontMetrics metrics = view->fontMetrics();
  // The item's text margins on both sides, and a little air.
  const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
  const int leastName = metrics.horizontalAdvance(QStringLiteral("M")) * 12;
  QHeaderView* header = view->header();
  auto widen = [&](int column, int needed) {
    const int more = needed - header->sectionSize(column);
    if (more <= 0) return;
    header->resizeSection(column, needed);
    header->resizeSection(kName, std::max(leastName, header->sectionSize(kName) - more));
  };
  int typeWidth = 0;
  for (const QString& name : typeNames) typeWidth = std::max(typeWidth, metrics.horizontalAdvance(name));
  // A type named at length takes no more than the name column keeps.
  widen(kType, std::min(typeWidth + margin, leastName * 3 / 2));
  const QString longest =
      QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
  widen(kDate, metrics.horizontalAdvance(longest) + margin);
  // The list's width is known once the dialog lays itself out, and changes with it: what
  // overflows the list comes off the name column too. So also when the columns came back
  // as an earlier dialog left them, which Qt keeps for the next.
  view->viewport()->installEventFilter(MakeQtChild<CFitNameColumn>(view, view, leastName));
}

CString Chosen(const FileDialogRequest& request, const FileDialogAnswer& answer) {
  CString path = WithTypeExtension(answer.path, request, answer.filterIndex);
  if (!path.IsEmpty()) LastFolder() = FromQString(QFileInfo(ToQString(path)).absolutePath());
  return path;
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { CurrentFileDialogHook() = std::move(hook); }

void SetFileDialogFolderSource(std::function<CString()> source) { FolderSource() = std::move(source); }

CString FilterTypeExtension(const CString& filter, int index) {
  const QStringList parts = FilterParts(filter);
  if (index < 0 || 2 * index + 1 >= parts.size() || parts[2 * index].isEmpty()) return CString();
  const QString first = parts[2 * index + 1].split(';').first().trimmed();
  if (!first.startsWith(QStringLiteral("*."))) return CString();
  const QString extension = first.mid(2);
  if (extension.isEmpty() || extension.contains('*') || extension.contains('?')) return CString();
  return FromQString(extension);
}

QString ToQtFilter(const CString& filter) {
  QStringList parts = FilterParts(filter);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    QString name = parts[i];
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    // A name that already shows its patterns keeps them as they are.
    if (!name.endsWith('(' + patterns + ')')) name += " (" + patterns + ")";
    filters << name;
  }
  return filters.join(QStringLiteral(";;"));
}

CString AskFileName(const FileDialogRequest& asked, QWidget* parent) {
  const FileDialogRequest request = WithFolder(asked);
  const CUserWait user;
  const CSuspendLiftedRights wait("file dialog");
  if (CurrentFileDialogHook()) {
    std::optional<FileDialogAnswer> answer = CurrentFileDialogHook()(request);
    return answer ? Chosen(request, *answer) : CString();
  }
  if (parent == nullptr) parent = QApplication::activeWindow();
  // Outlives the dialog, whose model asks it.
  CFileTypeNames typeNames(FilterParts(request.filter));
  QFileDialog dialog(parent);
  dialog.setOption(QFileDialog::DontUseNativeDialog, false);
  dialog.setIconProvider(&typeNames);
  dialog.setProxyModel(MakeQtChild<CLocalFileColumns>(&dialog));
  WidenTypeAndDateColumns(dialog, typeNames.Names());
  const QString filter = ToQtFilter(request.filter);
  const QStringList types = filter.split(QStringLiteral(";;"));
  dialog.setNameFilter(filter);
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(request.open && request.fileMustExist ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (request.open) {
    if (!request.defaultExtension.IsEmpty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  } else if (!request.keepTypedName) {
    // The dialog adds the chosen type's extension itself, so that it asks about replacing
    // the file that will be written.
    dialog.setDefaultSuffix(SuffixForType(request, 0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &request, &types](const QString& type) {
                       dialog.setDefaultSuffix(SuffixForType(request, static_cast<int>(types.indexOf(type))));
                     });
  }
  const QFileInfo info(ToQString(request.initialName));
  if (info.isAbsolute()) {
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  } else {
    if (!request.folder.IsEmpty()) dialog.setDirectory(ToQString(request.folder));
    if (!request.initialName.IsEmpty()) dialog.selectFile(ToQString(request.initialName));
  }
  if (RunModal(dialog, "file dialog") != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return CString();
  const int type = static_cast<int>(types.indexOf(dialog.selectedNameFilter()));
  return Chosen(request, FileDialogAnswer(FromQString(dialog.selectedFiles().first()), std::max(type, 0)));
}
