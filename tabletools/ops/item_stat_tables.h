#pragma once
// The statistics tables of the one-dimensional, two-dimensional and universal statistics
// dialogs. Each returns a new table owned by the caller and in no database, whose first
// field "统计项目" (string 34130) names the items, one row per item, and whose further
// double fields hold counts or sums over the source rows. The source is not changed.
//
// The range is a condition formula every counted row must satisfy (empty: all rows).
// With `addSummaryRow` the result gets a summary row of kind "SUM" captioned "总计"
// (33871) summing every numeric column.
//
// Items of a field match the rows whose cell holds the item's value: numbers (types 1,
// 2, 3, 4, 7, 21) and dates by the value printed with six decimals, every other type by
// its text, exactly. Rows are grouped by hashing, and every formula (range, item
// conditions) is evaluated once per row, so a million rows take seconds. Sums read the
// numbers of any numeric or date field.

#include <memory>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class COTableDef;

// One item per distinct value of `itemField` among the rows in range, in order of first
// occurrence (an empty cell is an item of its own): "统计项目" (the item field's type,
// edit style and value list), "统计数量" (string 34131) with the number of rows holding
// the item, and one column per field of `sumFields` (nullptr: none; the item field
// itself is left out) with its sum over those rows. nullptr when the table is missing,
// the item field is empty or not a field of the table, or `progress` stopped it.
std::unique_ptr<COTableDef> BuildOneDimStatTable(COTableDef* table, const CString& itemField,
                                                 const CStringArray* sumFields, BOOL addSummaryRow,
                                                 const CString& range, const OpsProgress& progress = {});

// Row items are "|" lists of a name and a condition; column items of a name, a kind
// ("COUNT" or "SUM"), a summed field and a condition. One row per row item holding its
// name; one column per column item named by it. A cell counts, or sums the field over,
// the rows where the column condition, the range and the row condition all hold (a row
// item without a condition imposes none); a column item without a condition, or of
// another kind, stays empty. nullptr when the table or a list is missing, a list is
// empty, or an item has no name.
std::unique_ptr<COTableDef> BuildUniversalStatTable(COTableDef* table, const CStringArray* rowItems,
                                                    const CStringArray* columnItems, BOOL addSummaryRow,
                                                    const CString& range);

// One row per distinct value of each row field and one column per distinct value of each
// column field (among the rows in range, in order of first occurrence, field after
// field), labelled "<field>==<display text>"; each cell counts ("COUNT") or sums the
// sum field over ("SUM") the rows holding both values. nullptr when the table or a list
// is missing or a list is empty. Fields the table lacks give no items.
std::unique_ptr<COTableDef> BuildTwoDimStatTable(COTableDef* table, const CStringArray* rowFields,
                                                 const CStringArray* columnFields, const CString& kind,
                                                 const CString& sumField, BOOL addSummaryRow,
                                                 const CString& range);
