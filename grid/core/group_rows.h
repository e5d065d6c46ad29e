#pragma once
// The group-statistics rows of a table shown in display mode 2: after the last record of
// each group, one row per group level that ends there, innermost first. Their keys are
// -100, -101, ... in build order; their descriptors live in the table
// (COTableDef::m_groupStatRows) until the next build.

#include <vector>

#include "platform/base/cstring.h"

class COTableDef;
class CGroupStatRowInfo;

// Where one group row goes: after the grid rows of record `afterRecord`.
// The key of the first group row; the next ones count down from it.
inline constexpr int kFirstGroupKey = -100;

struct GroupRowBreak {
  int afterRecord = 0;
  int key = 0;
};

// Deletes the table's descriptors, drops group and statistic fields the table no longer
// has from its settings, then, in one pass over the records (hidden ones included),
// appends one descriptor per ending group and returns the breaks in build order. Empty
// (and no descriptors) for nullptr, a table without group fields, statistic fields or
// records, statistic kinds that do not pair with the statistic fields, or when the
// dropping empties a list. Date units count only with one entry per group field. For
// the current user the records barred to him belong to no group and a group or
// statistic field hidden from him counts as missing (without leaving the settings), so
// his groups are those of a table holding his rows and columns only.
std::vector<GroupRowBreak> BuildGroupStatRows(COTableDef* table);

// The date unit of group level `level` (0 day .. 4 year), -1 when it has none: the unit
// list must hold one entry per group field and the field must be a date-time field.
int GroupLevelDateUnit(const COTableDef* table, int level);

// The label of the level a group row closes: "<subtotal>第<ordinal><unit>" for a date
// level with a unit, else the subtotal caption followed by the group field's display
// text of the group's last record. Empty for nullptr or a level outside the group fields.
CString GroupRowLabel(COTableDef* table, const CGroupStatRowInfo& row);
