/*
 * Maps an active field's type and a trigger's kind to stored keywords, a string-table list and a
 * position shared by the two. Each keyword vector must keep the order of its list, because
 * GetTriggerResultText finds the position in the vector and takes the text from the list.
 */
#include "tabletools/ops/trigger_results.h"

#include "model/field_value.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"

namespace {
bool IsNumberResult(short type) { return type == kFieldDouble; }
bool IsValueResult(short type) { return type == kFieldText || type == kFieldDateTime; }
}  // namespace

std::vector<CString> TriggerResultKeywords(short activeFieldType, short kind) {
  if (IsNumberResult(activeFieldType)) {
    switch (kind) {
      case 0: return {"Add", "Reduce", "Equal", "Max", "Min"};
      case 1: return {"Add", "Reduce", "EqualDelta", "Equal", "Max", "Min"};
      // Index 2 must stay "EqualDelta": GetTriggerResultText reads keywords[2] for a stored
      // "Equal".
      case 2: return {"Reduce", "Add", "EqualDelta", "Max", "Min"};
      default: return {};
    }
  }
  if (IsValueResult(activeFieldType)) {
    switch (kind) {
      case 0:
      case 1: return {"Equal"};
      case 2: return {"Equal", "Empty"};
      default: return {};
    }
  }
  return {};
}

UINT TriggerResultList(short activeFieldType, short kind) {
  // Without this check the sum would run into another list: 34316 + 3 is 34319, the text list of
  // kind 0.
  if (kind < 0 || kind > 2) return 0;
  if (IsNumberResult(activeFieldType)) return 34316 + kind;
  if (IsValueResult(activeFieldType)) return 34319 + kind;
  return 0;
}

int GetTriggerResultText(short activeFieldType, short kind, const CString& keyword, CString* text) {
  std::vector<CString> keywords = TriggerResultKeywords(activeFieldType, kind);
  // Deletion triggers on a number stored "Equal" for the deleted value once; it fires as
  // "EqualDelta" does.
  const CString& sought =
      IsNumberResult(activeFieldType) && kind == 2 && keyword == "Equal" ? keywords[2] : keyword;
  int position = 0;
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (keywords[i] == sought) {
      position = static_cast<int>(i);
      break;
    }
  }
  UINT list = TriggerResultList(activeFieldType, kind);
  // List items count from 1. For a number with kind 1, "Equal" is at index 3, so item 4 of list
  // 34317 is read.
  if (list != 0 && text != nullptr) *text = GetListItem(LoadResString(list), position + 1);
  return position;
}
