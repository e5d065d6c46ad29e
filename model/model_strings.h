#pragma once
// String-table ids of texts the table model reads itself, which windows over it show too.

#include "platform/base/types.h"

constexpr UINT IDS_ORIGINAL_VIEW = 33892;  // 原始视图, the name of a table's original view
