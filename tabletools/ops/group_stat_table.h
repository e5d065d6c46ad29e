#pragma once
// The group statistics table: the rows of a table grouped by one or more fields (nested,
// the first outermost; dates optionally by day, week, month, quarter or year), with one
// subtotal row per group and a total row at the end.

#include <memory>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "tabletools/ops/ops_progress.h"

class COTableDef;

// Date modes of the group fields.
constexpr UINT kGroupByDay = 0;
constexpr UINT kGroupByWeek = 1;  // weeks start on Sunday
constexpr UINT kGroupByMonth = 2;
constexpr UINT kGroupByQuarter = 3;
constexpr UINT kGroupByYear = 4;

// A new table named by string 34055 from the source's name, owned by the caller and in
// no database. Its fields: one text field per group field, then one double field per
// statistic field (a statistic field named like a group field shares that column and
// gets no numbers). Its rows: one subtotal row per group in the order the groups close
// (inner groups before the outer group they end with), then the total row.
//
// `dateModes` counts only with one entry per group field (else no field has a date
// mode); a date field with a mode groups by that unit and its subtotal rows are
// labelled "<the table's own subtotal caption>第<n><unit>", n counting the date groups
// from 1. Other subtotal rows carry `subtotalCaption` followed by the group value; the
// total row carries `totalCaption` in the first column. `statKinds` pairs with
// `statFields`: "SUM", "AVERAGE", "MIN", "MAX" (empty cells skipped), "COUNT",
// "FIRSTVALUE" and "LASTVALUE" (the number in the group's first or last row), each over
// the group's rows including rows hidden by a filter; any other kind gives 0.
//
// `sortOrder` 1 or 0 first sorts the source table itself in memory, ascending or
// descending by all group fields (stable); -1 keeps its order, so only neighbouring
// equal values form a group.
//
// nullptr when the source or a list is missing, there is no group or statistic field, a
// group field is not a field of the source, the kinds do not pair with the statistic
// fields, or the source has no rows. `progress` hears of the rows gone through (before
// the sort and while the groups are read); when it stops the run the result is nullptr
// (a source already sorted stays sorted).
std::unique_ptr<COTableDef> BuildGroupStatTable(COTableDef* source, const CStringArray* groupFields,
                                                const std::vector<UINT>* dateModes,
                                                const CStringArray* statFields, const CStringArray* statKinds,
                                                const CString& subtotalCaption, const CString& totalCaption,
                                                int sortOrder, const OpsProgress& progress = {});
