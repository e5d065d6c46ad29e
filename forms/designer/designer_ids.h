#pragma once
// The ids of the window designer: its dialogs, menus and tool bars, the commands they
// carry and the string-table texts it shows.

#include "model/model_strings.h"
#include "platform/base/types.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/layout_command_ids.h"
#include "platform/ui/shared_ids.h"

// ---- dialogs and controls ---------------------------------------------------------------
constexpr UINT IDD_WND_DESIGN = 147;
constexpr UINT IDD_DLG_GENERAL_PAGE = 150;
constexpr UINT IDD_CTRL_GENERAL_PAGE = 151;
constexpr UINT IDD_BUTTON_PAGE = 152;
constexpr UINT IDD_TAB_ORDER = 271;
constexpr UINT IDD_TAB_PAGES = 274;
constexpr UINT IDD_EDIT_STYLE_PAGE = 284;
constexpr UINT IDD_IMAGE_PAGE = 387;
constexpr UINT IDD_SUB_TABLE_PAGE = 392;
constexpr UINT IDC_DESIGN_CANVAS = 1615;

// ---- menus and tool bars ------------------------------------------------------------------
constexpr UINT IDR_WND_DESIGN_MENU = 148;
constexpr UINT IDR_PICTURE_BOX_MENU = 160;  // the picture box's, pop-up 0 or 1 (forms/runtime)
constexpr UINT IDR_WND_DESIGN_BAR = 154;
constexpr UINT IDR_WND_FORMAT_BAR = 158;
constexpr UINT IDR_WND_CONTEXT_MENU = 253;

// ---- commands -----------------------------------------------------------------------------
constexpr UINT ID_DESIGN_INDEX = 1;  // Enter and "退出": the index box's command
constexpr UINT ID_WINDOW_PROPERTIES = 32864;
constexpr UINT ID_SHOW_GRID = 33049;
constexpr UINT ID_INSERT_BUTTON = 33068;
constexpr UINT ID_GENERATE_CONTROLS = 33111;
constexpr UINT ID_INDEX_BOX = 33160;
constexpr UINT ID_FONT_NAME = 33247;
constexpr UINT ID_FONT_SMALLER = 33249;
constexpr UINT ID_FONT_BIGGER = 33250;
constexpr UINT ID_FONT_BOLD = 33251;
constexpr UINT ID_FONT_ITALIC = 33252;
constexpr UINT ID_FONT_UNDERLINE = 33253;
constexpr UINT ID_FONT_COLOR = 33254;
constexpr UINT ID_DEFAULT_WINDOW = 33446;
constexpr UINT ID_INSERT_LABEL = 33698;
constexpr UINT ID_INSERT_CHECKBOX = 33699;
constexpr UINT ID_INSERT_EDIT = 33701;
constexpr UINT ID_INSERT_GROUP = 33702;
constexpr UINT ID_INSERT_COMBO = 33703;
constexpr UINT ID_TEST_WINDOW = 33704;
constexpr UINT ID_INSERT_DATETIME = 33705;
constexpr UINT ID_INSERT_PICTURE = 33730;
constexpr UINT ID_TAB_ORDER = 33738;
constexpr UINT ID_INSERT_TAB = 33740;
constexpr UINT ID_INSERT_GRID = 33741;
constexpr UINT ID_IMPORT_WINDOW = 33754;
constexpr UINT ID_EXPORT_WINDOW = 33755;
constexpr UINT ID_CENTER_VERTICAL = 33773;
constexpr UINT ID_CENTER_HORIZONTAL = 33774;

// ---- strings ------------------------------------------------------------------------------
constexpr UINT IDS_INPUT_WINDOW = 33842;          // "录入窗口"
constexpr UINT IDS_NO_STAT_DESIGN_RIGHT = 34030;  // "你没有权限设计统计窗口！"
constexpr UINT IDS_WINDOW_PROPERTIES = 34060;     // "对话框属性"
constexpr UINT IDS_NO_BUTTON_IN_TAB = 34061;      // "请在Tab控件外使用按钮。"
constexpr UINT IDS_BUTTON_PROPERTIES = 34072;
constexpr UINT IDS_LABEL_PROPERTIES = 34078;
constexpr UINT IDS_CHECKBOX_PROPERTIES = 34079;
constexpr UINT IDS_RADIO_PROPERTIES = 34080;
constexpr UINT IDS_EDIT_PROPERTIES = 34081;
constexpr UINT IDS_GROUP_PROPERTIES = 34083;
constexpr UINT IDS_COMBO_PROPERTIES = 34084;
constexpr UINT IDS_DATETIME_PROPERTIES = 34085;
constexpr UINT IDS_PICTURE_PROPERTIES = 34086;
constexpr UINT IDS_TAB_OBJECT_TEXT = 34087;  // "Tab控件(双击插入页面)"
constexpr UINT IDS_TAB_PAGE_NAME = 34088;    // "录入页面%d"
constexpr UINT IDS_GRID_PROPERTIES = 34089;
constexpr UINT IDS_DELETE_OLD_CONTROLS = 34090;  // "是否删除原有的控件？"
constexpr UINT IDS_INW_DEFAULT_NAME = 34091;     // "录入窗口1.inw"
constexpr UINT IDS_INW_FILTER = 34092;
constexpr UINT IDS_IMPORT_REPLACES = 34093;
constexpr UINT IDS_TIP_PREFIX = 34094;         // "提示:"
constexpr UINT IDS_CONTROL_NAME = 34097;       // "控件%d"
constexpr UINT IDS_CHOOSE_A_PAGE = 34098;      // "请选择一个页面。"
constexpr UINT IDS_NO_DESIGN_RIGHT = 34145;    // "你无权进行此操作！"
constexpr UINT IDS_PICTURE_MODES = 34177;      // "|居中|平铺|拉伸|"
constexpr UINT IDS_ALIGNMENTS = 34182;         // "|居左|居中|居右|"
constexpr UINT IDS_GENERATE_CONTROLS = 34196;  // "是否自动生成录入控件？"
constexpr UINT IDS_NAVIGATION_WINDOW = 34207;  // "导航窗口"
constexpr UINT IDS_QUERY_WINDOW = 34216;       // "查询窗口"
constexpr UINT IDS_NO_WINDOW_RIGHT = 34276;  // "你无权修改或增加录入窗口。"
constexpr UINT IDS_SAVE_FILE_FIRST = 34298;  // "请先保存文件！"
// Texts of this library's own.
constexpr UINT IDS_NOT_WINDOW_OBJECTS = 42701;
constexpr UINT IDS_CANNOT_WRITE_FILE = 42702;
constexpr UINT IDS_CANNOT_READ_FILE = 42703;
constexpr UINT IDS_NOT_A_WINDOW_FILE = 42704;
