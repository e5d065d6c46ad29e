/*
 * Stores, loads and copies a conditional format whose font is optional. The archive record puts a
 * length before the font, 0 for none, which tells the load whether a font follows. The author
 * comes last and is read only from schema 2 on, so both ways out of the load must read it.
 */
#include "model/condition_format.h"

#include "model/copy_or_null.h"

IMPLEMENT_SERIAL(CConditionFormat, CObject, VERSIONABLE_SCHEMA | 2)

void CConditionFormat::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_condition << m_colour;
    if (m_font) {
      ar << static_cast<int>(sizeof(LOGFONT));
      WriteLogFont(ar, *m_font);
    } else {
      ar << 0;
    }
    ar << m_author;
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  ar >> m_condition >> m_colour;
  int length = 0;
  ar >> length;
  // Cleared first, so that a schema 1 record leaves no earlier author behind.
  m_author.Empty();
  if (length == 0) {
    if (schema >= 2) ar >> m_author;
    return;
  }
  // No writer stores another length; reading more than the record into it would
  // overrun it, and reading less would leave the rest of the archive misaligned.
  if (length != static_cast<int>(sizeof(LOGFONT))) {
    throw CArchiveException(CArchiveException::genericException, ar.m_strFileName,
                            "conditional format font of a wrong length");
  }
  if (!m_font) m_font = std::make_unique<LOGFONT>();
  ReadLogFont(ar, *m_font);
  if (schema >= 2) ar >> m_author;
}

void CConditionFormat::SetFont(const LOGFONT* font) {
  if (!font) {
    m_font.reset();
    return;
  }
  if (!m_font) m_font = std::make_unique<LOGFONT>();
  *m_font = *font;
}

void CConditionFormat::CopyFrom(const CConditionFormat* other) {
  // Copying a format onto itself has to stop here, since FreeFont below would delete the very font
  // to be copied.
  if (!other || other == this) return;
  FreeFont();
  m_condition = other->m_condition;
  m_author = other->m_author;
  m_colour = other->m_colour;
  if (other->m_font) m_font = std::make_unique<LOGFONT>(*other->m_font);
}

std::unique_ptr<CConditionFormat> CConditionFormat::Clone() const {
  return NewCopyOrNull<CConditionFormat>(this);
}
