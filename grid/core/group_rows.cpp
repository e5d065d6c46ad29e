/*
 * Finds where groups end in a table's records and stores one descriptor per ended group in the
 * table. BuildGroupStatRows clears the old descriptors, tidies the settings through
 * DropMissingFields, picks the levels the current user may read and then walks the records open to
 * him, comparing each with the next. A group is a run of neighbouring records, so equal values
 * that stand apart form separate groups. GroupRowLabel looks up a descriptor's level in the group
 * fields, so these must not change between the build and its use.
 */
#include "grid/core/group_rows.h"

#include <algorithm>

#include "model/read_scope.h"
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
  // Fields and kinds are paired by index, so both lists are rebuilt together; the caller has
  // checked that their lengths match.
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
  // Cleared ahead of the checks below, so a build that finds nothing to group leaves no old
  // descriptors behind.
  table->m_groupStatRows.clear();
  if (table->m_groupFields.empty() || table->m_statFields.empty() ||
      table->m_statFields.size() != table->m_statKinds.size())
    return breaks;
  const int records = table->GetRowCount(TRUE);
  if (records <= 0) return breaks;
  DropMissingFields(table);
  if (table->m_groupFields.empty() || table->m_statFields.empty()) return breaks;

  // A level or statistic on a column hidden from the user is none for him, as in a table
  // without that column (the settings stay as they are for the others), and rows barred to
  // him are no part of any group: his groups are those of a table holding his rows only.
  std::vector<int> levels;  // the levels he may group by, as indices into the group fields
  std::vector<COField*> fields;
  std::vector<unsigned> units;
  for (int level = 0; level < static_cast<int>(table->m_groupFields.size()); ++level) {
    COField* field = table->FindField(table->m_groupFields[static_cast<std::size_t>(level)]);
    if (!MayReadColumn(table, field)) continue;
    // Keeps the index into m_groupFields, since positions shift when a hidden level is left out:
    // with level 0 hidden, position 0 stands for level 1.
    levels.push_back(level);
    fields.push_back(field);
    const int unit = table->m_dateUnits.size() == table->m_groupFields.size()
                         ? table->m_dateUnits[static_cast<std::size_t>(level)]
                         : -1;
    units.push_back(static_cast<unsigned>(unit));
  }
  const bool anyStatistic = std::any_of(table->m_statFields.begin(), table->m_statFields.end(),
                                        [&](const CString& name) { return MayReadColumn(table, name); });
  if (levels.empty() || !anyStatistic) return breaks;
  table->UpdateBarredRows();
  const auto nextRecord = [&](int record) {
    do {
      ++record;
    } while (record < records && table->IsRowBarred(record));
    // Equals records when no open record is left, which ends the walk.
    return record;
  };
  const int shown = static_cast<int>(levels.size());
  int record = nextRecord(-1);
  std::vector<int> start(levels.size(), record);
  int ordinal = 1;
  int key = kFirstGroupKey;
  CFormulaOperation operation;
  while (record < records) {
    const int next = nextRecord(record);
    // The outermost level that changes between record and next; it and the levels inside it end
    // here. The value shown means that none ends, and 0 after the last record ends them all.
    int ending = shown;
    if (next >= records) {
      ending = 0;
    } else {
      for (int i = 0; i < shown && ending == shown; ++i) {
        if (fields[static_cast<std::size_t>(i)]->CompareCells(record, next,
                                                              units[static_cast<std::size_t>(i)]) != 0)
          ending = i;
      }
    }
    // Take two levels and records (A,x), (A,x), (A,y), (B,y), counted from 0. After record 1 the
    // inner level ends with key -100; after record 2 the inner gets -101 and the outer -102,
    // although y goes on in record 3; the end gives -103 and -104.
    for (int i = shown - 1; i >= ending; --i) {
      const int level = levels[static_cast<std::size_t>(i)];
      auto info = std::make_unique<CGroupStatRowInfo>();
      info->m_rowKey = key;
      info->m_firstRow = start[static_cast<std::size_t>(i)];
      info->m_lastRow = record;
      info->m_level = level;
      // One counter serves all levels: a date level with a unit takes the next number, another
      // level repeats the last one given, or 0 before the first.
      info->m_runningNumber = GroupLevelDateUnit(table, level) >= 0 ? ordinal++ : ordinal - 1;
      table->m_groupStatRows.push_back(std::move(info));
      breaks.push_back({record, key});
      // Levels further out than ending keep their start, because their group goes on.
      start[static_cast<std::size_t>(i)] = next;
      --key;
    }
    record = next;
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
