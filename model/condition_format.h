#pragma once
// A conditional format of a field: while `condition` holds for a cell's row, the cell
// takes `font` and `colour`. A format without a font never applies. The field owns its
// formats in order; the grid and the grid printer apply them (the last one that applies
// wins).

#include <memory>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/logfont.h"
#include "platform/base/object.h"

class CConditionFormat : public CObject {
  DECLARE_SERIAL(CConditionFormat)
 public:
  CConditionFormat() = default;

  // Archive form: condition text, colour (32-bit), font length (32-bit, 60 or 0), then
  // the 60-byte font when the length is 60, then (schema 2) the condition's author. A
  // stored length other than 0 or 60 is refused with an archive error.
  void Serialize(CArchive& ar) override;

  // Copies the 60 bytes into the format's own font, allocating it when absent; nullptr
  // removes the font.
  void SetFont(const LOGFONT* font);
  void FreeFont() { m_font.reset(); }
  // Nothing for nullptr; else takes `other`'s condition, its author, colour and an own
  // copy of its font.
  void CopyFrom(const CConditionFormat* other);
  // A new format made by CopyFrom, owned by the caller; nullptr when memory runs out.
  std::unique_ptr<CConditionFormat> Clone() const;

  CString GetCondition() const { return m_condition; }

  CString m_condition;
  std::unique_ptr<LOGFONT> m_font;  // none: the format does not apply
  COLORREF m_colour = 0;
  // Who stored the condition (model/definitions.h): empty for the administrator, and for
  // every format an older file held.
  CString m_author;
};
