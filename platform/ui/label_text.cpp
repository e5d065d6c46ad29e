/*
 * Wraps, measures and draws label text with one shared set of rules. WrapLabelText splits the text
 * into lines and LabelLineHeight gives their spacing; both the height calculation and the drawing
 * use the two, so a measured label matches the drawn one.
 */
#include "platform/ui/label_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

// The faces whose cells are one em where the designs were made (their GB2312 fonts).
bool HasOneEmCells(const QString& family) {
  static const QStringList faces = {
      QStringLiteral("宋体"),    QStringLiteral("SimSun"),      QStringLiteral("新宋体"),
      QStringLiteral("NSimSun"), QStringLiteral("黑体"),        QStringLiteral("SimHei"),
      QStringLiteral("楷体"),    QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"),
      QStringLiteral("仿宋"),    QStringLiteral("仿宋_GB2312"), QStringLiteral("FangSong"),
      QStringLiteral("隶书"),    QStringLiteral("LiSu"),        QStringLiteral("幼圆"),
      QStringLiteral("YouYuan"),
  };
  return faces.contains(family, Qt::CaseInsensitive);
}

}  // namespace

int LabelLineHeight(const QFont& font) {
  const QFontMetrics metrics(font);
  if (!HasOneEmCells(font.family())) return metrics.height();
  // A font sized in points has no pixel size, so it is converted at 96 dots per inch: 12 points
  // give 12 * 96 / 72 = 16 pixels.
  const int em =
      font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
  // The em never exceeds the font's real height, so this can only tighten the lines.
  return std::clamp(em, 1, metrics.height());
}

std::vector<QString> WrapLabelText(const QString& text, const QFont& font, int width) {
  std::vector<QString> lines;
  QString plain = text;
  // Otherwise each paragraph but the last would keep a stray carriage return.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
    // A blank line still takes a line of height: "a\n\nb" gives three lines.
    if (paragraph.isEmpty()) {
      lines.emplace_back();
      continue;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width must be set before the line's length is read, since it decides where the line
      // breaks; zero or negative widths count as 1.
      line.setLineWidth(std::max(1, width));
      // Trimming drops the space at the break, and also any indent at the start of a paragraph.
      lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
  }
  return lines;
}

int LabelTextHeight(const QString& text, const QFont& font, int width) {
  return static_cast<int>(WrapLabelText(text, font, width).size()) * LabelLineHeight(font);
}

void DrawLabelText(QPainter* painter, const QRect& rect, const QString& text, const QFont& font) {
  const int lineHeight = LabelLineHeight(font);
  const QFontMetrics metrics(font);
  // A line's glyphs sit in its cell as in a one-em cell: the baseline an eighth of the
  // cell above its bottom, where the Chinese faces put it.
  const int baseline = lineHeight - std::max(1, lineHeight / 8);
  painter->save();
  painter->setFont(font);
  painter->setClipRect(rect, Qt::IntersectClip);
  int top = rect.top();
  for (const QString& line : WrapLabelText(text, font, rect.width())) {
    // QRect::bottom() is the last row inside, so this stops at the first line wholly below; a
    // partly visible line is still drawn and clipped.
    if (top >= rect.bottom() + 1) break;
    // For a 16 pixel line the baseline is 16 - 2 = 14, or the font's ascent if that is smaller.
    painter->drawText(QPoint(rect.left(), top + std::min(baseline, metrics.ascent())), line);
    top += lineHeight;
  }
  painter->restore();
}
