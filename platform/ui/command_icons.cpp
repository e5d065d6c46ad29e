/*
 * Finds the image for a command id, first in the installed icon themes and then among characters
 * drawn on coloured tiles. CommandImage is the way in to both: it asks ThemeCommandIcon, which
 * maps the id to an icon name and sets up the themes before the first lookup, and it draws the
 * id's glyph when the theme gives nothing. An id found by neither road gets a null icon. The theme
 * setup and the finished icons are kept in function-local statics for the life of the process,
 * with no lock around them, and pixmaps need a running QGuiApplication, so call this from the GUI
 * thread.
 */
#include "platform/ui/command_icons.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <map>
#include <unordered_map>

namespace {

// Themes that carry the action icons, tried in this order when the desktop's theme has none.
constexpr const char* kFullThemes[] = {"Adwaita", "breeze", "oxygen", "Tango", "gnome"};

// A theme counts as installed when a folder of its name holds an index.theme under one of Qt's
// search paths. The answer therefore depends on the paths EnsureActionTheme has added by then.
bool ThemeInstalled(const QString& name) {
  for (const QString& dir : QIcon::themeSearchPaths()) {
    if (QFileInfo::exists(dir + '/' + name + QStringLiteral("/index.theme"))) return true;
  }
  return false;
}

// Makes sure, once per process, that icon lookups have a theme with action icons behind them. It
// extends the search paths, keeps the current theme if that already has the probe icon, and
// otherwise tries the candidates in order until one supplies it. The settings are Qt's own global
// ones, so every themed icon in the program is affected.
void EnsureActionTheme() {
  static bool done = false;
  if (done) return;
  // Set before the work, so an attempt that finds no suitable theme is not repeated for each
  // command.
  done = true;
  // Without a desktop platform Qt searches only its own resources: the desktop's icon
  // folders are added.
  QStringList paths = QIcon::themeSearchPaths();
  // The standard locations list the user's own data folder before the system's, and appending in
  // that order keeps the user's icons ahead.
  for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = dir + QStringLiteral("/icons");
    // Folders Qt already searches are not added twice, and those that do not exist are left out.
    if (!paths.contains(icons) && QFileInfo(icons).isDir()) paths << icons;
  }
  // This has to come before the probe and ThemeInstalled, since both look only in the paths set
  // here.
  QIcon::setThemeSearchPaths(paths);
  // One common icon stands for the whole set: a theme that has it is accepted, and single icons it
  // lacks are left to the drawn glyphs.
  const QString probe = QStringLiteral("document-open");
  if (QIcon::hasThemeIcon(probe)) return;
  for (const char* theme : kFullThemes) {
    const QString name = QString::fromLatin1(theme);
    if (!ThemeInstalled(name)) continue;
    // The desktop's own theme keeps its images; the full theme fills in what it lacks.
    if (!QIcon::themeName().isEmpty()) {
      // Qt asks the fallback theme only for icons the current theme does not supply.
      QIcon::setFallbackThemeName(name);
      if (QIcon::hasThemeIcon(probe)) return;
    }
    // Reached when no theme is current, or when the probe is still missing with the candidate as
    // fallback: the candidate then becomes the theme itself.
    QIcon::setThemeName(name);
    if (QIcon::hasThemeIcon(probe)) return;
  }
}

// The text points at a string literal, so nothing owns or frees it. The colour is 0xAARRGGBB:
// 0xFF2E7D32 is opaque with red 46, green 125 and blue 50.
struct Glyph {
  const char* text;  // UTF-8
  QRgb colour;
};

