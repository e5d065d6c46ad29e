#pragma once
// String-table ids of the table engines (resources/strings/tabletools_ops.txt, and the
// captions the model keeps in its own files).

#include "platform/base/types.h"

constexpr UINT IDS_PROJECTION_TABLE_NAME = 34027;  // %s的投影表
constexpr UINT IDS_SUMMARY_KIND_FIELD = 34054;     // 汇总类型
constexpr UINT IDS_GROUP_STAT_TABLE_NAME = 34055;  // 分组统计_%s
constexpr UINT IDS_PIVOT_TABLE_SUFFIX = 34056;     // 透视表
constexpr UINT IDS_STAT_ITEM_FIELD = 34130;        // 统计项目
constexpr UINT IDS_STAT_COUNT_FIELD = 34131;       // 统计数量
constexpr UINT IDS_SUBTOTAL_CAPTION = 33870;       // 小计
constexpr UINT IDS_TOTAL_CAPTION = 33871;          // 总计
constexpr UINT IDS_DATE_GROUP_LABEL = 33968;       // %s第%d%s
constexpr UINT IDS_UNIT_YEAR = 33872;              // 年
constexpr UINT IDS_UNIT_QUARTER = 33873;           // 季
constexpr UINT IDS_UNIT_MONTH = 33874;             // 月
constexpr UINT IDS_UNIT_WEEK = 33875;              // 周
constexpr UINT IDS_UNIT_DAY = 33967;               // 天
// For the callers of CartesianTables: the product would not fit in memory (row count as
// text).
constexpr UINT IDS_CARTESIAN_TOO_LARGE = 34990;
// Structure changes a database refused (the field names, joined).
constexpr UINT IDS_FIELD_CHANGES_REFUSED = 40501;
// A type change would empty cells whose texts the new type cannot hold (the field
// names, joined; the count of cells).
constexpr UINT IDS_TYPE_CHANGE_EMPTIES_CELLS = 41000;
