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
