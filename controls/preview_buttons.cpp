#include "controls/preview_buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <memory>

#include "controls/bitmap_button.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/idle_update.h"
#include "platform/ui/print_preview.h"

namespace {

constexpr int kLookWidth = 24;
constexpr int kLookHeight = 22;
constexpr UINT kGridPrintSettings = 33600;
constexpr UINT kOnePageBitmap = 142;
constexpr UINT kTwoPagesBitmap = 139;

const QRgb kFace = qRgb(192, 192, 192);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kHighlight = qRgb(255, 255, 255);
const QRgb kText = qRgb(0, 0, 0);

struct PreviewBitmap {
  UINT id;
  const char* themeIcon;  // the desktop's icon, when its theme has one
  const char* glyph;      // drawn in the text colour otherwise
};
constexpr PreviewBitmap kBitmaps[] = {
    {138, "go-next", "\xE2\x96\xB6"},           // ▶
    {140, "go-previous", "\xE2\x97\x80"},       // ◀
    {141, "document-print", "P"},               //
    {143, "zoom-in", "+"},                      //
    {144, "zoom-out", "\xE2\x88\x92"},          // −
    {145, "document-properties", "S"},          //
    {kOnePageBitmap, nullptr, nullptr},         // one page, drawn
    {kTwoPagesBitmap, nullptr, nullptr},        // two pages, drawn
};

// Pages as the one/two page button shows them: white sheets with a black edge.
void DrawPages(QPainter& p, const QRect& area, int pages) {
  const int w = pages == 1 ? 10 : 8, h = 13, gap = 2;
  const int total = pages * w + (pages - 1) * gap;
  int x = area.left() + (area.width() - total) / 2;
  const int y = area.top() + (area.height() - h) / 2;
  for (int i = 0; i < pages; ++i, x += w + gap) {
    p.fillRect(QRect(x, y, w, h), QColor(kHighlight));
    p.setPen(QColor(kText));
    p.drawRect(QRect(x, y, w - 1, h - 1));
    for (int line = y + 3; line < y + h - 2; line += 2) p.drawLine(x + 2, line, x + w - 3, line);
  }
}

// One look: the face, its raised or sunken edge and the picture (moved by a pixel while
// pressed, greyed while disabled, with a dotted frame while focused).
void DrawLook(QPainter& p, int index, const PreviewBitmap& bitmap) {
  const QRect cell(index * kLookWidth, 0, kLookWidth, kLookHeight);
  p.fillRect(cell, QColor(kFace));
  const bool pressed = index == 1;
  const QColor topLeft(pressed ? kShadow : kHighlight), bottomRight(pressed ? kHighlight : kShadow);
  p.setPen(topLeft);
  p.drawLine(cell.topLeft(), cell.topRight() - QPoint(1, 0));
  p.drawLine(cell.topLeft(), cell.bottomLeft() - QPoint(0, 1));
  p.setPen(bottomRight);
  p.drawLine(cell.bottomLeft() + QPoint(1, 0), cell.bottomRight());
  p.drawLine(cell.topRight() + QPoint(0, 1), cell.bottomRight());
  QRect inner = cell.adjusted(2, 2, -2, -2);
  if (pressed) inner.translate(1, 1);
  const bool disabled = index == 3;
  if (bitmap.id == kOnePageBitmap || bitmap.id == kTwoPagesBitmap) {
    p.setOpacity(disabled ? 0.35 : 1.0);
    DrawPages(p, inner, bitmap.id == kOnePageBitmap ? 1 : 2);
    p.setOpacity(1.0);
  } else if (const QIcon icon = QIcon::fromTheme(QString::fromLatin1(bitmap.themeIcon)); !icon.isNull()) {
    const QPixmap picture = icon.pixmap(QSize(16, 16), disabled ? QIcon::Disabled : QIcon::Normal);
    p.drawPixmap(inner.left() + (inner.width() - 16) / 2, inner.top() + (inner.height() - 16) / 2, picture);
  } else {
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(disabled ? kShadow : kText));
    p.drawText(inner, Qt::AlignCenter, QString::fromUtf8(bitmap.glyph));
  }
  if (index == 2) {
    p.setPen(QPen(QColor(kText), 1, Qt::DotLine));
    p.drawRect(cell.adjusted(3, 3, -4, -4));
  }
}

}  // namespace

QImage PreviewButtonStrip(UINT bitmapId) {
  for (const PreviewBitmap& bitmap : kBitmaps) {
    if (bitmap.id != bitmapId) continue;
    QImage strip(4 * kLookWidth, kLookHeight, QImage::Format_RGB32);
    strip.fill(kFace);
    QPainter p(&strip);
    for (int look = 0; look < 4; ++look) DrawLook(p, look, bitmap);
    return strip;
  }
  return QImage();
}

void UseBitmapPreviewButtons(CPrintPreviewWnd* preview) {
  if (preview == nullptr) return;
  QWidget* bar = preview->GetDialogBar();
  const std::pair<UINT, UINT> buttons[] = {
      {AFX_ID_PREVIEW_PRINT, 141},  {AFX_ID_PREVIEW_NEXT, 138},    {AFX_ID_PREVIEW_PREV, 140},
      {AFX_ID_PREVIEW_NUMPAGE, kOnePageBitmap}, {AFX_ID_PREVIEW_ZOOMIN, 143}, {AFX_ID_PREVIEW_ZOOMOUT, 144},
      {kGridPrintSettings, 145},
  };
  QPointer<CMappedBitmapButton> pages;
  for (const auto& [id, bitmapId] : buttons) {
    auto button = std::make_unique<CMappedBitmapButton>();
    // A structured binding is captured by an init-capture: clang before 16 refuses it
    // otherwise.
    const bool wasHidden = [bar, id = id] {
      QWidget* old = bar->findChild<QWidget*>(QString::number(id));
      return old != nullptr && old->isHidden();
    }();
    if (!button->AutoLoad(static_cast<int>(id), bar, PreviewButtonStrip(bitmapId))) continue;
    if (wasHidden) button->hide();  // the grid's print-settings button stays hidden
    if (id == AFX_ID_PREVIEW_NUMPAGE) pages = button.get();
    button.release();  // a child of the bar now
  }
  if (!pages) return;
  // One page shows the one-page picture, two pages the two-page one.
  AddIdleUpdate(pages, [pages, preview, shown = false]() mutable {
    const bool two = preview->ShowsTwoPageIcon();
    if (two == shown) return;
    shown = two;
    pages->LoadBitmap(PreviewButtonStrip(two ? kTwoPagesBitmap : kOnePageBitmap));
  });
}
