#pragma once
// One statistic of a group of rows ("SUM", "AVERAGE", "MIN", "MAX", "COUNT",
// "FIRSTVALUE", "LASTVALUE") over a run of a table's rows, hidden rows included, with
// the column's numbers read once so that every group of a table costs its own rows only.
// The group statistics table and the table grid's group rows share it.

#include <vector>

#include "platform/base/cstring.h"

class COTableDef;

struct GroupStatColumn {
  CString name;
  CString kind;
  std::vector<double> numbers;  // empty when the table has no field of that name
  std::vector<char> empty;      // cells MIN and MAX pass over
  std::vector<char> barred;     // rows barred to the user; empty when none is
  bool endsReadable = false;    // FIRSTVALUE and LASTVALUE read double and date-time fields only
};

// The numbers of `field` in rows 0 .. rows - 1 of `table` (formulas evaluated once
// each). A missing field, and one hidden from the current user, gives a column whose
// statistics are all 0; rows barred to him are marked and not read.
GroupStatColumn ReadGroupStatColumn(COTableDef* table, const CString& field, const CString& kind, int rows);

// The statistic over rows first .. last (both included, first <= last, inside the rows
// read), rows barred to the user left out: SUM and AVERAGE over every row, MIN and MAX
// skipping empty cells (0 when all are empty), COUNT the rows, FIRSTVALUE and LASTVALUE
// the number of the run's first and last row. Any other kind gives 0.
double GroupStatistic(const GroupStatColumn& column, int first, int last);
// The same with `kind` in place of the column's own: statistics of one field share the
// numbers read once.
double GroupStatistic(const GroupStatColumn& column, const CString& kind, int first, int last);

// The name of a date unit: 0 day, 1 week, 2 month, 3 quarter, anything else year.
CString DateUnitWord(unsigned unit);
