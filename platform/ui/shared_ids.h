#pragma once
// Command, text and mouse-flag ids that the windows of several components share. Each is
// defined here once, so that the components' own id headers can meet in one file.

#include "platform/base/types.h"

// The table view's commands that make a new business window; the window designer
// answers them too.
constexpr UINT ID_NEW_NAVIGATION_WINDOW = 33419;
constexpr UINT ID_NEW_QUERY_WINDOW = 33425;
constexpr UINT ID_NEW_INPUT_WINDOW = 33733;

// String-table texts.
constexpr UINT IDS_ENTER_NAME = 33855;      // 请输入名称。
constexpr UINT IDS_PICTURE_FILTER = 34240;  // the file dialog filter of pictures
constexpr UINT IDS_PLEASE_CHOOSE = 34337;   // 请选择！

// Key and button flags of mouse handlers.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
