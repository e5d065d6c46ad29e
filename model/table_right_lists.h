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

  // One name list of the value and what a name listed there does: gives the right
  // (`grants`, the allowed lists) or takes it away (the barred lists).
  struct List {
    CStringArray CTableRightLists::*names;
    bool grants;
  };
  // Every name list the value holds, in the rights dialog's order. The user views are no
  // right: a designer edits the views themselves.
  static const List kLists[8];
};
