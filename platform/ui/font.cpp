/*
 * Converts LOGFONT records to Qt fonts and back, and keeps a record beside its Qt font in CFont.
 * CreateFont and CreatePointFont fill a record and hand it to CreateFontIndirect, which stores it
 * and has LogFontToQFont build the drawable font. That conversion first registers the substitute
 * families, so that a Windows face name can resolve on a machine without the face. GetLogFont
 * answers from the stored record, not from the Qt font, which cannot hold every field.
 */
#include "platform/ui/font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/ui/dc.h"
#include "platform/ui/qt_text.h"

namespace {

// The pitch sits in the low two bits of lfPitchAndFamily and the family in the high four. Families
// are values, not flags: 0x30 is FF_MODERN, not FF_ROMAN with FF_SWISS, so they are compared whole
// after masking.
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

constexpr int kDefaultPixelHeight = 12;

// A face name and the families that stand in for it, in order of preference.
struct Substitution {
  const char* face;  // UTF-8
  QStringList fonts;
};

}  // namespace

void InstallFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  // Qt tries a list from the front, so each second family serves where the first is not installed.
  const QStringList serifCjk{"Noto Serif CJK SC", "Noto Sans CJK SC"};
  const QStringList sansCjk{"Noto Sans CJK SC", "Noto Serif CJK SC"};
  const QStringList sans{"DejaVu Sans", "Noto Sans CJK SC"};
  const QStringList serif{"DejaVu Serif", "Noto Serif CJK SC"};
  const QStringList mono{"DejaVu Sans Mono", "Noto Sans Mono CJK SC"};
  const Substitution table[] = {
      {"\xE5\xAE\x8B\xE4\xBD\x93" /* 宋体 */, serifCjk},
      {"SimSun", serifCjk},
      {"\xE6\x96\xB0\xE5\xAE\x8B\xE4\xBD\x93" /* 新宋体 */, serifCjk},
      {"NSimSun", serifCjk},
      {"\xE4\xBB\xBF\xE5\xAE\x8B" /* 仿宋 */, serifCjk},
      {"\xE4\xBB\xBF\xE5\xAE\x8B" "_GB2312" /* 仿宋_GB2312 */, serifCjk},
      {"FangSong", serifCjk},
      {"\xE6\xA5\xB7\xE4\xBD\x93" /* 楷体 */, serifCjk},
      {"\xE6\xA5\xB7\xE4\xBD\x93" "_GB2312" /* 楷体_GB2312 */, serifCjk},
      {"KaiTi", serifCjk},
      {"\xE9\x9A\xB6\xE4\xB9\xA6" /* 隶书 */, serifCjk},
      {"LiSu", serifCjk},
      {"\xE5\x8D\x8E\xE6\x96\x87\xE5\xAE\x8B\xE4\xBD\x93" /* 华文宋体 */, serifCjk},
      {"\xE5\x8D\x8E\xE6\x96\x87\xE4\xBB\xBF\xE5\xAE\x8B" /* 华文仿宋 */, serifCjk},
      {"\xE5\x8D\x8E\xE6\x96\x87\xE6\xA5\xB7\xE4\xBD\x93" /* 华文楷体 */, serifCjk},
      {"\xE9\xBB\x91\xE4\xBD\x93" /* 黑体 */, sansCjk},
      {"SimHei", sansCjk},
      {"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91" /* 微软雅黑 */, sansCjk},
      {"Microsoft YaHei", sansCjk},
      {"\xE5\xB9\xBC\xE5\x9C\x86" /* 幼圆 */, sansCjk},
      {"YouYuan", sansCjk},
      {"\xE5\x8D\x8E\xE6\x96\x87\xE7\xBB\x86\xE9\xBB\x91" /* 华文细黑 */, sansCjk},
      {"\xE5\x8D\x8E\xE6\x96\x87\xE9\xBB\x91\xE4\xBD\x93" /* 华文黑体 */, sansCjk},
      {"Arial", sans},
      {"Tahoma", sans},
      {"Verdana", sans},
      {"MS Sans Serif", sans},
      {"MS Shell Dlg", sans},
      {"MS Shell Dlg 2", sans},
      {"Microsoft Sans Serif", sans},
      {"System", sans},
      {"Times New Roman", serif},
      {"MS Serif", serif},
      {"Courier New", mono},
      {"Courier", mono},
      {"Fixedsys", mono},
      {"Lucida Console", mono},
  };
  // Read once for the whole table; a font installed after this first call does not change the
  // substitutions.
  const QStringList installed = QFontDatabase::families();
  for (const Substitution& s : table) {
    QString face = QString::fromUtf8(s.face);
    // A real font of that name, where one is installed, wins.
    if (!installed.contains(face, Qt::CaseInsensitive)) QFont::insertSubstitutions(face, s.fonts);
  }
}

