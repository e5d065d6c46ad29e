#include "app/app_resources.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <cassert>
#include <map>

#include "platform/ui/command_icons.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/qt_text.h"

void InitAppResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(app);
}

namespace {

std::string ReadResource(UINT id, const char* kind) {
  InitAppResources();
  QFile file(QStringLiteral(":/app/%1_%2.txt").arg(QLatin1String(kind)).arg(id));
  if (!file.open(QIODevice::ReadOnly)) {
    assert(!"resource missing");
    return {};
  }
  return file.readAll().toStdString();
}

template <class Data, class Parser>
const Data& Load(std::map<UINT, Data>& cache, UINT id, const char* kind, Parser parse) {
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Data data;
  std::string error;
  if (!parse(ReadResource(id, kind), data, error)) {
    assert(!"malformed resource");
    data = Data();
  }
  return cache.emplace(id, std::move(data)).first->second;
}

struct Glyph {
  const char* text;  // UTF-8
  QRgb colour;
};

// The drawn images of the commands that have one.
const std::map<UINT, Glyph>& Glyphs() {
  static const std::map<UINT, Glyph> glyphs = {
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
  };
  return glyphs;
}

QPixmap DrawGlyph(const QString& text, QColor colour, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(130));
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
  QFont font;
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
  return pixmap;
}

}  // namespace

const MenuData& LoadMenuResource(UINT id) {
  static std::map<UINT, MenuData> cache;
  return Load(cache, id, "menu", ParseMenuData);
}

const ToolBarData& LoadToolBarResource(UINT id) {
  static std::map<UINT, ToolBarData> cache;
  return Load(cache, id, "toolbar", ParseToolBarData);
}

const AcceleratorTable& LoadAcceleratorResource(UINT id) {
  static std::map<UINT, AcceleratorTable> cache;
  return Load(cache, id, "accel", ParseAcceleratorTable);
}

QIcon CommandIcon(UINT id) {
  static std::map<UINT, QIcon> icons;
  auto it = icons.find(id);
  if (it != icons.end()) return it->second;
  // The desktop's theme first; the drawn glyphs stand in where it has nothing that fits.
  QIcon themed = ThemeCommandIcon(id);
  if (!themed.isNull()) return icons.emplace(id, themed).first->second;
  auto glyph = Glyphs().find(id);
  if (glyph == Glyphs().end()) return QIcon();
  QIcon icon;
  QString text = QString::fromUtf8(glyph->second.text);
  for (int size : {16, 24, 32}) icon.addPixmap(DrawGlyph(text, QColor::fromRgba(glyph->second.colour), size));
  return icons.emplace(id, icon).first->second;
}

CommandIcons CommandImages(std::initializer_list<UINT> toolBars) {
  CommandIcons icons;
  for (UINT bar : toolBars) {
    for (const ToolBarButtonData& b : LoadToolBarResource(bar)) {
      if (b.id == 0) continue;
      QIcon icon = CommandIcon(b.id);
      if (!icon.isNull()) icons.emplace(b.id, icon);
    }
  }
  return icons;
}

void ApplyCommandIcons(QToolBar* bar) {
  for (QAction* action : bar->actions()) {
    QIcon icon = CommandIcon(CommandIdOf(action));
    if (!icon.isNull()) action->setIcon(icon);
  }
}

const CDialogTextTable& AppDialogTexts() {
  static const CDialogTextTable texts(QStringLiteral(":/app/dialog_text.txt"), InitAppResources);
  return texts;
}

QString DialogText(UINT dialogId, const char* key) { return AppDialogTexts().Get(dialogId, key); }

QString DialogText(UINT dialogId, UINT controlId) { return AppDialogTexts().Get(dialogId, controlId); }

QIcon TreeImage(int index) {
  // One drawn image per kind of tree item, as the images of bitmap 162 are indexed.
  static std::map<int, QIcon> images;
  auto it = images.find(index);
  if (it != images.end()) return it->second;
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (index) {
    case 0:
    case 1: {  // a folder, closed or open
      p.setPen(QColor(0xB8, 0x86, 0x0B));
      p.setBrush(QColor(0xF5, 0xC5, 0x42));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 2);
      if (index == 1) {
        p.setBrush(QColor(0xFF, 0xE0, 0x82));
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)}));
      }
      break;
    }
    case 6: {  // a report: a page with lines
      p.setPen(QColor(0x45, 0x5A, 0x64));
      p.setBrush(Qt::white);
      p.drawRect(3, 1, 10, 14);
      for (int y = 4; y <= 12; y += 3) p.drawLine(5, y, 11, y);
      break;
    }
    case 8: {  // an input window: a frame with a title bar
      p.setPen(QColor(0xAD, 0x14, 0x57));
      p.setBrush(Qt::white);
      p.drawRect(1, 2, 14, 12);
      p.fillRect(2, 3, 13, 3, QColor(0xAD, 0x14, 0x57));
      break;
    }
    default: {  // a table: a small grid
      p.setPen(QColor(0x15, 0x65, 0xC0));
      p.setBrush(Qt::white);
      p.drawRect(1, 2, 14, 12);
      p.fillRect(2, 3, 13, 3, QColor(0xBB, 0xDE, 0xFB));
      for (int x = 6; x <= 11; x += 5) p.drawLine(x, 3, x, 13);
      for (int y = 6; y <= 10; y += 4) p.drawLine(2, y, 14, y);
      break;
    }
  }
  p.end();
  return images.emplace(index, QIcon(pixmap)).first->second;
}
