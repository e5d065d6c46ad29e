#pragma once
// Fonts from LOGFONT records: the height in logical units (negative: the character
// height, positive: the cell height, 0: a default of 12 pixels), weight, italic,
// underline, strike-out, pitch and family, and the face name in code page 936.
// Windows face names ("宋体", "黑体", "Arial", "Courier New" ...) that are not
// installed map to installed fonts (the CJK fonts of fonts-noto-cjk, DejaVu for the
// Latin faces) through Qt's font substitution.

#include <QFont>

#include "platform/base/logfont.h"

class CDC;

// Registers the face-name substitutions once per process (LogFontToQFont calls it).
// Needs a QGuiApplication.
void InstallFontSubstitutions();

// The Qt font a LOGFONT describes. The escapement is not part of a QFont: CFont
// keeps it and CDC::TextOut turns the text by it.
QFont LogFontToQFont(const LOGFONT& lf);
// The LOGFONT of a Qt font (from a font dialog): pixel sizes become negative heights,
// point sizes are converted at `dpiY` dots per inch.
LOGFONT QFontToLogFont(const QFont& font, BYTE charSet = GB2312_CHARSET, int dpiY = 96);

// The platform's rounding (a * b) / c; -1 when c is 0.
int MulDiv(int a, int b, int c);

// A font selected into a CDC.
class CFont {
 public:
  CFont() = default;
  // TRUE; a null record gives FALSE and leaves the font as it was.
  BOOL CreateFontIndirect(const LOGFONT* lf);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, const char* faceName);
  // A font of `pointSizeTenths` tenths of a point, at the vertical resolution of `dc`
  // (96 dots per inch without one).
  BOOL CreatePointFont(int pointSizeTenths, const char* faceName, CDC* dc = nullptr);
  // Copies the record; 0 when the font was never created.
  int GetLogFont(LOGFONT* lf) const;
  bool IsCreated() const { return m_created; }
  void DeleteObject() { m_created = false; }
  const QFont& GetQFont() const { return m_font; }
  LONG GetEscapement() const { return m_logFont.lfEscapement; }

 private:
  LOGFONT m_logFont;
  QFont m_font;
  bool m_created = false;
};
