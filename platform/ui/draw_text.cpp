// CDC::DrawText: the platform's text layout in a rectangle.

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "platform/ui/colors.h"
#include "platform/ui/dc.h"
#include "platform/ui/qt_text.h"

namespace {

struct Line {
  QString text;
  int width = 0;
  int underline = -1;  // index of the mnemonic character in `text`, -1 for none
};

// Removes the "&" marks: "&&" is a literal "&"; the character after a single "&" is the
// mnemonic (the last one counts), whose index goes to `underline`.
QString StripPrefix(const QString& s, int& underline) {
  QString out;
  underline = -1;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    if (i + 1 >= s.size()) break;
    if (s[i + 1] == '&') {
      out += '&';
    } else {
      underline = static_cast<int>(out.size());
      out += s[i + 1];
    }
    ++i;
  }
  return out;
}

// The longest start of `s` that fits `width` with "..." after it.
QString Elide(const QString& s, int width, const QFontMetrics& fm) {
  const QString dots = QStringLiteral("...");
  int lo = 0, hi = static_cast<int>(s.size());
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (fm.horizontalAdvance(s.left(mid) + dots) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return s.left(lo) + dots;
}

}  // namespace

int CDC::DrawText(const CString& text, const CRect& rect, UINT format) {
  CRect r = rect;
  return DrawText(text, &r, format);
}

int CDC::DrawText(const CString& text, CRect* rect, UINT format) {
  ApplyFont();
  QFontMetrics fm(m_painter->font(), m_painter->device());
  const bool single = format & DT_SINGLELINE;
  const bool wrap = (format & DT_WORDBREAK) && !single;
  const bool ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  const int lineHeight = fm.height() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
  const int width = rect->right - rect->left;

  QString s = ToQString(text);
  if (s.isEmpty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top + (single ? lineHeight : 0);
    }
    return lineHeight;
  }
  int underline = -1;
  if (!(format & DT_NOPREFIX)) s = StripPrefix(s, underline);
  if (!(format & DT_EXPANDTABS)) s.replace('\t', ' ');

  // Paragraphs: the whole text on one line, or split at CR LF, LF and CR.
  std::vector<std::pair<QString, int>> paragraphs;  // text, offset in s
  if (single) {
    QString joined;
    int mark = -1;
    for (int i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' || s[i] == '\n') continue;
      if (i == underline) mark = static_cast<int>(joined.size());
      joined += s[i];
    }
    underline = mark;
    s = joined;
    paragraphs.emplace_back(s, 0);
  } else {
    int start = 0;
    for (int i = 0; i <= s.size(); ++i) {
      if (i == s.size() || s[i] == '\r' || s[i] == '\n') {
        paragraphs.emplace_back(s.mid(start, i - start), start);
        if (i < s.size() && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
  }

  std::vector<Line> lines;
  auto addLine = [&](const QString& lineText, int offset, bool trimRight) {
    Line l;
    l.text = lineText;
    if (trimRight) {
      while (!l.text.isEmpty() && l.text.back() == ' ') l.text.chop(1);
    }
    if (underline >= offset && underline < offset + l.text.size()) l.underline = underline - offset;
    l.width = fm.horizontalAdvance(l.text);
    if (ellipsis && l.width > width) {
      l.text = Elide(l.text, width, fm);
      if (l.underline >= l.text.size() - 3) l.underline = -1;
      l.width = fm.horizontalAdvance(l.text);
    }
    lines.push_back(l);
  };
  for (const auto& [para, offset] : paragraphs) {
    if (!wrap || para.isEmpty()) {
      addLine(para, offset, false);
      continue;
    }
    QTextLayout layout(para, m_painter->font(), m_painter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
      tl.setLineWidth(std::max(0, width));
      addLine(para.mid(tl.textStart(), tl.textLength()), offset + tl.textStart(), true);
    }
    layout.endLayout();
  }

  const int total = static_cast<int>(lines.size()) * lineHeight;
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }

  int y = rect->top;
  if (single && (format & DT_VCENTER)) {
    y = rect->top + (rect->bottom - rect->top) / 2 - lineHeight / 2;
  } else if ((format & DT_VCENTER) && lines.size() == 1 && lineHeight > rect->bottom - rect->top) {
    // One wrapped line taller than its rectangle (a CJK face's tall line box in a low
    // header row) is centred like a single line: the glyphs sit in the middle of the
    // box, so the clip takes the empty leading, not the bottom of the characters.
    y = rect->top + (rect->bottom - rect->top) / 2 - lineHeight / 2;
  } else if (single && (format & DT_BOTTOM)) {
    y = rect->bottom - lineHeight;
  }
  const int firstY = y;

  m_painter->save();
  if (!(format & DT_NOCLIP)) {
    m_painter->setClipRect(QRect(rect->left, rect->top, width, rect->bottom - rect->top), Qt::IntersectClip);
  }
  QColor textColor = ToQColor(m_state.textColor);
  for (const Line& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER) {
      x = rect->left + (width - l.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - l.width;
    }
    if (m_state.bkMode == OPAQUE)
      m_painter->fillRect(QRect(x, y, l.width, lineHeight), ToQColor(m_state.bkColor));
    m_painter->setPen(textColor);
    m_painter->drawText(QPoint(x, y + fm.ascent()), l.text);
    if (l.underline >= 0) {
      int ux = x + fm.horizontalAdvance(l.text.left(l.underline));
      int uw = fm.horizontalAdvance(l.text.mid(l.underline, 1));
      int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
      m_painter->fillRect(QRect(ux, uy, uw, std::max(1, fm.lineWidth())), textColor);
    }
    y += lineHeight;
  }
  m_painter->restore();
  return firstY + total - rect->top;
}
