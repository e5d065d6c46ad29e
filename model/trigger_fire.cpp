// Applying a trigger: the passive table's related row takes the active row's value (or
// a passive row is appended for it), then the alarms whose conditions hold on that row
// show their texts.

#include <cmath>

#include "model/database.h"
#include "model/field_value.h"
#include "model/formula_hook.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "model/trigger.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/ui_sink.h"

namespace {

enum class Event { insert, change, remove };

// Writes `value` into the passive cell with write-through, in the passive field's own
// type: the active field may hold a long where the passive field holds a double.
void WritePassiveValue(COTableDef* passive, const CString& field, int row, const FieldValue& value) {
  switch (passive->GetFieldType(field)) {
    case kFieldDouble:
    case kFieldDateTime: passive->SetCellDouble(field, row, value.ToDouble(), 1); break;
    case kFieldText:
    case kFieldMemo:
    case kFieldExternalFile:
    case kFieldPicture: passive->SetCellText(field, row, value.ToText(), 1); break;
    default: passive->SetCellValueCopy(field, row, value, 1); break;
  }
}

void ShowAlarms(const COTrigger& trigger, COTableDef* passive, int row) {
  // The alarms are the trigger's own definition: they judge by every column.
  CReadAsTable scope(passive, TableRead::kTrigger);
  const std::size_t n = std::min(trigger.m_alarmConditions.size(), trigger.m_alarmTexts.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Told once the trigger's scopes close: no box waits for the user while they lift
    // the rights.
    if (IsConditionTrue(passive, row, trigger.m_alarmConditions[i]))
      TellAfterLiftedRights(trigger.m_alarmTexts[i], MB_OK);
  }
}

// The new number of a number passive cell holding `c`; false when the keyword leaves it.
bool NewNumber(const CString& keyword, Event event, double c, double v, double oldValue, double* out) {
  if (event == Event::change) {
    const double d = v - oldValue;  // v is the new value here
    if (keyword == "Add")
      *out = c + d;
    else if (keyword == "Reduce")
      *out = c - d;
    else if (keyword == "Equal")
      *out = v;
    else if (keyword == "EqualDelta")
      *out = d;
    else if (keyword == "Max")
      *out = v > c ? v : c;
    else if (keyword == "Min")
      *out = v >= c ? c : v;
    else
      return false;
    return true;
  }
  if (keyword == "Add")
    *out = c + v;
  else if (keyword == "Reduce")
    *out = c - v;
  // The editor stores "EqualDelta" for its choice "equal to the deleted value".
  else if (keyword == "Equal" || (keyword == "EqualDelta" && event == Event::remove))
    *out = v;
  else if (keyword == "Max")
    *out = v > c ? v : c;
  else if (keyword == "Min")
    *out = v >= c ? c : v;
  else
    return false;
  return true;
}

// What the three events share. `value` is the added, new or deleted value.
BOOL Fire(const COTrigger& trigger, Event event, CODatabase* database, int activeRow, int passiveRow,
          const FieldValue& value, const FieldValue* oldValue) {
  if (!database) return FALSE;
  // A trigger is the table's own stored definition: it keeps the passive table in step
  // for whoever changed the active one, as the table, not as him.
  const CWritesAsTable asTable;
  COTableDef* passive = database->FindTable(trigger.m_passiveTable);
  if (!passive || !passive->HasField(trigger.m_passiveField)) return FALSE;
  // Triggers are found by their active table's exact name: a table whose name differs
  // only in case holds other rows.
  COTableDef* active = database->FindTableExact(trigger.m_activeTable);
  const bool activeKnown = active && active->HasField(trigger.m_activeField);
  if (event == Event::insert && !activeKnown) return FALSE;

  if (passiveRow == -1) {
    if (!trigger.m_autoAdd) return TRUE;
    if (!activeKnown) return FALSE;
    const int before = passive->GetRowCount(TRUE);
    if (!passive->AppendRow(-1) || passive->GetRowCount(FALSE) != before + 1) return FALSE;
    CStringArray activeFields, passiveFields;
    database->GetRelationFields(active->GetName(), passive->GetName(), activeFields, passiveFields);
    for (std::size_t i = 0; i < activeFields.size() && i < passiveFields.size(); ++i) {
      FieldValue key;
      if (active->GetCellValue(activeFields[i], activeRow, &key, 0))
        passive->SetCellValueCopy(passiveFields[i], before, key, 1);
    }
    WritePassiveValue(passive, trigger.m_passiveField, before, value);
    ShowAlarms(trigger, passive, before);
    return TRUE;
  }
  if (passiveRow < -1 || passiveRow >= passive->GetRowCount(TRUE)) return TRUE;

  const CString& field = trigger.m_passiveField;
  switch (passive->GetFieldType(field)) {
    case kFieldDouble: {
      double c = 0;
      passive->GetCellDouble(field, passiveRow, &c, 0);
      double result = 0;
      if (NewNumber(trigger.m_passiveResult, event, c, value.ToDouble(), oldValue ? oldValue->ToDouble() : 0,
                    &result)) {
        passive->SetCellDouble(field, passiveRow, result, 1);
      }
      break;
    }
    case kFieldText:
    case kFieldDateTime:
      if (event != Event::remove || trigger.m_passiveResult == "Equal") {
        WritePassiveValue(passive, field, passiveRow, value);
      } else if (trigger.m_passiveResult == "Empty") {
        passive->SetCellEmpty(field, passiveRow, 1);
      }
      break;
    default: break;
  }
  ShowAlarms(trigger, passive, passiveRow);
  return TRUE;
}

}  // namespace

BOOL COTrigger::FireOnInsert(CODatabase* database, int activeRow, int passiveRow, const FieldValue& value) {
  return Fire(*this, Event::insert, database, activeRow, passiveRow, value, nullptr);
}

BOOL COTrigger::FireOnChange(CODatabase* database, int activeRow, int passiveRow, const FieldValue& oldValue,
                             const FieldValue& newValue) {
  return Fire(*this, Event::change, database, activeRow, passiveRow, newValue, &oldValue);
}

BOOL COTrigger::FireOnDelete(CODatabase* database, int activeRow, int passiveRow, const FieldValue& value) {
  return Fire(*this, Event::remove, database, activeRow, passiveRow, value, nullptr);
}

int COTrigger::FindPassiveRow(COTableDef* active, int activeRow) const {
  return active ? active->FindRelatedRowOfTrigger(m_passiveTable, activeRow, 1) : -1;
}
