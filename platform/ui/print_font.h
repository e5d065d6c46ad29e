#pragma once
// Fonts as printouts draw text, so that a PDF keeps it as text a reader can search and
// copy: each glyph of the embedded fonts must lead back to the one character it was drawn
// for. Two things break that with the CJK faces installed here: shaping (it swaps digits
// and Latin letters for alternate glyphs that no character maps to, so they read back as
// nothing) and glyphs shared by several characters (户 and the radical ⼾, 食 and ⻝, 用
// and ⽤), which read back as the radical. Printouts therefore draw without shaping, and
// a face that shares ideograph glyphs with radicals is replaced by a copy of itself
// whose character map leaves the radicals out (the glyphs, metrics and layout tables
// are the face's own, so the printout looks the same). Needs a QGuiApplication.

#include <QByteArray>
#include <QFont>

// The font to draw `font` with on a printer or a PDF: the same face and size (or its
// copy without radicals), with a CJK face without radicals for the characters the face
// lacks, drawn without shaping. Made once per font; the reference stays valid for the
// life of the program.
const QFont& PrintFontFor(const QFont& font);

// The character map of a font ("cmap" table bytes): TRUE when some radical (U+2E80 to
// U+2FDF) or compatibility ideograph (U+F900 to U+FAFF) shares its glyph with another
// character, which the PDF's text would then read back as the radical. FALSE for a map
// that cannot be read.
bool SharesIdeographGlyphs(const QByteArray& cmap);
