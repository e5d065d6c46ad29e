#include "platform/ui/print_font.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace {

using CharMap = std::map<quint32, quint32>;  // character -> glyph

quint16 U16(const QByteArray& b, qint64 at) { return qFromBigEndian<quint16>(b.constData() + at); }
quint32 U32(const QByteArray& b, qint64 at) { return qFromBigEndian<quint32>(b.constData() + at); }
void Put16(QByteArray& b, quint16 v) {
  char c[2];
  qToBigEndian(v, c);
  b.append(c, 2);
}
void Put32(QByteArray& b, quint32 v) {
  char c[4];
  qToBigEndian(v, c);
  b.append(c, 4);
}

// Characters that only stand for an ideograph drawn the same way.
bool IsAlias(quint32 c) { return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0xF900 && c <= 0xFAFF); }

// The Unicode subtable of a "cmap" table (format 12 before format 4); FALSE when there
// is none or its bytes run out. Every offset is checked: a font is outside data.
bool ReadCharMap(const QByteArray& cmap, CharMap& out) {
  if (cmap.size() < 4) return false;
  const int count = U16(cmap, 2);
  qint64 best = -1;
  int bestFormat = 0;
  for (int i = 0; i < count; ++i) {
    const qint64 record = 4 + i * 8;
    if (record + 8 > cmap.size()) return false;
    const quint16 platform = U16(cmap, record), encoding = U16(cmap, record + 2);
    const qint64 offset = U32(cmap, record + 4);
    if (offset + 16 > cmap.size()) continue;
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    const int format = U16(cmap, offset);
    if (!unicode || (format != 12 && format != 4) || bestFormat == 12) continue;
    best = offset;
    bestFormat = format;
  }
  if (best < 0) return false;
  if (bestFormat == 12) {
    const qint64 groups = U32(cmap, best + 12);
    if (best + 16 + groups * 12 > cmap.size()) return false;
    for (qint64 g = 0; g < groups; ++g) {
      const qint64 at = best + 16 + g * 12;
      const quint32 first = U32(cmap, at), last = U32(cmap, at + 4), glyph = U32(cmap, at + 8);
      if (last < first || last > 0x10FFFF) return false;
      for (quint32 c = first; c <= last; ++c) out[c] = glyph + (c - first);
    }
    return true;
  }
  const qint64 segments2 = U16(cmap, best + 6);
  const qint64 ends = best + 14, starts = ends + segments2 + 2, deltas = starts + segments2,
               ranges = deltas + segments2;
  if (ranges + segments2 > cmap.size()) return false;
  for (qint64 i = 0; i < segments2 / 2; ++i) {
    const quint32 last = U16(cmap, ends + 2 * i), first = U16(cmap, starts + 2 * i);
    const quint16 delta = U16(cmap, deltas + 2 * i), range = U16(cmap, ranges + 2 * i);
    for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
      quint32 glyph = 0;
      if (range == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        const qint64 at = ranges + 2 * i + range + 2 * (c - first);
        if (at + 2 > cmap.size()) return false;
        glyph = U16(cmap, at);
        if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
      }
      if (glyph != 0) out[c] = glyph;
    }
  }
  return true;
}

// The map without the aliases whose glyph another character also has.
CharMap WithoutSharedAliases(const CharMap& map) {
  std::map<quint32, bool> ownedByPlain;  // glyph -> drawn for a character that is no alias
  for (const auto& [c, glyph] : map) {
    if (!IsAlias(c)) ownedByPlain[glyph] = true;
  }
  CharMap out;
  for (const auto& [c, glyph] : map) {
    if (!IsAlias(c) || !ownedByPlain.count(glyph)) out.emplace(c, glyph);
  }
  return out;
}

// A "cmap" table of one format 12 subtable, named for Unicode full and BMP.
QByteArray BuildCharMap(const CharMap& map) {
  struct Group {
    quint32 first, last, glyph;
  };
  std::vector<Group> groups;
  for (const auto& [c, glyph] : map) {
    if (!groups.empty() && groups.back().last + 1 == c && groups.back().glyph + (c - groups.back().first) == glyph) {
      groups.back().last = c;
    } else {
      groups.push_back({c, c, glyph});
    }
  }
  QByteArray table;
  Put16(table, 0);  // version
  Put16(table, 2);  // subtables
  for (quint16 platform : {quint16(0), quint16(3)}) {
    Put16(table, platform);
    Put16(table, platform == 0 ? 4 : 10);
    Put32(table, 4 + 2 * 8);
  }
  Put16(table, 12);
  Put16(table, 0);
  Put32(table, static_cast<quint32>(16 + groups.size() * 12));
  Put32(table, 0);  // language
  Put32(table, static_cast<quint32>(groups.size()));
  for (const Group& g : groups) {
    Put32(table, g.first);
    Put32(table, g.last);
    Put32(table, g.glyph);
  }
  return table;
}

