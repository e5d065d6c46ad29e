#pragma once
// The rights lists of a table as one value: what the rights dialog edits and what the gate
// that takes a change of them compares before and after.

#include "platform/base/collections.h"
#include "platform/base/string_map.h"

class COTableDef;

struct CTableRightLists {
  CStringArray allowedDepartments;       // box 1192
  CStringArray allowedUsers;             // box 1193
  CStringArray barredViewUsers;          // box 1194
  CStringArray barredDesignUsers;        // box 1195
  CStringArray barredModifyDepartments;  // box 1196
  CStringArray barredModifyUsers;        // box 1197
  CStringArray barredDeleteDepartments;  // box 1198
  CStringArray barredDeleteUsers;        // box 1199
  CMapStringToString userViews{10};      // list view 1206: user -> view

  // Copies of the table's lists and map.
  static CTableRightLists Of(const COTableDef& table);
  // Replaces the table's lists and map by these.
  void StoreInto(COTableDef& table) const;
  // Trades these lists and map with the table's own, copying nothing.
  void SwapWith(COTableDef& table);
};
