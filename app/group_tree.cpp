#include "app/group_tree.h"

#include <cmath>

#include "model/field.h"
#include "model/field_value.h"
#include "model/formula_hook.h"
#include "model/number_text.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/string_table.h"

namespace {

constexpr UINT IDS_GROUP_DAY = 34308;    // %d年%d月%d日
constexpr UINT IDS_GROUP_MONTH = 34120;  // %d年%d月
constexpr UINT IDS_GROUP_YEAR = 34310;   // %d年

// The field of grouping column `index` and its date mode; null when there is none, or
// when the current user may not read it (a grouping stored by another user may name a
// column hidden from him: its values are no items of his).
COField* GroupField(COTableDef* table, int index, int* mode) {
  if (table == nullptr || index < 0 || index >= static_cast<int>(table->m_groupDisplayFields.size())) return nullptr;
  *mode = index < static_cast<int>(table->m_groupDisplayOptions.size()) ? table->m_groupDisplayOptions[index] : -1;
  COField* field = table->FindField(table->m_groupDisplayFields[index]);
  return field != nullptr && MayReadColumn(table, field) ? field : nullptr;
}

CString DateFilter(const CString& ref, int mode, int data) {
  if (mode != 0 && mode != 2 && mode != 4) return CString();
  const COleDateTime date(static_cast<double>(data));
  const char* f = ref.GetString();
  // The fragments follow one another with nothing between them, as stored conditions
  // written by earlier versions read.
  CString text = FormatString("(Year(%s) == %d)", f, date.GetYear());
  if (mode == 0 || mode == 2) text += FormatString("And (Month(%s) == %d)", f, date.GetMonth());
  if (mode == 0) text += FormatString("And (Day(%s) == %d)", f, date.GetDay());
  return text;
}

}  // namespace

CString BuildGroupFilter(COTableDef* table, int index, const CString& text, int data) {
  int mode = -1;
  COField* field = GroupField(table, index, &mode);
  if (field == nullptr) return CString();
  const CString ref = FormulaFieldReference(field->GetName());
  if (ref.IsEmpty()) return CString();
  if (field->GetType() == kFieldDateTime) return DateFilter(ref, mode, data);
  if (field->GetType() == kFieldDouble) {
    // An empty cell has no number to compare with: it is tested for emptiness instead.
    if (text.IsEmpty()) return "ISBLANK(" + FormulaTextLiteral(field->GetName()) + ")==1";
    double number = 0;
    if (TextToValue(text, &number)) {
      const CString digits = FormulaNumberLiteral(number);
      return ref + "==" + digits;
    }
  }
  return ref + "==" + FormulaTextLiteral(text);
}

CString JoinGroupFilters(const CString& first, const CString& second) {
  if (first.IsEmpty()) return second;
  if (second.IsEmpty()) return first;
  return "(" + first + ")And(" + second + ")";
}

BOOL GroupValueText(COTableDef* table, COField* field, int index, int row, CString* text, int* data) {
  *data = 0;
  if (field->GetType() != kFieldDateTime) {
    *text = field->GetCellText(row, 0);
    return TRUE;
  }
  const double serial = field->GetCellNumber(row, 0);
  if (serial == 0) return FALSE;
  const int mode = index < static_cast<int>(table->m_groupDisplayOptions.size()) ? table->m_groupDisplayOptions[index] : -1;
  const COleDateTime date(serial);
  if (date.GetStatus() != COleDateTime::valid) return FALSE;
  switch (mode) {
    case 0:
      text->Format(LoadResString(IDS_GROUP_DAY).GetString(), date.GetYear(), date.GetMonth(), date.GetDay());
      break;
    case 2: text->Format(LoadResString(IDS_GROUP_MONTH).GetString(), date.GetYear(), date.GetMonth()); break;
    case 4: text->Format(LoadResString(IDS_GROUP_YEAR).GetString(), date.GetYear()); break;
    default: return FALSE;
  }
  *data = static_cast<int>(std::trunc(serial));
  return TRUE;
}

int AddGroupValue(COTableDef* table, GroupLevel* level, COField* field, int row, int index) {
  if (table == nullptr || level == nullptr || level->items == nullptr || field == nullptr) return -1;
  CString text;
  int data = 0;
  if (!GroupValueText(table, field, index, row, &text, &data)) return -1;
  auto [at, added] = level->seen.try_emplace(text, static_cast<int>(level->items->size()));
  if (added) level->items->push_back(GroupItem{text, data, {}});
  return at->second;
}

std::vector<GroupItem> BuildGroupTree(COTableDef* table) {
  std::vector<GroupItem> items;
  if (table == nullptr || table->m_groupDisplayFields.empty() ||
      table->m_groupDisplayOptions.size() != table->m_groupDisplayFields.size())
    return items;
  int mode = 0;
  COField* first = GroupField(table, 0, &mode);
  COField* second = table->m_groupDisplayFields.size() > 1 ? GroupField(table, 1, &mode) : nullptr;
  if (first == nullptr) return items;
  const int rows = table->GetRowCount(TRUE);
  // The rows barred to the current user give no item: a group of only such rows is none.
  table->UpdateBarredRows();
  GroupLevel top;
  top.items = &items;
  // The second level of each first-level item, by the item's index; its items are moved
  // into the tree at the end, when the first level no longer grows.
  std::vector<std::vector<GroupItem>> childItems;
  std::vector<GroupLevel> children;
  for (int row = 0; row < rows; ++row) {
    if (table->IsRowBarred(row)) continue;
    const int item = AddGroupValue(table, &top, first, row, 0);
    if (item < 0 || second == nullptr) continue;
    while (static_cast<int>(children.size()) <= item) {
      childItems.emplace_back();
      children.emplace_back();
    }
    children[item].items = &childItems[item];
    AddGroupValue(table, &children[item], second, row, 1);
  }
  // The vector of vectors may have moved while it grew: the pointers were only used
  // within the loop iteration that set them.
  for (std::size_t i = 0; i < childItems.size(); ++i) items[i].children = std::move(childItems[i]);
  return items;
}
