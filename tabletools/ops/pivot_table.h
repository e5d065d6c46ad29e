#pragma once
// The pivot table (cross table) of a data table.

#include <memory>

#include "platform/base/cstring.h"
#include "tabletools/ops/ops_progress.h"

class COTableDef;

// A new table named by the source's name followed by string 34056, owned by the caller
// and in no database: its first field is `rowField` (the source's type), then one double
// field per distinct non-empty text of `columnField`, in ascending order of that field.
// One row per distinct value of `rowField` (ascending), each cell the sum of `valueField`
// over the source rows with that pair of values; a pair that never occurs leaves its cell
// empty. Rows with an empty row or column value take no part. Values are equal as the
// sort comparison has it: numbers and dates by value, texts by the custom sort order or
// ignoring letter case; texts that differ only in case make one row (named by the text
// of its pair with the smallest column value) and one column (named by its first text
// in column order, then row order).
//
// nullptr when the source is missing, a name is empty, a field is missing, or the value
// field is not of type 7, and when `progress` (ops_progress.h: hearing the source's rows
// copied, ranked by each of the two fields, summed and laid out) stopped the run. The source is not changed.
//
// The formula engine's cross-table function reaches this through table_services.h; the
// library installs it when it is loaded.
std::unique_ptr<COTableDef> BuildPivotTable(COTableDef* source, const CString& rowField,
                                            const CString& columnField, const CString& valueField,
                                            const OpsProgress& progress = {});