// The drawn images: one character on a tile of the command's colour.
const std::map<UINT, Glyph>& Glyphs() {
  // Keys must be unique: of two entries with one id the map silently keeps the first. Different
  // ids may share a character, as 33451 and 33440 do. The texts are written as escapes so that
  // they do not depend on the encoding the compiler assumes for the source. A hex escape takes in
  // every hex digit that follows it, so a plain digit or a letter from a to f cannot come straight
  // after one in the same literal.
  static const std::map<UINT, Glyph> glyphs = {
      // the main frame's bars
      {57600, {"\xE6\x96\xB0", 0xFF2E7D32}},  // 新
      {57601, {"\xE5\xBC\x80", 0xFFB8860B}},  // 开
      {57603, {"\xE5\xAD\x98", 0xFF1565C0}},  // 存
      {57635, {"\xE5\x89\xAA", 0xFF6A1B9A}},  // 剪
      {57634, {"\xE5\xA4\x8D", 0xFF6A1B9A}},  // 复
      {57637, {"\xE8\xB4\xB4", 0xFF6A1B9A}},  // 贴
      {57643, {"\xE2\x86\xB6", 0xFF455A64}},  // ↶
      {57644, {"\xE2\x86\xB7", 0xFF455A64}},  // ↷
      {57609, {"\xE8\xA7\x88", 0xFF37474F}},  // 览
      {57607, {"\xE5\x8D\xB0", 0xFF37474F}},  // 印
      {33422, {"\xE2\x86\x90", 0xFF00838F}},  // ←
      {33423, {"\xE2\x86\x92", 0xFF00838F}},  // →
      {33424, {"\xE5\xAF\xBC", 0xFF00838F}},  // 导
      {33478, {"\xE8\xAE\xB0", 0xFFAD1457}},  // 记
      {32874, {"\xE2\x86\xB5", 0xFF5D4037}},  // ↵
      {33776, {"\xE7\xAE\x97", 0xFF5D4037}},  // 算
      {32791, {"\xE5\xBD\x95", 0xFFAD1457}},  // 录
      {33412, {"\xE6\x8A\xA5", 0xFF00838F}},  // 报
      {32878, {"\xE7\xAD\x9B", 0xFFEF6C00}},  // 筛
      {32877, {"\xE6\x9D\xA1", 0xFFEF6C00}},  // 条
      {33184, {"\xE7\xBB\xB4", 0xFF00838F}},  // 维
      {33182, {"\xE5\xA1\xAB", 0xFF2E7D32}},  // 填
      {33779, {"\xE6\x89\xBE", 0xFF455A64}},  // 找
      {57667, {"?", 0xFF1565C0}},
      {1538, {"\xE2\x87\x91", 0xFF455A64}},   // ⇑
      {1535, {"\xE2\x86\x91", 0xFF455A64}},   // ↑
      {1536, {"\xE2\x86\x93", 0xFF455A64}},   // ↓
      {1539, {"\xE2\x87\x93", 0xFF455A64}},   // ⇓
      {33450, {"\xE6\xB7\xBB", 0xFF2E7D32}},  // 添
      {33492, {"\xE6\x8F\x92", 0xFF2E7D32}},  // 插
      {33451, {"\xE5\x88\xA0", 0xFFC62828}},  // 删
      {33489, {"\xE5\x88\x97", 0xFF2E7D32}},  // 列
      {32846, {"\xE5\xAE\xBD", 0xFF455A64}},  // 宽
      {33444, {"\xE5\x8D\x87", 0xFF1565C0}},  // 升
      {33445, {"\xE9\x99\x8D", 0xFF1565C0}},  // 降
      {33494, {"\xE7\xAD\x9B", 0xFFEF6C00}},  // 筛
      {33485, {"\xE6\xB6\x88", 0xFFEF6C00}},  // 消
      {33508, {"\xE5\xBC\x8F", 0xFF6A1B9A}},  // 式
      {33174, {"\xE5\x85\x83", 0xFF6A1B9A}},  // 元
      {33761, {"\xE8\xA7\x82", 0xFF6A1B9A}},  // 观
      {33465, {"\xE8\xAE\xBE", 0xFF1565C0}},  // 设
      {33439, {"\xE8\xA1\xA8", 0xFF2E7D32}},  // 表
      {33244, {"\xE6\x9F\xA5", 0xFF2E7D32}},  // 查
      {33440, {"\xE5\x88\xA0", 0xFFC62828}},  // 删
      {33441, {"\xE5\x90\x8D", 0xFF455A64}},  // 名
      {33612, {"\xE5\xBA\x8F", 0xFF1565C0}},  // 序
      {33588, {"\xE6\x9D\xA1", 0xFFEF6C00}},  // 条
      {33631, {"\xE7\xBB\x9F", 0xFF00838F}},  // 统
      {33632, {"\xE9\x80\x8F", 0xFF00838F}},  // 透
      {33542, {"\xE5\xB9\xB6", 0xFF00838F}},  // 并
      {33745, {"\xE8\xAF\xA2", 0xFF00838F}},  // 询
      {33733, {"\xE7\xAA\x97", 0xFFAD1457}},  // 窗
      {33635, {"\xE6\x8A\xA5", 0xFFAD1457}},  // 报
      {57612, {"\xE9\x82\xAE", 0xFF37474F}},  // 邮
      {32884, {"\xE5\xA4\x87", 0xFF37474F}},  // 备
      {33053, {"\xE5\xA4\xB4", 0xFF6A1B9A}},  // 头
      {33060, {"\xE5\xAD\x97", 0xFF6A1B9A}},  // 字
      {33054, {"\xE5\xB7\xA6", 0xFF455A64}},  // 左
      {33055, {"\xE4\xB8\xAD", 0xFF455A64}},  // 中
      {33056, {"\xE5\x8F\xB3", 0xFF455A64}},  // 右
      {33052, {"\xE8\x89\xB2", 0xFFB8860B}},  // 色
      {33759, {"\xE9\x97\xB4", 0xFFB8860B}},  // 间
      {33760, {"\xE6\xB1\x87", 0xFFB8860B}},  // 汇
      {33108, {"\xE7\xBB\x84", 0xFFB8860B}},  // 组
      {33602, {"\xE4\xBA\x95", 0xFF1565C0}},  // 井
      {33603, {"\xE6\xA8\xAA", 0xFF1565C0}},  // 横
      {33604, {"\xE7\xAB\x96", 0xFF1565C0}},  // 竖
      {33605, {"\xE7\xA9\xBA", 0xFF1565C0}},  // 空
      // the sub-table window's bars
      {32821, {"\xE5\x80\x99", 0xFFEF6C00}},  // 候
      {32823, {"\xE5\x88\xB7", 0xFF455A64}},  // 刷
      {32832, {"\xE6\x97\xB6", 0xFF1565C0}},  // 时
      {32833, {"\xE6\x98\xAF", 0xFF1565C0}},  // 是
      {32834, {"\xC2\xA5", 0xFF2E7D32}},  // ¥
      {32835, {"%", 0xFF2E7D32}},
      {32836, {"\xE5\x8D\x83", 0xFF2E7D32}},  // 千
      {32837, {"\xE5\xA2\x9E", 0xFF2E7D32}},  // 增
      {32838, {"\xE5\x87\x8F", 0xFF2E7D32}},  // 减
      {33736, {"\xE5\xA3\xB9", 0xFFB8860B}},  // 壹
      {33763, {"\xE8\xB4\xA6", 0xFFB8860B}},  // 账
      {33524, {"\xE5\xA4\x9A", 0xFF2E7D32}},  // 多
      {33532, {"\xE5\x85\xA5", 0xFF2E7D32}},  // 入
      {33503, {"\xE5\xAE\xBD", 0xFF455A64}},  // 宽
      {33504, {"\xE9\x94\x81", 0xFF37474F}},  // 锁
      {33506, {"\xE6\x80\xBB", 0xFF00838F}},  // 总
      {33107, {"\xE5\x88\x86", 0xFF00838F}},  // 分
      {32895, {"\xE5\x90\x88", 0xFF00838F}},  // 合
      {33502, {"\xE8\xA7\x86", 0xFF6A1B9A}},  // 视
      {33696, {"\xE7\xAA\x97", 0xFF1565C0}},  // 窗
      // forms
      {33068, {"\xE9\x92\xAE", 0xFFAD1457}},  // 钮
      {33698, {"\xE6\xA0\x87", 0xFFAD1457}},  // 标
      {33701, {"\xE6\x96\x87", 0xFFAD1457}},  // 文
      {33699, {"\xE9\x80\x89", 0xFFAD1457}},  // 选
      {33703, {"\xE6\x8B\x89", 0xFFAD1457}},  // 拉
      {33702, {"\xE5\x90\x88", 0xFFAD1457}},  // 合
      {33741, {"\xE8\xA1\xA8", 0xFFAD1457}},  // 表
      {33705, {"\xE6\x97\xA5", 0xFFAD1457}},  // 日
      {33730, {"\xE5\x9B\xBE", 0xFFAD1457}},  // 图
      {33740, {"\xE9\xA1\xB5", 0xFFAD1457}},  // 页
      {33704, {"\xE8\xAF\x95", 0xFF37474F}},  // 试
      {33049, {"\xE7\xBD\x91", 0xFF455A64}},  // 网
      // fonts and layout, both designers
      {33250, {"\xE5\xA4\xA7", 0xFF6A1B9A}},  // 大
      {33249, {"\xE5\xB0\x8F", 0xFF6A1B9A}},  // 小
      {33251, {"\xE7\xB2\x97", 0xFF6A1B9A}},  // 粗
      {33252, {"\xE6\x96\x9C", 0xFF6A1B9A}},  // 斜
      {33253, {"\xE7\xBA\xBF", 0xFF6A1B9A}},  // 线
      {33254, {"\xE8\x89\xB2", 0xFFB8860B}},  // 色
      {33770, {"\xE5\xB7\xA6", 0xFF455A64}},  // 左
      {33777, {"\xE5\x8F\xB3", 0xFF455A64}},  // 右
      {33771, {"\xE9\xA1\xB6", 0xFF455A64}},  // 顶
      {33772, {"\xE5\xBA\x95", 0xFF455A64}},  // 底
      {33773, {"\xE5\x9E\x82", 0xFF455A64}},  // 垂
      {33774, {"\xE6\xB0\xB4", 0xFF455A64}},  // 水
      {33413, {"\xE2\x86\x94", 0xFF5D4037}},  // ↔
      {33414, {"\xE2\x86\x95", 0xFF5D4037}},  // ↕
      {33415, {"\xE5\xAE\xBD", 0xFF5D4037}},  // 宽
      {33416, {"\xE9\xAB\x98", 0xFF5D4037}},  // 高
      {33417, {"\xE7\xAD\x89", 0xFF5D4037}},  // 等
      {33778, {"\xE5\x89\x8D", 0xFF00838F}},  // 前
      {33769, {"\xE5\x90\x8E", 0xFF00838F}},  // 后
      {33047, {"\xE4\xB8\x8A", 0xFF00838F}},  // 上
      {33048, {"\xE4\xB8\x8B", 0xFF00838F}},  // 下
      {32800, {"\xE5\xB1\x9E", 0xFF37474F}},  // 属
      // report designer
      {33467, {"\xE5\xAD\x98", 0xFF1565C0}},  // 存
      {32794, {"\xE8\xAE\xBE", 0xFF1565C0}},  // 设
      {32795, {"\xE8\xA7\x88", 0xFF37474F}},  // 览
      {32796, {"\xE5\x8D\xB0", 0xFF37474F}},  // 印
      {32797, {"\xE6\x95\xB0", 0xFFAD1457}},  // 数
      {32798, {"\xE7\xBA\xBF", 0xFFAD1457}},  // 线
      {32799, {"\xE7\x9F\xA9", 0xFFAD1457}},  // 矩
      {33200, {"\xE8\xA1\xA8", 0xFFAD1457}},  // 表
      {32813, {"\xE9\x94\x81", 0xFF37474F}},  // 锁
      // report tables
      {33201, {"\xE7\xBB\x98", 0xFF00838F}},  // 绘
      {33202, {"\xE6\x93\xA6", 0xFF00838F}},  // 擦
      {33203, {"\xE5\xB9\xB6", 0xFF00838F}},  // 并
      {33204, {"\xE5\x88\x86", 0xFF00838F}},  // 分
      {33207, {"\xE2\x86\x91", 0xFF2E7D32}},  // ↑
      {33208, {"\xE2\x86\x93", 0xFF2E7D32}},  // ↓
      {33209, {"\xE5\x88\xA0", 0xFFC62828}},  // 删
      {33210, {"\xE2\x86\x90", 0xFF2E7D32}},  // ←
      {33211, {"\xE2\x86\x92", 0xFF2E7D32}},  // →
      {33212, {"\xE9\x99\xA4", 0xFFC62828}},  // 除
      {33213, {"\xE8\xA1\x8C", 0xFF1565C0}},  // 行
      {33214, {"\xE5\x88\x97", 0xFF1565C0}},  // 列
      {33215, {"\xE2\x96\x8F", 0xFF455A64}},  // ▏
      {33216, {"\xE2\x96\x95", 0xFF455A64}},  // ▕
      {33217, {"\xE2\x96\x94", 0xFF455A64}},  // ▔
      {33219, {"\xE2\x96\x81", 0xFF455A64}},  // ▁
      {33223, {"\xE5\xA5\x97", 0xFFEF6C00}},  // 套
  };
  return glyphs;
}

