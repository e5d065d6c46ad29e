#include "tabletools/ops/group_stat_table.h"

#include <cstdint>
#include <vector>

#include "model/field_name_index.h"
#include "model/member_copy.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/group_statistic.h"
#include "tabletools/ops/ops_strings.h"
#include "tabletools/ops/row_keys.h"

namespace {

constexpr unsigned kNoDateUnit = static_cast<unsigned>(-1);

using ops_internal::MakeSortRanks;
using ops_internal::SortRanks;

}  // namespace

std::unique_ptr<COTableDef> BuildGroupStatTable(COTableDef* source, const CStringArray* groupFields,
                                                const std::vector<UINT>* dateModes,
                                                const CStringArray* statFields, const CStringArray* statKinds,
                                                const CString& subtotalCaption, const CString& totalCaption,
                                                int sortOrder, const OpsProgress& progress) {
  // Read as the current user may; a copy is what gets sorted then, not his table.
  const CUserTableView view(source);
  source = view.get();
  if (!source || !groupFields || !dateModes || !statFields || !statKinds) return nullptr;
  if (groupFields->empty() || statFields->empty() || statFields->size() != statKinds->size()) return nullptr;
  std::vector<COField*> levels;
  for (const CString& name : *groupFields) {
    COField* field = source->FindField(name);
    if (!field) return nullptr;
    levels.push_back(field);
  }
  const int rows = source->GetRowCount(TRUE);
  if (rows <= 0) return nullptr;
  CProgressTicker ticker(progress, static_cast<std::uint64_t>(rows));
  if (!ticker.Tick(0)) return nullptr;  // stopped before the source is sorted

  auto result = std::make_unique<COTableDef>(
      FormatString(LoadResString(IDS_GROUP_STAT_TABLE_NAME).GetString(), source->GetName().GetString()));
  CFieldNameIndex fieldIndex(result.get());
  for (const CString& name : *groupFields) fieldIndex.Add(name, kFieldText);
  for (const CString& name : *statFields) fieldIndex.Add(name, kFieldDouble);

  // The ranks of each group field's cells; rankAt(k, r) is that of the row at r after
  // the sort, which moved the rows to order[r].
  std::vector<SortRanks> ranks;
  std::vector<int> order;
  if (sortOrder != -1) {
    // All group fields at once: sorting each field only within runs of the previous one
    // would let a run that spans two outer groups mix their rows.
    ranks.reserve(levels.size());
    for (COField* field : levels) ranks.push_back(MakeSortRanks(field, rows));
    std::vector<const SortRanks*> columns;
    for (const SortRanks& column : ranks) columns.push_back(&column);
    order = ops_internal::StableRowOrder(columns, rows, sortOrder == 1);
    ReorderRows(source, 0, order);
  }
  auto rankAt = [&ranks, &order](std::size_t k, int r) {
    return ranks[k].ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])];
  };

  const std::size_t levelCount = levels.size();
  std::vector<unsigned> units(levelCount, kNoDateUnit);
  if (dateModes->size() == levelCount) {
    for (std::size_t k = 0; k < levelCount; ++k) {
      if ((*dateModes)[k] <= kGroupByYear) units[k] = (*dateModes)[k];
    }
  }

  // Where the ranks tell group breaks as CompareCells would: stored cells (a formula
  // could read otherwise once its row moved), compared without a date unit.
  std::vector<char> byRanks(levelCount, 0);
  for (std::size_t k = 0; k < levelCount && !ranks.empty(); ++k) {
    byRanks[k] =
        levels[k]->ReadsStoredCells() && (units[k] == kNoDateUnit || levels[k]->GetType() != kFieldDateTime);
  }

  // Each field's numbers are read once, however many statistics it has.
  std::vector<GroupStatColumn> columns;
  struct Stat {
    std::size_t column;
    CString kind;
  };
  std::vector<Stat> stats;
  for (std::size_t i = 0; i < statFields->size(); ++i) {
    const CString& name = (*statFields)[i];
    std::size_t c = 0;
    while (c < columns.size() && columns[c].name != name) ++c;
    if (c == columns.size()) columns.push_back(ReadGroupStatColumn(source, name, (*statKinds)[i], rows));
    stats.push_back({c, (*statKinds)[i]});
  }

  const CString ownSubtotal = source->m_subtotalLabel;
  std::vector<int> groupStart(levelCount, 0);
  int label = 1;
  int out = 0;
  auto writeStats = [&](int row, int first, int last) {
    for (const Stat& stat : stats) {
      const GroupStatColumn& column = columns[stat.column];
      result->SetCellDouble(column.name, row, GroupStatistic(column, stat.kind, first, last), 0);
    }
  };
  for (int r = 0; r < rows; ++r) {
    if (r > 0 && !ticker.Tick(static_cast<std::uint64_t>(r))) return nullptr;
    std::size_t breakLevel = levelCount;
    if (r == rows - 1) {
      breakLevel = 0;
    } else {
      for (std::size_t k = 0; k < levelCount && breakLevel == levelCount; ++k) {
        const FieldType type = levels[k]->GetType();
        if (type == kFieldBinary || type == kFieldSubTable) continue;
        if (byRanks[k]) {
          // Equal ranks are equal cells, but for NaN numbers, which equal nothing.
          const std::uint32_t a = rankAt(k, r);
          const std::uint32_t b = rankAt(k, r + 1);
          if (a != b || (a == ranks[k].nan && levels[k]->CompareCells(r, r + 1, units[k]) != 0))
            breakLevel = k;
          continue;
        }
        if (levels[k]->CompareCells(r, r + 1, units[k]) != 0) breakLevel = k;
      }
    }
    if (breakLevel == levelCount) continue;
    for (std::size_t k = levelCount; k-- > breakLevel;) {
      for (std::size_t j = 0; j <= k; ++j) {
        CString text;
        source->FormatCellText((*groupFields)[j], r, &text);
        if (j == k) {
          if (levels[k]->GetType() == kFieldDateTime && units[k] != kNoDateUnit) {
            text = FormatString(LoadResString(IDS_DATE_GROUP_LABEL).GetString(), ownSubtotal.GetString(),
                                label++, DateUnitWord(units[k]).GetString());
          } else {
            text = subtotalCaption + text;
          }
        }
        result->SetCellText((*groupFields)[j], out, text, 0);
      }
      writeStats(out, groupStart[k], r);
      groupStart[k] = r + 1;
      ++out;
    }
  }
  result->SetCellText(groupFields->front(), out, totalCaption, 0);
  writeStats(out, 0, rows - 1);
  return result;
}
