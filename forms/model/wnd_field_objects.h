#pragma once
// The objects that show and edit one field of the window's table: the edit box
// (CWndEditBox), the combo box (CWndComboBox) and the date-time object
// (CWndDateTimeCtrl). In a query window they read a condition instead of a value.
//
// Archive forms, after the CWndObj part:
//   CWndEditBox      schema 2004: field name; font fields (2003 on); compare kind (2004 on).
//   CWndComboBox     schema 2003: field name; compare kind (2003 on).
//   CWndDateTimeCtrl schema 2002: field name.
// The sub-table field of the edit and combo boxes is copied but never stored, so a
// design read back from an archive has it empty.

#include "forms/model/wnd_font_fields.h"
#include "platform/base/edit_styles.h"

constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;

class CWndEditBox : public CWndObj, public CWndFontFields {
  DECLARE_SERIAL(CWndEditBox)
 public:
  // Run time (wnd_field_run.cpp, wnd_query_condition.cpp).
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CString GetQueryCondition() const override;
  CWndEditBox();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;
  int GetCompareKind() const override { return m_compareKind; }
  void SetCompareKind(int kind) override { m_compareKind = kind; }

  CString m_fieldName;
  int m_compareKind = kCompareContains;
  CString m_subFieldName;  // searched in the sub-table of a sub-table field; not stored
};

// The rectangle of a combo box includes its drop-down list; on the design canvas only
// the edit part (one scroll-arrow height plus 4 pixels from the top) takes clicks.
class CWndComboBox : public CWndObj {
  DECLARE_SERIAL(CWndComboBox)
 public:
  // Run time (wnd_field_run.cpp, wnd_query_condition.cpp).
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CString GetQueryCondition() const override;
  CWndComboBox();

  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;
  BOOL Intersects(const CRect& r) const override;
  int GetCompareKind() const override { return m_compareKind; }
  void SetCompareKind(int kind) override { m_compareKind = kind; }

  CString m_fieldName;
  int m_compareKind = kCompareContains;
  CString m_subFieldName;  // not stored
};

class CWndDateTimeCtrl : public CWndObj {
  DECLARE_SERIAL(CWndDateTimeCtrl)
 public:
  // Run time (wnd_field_run.cpp, wnd_query_condition.cpp).
  void ExchangeData(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  BOOL Validate(CWndDataExchange& dx, UINT id, COTableDef* table) override;
  CString GetQueryCondition() const override;
  void Serialize(CArchive& ar) override;
  void CopyFrom(const CWndObj* src) override;
  // Only the edit part takes clicks, as for the combo box.
  BOOL Intersects(const CRect& r) const override;

  CString m_fieldName;  // the bound date field
};

// Whether r meets the edit part of a drop-down object whose rectangle is `rect`: the
// normalised rectangle cut to one scroll-arrow height plus 4 pixels from its top.
BOOL DropDownEditPartIntersects(const CRect& rect, const CRect& r);