// Draws one square tile, size by size pixels: a rounded, filled rectangle with a darker outline
// and the text in white at its centre. All measures derive from the size, so the tiles look alike
// at each resolution.
QPixmap DrawGlyph(const QString& text, QColor colour, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's contents are undefined; without this the corners outside the rounded tile would
  // show garbage.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(130));
  painter.setBrush(colour);
  // The half-pixel inset puts the one-pixel outline on whole pixels: at size 16 the path runs from
  // 0.5 to 15.5 and the stroke covers 0 to 16, so no edge is blurred or cut. Dividing by 5.0 keeps
  // the fraction of the corner radius, 3.2 here instead of 3.
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont font;
  // Sized in pixels, not points, so the character fits the tile whatever the screen's resolution:
  // 12 for a tile of 16, 18 for 24 and 24 for 32.
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return pixmap;
}

}  // namespace

// Gives the icon theme name for a command, or null when the id has none. Several ids may share a
// name, as 57636 and 33779 share edit-find. The pointers refer to string literals and stay valid
// throughout the program.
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
      {32823, "view-refresh"},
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
      // the designers' bars
      {32796, "document-print"},
      {32795, "document-print-preview"},
      {33467, "document-save"},
      {32800, "document-properties"},
      {33730, "insert-image"},
      {33698, "insert-text"},
      {32797, "insert-object"},
  };
  auto it = names.find(id);
  return it != names.end() ? it->second : nullptr;
}

