// The field objects of a running window: labels, check boxes, edit boxes, combo boxes,
// date objects and pictures, each moving its field between its live control and the
// owner's current record.

#include <cmath>

#include "forms/model/field_binding.h"
#include "forms/model/label_formula.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/model/wnd_image_static.h"
#include "forms/model/wnd_static_objects.h"
#include "model/field.h"
#include "model/field_value.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/date_time.h"
#include "platform/base/ui_sink.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT IDS_RULE_FAILED_CHECK = 33944;
constexpr UINT IDS_RULE_FAILED = 34082;
constexpr UINT IDS_BAD_DATE = 34314;
constexpr UINT IDS_REQUIRED = 34332;
constexpr UINT IDS_PARSE_INT = 61712;

// The owner is clearing its query conditions or stands on no record: controls empty.
bool ShowsNothing(const CWndObj& obj) {
  const CWndDesignData* owner = obj.GetOwner();
  return !owner || owner->m_editMode == CWndDesignData::kEditClearingConditions || owner->m_record < 0;
}

// The bound field when the object may show it: it exists and is not hidden.
COField* ShownField(COTableDef* table, const CString& name) {
  COField* field = table ? table->FindField(name) : nullptr;
  return field && !field->IsHidden() ? field : nullptr;
}

bool IsQueryWindow(const CWndObj& obj) { return obj.GetOwner()->m_kind == CWndDesignData::kQueryWindow; }

bool IsTwoTextLogical(const COField* field) {
  return field->GetType() == kFieldLogical && field->m_valueList.size() == 2;
}

// A combo's text as stored: a logical field with two display texts stores 1 for exactly
// the first text and 0 for anything else.
BOOL StoreComboText(COTableDef* table, COField* field, int row, const CString& text) {
  if (IsTwoTextLogical(field)) {
    table->SetCellShort(field->GetName(), row, text == field->m_valueList[0] ? 1 : 0, TRUE);
    return TRUE;
  }
  if (field->GetType() == kFieldLogical) {
    // A logical cell is never cleared from a combo: an empty text is no number.
    CString trimmed = text;
    if (trimmed.Trim().IsEmpty()) {
      AfxMessageBox(IDS_PARSE_INT, MB_ICONEXCLAMATION);
      return FALSE;
    }
  }
  return StoreControlText(table, field, row, text);
}

using StoreText = BOOL (*)(COTableDef* table, COField* field, int row, const CString& text);

// Stores text tentatively and tests the validation formula; the cell goes back on
// failure. FALSE when the text or the formula is refused.
BOOL StoreAndCheck(COTableDef* table, COField* field, int row, const CString& text, StoreText store) {
  FieldValue old;
  table->GetCellValue(field->GetName(), row, &old, 0);
  return store(table, field, row, text) && CheckValidationFormula(table, field, row, old, IDS_RULE_FAILED);
}

// Validate of the edit and combo boxes: required, unique, then the tentative store.
BOOL ValidateTypedField(const CWndObj& obj, const CWndDataExchange& dx, COTableDef* table, const CString& name,
                        StoreText store) {
  const CWndRunControl* control = obj.GetControl();
  COField* field = table ? table->FindField(name) : nullptr;
  if (!control || !obj.GetOwner() || !field || field->GetType() == kFieldSubTable || !dx.m_bSaveAndValidate)
    return TRUE;
  const int record = obj.GetOwner()->m_record;
  if (!field->IsCellEditable(record)) return TRUE;
  const CString text = control->GetText();
  if (!CheckRequiredAndUnique(table, field, record, text)) return FALSE;
  if (field->GetType() == kFieldInternalFile) return TRUE;
  return StoreAndCheck(table, field, record, text, store);
}

}  // namespace

// ---- label ---------------------------------------------------------------------------

void CWndStaticText::ExchangeData(CWndDataExchange& /*dx*/, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control || !GetOwner() || !table || m_formula.IsEmpty()) return;
  control->SetText(EvaluateLabelFormula(table, GetOwner()->m_record, m_formula, GetOwner()->GetAuthor()));
}

// ---- check box -----------------------------------------------------------------------

namespace {
// The logical field a check box shows: a field without display texts.
COField* CheckField(COTableDef* table, const CString& name) {
  COField* field = ShownField(table, name);
  return field && field->GetType() == kFieldLogical && field->m_valueList.empty() ? field : nullptr;
}
}  // namespace

void CWndCheckbox::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control) return;
  if (ShowsNothing(*this)) {
    control->SetCheck(0);
    return;
  }
  COField* field = CheckField(table, m_fieldName);
  if (!field) return;
  const int record = GetOwner()->m_record;
  const BOOL editable = field->IsCellEditable(record);
  if (dx.m_bSaveAndValidate && editable) {
    table->SetCellShort(m_fieldName, record, static_cast<short>(control->GetCheck()), TRUE);
    return;
  }
  if (dx.m_bSaveAndValidate) return;
  short value = 0;
  table->GetCellShort(m_fieldName, record, &value, 0);
  control->SetCheck(value != 0 ? 1 : 0);
  control->Enable(editable && GetOwner()->m_triggerLock == 0);
}

BOOL CWndCheckbox::Validate(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  COField* field = table ? table->FindField(m_fieldName) : nullptr;
  if (!control || !GetOwner() || !field || field->GetType() != kFieldLogical || !field->m_valueList.empty() ||
      !dx.m_bSaveAndValidate)
    return TRUE;
  const int record = GetOwner()->m_record;
  if (!field->IsCellEditable(record)) return TRUE;
  FieldValue old;
  table->GetCellValue(m_fieldName, record, &old, 0);
  table->SetCellShort(m_fieldName, record, static_cast<short>(control->GetCheck()), TRUE);
  return CheckValidationFormula(table, field, record, old, IDS_RULE_FAILED_CHECK);
}

