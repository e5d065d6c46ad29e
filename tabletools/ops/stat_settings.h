#pragma once
// The items of the universal statistics and the settings file that keeps them.
//
// An item travels as a "|" list: a row item "|name|condition|", a column item
// "|name|kind|field|condition|". The condition comes last and is the whole rest of the
// text, so a condition that itself uses "||" (the formula language's Or) survives.
//
// Settings file (INI): "Settings"/"StatRange" the range; "RowItem"/"RowItemCount" and
// "Item0", "Item1", ... the row items; "ColItem"/"ColItemCount" and "Item%d" the column
// items. The counts govern: keys of items beyond them are left in the file, never read.

#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

struct CStatRowItem {
  CString name;
  CString condition;
};

struct CStatColumnItem {
  CString name;
  CString kind = "COUNT";  // "COUNT" or "SUM"
  CString sumField;        // the field "SUM" adds up
  CString condition;
};

struct CStatSettings {
  CString range;
  std::vector<CStatRowItem> rowItems;
  std::vector<CStatColumnItem> columnItems;
};

// The rest of the list text after its first `leading` items (a missing leading "|" is
// supplied), without one closing "|"; empty when the text holds fewer items.
CString ListRestAfter(const CString& list, int leading);

CString RowItemText(const CStatRowItem& item);
CString ColumnItemText(const CStatColumnItem& item);
CStatRowItem ParseRowItem(const CString& text);
CStatColumnItem ParseColumnItem(const CString& text);

// The settings in the file; a missing or unreadable file reads as no items and an empty
// range. Items are taken as they are, without checks: the items the file has a key for
// below its count, in the order of their numbers; a number the file skips gives no item.
CStatSettings ReadStatSettings(const CString& path);
// Writes the range, the row items with a name and the column items with a name and a
// condition, numbered from 0, and their counts. FALSE, the file unchanged, when it cannot
// be written.
BOOL WriteStatSettings(const CString& path, const CStatSettings& settings);
