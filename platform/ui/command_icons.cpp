#include "platform/ui/command_icons.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <unordered_map>

namespace {

// Themes that carry the action icons, tried in this order when the desktop's theme has none.
constexpr const char* kFullThemes[] = {"Adwaita", "breeze", "oxygen", "Tango", "gnome"};

bool ThemeInstalled(const QString& name) {
  for (const QString& dir : QIcon::themeSearchPaths()) {
    if (QFileInfo::exists(dir + '/' + name + QStringLiteral("/index.theme"))) return true;
  }
  return false;
}

void EnsureActionTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  // Without a desktop platform Qt searches only its own resources: the desktop's icon
  // folders are added.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = dir + QStringLiteral("/icons");
    if (!paths.contains(icons) && QFileInfo(icons).isDir()) paths << icons;
  }
  QIcon::setThemeSearchPaths(paths);
  const QString probe = QStringLiteral("document-open");
  if (QIcon::hasThemeIcon(probe)) return;
  for (const char* theme : kFullThemes) {
    const QString name = QString::fromLatin1(theme);
    if (!ThemeInstalled(name)) continue;
    // The desktop's own theme keeps its images; the full theme fills in what it lacks.
    if (!QIcon::themeName().isEmpty()) {
      QIcon::setFallbackThemeName(name);
      if (QIcon::hasThemeIcon(probe)) return;
    }
    QIcon::setThemeName(name);
    if (QIcon::hasThemeIcon(probe)) return;
  }
}

}  // namespace

const char* ThemeIconName(UINT id) {
  static const std::unordered_map<UINT, const char*> names = {
      {57600, "document-new"},
      {57601, "document-open"},
      {57603, "document-save"},
      {57604, "document-save-as"},
      {57607, "document-print"},
      {57609, "document-print-preview"},
      {57635, "edit-cut"},
      {57634, "edit-copy"},
      {57637, "edit-paste"},
      {57643, "edit-undo"},
      {57644, "edit-redo"},
      {57632, "edit-clear"},
      {57642, "edit-select-all"},
      {57636, "edit-find"},
      {33779, "edit-find"},
      {33550, "edit-find-replace"},
      {33444, "view-sort-ascending"},
      {33445, "view-sort-descending"},
      {57667, "help-contents"},
      {57664, "help-about"},
      {57612, "mail-send"},
      {1538, "go-top"},
      {1535, "go-up"},
      {1536, "go-down"},
      {1539, "go-bottom"},
      {33422, "go-previous"},
      {33423, "go-next"},
      {33450, "list-add"},
      {33451, "list-remove"},
      {33440, "edit-delete"},
      {33600, "document-page-setup"},
      {33776, "accessories-calculator"},
      {33054, "format-justify-left"},
      {33055, "format-justify-center"},
      {33056, "format-justify-right"},
      {33251, "format-text-bold"},
      {33252, "format-text-italic"},
      {33253, "format-text-underline"},
  };
  auto it = names.find(id);
  return it != names.end() ? it->second : nullptr;
}

QIcon ThemeCommandIcon(UINT id) {
  const char* name = ThemeIconName(id);
  if (name == nullptr) return QIcon();
  EnsureActionTheme();
  return QIcon::fromTheme(QString::fromLatin1(name));
}