// ---- edit box ------------------------------------------------------------------------

void CWndEditBox::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control) return;
  if (ShowsNothing(*this)) {
    control->SetText(CString());
    return;
  }
  COField* field = ShownField(table, m_fieldName);
  if (!field || field->GetType() == kFieldSubTable) return;
  const int record = GetOwner()->m_record;
  const BOOL editable = field->IsCellEditable(record);
  if (dx.m_bSaveAndValidate) {
    if (editable && field->GetType() != kFieldInternalFile &&
        !StoreAndCheck(table, field, record, control->GetText(), StoreControlText))
      dx.Fail();
    return;
  }
  control->SetText(FieldTextForControl(table, field, record));
  if (field->GetType() == kFieldInternalFile) {
    control->SetRow(record);
    return;
  }
  if (control->IsStyleReadOnly()) return;
  const BOOL writable = (editable && GetOwner()->m_triggerLock == 0) || IsQueryWindow(*this);
  control->SetReadOnly(!writable);
}

BOOL CWndEditBox::Validate(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  return ValidateTypedField(*this, dx, table, m_fieldName, StoreControlText);
}

// ---- combo box -----------------------------------------------------------------------

void CWndComboBox::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control) return;
  if (ShowsNothing(*this)) {
    control->SetText(CString());
    return;
  }
  COField* field = ShownField(table, m_fieldName);
  if (!field || field->GetType() == kFieldSubTable || field->GetType() == kFieldInternalFile) return;
  const int record = GetOwner()->m_record;
  const BOOL editable = field->IsCellEditable(record);
  if (dx.m_bSaveAndValidate) {
    if (editable && !StoreAndCheck(table, field, record, control->GetText(), StoreComboText)) dx.Fail();
    return;
  }
  if (IsTwoTextLogical(field)) {
    short value = 0;
    table->GetCellShort(m_fieldName, record, &value, 0);
    control->SetCurSel(value == 1 ? 0 : 1);
  } else {
    control->SetText(FieldTextForControl(table, field, record));
  }
  control->Enable((editable && GetOwner()->m_triggerLock == 0) || IsQueryWindow(*this));
}

BOOL CWndComboBox::Validate(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  // A combo never shows an internal file, so ValidateTypedField's early TRUE for one
  // matches its exchange.
  return ValidateTypedField(*this, dx, table, m_fieldName, StoreComboText);
}

// ---- date object ---------------------------------------------------------------------

namespace {
COField* DateField(COTableDef* table, const CString& name) {
  COField* field = ShownField(table, name);
  return field && field->GetType() == kFieldDateTime ? field : nullptr;
}
// The text a date box shows for a stored date: the day, or nothing for none.
CString DayText(double value) { return value == 0 ? CString() : COleDateTime(value).Format("%Y-%m-%d"); }
}  // namespace

void CWndDateTimeCtrl::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control) return;
  if (ShowsNothing(*this)) {
    control->SetText(CString());
    return;
  }
  COField* field = DateField(table, m_fieldName);
  if (!field) return;
  const int record = GetOwner()->m_record;
  const BOOL editable = field->IsCellEditable(record);
  double stored = 0;
  table->GetCellDouble(m_fieldName, record, &stored, 0);
  if (dx.m_bSaveAndValidate) {
    if (!editable) return;
    double value = 0;
    if (field->ShowsTimeOfDay()) {
      value = control->GetDate();
    } else {
      const CString text = control->GetText();
      // The day the box showed stays as stored; a day typed is stored at midnight, as the
      // grid stores it, not at the clock time of the save.
      if (text == DayText(stored)) return;
      if (!ParseTypedDate(text, true, &value)) value = 0;
    }
    table->SetCellDouble(m_fieldName, record, value, TRUE);
    return;
  }
  const BOOL writable = editable && GetOwner()->m_triggerLock == 0;
  if (field->ShowsTimeOfDay()) {
    control->SetDate(stored);
    control->Enable(writable);
    return;
  }
  control->SetText(DayText(stored));
  control->SetReadOnly(!writable);
}

BOOL CWndDateTimeCtrl::Validate(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  COField* field = table ? table->FindField(m_fieldName) : nullptr;
  if (!control || !GetOwner() || !field || field->GetType() != kFieldDateTime || field->ShowsTimeOfDay() ||
      !dx.m_bSaveAndValidate)
    return TRUE;
  if (!field->IsCellEditable(GetOwner()->m_record)) return TRUE;
  const CString text = control->GetText();
  double value = 0;
  if (!text.IsEmpty() && !ParseTypedDate(text, true, &value)) {
    AfxMessageBox(IDS_BAD_DATE);
    return FALSE;
  }
  if (text.IsEmpty() && field->m_required) {
    AfxMessageBox(FormatResString(IDS_REQUIRED, m_fieldName));
    return FALSE;
  }
  return TRUE;
}

// ---- picture -------------------------------------------------------------------------

void CWndImageStatic::ExchangeData(CWndDataExchange& dx, UINT /*id*/, COTableDef* table) {
  CWndRunControl* control = GetControl();
  if (!control) return;
  if (ShowsNothing(*this)) {
    control->SetPictureName(CString());
    return;
  }
  COField* field = ShownField(table, m_fieldName);
  if (!field || field->GetType() != kFieldPicture) return;
  const int record = GetOwner()->m_record;
  if (dx.m_bSaveAndValidate) {
    // A column locked, or read-only for the user, keeps its picture as every field does.
    if (field->IsCellEditable(record)) table->SetCellText(m_fieldName, record, control->GetPictureName(), TRUE);
    return;
  }
  CString text;
  table->FormatCellText(m_fieldName, record, &text);
  control->SetPictureName(text);
}
