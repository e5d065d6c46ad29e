/*
 * Reads a column of a table into arrays once, then works out statistics over runs of rows from
 * those arrays alone. ReadGroupStatColumn comes first, and its result can serve many
 * GroupStatistic calls with different ranges and kinds. The arrays are indexed by row position at
 * the time of reading, so a sort has to come before it and later changes to the table are not
 * seen.
 */
#include "tabletools/ops/group_statistic.h"

#include "model/number_sum.h"
#include "model/read_scope.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/ops_strings.h"

GroupStatColumn ReadGroupStatColumn(COTableDef* table, const CString& field, const CString& kind, int rows) {
  GroupStatColumn column{field, kind, {}, {}, {}};
  COField* source = table ? table->FindField(field) : nullptr;
  // The numbers stay empty on this return, which GroupStatistic answers with 0 for every kind.
  if (!MayReadColumn(table, source) || rows <= 0) return column;
  column.endsReadable = source->GetType() == kFieldDouble || source->GetType() == kFieldDateTime;
  column.numbers.reserve(static_cast<std::size_t>(rows));
  column.empty.reserve(static_cast<std::size_t>(rows));
  CFormulaOperation operation;
  table->UpdateBarredRows();
  if (table->HasBarredRows()) column.barred = table->BarredRowMarks();
  // With fewer stored values than rows, the bulk read would run past them, so the row-by-row loop
  // below takes over.
  if (source->ReadsStoredCells() && rows <= source->GetValueCount()) {
    // Stored cells compute nothing: their numbers are read in one pass, as
    // GetCellNumber reads each.
    const CCellTexts& cells = source->m_cellTexts;
    column.numbers.resize(static_cast<std::size_t>(rows));
    cells.ReadNumbers(0, static_cast<std::size_t>(rows), column.numbers.data());
    column.empty.resize(static_cast<std::size_t>(rows));
    for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row)
      column.empty[row] = cells.IsEmpty(row) ? 1 : 0;
    // The bulk read took barred rows too; their numbers are wiped here and marked empty.
    for (std::size_t row = 0; row < column.barred.size() && row < static_cast<std::size_t>(rows); ++row) {
      if (!column.barred[row]) continue;
      column.numbers[row] = 0;
      column.empty[row] = 1;
    }
    // Sized to the rows read, so that GroupStatistic can index it by any of them; left empty when
    // no row is barred, which it takes as "all count".
    column.barred.resize(column.barred.empty() ? 0 : static_cast<std::size_t>(rows));
    return column;
  }
  for (int row = 0; row < rows; ++row) {
    const bool barred = !column.barred.empty() && column.barred[static_cast<std::size_t>(row)];
    // A barred row's cell is not evaluated, but still gets an entry, which keeps index and row
    // number equal.
    column.numbers.push_back(barred ? 0 : source->GetCellNumber(row, 0));
    column.empty.push_back(barred || source->IsCellEmpty(row) ? 1 : 0);
  }
  column.barred.resize(column.barred.empty() ? 0 : static_cast<std::size_t>(rows));
  return column;
}

double GroupStatistic(const GroupStatColumn& column, int first, int last) {
  return GroupStatistic(column, column.kind, first, last);
}

double GroupStatistic(const GroupStatColumn& column, const CString& kind, int first, int last) {
  if (column.numbers.empty() || first < 0 || last < first || last >= static_cast<int>(column.numbers.size()))
    return 0;
  const auto at = [&](int row) { return column.numbers[static_cast<std::size_t>(row)]; };
  const auto counts = [&](int row) {
    return column.barred.empty() || !column.barred[static_cast<std::size_t>(row)];
  };
  if (kind == "SUM" || kind == "AVERAGE") {
    CNumberSum sum;
    int count = 0;
    for (int row = first; row <= last; ++row) {
      if (!counts(row)) continue;
      sum.Add(at(row));
      ++count;
    }
    if (kind == "SUM") return sum.Value();
    // Empty cells count in the divisor: three rows adding up to 12, one of them empty, average 4.
    // The count is 0 when the whole run is barred.
    return count == 0 ? 0 : sum.Value() / count;
  }
  if (kind == "MIN" || kind == "MAX") {
    bool found = false;
    double result = 0;
    for (int row = first; row <= last; ++row) {
      // Barred rows were marked empty when read, so this skips them as well.
      if (column.empty[static_cast<std::size_t>(row)]) continue;
      const double x = at(row);
      // The first filled cell is taken whatever its value; otherwise the starting 0 would win as
      // the MIN of 5 and 7.
      if (!found || (kind == "MIN" ? x <= result : x >= result)) result = x;
      found = true;
    }
    return result;
  }
  // Barred rows are trimmed off both ends: in rows 3 to 6 with row 3 barred, FIRSTVALUE reads row
  // 4.
  int begin = first, end = last;
  while (begin <= end && !counts(begin)) ++begin;
  while (end >= begin && !counts(end)) --end;
  if (kind == "COUNT") {
    if (column.barred.empty()) return last - first + 1;
    int count = 0;
    for (int row = begin; row <= end; ++row) count += counts(row) ? 1 : 0;
    return count;
  }
  // The whole run is barred, and `begin` may already lie past the last number.
  if (begin > end) return 0;
  // First and last values of the group's own rows, as the grid's group rows give them: the
  // table's first and last row for every subtotal would show one number on each subtotal
  // row, none of which belongs to its group. The total row's range is the whole table.
  if (kind == "FIRSTVALUE") return column.endsReadable ? at(begin) : 0;
  if (kind == "LASTVALUE") return column.endsReadable ? at(end) : 0;
  return 0;
}

// Anything above the quarter gives the year, even a "no unit" value, so BuildGroupStatTable checks
// for that before asking.
CString DateUnitWord(unsigned unit) {
  switch (unit) {
    case kGroupByDay: return LoadResString(IDS_UNIT_DAY);
    case kGroupByWeek: return LoadResString(IDS_UNIT_WEEK);
    case kGroupByMonth: return LoadResString(IDS_UNIT_MONTH);
    case kGroupByQuarter: return LoadResString(IDS_UNIT_QUARTER);
    default: return LoadResString(IDS_UNIT_YEAR);
  }
}
