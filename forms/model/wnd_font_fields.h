#pragma once
// The font and colour fields that labels, group boxes, buttons and edit boxes store, in
// the order they are written: the face name, then weight, italic, size in points,
// strike-out, underline, text colour and background colour as seven 32-bit values.
// CWndFontObj answers CWndObj's font accessors from these fields (labels, group boxes
// and buttons do; the edit box keeps the fields but not the accessors).

#include "forms/model/wnd_obj.h"

class CArchive;

class CWndFontFields {
 public:
  CString m_fontName;  // the program's default face (DefaultFontName) when made
  int m_fontWeight = 400;
  BOOL m_fontItalic = FALSE;
  int m_fontSize = 9;  // points
  BOOL m_fontStrikeOut = FALSE;
  BOOL m_fontUnderline = FALSE;
  COLORREF m_textColor = 0;
  COLORREF m_backColor;  // stored and copied; nothing draws with it

 protected:
  explicit CWndFontFields(COLORREF backColor);

  // Writes or reads the face name and the seven 32-bit fields.
  void SerializeFontFields(CArchive& ar);
  void CopyFontFields(const CWndFontFields& src);
};

// A design object whose font accessors read and write its font fields.
class CWndFontObj : public CWndObj, public CWndFontFields {
 public:
  void SetFontName(const CString& face) override { m_fontName = face; }
  CString GetFontName() const override { return m_fontName; }
  void SetFontWeight(int weight) override { m_fontWeight = weight; }
  int GetFontWeight() const override { return m_fontWeight; }
  BOOL GetFontItalic() const override { return m_fontItalic; }
  void SetFontItalic(BOOL italic) override { m_fontItalic = italic; }
  void SetFontSize(int points) override { m_fontSize = points; }
  int GetFontSize() const override { return m_fontSize; }
  BOOL GetFontStrikeOut() const override { return m_fontStrikeOut; }
  void SetFontStrikeOut(BOOL strikeOut) override { m_fontStrikeOut = strikeOut; }
  BOOL GetFontUnderline() const override { return m_fontUnderline; }
  void SetFontUnderline(BOOL underline) override { m_fontUnderline = underline; }
  void SetTextColor(COLORREF color) override { m_textColor = color; }
  COLORREF GetTextColor() const override { return m_textColor; }

 protected:
  explicit CWndFontObj(COLORREF backColor) : CWndFontFields(backColor) {}
};
