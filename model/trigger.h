#pragma once
// COTrigger: keeps a value of one (passive) table in step with rows of another (active)
// table. The database owns and stores its triggers.

#include "platform/base/collections.h"
#include "platform/base/object.h"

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
