#pragma once
// The command ids of the table view's menus (the document's menu bar and the table tool
// bars) whose bodies the view runs itself. The grid's own commands are in
// grid/table_def_ctrl.h.

#include "platform/base/types.h"

// Tables.
constexpr UINT ID_DESIGN_TABLE = 33465;
constexpr UINT ID_ADD_COLUMN = 1657;
constexpr UINT ID_ADD_COLUMN_BUTTON = 33489;
constexpr UINT ID_DELETE_COLUMN = 1658;
constexpr UINT ID_COPY_TABLE = 33466;
constexpr UINT ID_DEFAULT_DATA = 33536;
constexpr UINT ID_DESIGN_SUB_TABLE = 33746;
constexpr UINT ID_TABLE_RELATIONS = 32901;
constexpr UINT ID_DELETE_TABLE = 33440;  // also the table tree's "删除"
constexpr UINT ID_RENAME_TABLE = 33441;  // also the table tree's "重命名..."

// Tables built from others.
constexpr UINT ID_PIVOT_TABLE = 33632;
constexpr UINT ID_UNION = 33542;
constexpr UINT ID_INTERSECTION = 33501;
constexpr UINT ID_DIFFERENCE = 33543;
constexpr UINT ID_PROJECTION = 33544;
constexpr UINT ID_CARTESIAN_PRODUCT = 33546;
constexpr UINT ID_CASCADE = 33737;
constexpr UINT ID_TRANSFER_DATA = 33768;
constexpr UINT ID_CONDITION_DELETE = 33775;
constexpr UINT ID_MERGE_SUB_TABLES = 33193;

// Summaries and queries of the shown table.
constexpr UINT ID_GROUP_STATISTICS = 33631;
constexpr UINT ID_GROUP_DISPLAY = 33159;
constexpr UINT ID_DEFINE_RECORD_WINDOW = 33477;

// Fill.
constexpr UINT ID_AUTO_FILL = 33165;
constexpr UINT ID_ARITHMETIC_FILL = 33167;
constexpr UINT ID_GEOMETRIC_FILL = 33168;
constexpr UINT ID_REPEAT_FILL = 33169;
constexpr UINT ID_FILL_SERIES = 33171;
constexpr UINT ID_INSERT_DATE = 32905;
constexpr UINT ID_INSERT_TIME = 32907;

// Number styles.
constexpr UINT ID_CURRENCY_STYLE = 32834;  // 32834 .. 32838: currency, percent, thousands,
constexpr UINT ID_FEWER_DECIMALS = 32838;  // more and fewer decimals
constexpr UINT ID_CHINESE_CAPITAL = 33734;
constexpr UINT ID_CHINESE_SMALL = 33735;
constexpr UINT ID_RMB_CAPITAL = 33736;
constexpr UINT ID_RMB_LEDGER = 33763;
constexpr UINT ID_NORMAL_STYLE = 33764;

// Cells and column rules through a dialog.
constexpr UINT ID_CODE_FILL = 32875;
constexpr UINT ID_INSERT_FOLDER_NAME = 33092;
constexpr UINT ID_MERGE_TABLE = 32898;
constexpr UINT ID_NATURAL_JOIN = 33547;
constexpr UINT ID_VALIDATION_FORMULA = 32855;
constexpr UINT ID_CANDIDATE_LIST = 32821;
constexpr UINT ID_DATE_TIME_STYLE = 32832;
constexpr UINT ID_LOGIC_STYLE = 32833;
constexpr UINT ID_PAUSE_CALCULATION = 32889;
constexpr UINT ID_GO_PREVIOUS_ROW = 1535;
constexpr UINT ID_GO_NEXT_ROW = 1536;
constexpr UINT ID_GO_FIRST_ROW = 1538;
constexpr UINT ID_GO_LAST_ROW = 1539;

// Columns and rows.
constexpr UINT ID_HIDE_COLUMN = 33487;
constexpr UINT ID_LOCK_AFTER_INPUT = 33743;
constexpr UINT ID_CANCEL_FREEZE = 33535;
constexpr UINT ID_CUSTOM_SORT = 33753;
constexpr UINT ID_CONDITION_FORMAT = 33074;
constexpr UINT ID_REVERSE_FILTER = 33537;
constexpr UINT ID_MERGE_EQUAL_ROWS = 33545;
constexpr UINT ID_ROW_HEIGHT = 33551;

// Appearance.
constexpr UINT ID_HEADER_FONT = 33053;
constexpr UINT ID_COLUMN_FONT = 33060;
constexpr UINT ID_FONT_SMALL = 33070;  // 33070 .. 33072: small, medium, large
constexpr UINT ID_FONT_LARGE = 33072;
constexpr UINT ID_ALIGN_LEFT = 33054;  // 33054 .. 33056: left, centre, right
constexpr UINT ID_ALIGN_RIGHT = 33056;
constexpr UINT ID_BACKGROUND_COLOUR = 33052;
constexpr UINT ID_ALTERNATE_ROW_COLOUR = 33759;
constexpr UINT ID_SUMMARY_ROW_COLOUR = 33760;
constexpr UINT ID_GROUP_ROW_COLOUR = 33108;
constexpr UINT ID_GRID_LINES_BOTH = 33602;  // 33602 .. 33605: both, horizontal, vertical, none
constexpr UINT ID_GRID_LINES_NONE = 33605;

// Switches of the view.
constexpr UINT ID_LANGUAGE_SIMPLIFIED = 33166;
constexpr UINT ID_LANGUAGE_TRADITIONAL = 33170;
constexpr UINT ID_LANGUAGE_ENGLISH = 33173;
constexpr UINT ID_AUTO_SHOW_RECORD = 33188;  // 33188 .. 33192: record, memo, picture,
constexpr UINT ID_AUTO_SHOW_INPUT = 33192;   // sub-table and input windows
constexpr UINT ID_UPDATE_DATA = 33196;
constexpr UINT ID_HIDE_ZERO = 33744;
constexpr UINT ID_NORMAL_MODE = 32896;
constexpr UINT ID_BUSINESS_MENU = 33405;
constexpr UINT ID_DESCRIPTION = 32893;
