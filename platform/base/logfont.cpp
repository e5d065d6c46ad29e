/*
 * Fills and reads the fixed face name field and moves the record through an archive. The writer
 * and the reader list the fields in the same order, which must stay so for stored fonts to read
 * back.
 */
#include "platform/base/logfont.h"

#include "platform/base/archive.h"
#include "platform/base/codepage.h"

void LOGFONT::SetFaceName(const CString& name) {
  // Clears the whole field, because operator== compares every byte, those after the NUL included.
  std::memset(lfFaceName, 0, sizeof lfFaceName);
  std::string_view s = name.view();
  std::size_t n = 0;
  while (n < s.size()) {
    std::size_t len = cp936::CharLength(s, n);
    // With 30 bytes taken, a double-byte character would make 32, so the name stops at 30.
    if (n + len > LF_FACESIZE - 1) break;
    n += len;
  }
  std::memcpy(lfFaceName, s.data(), n);
}

CString LOGFONT::GetFaceName() const { return CString(lfFaceName, static_cast<int>(strnlen(lfFaceName, LF_FACESIZE))); }

void WriteLogFont(CArchive& ar, const LOGFONT& lf) {
  ar << lf.lfHeight << lf.lfWidth << lf.lfEscapement << lf.lfOrientation << lf.lfWeight;
  ar << lf.lfItalic << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet << lf.lfOutPrecision
     << lf.lfClipPrecision << lf.lfQuality << lf.lfPitchAndFamily;
  ar.Write(lf.lfFaceName, LF_FACESIZE);
}

void ReadLogFont(CArchive& ar, LOGFONT& lf) {
  ar >> lf.lfHeight >> lf.lfWidth >> lf.lfEscapement >> lf.lfOrientation >> lf.lfWeight;
  ar >> lf.lfItalic >> lf.lfUnderline >> lf.lfStrikeOut >> lf.lfCharSet >> lf.lfOutPrecision >>
      lf.lfClipPrecision >> lf.lfQuality >> lf.lfPitchAndFamily;
  ar.ReadExact(lf.lfFaceName, LF_FACESIZE);
}
