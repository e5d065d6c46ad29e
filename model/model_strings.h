#pragma once
// String-table ids of texts the table model reads itself, which windows over it show too.

#include "platform/base/types.h"

constexpr UINT IDS_ORIGINAL_VIEW = 33892;  // 原始视图, the name of a table's original view
// 所填的内容使这条新记录不在你的行授权范围内，不能保存。请修改后再保存。: a new row the
// user's row-rights formula bars.
constexpr UINT IDS_NEW_ROW_BARRED = 40802;
// 你无权修改数据！: a write the user's rights refuse.
constexpr UINT IDS_MAY_NOT_MODIFY = 34355;
// 现在关闭，这条新记录将不被保存。仍要关闭吗？: asked after IDS_NEW_ROW_BARRED as the
// window or document holding such a row closes.
constexpr UINT IDS_CLOSE_DROPS_NEW_ROW = 40811;
constexpr UINT IDS_NO_RIGHT_TO_OPEN_TABLE = 34271;  // 你无权打开数据表:%s。
constexpr UINT IDS_SAVING_NEW_TABLE = 34987;        // 正在保存新表......

// Writes of a database-backed document that did not reach its file (write_failures.h):
// the headline (下列修改没有存入数据库：) and one line per failure.
constexpr UINT IDS_WRITES_NOT_STORED = 40880;
constexpr UINT IDS_WRITE_ROW_GONE = 40881;       // %s table
constexpr UINT IDS_WRITE_COLUMN_GONE = 40882;    // %s table, %s field
constexpr UINT IDS_WRITE_BUSY = 40883;           // %s table
constexpr UINT IDS_WRITE_FAILED = 40884;         // %s table, %s the engine's description
constexpr UINT IDS_DEFINITION_STALE = 40885;     // %s table
constexpr UINT IDS_DATABASE_INFO_STALE = 40886;  // the database's information
