#pragma once
// String-table ids of texts the table model reads itself, which windows over it show too.

#include "platform/base/types.h"

constexpr UINT IDS_ORIGINAL_VIEW = 33892;           // 原始视图, the name of a table's original view
constexpr UINT IDS_NO_RIGHT_TO_OPEN_TABLE = 34271;  // 你无权打开数据表:%s。