// Looks only in the themes and caches nothing itself. The icon is null both when the id has no
// theme name and when the theme in use lacks that icon. An id without a name returns before the
// theme setup, so it does not change Qt's theme settings.
QIcon ThemeCommandIcon(UINT id) {
  const char* name = ThemeIconName(id);
  if (name == nullptr) return QIcon();
  EnsureActionTheme();
  return QIcon::fromTheme(QString::fromLatin1(name));
}

// Each id is resolved once and its icon kept, a null one included. A theme change after that does
// not reach ids already asked for. Returning by value is cheap because QIcon shares its data.
QIcon CommandImage(UINT id) {
  static std::unordered_map<UINT, QIcon> made;
  auto it = made.find(id);
  if (it != made.end()) return it->second;
  QIcon icon = ThemeCommandIcon(id);
  // The glyph is only the second choice, and not every named command has one: 57604 is
  // document-save-as in the name table but has no glyph, so without a theme icon it stays null.
  if (icon.isNull()) {
    auto glyph = Glyphs().find(id);
    if (glyph != Glyphs().end()) {
      const QString text = QString::fromUtf8(glyph->second.text);
      // QIcon scales a pixmap down but not up, so the sizes given here bound what can be shown: a
      // request for 48 pixels gets the 32 pixel tile.
      for (int size : {16, 24, 32})
        icon.addPixmap(DrawGlyph(text, QColor::fromRgba(glyph->second.colour), size));
    }
  }
  // The id was not in the map above, so this always inserts, and the stored icon is what is
  // returned.
  return made.emplace(id, icon).first->second;
}
