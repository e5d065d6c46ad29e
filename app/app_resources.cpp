/*
 * Turns the compiled-in text resources into menu, tool bar and accelerator data, and supplies
 * command images, dialog texts and small drawn pictures. The three loaders go through Load, which
 * reads with ReadResource, parses and keeps the result for the rest of the run, so callers may
 * hold the returned references. Tree images are cached by index, while welcome pictures are drawn
 * anew on each call. The caches have no lock around their lookups and insertions, so calls belong
 * on the user interface thread.
 */
#include "app/app_resources.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <cassert>
#include <map>

#include "platform/ui/command_icons.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/qt_text.h"

// Stays at global scope, because Q_INIT_RESOURCE cannot be used inside a namespace. The flag makes
// repeated calls harmless, so ReadResource can call it before each read without relying on the
// start-up order.
void InitAppResources() {
  static bool done = false;
  if (done) return;
  done = true;
  Q_INIT_RESOURCE(app);
}

namespace {

std::string ReadResource(UINT id, const char* kind) {
  InitAppResources();
  // Kind "menu" and id 128 give ":/app/menu_128.txt". The kind is part of the name, so a menu and
  // a tool bar can share an id.
  QFile file(QStringLiteral(":/app/%1_%2.txt").arg(QLatin1String(kind)).arg(id));
  if (!file.open(QIODevice::ReadOnly)) {
    assert(!"resource missing");
    // With asserts compiled out, the empty text goes on to the parser like any other content.
    return {};
  }
  return file.readAll().toStdString();
}

// Each caller passes its own cache, since one id can name data of several kinds. A std::map does
// not move its elements when it grows, so references handed out earlier stay valid.
template <class Data, class Parser>
const Data& Load(std::map<UINT, Data>& cache, UINT id, const char* kind, Parser parse) {
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Data data;
  std::string error;
  if (!parse(ReadResource(id, kind), data, error)) {
    assert(!"malformed resource");
    // The parser may have filled part of the data before it failed; the caller gets an empty
    // result instead of half a menu. That empty result is cached as well, so the resource is not
    // parsed again.
    data = Data();
  }
  return cache.emplace(id, std::move(data)).first->second;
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

QIcon CommandIcon(UINT id) { return CommandImage(id); }

CommandIcons CommandImages(std::initializer_list<UINT> toolBars) {
  CommandIcons icons;
  for (UINT bar : toolBars) {
    for (const ToolBarButtonData& b : LoadToolBarResource(bar)) {
      // An entry with id 0 has no command to find an image for.
      if (b.id == 0) continue;
      QIcon icon = CommandIcon(b.id);
      // emplace keeps the first image when a command is on more than one of the bars.
      if (!icon.isNull()) icons.emplace(b.id, icon);
    }
  }
  return icons;
}

void ApplyCommandIcons(QToolBar* bar) {
  for (QAction* action : bar->actions()) {
    QIcon icon = CommandIcon(CommandIdOf(action));
    // An action whose command has no image keeps the icon it already had.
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
  // A QPixmap needs the application object, so the first call must come after that has been
  // created.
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
      // The open folder is the closed one with a lighter, slanted front drawn over it.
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
      // Gives three lines, at y = 4, 7 and 10; the next, 13, is past the limit.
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
    // Index 4 comes here, and so does an index without a case of its own; each is cached under its
    // own number.
    default: {  // a table: a small grid
      p.setPen(QColor(0x15, 0x65, 0xC0));
      p.setBrush(Qt::white);
      p.drawRect(1, 2, 14, 12);
      p.fillRect(2, 3, 13, 3, QColor(0xBB, 0xDE, 0xFB));
      // Lines at x = 6 and 11, and below at y = 6 and 10, divide the frame into three columns and
      // three rows.
      for (int x = 6; x <= 11; x += 5) p.drawLine(x, 3, x, 13);
      for (int y = 6; y <= 10; y += 4) p.drawLine(2, y, 14, y);
      break;
    }
  }
  // Painting has to end before the icon takes the pixmap.
  p.end();
  return images.emplace(index, QIcon(pixmap)).first->second;
}

namespace {

// A page with its top right corner folded, the ground of the document pictures.
void DrawPage(QPainter& p, const QRect& page) {
  // For the 20 pixel wide page of WelcomeBitmap the fold is 6: right() is 23, so the cut runs from
  // (17, 1) to (23, 7).
  const int fold = page.width() / 3;
  p.setPen(QColor(0x45, 0x5A, 0x64));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygon({page.topLeft(), QPoint(page.right() - fold, page.top()),
                          QPoint(page.right(), page.top() + fold), page.bottomRight(), page.bottomLeft()}));
  p.setBrush(QColor(0xCF, 0xD8, 0xDC));
  p.drawPolygon(QPolygon({QPoint(page.right() - fold, page.top()), QPoint(page.right() - fold, page.top() + fold),
                          QPoint(page.right(), page.top() + fold)}));
}

// A bold white character centred in `area`.
void DrawMark(QPainter& p, const QRect& area, int pixelSize, const QString& text) {
  // A size in pixels keeps the character in proportion to the fixed-size picture whatever the
  // screen resolution. The font and the white pen stay set on the painter afterwards.
  QFont font = p.font();
  font.setPixelSize(pixelSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(area, Qt::AlignCenter, text);
}

// A round badge with a character, in the lower right corner.
void DrawBadge(QPainter& p, QColor colour, const QString& text) {
  p.setPen(colour.darker(130));
  p.setBrush(colour);
  // The outline reaches one pixel beyond the rectangle, to 15 + 16 = 31, the last pixel of a 32
  // pixel picture.
  const QRect badge(15, 15, 16, 16);
  p.drawEllipse(badge);
  DrawMark(p, badge, 13, text);
}

}  // namespace

QPixmap WelcomeBitmap(UINT id) {
  constexpr int kSize = 32;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect page(4, 1, 20, 27);
  switch (id) {
    case 290:  // a new document
      DrawPage(p, page);
      DrawBadge(p, QColor(0x2E, 0x7D, 0x32), QStringLiteral("+"));
      break;
    case 291: {  // the last document: a page and a clock
      DrawPage(p, page);
      p.setPen(QPen(QColor(0x15, 0x65, 0xC0), 1.5));
      p.setBrush(Qt::white);
      p.drawEllipse(QRect(15, 15, 16, 16));
      // Both hands start at the centre of the circle, 15 + 8 = 23, and show about four o'clock.
      p.drawLine(QPointF(23, 23), QPointF(23, 18));
      p.drawLine(QPointF(23, 23), QPointF(27, 25));
      break;
    }
    case 292:  // an open folder
      p.setPen(QColor(0xB8, 0x86, 0x0B));
      p.setBrush(QColor(0xF5, 0xC5, 0x42));
      p.drawRect(2, 8, 26, 19);
      p.drawRect(2, 5, 10, 3);
      p.setBrush(QColor(0xFF, 0xE0, 0x82));
      p.drawPolygon(QPolygon({QPoint(7, 13), QPoint(31, 13), QPoint(27, 27), QPoint(2, 27)}));
      break;
    case 293:  // help
      p.setPen(QColor(0x0D, 0x47, 0xA1));
      p.setBrush(QColor(0x19, 0x76, 0xD2));
      p.drawEllipse(QRect(2, 2, 28, 28));
      DrawMark(p, QRect(2, 2, 28, 28), 22, QStringLiteral("?"));
      break;
    case 294:  // troubleshooting: a warning triangle
      p.setPen(QColor(0xB7, 0x1C, 0x1C));
      p.setBrush(QColor(0xEF, 0x6C, 0x00));
      p.drawPolygon(QPolygon({QPoint(16, 2), QPoint(30, 28), QPoint(2, 28)}));
      DrawMark(p, QRect(2, 8, 28, 20), 18, QStringLiteral("!"));
      break;
    case 296: {  // the sample: a page with a table on it
      DrawPage(p, page);
      p.setPen(QColor(0x00, 0x69, 0x6B));
      p.fillRect(QRect(7, 9, 13, 4), QColor(0x4D, 0xB6, 0xAC));
      p.setBrush(Qt::NoBrush);
      p.drawRect(7, 9, 13, 15);
      // Row lines at y = 13, 17 and 21; the first closes the coloured heading band that starts at
      // 9 and is 4 high.
      for (int y = 13; y < 24; y += 4) p.drawLine(7, y, 20, y);
      p.drawLine(13, 9, 13, 24);
      break;
    }
    default:
      p.end();
      return QPixmap();
  }
  p.end();
  return pixmap;
}
