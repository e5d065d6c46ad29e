#include "grid/core/group_rows.h"

#include <algorithm>

#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/group_statistic.h"
#include "tabletools/ops/ops_strings.h"

namespace {

// Drops the names and statistic items whose field the table no longer has.
void DropMissingFields(COTableDef* table) {
  auto& groups = table->m_groupFields;
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [&](const CString& name) { return !table->HasField(name); }),
               groups.end());
  CStringArray fields, kinds;
  for (std::size_t i = 0; i < table->m_statFields.size(); ++i) {
    if (!table->HasField(table->m_statFields[i])) continue;
    fields.push_back(table->m_statFields[i]);
    kinds.push_back(table->m_statKinds[i]);
  }
  table->m_statFields = std::move(fields);
  table->m_statKinds = std::move(kinds);
}

}  // namespace

int GroupLevelDateUnit(const COTableDef* table, int level) {
  if (!table || level < 0 || level >= static_cast<int>(table->m_groupFields.size())) return -1;
  if (table->m_dateUnits.size() != table->m_groupFields.size()) return -1;
  const int unit = table->m_dateUnits[static_cast<std::size_t>(level)];
  if (unit < 0 || unit > 4) return -1;
  return table->GetFieldType(table->m_groupFields[static_cast<std::size_t>(level)]) == kFieldDateTime ? unit : -1;
}

std::vector<GroupRowBreak> BuildGroupStatRows(COTableDef* table) {
  std::vector<GroupRowBreak> breaks;
  if (!table) return breaks;
  table->m_groupStatRows.clear();
  if (table->m_groupFields.empty() || table->m_statFields.empty() ||
      table->m_statFields.size() != table->m_statKinds.size())
    return breaks;
  const int records = table->GetRowCount(TRUE);
  if (records <= 0) return breaks;
  DropMissingFields(table);
  if (table->m_groupFields.empty() || table->m_statFields.empty()) return breaks;

  const int levels = static_cast<int>(table->m_groupFields.size());
  std::vector<COField*> fields;
  std::vector<unsigned> units;
  for (int level = 0; level < levels; ++level) {
    fields.push_back(table->FindField(table->m_groupFields[static_cast<std::size_t>(level)]));
    const int unit = table->m_dateUnits.size() == table->m_groupFields.size()
                         ? table->m_dateUnits[static_cast<std::size_t>(level)]
                         : -1;
    units.push_back(static_cast<unsigned>(unit));
  }
  std::vector<int> start(static_cast<std::size_t>(levels), 0);
  int ordinal = 1;
  int key = kFirstGroupKey;
  CFormulaOperation operation;
  for (int record = 0; record < records; ++record) {
    int ending = levels;
    if (record == records - 1) {
      ending = 0;
    } else {
      for (int level = 0; level < levels && ending == levels; ++level) {
        if (fields[static_cast<std::size_t>(level)]->CompareCells(record, record + 1,
                                                                   units[static_cast<std::size_t>(level)]) != 0)
          ending = level;
      }
    }
    for (int level = levels - 1; level >= ending; --level) {
      auto info = std::make_unique<CGroupStatRowInfo>();
      info->m_rowKey = key;
      info->m_firstRow = start[static_cast<std::size_t>(level)];
      info->m_lastRow = record;
      info->m_level = level;
      info->m_runningNumber = GroupLevelDateUnit(table, level) >= 0 ? ordinal++ : ordinal - 1;
      table->m_groupStatRows.push_back(std::move(info));
      breaks.push_back({record, key});
      start[static_cast<std::size_t>(level)] = record + 1;
      --key;
    }
  }
  return breaks;
}

CString GroupRowLabel(COTableDef* table, const CGroupStatRowInfo& row) {
  if (!table || row.m_level < 0 || row.m_level >= static_cast<int>(table->m_groupFields.size())) return CString();
  const int unit = GroupLevelDateUnit(table, row.m_level);
  if (unit >= 0) {
    return FormatString(LoadResString(IDS_DATE_GROUP_LABEL).GetString(), table->m_subtotalLabel.GetString(),
                        row.m_runningNumber, DateUnitWord(static_cast<unsigned>(unit)).GetString());
  }
  CString value;
  table->FormatCellText(table->m_groupFields[static_cast<std::size_t>(row.m_level)], row.m_lastRow, &value);
  return table->m_subtotalLabel + value;
}
