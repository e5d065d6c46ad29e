#include "tabletools/ops/group_statistic.h"

#include "model/number_sum.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/ops_strings.h"

GroupStatColumn ReadGroupStatColumn(COTableDef* table, const CString& field, const CString& kind, int rows) {
  GroupStatColumn column{field, kind, {}, {}};
  COField* source = table ? table->FindField(field) : nullptr;
  if (!source || rows <= 0) return column;
  column.endsReadable = source->GetType() == kFieldDouble || source->GetType() == kFieldDateTime;
  column.numbers.reserve(static_cast<std::size_t>(rows));
  column.empty.reserve(static_cast<std::size_t>(rows));
  CFormulaOperation operation;
  for (int row = 0; row < rows; ++row) {
    column.numbers.push_back(source->GetCellNumber(row, 0));
    column.empty.push_back(source->IsCellEmpty(row) ? 1 : 0);
  }
  return column;
}

double GroupStatistic(const GroupStatColumn& column, int first, int last) {
  if (column.numbers.empty() || first < 0 || last < first ||
      last >= static_cast<int>(column.numbers.size()))
    return 0;
  const auto at = [&](int row) { return column.numbers[static_cast<std::size_t>(row)]; };
  const CString& kind = column.kind;
  if (kind == "SUM" || kind == "AVERAGE") {
    CNumberSum sum;
    for (int row = first; row <= last; ++row) sum.Add(at(row));
    return kind == "SUM" ? sum.Value() : sum.Value() / (last - first + 1);
  }
  if (kind == "MIN" || kind == "MAX") {
    bool found = false;
    double result = 0;
    for (int row = first; row <= last; ++row) {
      if (column.empty[static_cast<std::size_t>(row)]) continue;
      const double x = at(row);
      if (!found || (kind == "MIN" ? x <= result : x >= result)) result = x;
      found = true;
    }
    return result;
  }
  if (kind == "COUNT") return last - first + 1;
  if (kind == "FIRSTVALUE") return column.endsReadable ? at(first) : 0;
  if (kind == "LASTVALUE") return column.endsReadable ? at(last) : 0;
  return 0;
}

CString DateUnitWord(unsigned unit) {
  switch (unit) {
    case kGroupByDay: return LoadResString(IDS_UNIT_DAY);
    case kGroupByWeek: return LoadResString(IDS_UNIT_WEEK);
    case kGroupByMonth: return LoadResString(IDS_UNIT_MONTH);
    case kGroupByQuarter: return LoadResString(IDS_UNIT_QUARTER);
    default: return LoadResString(IDS_UNIT_YEAR);
  }
}