// The product is formed in long double, so a large a * b does not overflow int before the
// division. MulDiv(5, 1, 2) is 2.5 and gives 3; MulDiv(-5, 1, 2) gives -3.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // Halves round away from zero.
  return static_cast<int>(std::llround(static_cast<long double>(a) * b / c));
}

QFont LogFontToQFont(const LOGFONT& lf) {
  InstallFontSubstitutions();
  QFont font(ToQString(lf.GetFaceName()));
  // The hint guides Qt's choice when the named family cannot be found; an unlisted family value
  // leaves it unset.
  switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: font.setStyleHint(QFont::Serif); break;
    case FF_SWISS: font.setStyleHint(QFont::SansSerif); break;
    case FF_MODERN: font.setStyleHint(QFont::Monospace); break;
    case FF_SCRIPT: font.setStyleHint(QFont::Cursive); break;
    case FF_DECORATIVE: font.setStyleHint(QFont::Decorative); break;
    default: break;
  }
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) font.setFixedPitch(true);
  if (lf.lfHeight < 0) {
    font.setPixelSize(std::max(1, -lf.lfHeight));
  } else if (lf.lfHeight > 0) {
    // A positive height is the whole cell (ascent and descent); the em is smaller by
    // the ratio of this face's cell to its em.
    QFont probe(font);
    // Measuring at 1000 pixels keeps metric rounding small in the ratio. If the cell measures 1200
    // there, a height of 24 gives an em of 24 * 1000 / 1200 = 20 pixels.
    probe.setPixelSize(1000);
    QFontMetricsF fm(probe);
    double cell = fm.ascent() + fm.descent();
    int px = cell > 0 ? static_cast<int>(std::lround(lf.lfHeight * 1000.0 / cell)) : lf.lfHeight;
    font.setPixelSize(std::max(1, px));
  } else {
    font.setPixelSize(kDefaultPixelHeight);
  }
  // Qt takes weights from 1 to 1000 on the same scale as LOGFONT, so 700 stays bold. Zero, "don't
  // care", and negative values become normal.
  int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  // This comes after size, weight and style because the natural width depends on them. A natural
  // width of 8 and a requested 12 give a stretch of 150; a width of 0 keeps the face's own
  // proportions.
  if (lf.lfWidth > 0) {
    // The average character width the record asks for, as a stretch of the face.
    double natural = QFontMetricsF(font).averageCharWidth();
    if (natural > 0)
      font.setStretch(std::clamp(static_cast<int>(std::lround(lf.lfWidth * 100.0 / natural)), 1, 4000));
  }
  return font;
}

// Fields not set here, such as width and pitch, keep what a fresh LOGFONT holds, so a stretch is
// not carried over.
LOGFONT QFontToLogFont(const QFont& font, BYTE charSet, int dpiY) {
  LOGFONT lf;
  if (font.pixelSize() > 0) {
    lf.lfHeight = -font.pixelSize();
  } else {
    // A font sized in points reports a pixel size of -1 and comes here: 10.5 points at 96 dpi are
    // 14 pixels, stored as -14.
    lf.lfHeight = -static_cast<LONG>(std::lround(font.pointSizeF() * dpiY / 72.0));
  }
  lf.lfWeight = font.weight();
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.lfCharSet = charSet;
  lf.SetFaceName(FromQString(font.family()));
  return lf;
}

// The record is kept because GetEscapement and GetLogFont need values that the QFont lacks.
BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
  if (lf == nullptr) return FALSE;
  m_logFont = *lf;
  m_font = LogFontToQFont(*lf);
  m_created = true;
  return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const char* faceName) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  lf.SetFaceName(CString(faceName));
  return CreateFontIndirect(&lf);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc) {
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  LOGFONT lf;
  // 720 is 72 points per inch times ten: 105 tenths at 96 dpi give 14. The minus makes it a
  // character height, not a cell height.
  lf.lfHeight = -std::abs(MulDiv(dpi, pointSizeTenths, 720));
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.SetFaceName(CString(faceName));
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* lf) const {
  // A font after DeleteObject also answers 0, though its record is still stored; `lf` is then left
  // untouched.
  if (!m_created || lf == nullptr) return 0;
  *lf = m_logFont;
  return static_cast<int>(sizeof(LOGFONT));
}
