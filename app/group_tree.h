#pragma once
// The values of a table's grouping columns as a two-level tree, and the condition formula
// that picks the rows of one tree item. The group view (group_view.h) shows the tree;
// this part needs no window, so it is measured and tested on its own.
//
// A table names its grouping columns (those of "分组显示", not the group statistics
// fields) in m_groupDisplayFields with a date-part mode for each in
// m_groupDisplayOptions: 0 by day, 2 by month, 4 by year (other modes give no items for a
// date column). Only the first two grouping columns become levels of the tree.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/cstring.h"

class COField;
class COTableDef;

// One distinct value of a grouping column: its display text and, for a date column, the
// whole-day part of the first date that gave it (0 for other columns).
struct GroupItem {
  CString text;
  int data = 0;
  std::vector<GroupItem> children;  // the second column's values among its rows
};

// The items of one level under one parent, in order of first occurrence, with a hash of
// the texts already seen so that adding a row costs O(1).
struct GroupLevel {
  std::vector<GroupItem>* items = nullptr;  // not owned
  std::unordered_map<CString, int> seen;    // text -> index in *items
};

// The condition formula that holds on the rows of one tree item of grouping column
// `index` (0 or 1): for a date column the year, month and day tests its mode asks for
// (from the day number `data`), "" for another mode; for a double column a numeric
// equality, or an emptiness test when the text is empty; for any other column a text
// equality. The text always enters as a literal, so no value can change the formula.
// "" for a null table, an index outside the grouping columns, a missing field, a field
// hidden from the current user or a field name that a formula cannot reference.
CString BuildGroupFilter(COTableDef* table, int index, const CString& text, int data);

// The two conditions of a second-level item joined so that each stays one operand:
// "(first)And(second)"; either alone when the other is empty.
CString JoinGroupFilters(const CString& first, const CString& second);

// The item text of `row` in grouping column `index`: a date formatted by the column's
// mode (34308, 34120 or 34310) with `data` set to the whole day, else the cell's text.
// FALSE when the row gives no item (an empty date, or a date mode other than 0, 2, 4).
BOOL GroupValueText(COTableDef* table, COField* field, int index, int row, CString* text, int* data);

// Adds the value of `row` in grouping column `index` to `level` unless its text is there
// already. The index of the row's item in the level; -1 when the row gives no item.
int AddGroupValue(COTableDef* table, GroupLevel* level, COField* field, int row, int index);

// The tree of the table's first two grouping columns, in one pass over the rows the
// current user may see (a database-backed table reads its rows first; rows his
// row-rights formula bars give no item): first-level items in order of first occurrence,
// under each the second column's distinct values among the rows of that item. Empty when
// the table is null, has no grouping columns, the first grouping field is missing or
// hidden from him (a hidden second one gives no second level), or the number of modes
// differs from the number of grouping columns.
std::vector<GroupItem> BuildGroupTree(COTableDef* table);
