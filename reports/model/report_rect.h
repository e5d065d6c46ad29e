#pragma once
// CReportRect: a text, data or shape box of a report. What the designer calls a data
// object is a rectangle without a border (pen style 5); table cells derive from it.
//
// Archive form (schema 2003): the CReportObj part; shape (WORD); corner width and
// height; pen style, pen colour, pen width, content kind, position; text, print
// condition, print format (texts); expression flag, background colour; font face
// (text); weight, italic, size, strike-out, underline, text colour; text flags and
// blank-when-zero. The last two are read only from schema 2003 on.

#include "platform/base/cstring.h"
#include "reports/model/report_obj.h"

// The name between the brackets of a text "[name]" (longer than two characters; the
// last character a real "]", not the second byte of a character): the field a box of
// that text prints. False otherwise.
bool BracketedName(const CString& text, CString* name);

class CReportRect : public CReportObj {
  DECLARE_SERIAL(CReportRect)
 public:
  // Text flags.
  static constexpr int kSingleLine = 32;
  static constexpr int kMultiLine = 0;

  CReportRect();
  explicit CReportRect(const CRect& rect);

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CReportObj& source) override;
  // TRUE when the normalised rectangles overlap (shapes 0 to 3; FALSE for any other).
  bool Intersects(const CReportCanvas& canvas, const CRect& rect) const override;
  void SetPenColor(COLORREF color) override { m_penColor = color; }

  // The handle drag of the designer's sizing tool: MoveHandleTo for every shape the
  // designer creates.
  void ResizeByHandle(int handle, int x, int y, CReportCanvas& canvas) { MoveHandleTo(canvas, handle, x, y); }

  void SetPenStyle(int style) { m_penStyle = style; }
  int GetPenStyle() const { return m_penStyle; }
  COLORREF GetPenColor() const { return m_penColor; }
  void SetPenWidth(int width) { m_penWidth = width; }
  int GetPenWidth() const { return m_penWidth; }

  // A borderless rectangle: what the designer calls a data object.
  bool IsDataObject() const { return m_shape == kShapeRectangle && m_penStyle == kPenNull; }

  int m_shape = kShapeRectangle;
  int m_cornerWidth = 50;
  int m_cornerHeight = 50;
  int m_penStyle = kPenSolid;
  COLORREF m_penColor = 0;
  int m_penWidth = 2;
  int m_contentKind = 0;  // 0 text, 1 picture
  int m_position = 4;     // alignment 0 to 8 for text; 0 centred, 1 tiled, 2 stretched for a picture
  CString m_text;
  CString m_printCondition;  // stored and copied; nothing evaluates it
  CString m_printFormat;     // stored and copied; nothing evaluates it
  int m_expression = 0;      // 1: the text is a formula evaluated when printing
  COLORREF m_backColor = 0xFFFFFF;
  CString m_fontFace;  // the program's default font name (string 34122) in a new box
  int m_weight = 400;
  int m_italic = 0;
  int m_size = 11;  // points
  int m_strikeOut = 0;
  int m_underline = 0;
  COLORREF m_textColor = 0;
  int m_textFlags = kSingleLine;
  int m_blankWhenZero = 0;  // 1: a text of exactly "0" prints as nothing

 protected:
  // A data object dragged above its band stops 2 units below the band's top.
  int GetMinTop() const override { return IsDataObject() ? 2 : 0; }
  // The fields that a table cell shares with a box, copied from another box.
  void CopyBoxFields(const CReportRect& source);
};
