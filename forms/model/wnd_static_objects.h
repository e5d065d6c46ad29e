#pragma once
// The label (CWndStaticText), the group box (CWndGroupBox), the check box
// (CWndCheckbox, bound to a logical field) and the decorative radio button
// (CWndRadioButton).
//
// Archive forms, after the CWndObj part:
//   CWndStaticText  schema 2004: caption; formula (2003 on); font fields (2004 on).
//   CWndGroupBox    schema 2003: caption; font fields (2003 on).
//   CWndCheckbox    schema 2003: caption, field name; compare kind (2003 on). Whatever
//                   the schema, a stored style with bit 0 or bit 2 set loads as an
//                   automatic check box (BS_AUTOCHECKBOX in the low three bits).
//   CWndRadioButton schema 2002: caption.
// Fields an older schema lacks keep their defaults.

#include "forms/model/wnd_font_fields.h"

constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_GROUPBOX = 0x7;

class CWndStaticText : public CWndFontObj {
  DECLARE_SERIAL(CWndStaticText)
 public:
  // Run time (wnd_field_run.cpp): a label with a formula shows its value for the record.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CWndStaticText();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;

  CString m_caption = "static";
  CString m_formula;  // a statistic formula whose value the label shows; empty for none
};

class CWndGroupBox : public CWndFontObj {
  DECLARE_SERIAL(CWndGroupBox)
 public:
  CWndGroupBox();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;
  // A one-pixel test rectangle (a click) hits only the frame band, 6 pixels wide at the
  // sides and bottom and 9 at the top, so clicks inside reach the objects in the box;
  // any larger rectangle hits as in the base.
  BOOL Intersects(const CRect& r) const override;

  CString m_caption = "static";
};

class CWndCheckbox : public CWndObj {
  DECLARE_SERIAL(CWndCheckbox)
 public:
  // Run time (wnd_field_run.cpp): the bound logical field.
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CWndCheckbox();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;
  int GetCompareKind() const override { return m_compareKind; }
  void SetCompareKind(int kind) override { m_compareKind = kind; }

  CString m_caption = "CheckBox";
  CString m_fieldName;                   // the bound logical field
  int m_compareKind = kCompareContains;  // kept and stored; the check box never uses it
};

class CWndRadioButton : public CWndObj {
  DECLARE_SERIAL(CWndRadioButton)
 public:
  CWndRadioButton();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;

  CString m_caption = "Radio";
};
