/*
 * Keeps the font and colour fields as one block; the store and load chains must name the same
 * fields in the same order, as the values carry no tags.
 */
#include "forms/model/wnd_font_fields.h"

#include "model/app_settings.h"
#include "platform/base/archive.h"

CWndFontFields::CWndFontFields(COLORREF backColor) : m_fontName(DefaultFontName()), m_backColor(backColor) {}

void CWndFontFields::SerializeFontFields(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_fontName << m_fontWeight << m_fontItalic << m_fontSize << m_fontStrikeOut << m_fontUnderline
       << m_textColor << m_backColor;
  } else {
    ar >> m_fontName >> m_fontWeight >> m_fontItalic >> m_fontSize >> m_fontStrikeOut >> m_fontUnderline >>
        m_textColor >> m_backColor;
  }
}

// The qualified assignment leaves the caller's CWndObj part alone.
void CWndFontFields::CopyFontFields(const CWndFontFields& src) { CWndFontFields::operator=(src); }
