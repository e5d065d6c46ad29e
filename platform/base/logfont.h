#pragma once
// LOGFONT: the 60-byte logical font record that documents store (face name 32 bytes of
// code page 936, NUL-terminated).

#include <cstring>

#include "platform/base/cstring.h"

class CArchive;

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};

  // Sets the face name, cut to 31 bytes (not splitting a double-byte character).
  void SetFaceName(const CString& name);
  CString GetFaceName() const;
  friend bool operator==(const LOGFONT& a, const LOGFONT& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};
static_assert(sizeof(LOGFONT) == 60, "LOGFONT is a 60-byte record");

// The 60 bytes, field by field, little-endian.
void WriteLogFont(CArchive& ar, const LOGFONT& lf);
void ReadLogFont(CArchive& ar, LOGFONT& lf);
