#pragma once
// COTrigger: keeps a value of one (passive) table in step with rows of another (active)
// table. The database owns and stores its triggers.

#include "platform/base/collections.h"
#include "platform/base/object.h"

class CODatabase;
class COTableDef;
struct FieldValue;

constexpr short kTriggerOnInsert = 0;
constexpr short kTriggerOnChange = 1;
constexpr short kTriggerOnDelete = 2;

class COTrigger : public CObject {
  DECLARE_SERIAL(COTrigger)
 public:
  COTrigger() = default;
  // A copy of every field of `other`; a new trigger for null.
  explicit COTrigger(const COTrigger* other);

  // Every field in order; the stored schema is not consulted.
  void Serialize(CArchive& ar) override;

  // Applying the trigger (trigger_fire.cpp). `activeRow` is the row of the active table
  // that was added, changed or deleted; `passiveRow` the related row of the passive
  // table (COTableDef::FindRelatedRow with n = 1), -1 when there is none. Each answers
  // FALSE when the trigger cannot act (no database, a missing passive table or field,
  // for an insertion a missing active table or field, or a failed append) and TRUE
  // otherwise. Without a related row and with the auto-add flag a passive row is
  // appended holding the active row's related key values and the value; a passive row
  // outside the passive table changes nothing. A number passive field takes the
  // keyword's result ("Add", "Reduce", "Equal", "EqualDelta", "Max", "Min"), a text or
  // date field the value ("Equal" or "Empty" on deletion). Every change is written
  // through. Afterwards each alarm condition that holds on the changed passive row
  // shows its text.
  BOOL FireOnInsert(CODatabase* database, int activeRow, int passiveRow, const FieldValue& value);
  BOOL FireOnChange(CODatabase* database, int activeRow, int passiveRow, const FieldValue& oldValue,
                    const FieldValue& newValue);
  BOOL FireOnDelete(CODatabase* database, int activeRow, int passiveRow, const FieldValue& value);
  // The passive row related to row `activeRow` of `active` (not owned): the trigger is
  // the table's own definition, which acts on the row whatever the user may read of it
  // (COTableDef::FindRelatedRowOfTrigger with n = 1). -1 when there is none.
  int FindPassiveRow(COTableDef* active, int activeRow) const;

  CString m_name;
  short m_kind = kTriggerOnInsert;  // 0 row added, 1 value changed, 2 row deleted
  CString m_activeTable;
  CString m_passiveTable;
  short m_passiveFieldType = 7;  // as the editor saw it: 7, 10 or 23
  CString m_activeField;
  CString m_passiveField;
  CString m_passiveResult;  // "Add", "Reduce", "Equal", "EqualDelta", "Max", "Min", "Empty"
  int m_autoAdd = 0;        // append a passive row when none is related
  CStringArray m_alarmConditions;
  CStringArray m_alarmTexts;
};