// A "name" table naming the family `family` in style `style` (Windows Unicode, US English).
QByteArray BuildNameTable(const QString& family, const QString& style) {
  const QString postScript = QString(family + QLatin1Char('-') + style).remove(QLatin1Char(' '));
  const std::pair<quint16, QString> names[] = {
      {1, family}, {2, style}, {4, family + QLatin1Char(' ') + style}, {6, postScript}};
  QByteArray strings;
  QByteArray table;
  Put16(table, 0);
  Put16(table, static_cast<quint16>(std::size(names)));
  Put16(table, static_cast<quint16>(6 + std::size(names) * 12));
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (QChar ch : text) Put16(utf16, ch.unicode());
    Put16(table, 3);
    Put16(table, 1);
    Put16(table, 0x409);
    Put16(table, id);
    Put16(table, static_cast<quint16>(utf16.size()));
    Put16(table, static_cast<quint16>(strings.size()));
    strings += utf16;
  }
  return table + strings;
}

// The tables of `raw` as one font file, "cmap" and "name" replaced.
QByteArray BuildFont(const QRawFont& raw, const QByteArray& cmap, const QByteArray& name) {
  static const char* const kTags[] = {"BASE", "CFF ", "CFF2", "GDEF", "GPOS", "GSUB", "JSTF", "MATH", "OS/2",
                                      "VORG", "cmap", "cvt ", "fpgm", "gasp", "glyf", "hdmx", "head", "hhea",
                                      "hmtx", "kern", "loca", "maxp", "name", "post", "prep", "vhea", "vmtx"};
  std::vector<std::pair<QByteArray, QByteArray>> tables;  // sorted by tag, as the list is
  bool cff = false;
  for (const char* tag : kTags) {
    const QByteArray key(tag, 4);
    QByteArray data = key == "cmap" ? cmap : key == "name" ? name : raw.fontTable(tag);
    if (data.isEmpty()) continue;
    cff = cff || key.startsWith("CFF");
    tables.emplace_back(key, std::move(data));
  }
  const quint16 count = static_cast<quint16>(tables.size());
  quint16 power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  QByteArray font;
  Put32(font, cff ? 0x4F54544F : 0x00010000);  // "OTTO" or TrueType
  Put16(font, count);
  Put16(font, static_cast<quint16>(power * 16));
  Put16(font, log2);
  Put16(font, static_cast<quint16>(count * 16 - power * 16));
  quint32 offset = 12 + count * 16;
  for (const auto& [tag, data] : tables) {
    font += tag;
    Put32(font, 0);  // checksums are for transfers; no reader of a font in memory checks them
    Put32(font, offset);
    Put32(font, static_cast<quint32>(data.size()));
    offset += static_cast<quint32>((data.size() + 3) & ~qsizetype(3));
  }
  for (const auto& [tag, data] : tables) {
    font += data;
    font.append((4 - data.size() % 4) % 4, '\0');
  }
  return font;
}

// The family to print the face of `raw` with: its own when its glyphs lead back to one
// character each, else a copy of it without the shared aliases, registered once.
QString OneToOneFamily(const QRawFont& raw) {
  static std::mutex lock;
  static QHash<QString, QString> families;  // face key -> family to use
  const QString family = raw.familyName();
  const QString key = family + QLatin1Char('|') + raw.styleName() + QLatin1Char('|') + QString::number(raw.weight());
  std::lock_guard<std::mutex> guard(lock);
  if (auto found = families.constFind(key); found != families.constEnd()) return *found;
  QString use = family;
  const QByteArray cmap = raw.fontTable("cmap");
  CharMap map;
  if (ReadCharMap(cmap, map) && SharesIdeographGlyphs(cmap)) {
    const QString twin = family + QStringLiteral(" Print");
    const QString style = raw.weight() >= QFont::DemiBold ? QStringLiteral("Bold") : QStringLiteral("Regular");
    const int id = QFontDatabase::addApplicationFontFromData(
        BuildFont(raw, BuildCharMap(WithoutSharedAliases(map)), BuildNameTable(twin, style)));
    const QStringList made = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!made.isEmpty()) use = made.front();
  }
  families.insert(key, use);
  return use;
}

}  // namespace

bool SharesIdeographGlyphs(const QByteArray& cmap) {
  CharMap map;
  if (!ReadCharMap(cmap, map)) return false;
  return WithoutSharedAliases(map).size() != map.size();
}

const QFont& PrintFontFor(const QFont& font) {
  static std::mutex lock;
  // By the font's key, never dropped: callers keep the reference, and a program prints
  // with few fonts.
  static std::map<QString, QFont> made;
  const QString key = font.key() + QLatin1Char('|') + font.families().join(QLatin1Char(',')) + QLatin1Char('|') +
                      QString::number(font.styleStrategy());
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto found = made.find(key); found != made.end()) return found->second;
  }
  QFont out = font;
  out.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
  if (const QRawFont primary = QRawFont::fromFont(font); primary.isValid()) {
    QStringList families{OneToOneFamily(primary)};
    // Characters the face lacks come from a CJK face, also one to one.
    const QRawFont cjk = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (cjk.isValid() && cjk.familyName() != primary.familyName()) families << OneToOneFamily(cjk);
    out.setFamilies(families);
  }
  std::lock_guard<std::mutex> guard(lock);
  return made.emplace(key, out).first->second;
}
