#pragma once
// Message ids that several of the grid's own sources show. Kept out of the public headers,
// so the other libraries' own constants of the same names do not clash with them.

#include "platform/base/types.h"

constexpr UINT IDS_NO_RIGHT = 34145;  // "你无权进行此操作！"
