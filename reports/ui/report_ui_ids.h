/*
 * Supplies the numbers that tie the designer's code to its dialogs, menus, controls and message
 * texts; it holds constants only, with no types or run-time state. A number has to be unique only
 * where it is looked up, not across the groups. The includes pass on the virtual keys, shared ids
 * and report types, so code that includes this header gets those too.
 */
#pragma once
// Ids of the report designer: commands, dialogs, controls and messages, and the key and
// mouse codes the canvas and its tools speak.

#include "grid/grid_defs.h"  // the virtual keys
#include "platform/base/types.h"
#include "platform/ui/layout_command_ids.h"
#include "platform/ui/shared_ids.h"
#include "reports/model/report_types.h"

// Dialogs.
constexpr UINT IDD_REPORT_DESIGN = 180;
constexpr UINT IDD_SPLIT_CELL = 353;
constexpr UINT IDD_CUSTOM_TABLE = 354;
constexpr UINT IDD_AUTO_REPORT = 272;
// Also used in text form as the ruler window's Qt object name, so a lookup by that name depends on
// this value.
constexpr UINT IDC_RULER_WND = 1611;
constexpr UINT IDR_REPORT_MENU = 197;
constexpr UINT IDR_REPORT_OBJECTS_BAR = 202;
constexpr UINT IDR_REPORT_TABLE_BAR = 351;
constexpr UINT IDD_REPORT_PREVIEW_BAR = 146;

// Controls of the small dialogs.
constexpr UINT IDC_COLUMNS = 1019;
// Control ids count within their own dialog: the 1019 above is also kHeight on the page settings
// page.
constexpr UINT IDC_ROWS = 1018;
constexpr UINT IDC_COLUMN_WIDTH = 1021;
constexpr UINT IDC_ROW_HEIGHT = 1464;
constexpr UINT IDC_FIELD_LIST = 1501;
constexpr UINT IDC_COLUMNS_SPIN = 1217;
constexpr UINT IDC_ROWS_SPIN = 1219;
constexpr UINT IDC_COLUMN_WIDTH_SPIN = 1220;
constexpr UINT IDC_ROW_HEIGHT_SPIN = 1309;

// Commands.
constexpr UINT ID_REPORT_SETTINGS = 32794;
constexpr UINT ID_REPORT_PREVIEW = 32795;
constexpr UINT ID_REPORT_PRINT = 32796;
constexpr UINT ID_INSERT_DATA = 32797;
constexpr UINT ID_INSERT_LINE = 32798;
constexpr UINT ID_INSERT_RECT = 32799;
constexpr UINT ID_LOCK_OBJECTS = 32813;
constexpr UINT ID_BACKGROUND_PICTURE = 33174;
constexpr UINT ID_INSERT_TABLE = 33200;
constexpr UINT ID_TABLE_PEN = 33201;
constexpr UINT ID_TABLE_ERASER = 33202;
constexpr UINT ID_MERGE_CELLS = 33203;
constexpr UINT ID_SPLIT_CELL = 33204;
constexpr UINT ID_INSERT_ROW_BEFORE = 33207;
constexpr UINT ID_INSERT_ROW_AFTER = 33208;
constexpr UINT ID_DELETE_ROW = 33209;
constexpr UINT ID_INSERT_COLUMN_BEFORE = 33210;
constexpr UINT ID_INSERT_COLUMN_AFTER = 33211;
constexpr UINT ID_DELETE_COLUMN = 33212;
constexpr UINT ID_EQUAL_ROW_HEIGHTS = 33213;
constexpr UINT ID_EQUAL_COLUMN_WIDTHS = 33214;
constexpr UINT ID_TABLE_LINE_LEFT = 33215;
constexpr UINT ID_TABLE_LINE_RIGHT = 33216;
constexpr UINT ID_TABLE_LINE_TOP = 33217;
// 33218 is left out, so the four line commands cannot be reached by counting up from
// ID_TABLE_LINE_LEFT.
constexpr UINT ID_TABLE_LINE_BOTTOM = 33219;
constexpr UINT ID_TABLE_FORM_PRINT = 33223;
constexpr UINT ID_AUTO_REPORT = 33453;
constexpr UINT ID_SAVE_REPORT = 33467;
constexpr UINT ID_IMPORT_REPORT = 33669;
constexpr UINT ID_EXPORT_REPORT = 33670;
constexpr UINT ID_ALIGN_MIDDLE = 33773;
constexpr UINT ID_CENTER_ON_PAGE = 33774;
constexpr UINT ID_EDIT_COPY_OBJECTS = 57634;
constexpr UINT ID_EDIT_CUT_OBJECTS = 57635;
constexpr UINT ID_EDIT_PASTE_OBJECTS = 57637;
constexpr UINT ID_CLOSE_DESIGNER = 2;
constexpr UINT ID_PREVIEW_CLOSED = 58112;

// Messages.
constexpr UINT IDS_REPORT_SETTINGS = 34058;  // 报表设置
constexpr UINT IDS_ASK_AUTO_REPORT = 34108;  // 是否进行自动报表？
// Warns that the automatic report deletes the present content and asks whether to go on.
constexpr UINT IDS_AUTO_REPORT_REPLACES = 34109;  // 自动报表操作将会删除原来的报表内容，是否继续？
constexpr UINT IDS_REPORT_FILE_NAME = 34110;  // 报表1.orp
constexpr UINT IDS_REPORT_FILE_FILTER = 34111;
constexpr UINT IDS_IMPORT_REPLACES = 34112;  // 导入报表将会删除原有报表内容，是否继续？
constexpr UINT IDS_CLOSE_PREVIEW_FIRST = 34117;  // 请先退出打印预览！
// The text speaks of a column width that is too small or too large, which is narrower than the
// name suggests.
constexpr UINT IDS_SIZE_OUT_OF_RANGE = 34166;    // 你设置的列宽太小或太大！
constexpr UINT IDS_REALLY_DELETE = 34274;         // 真的要删除？
constexpr UINT IDS_SAVE_MODIFIED_REPORT = 34372;  // 已修改报表，是否保存？
constexpr UINT IDS_PAGE_OF_PAGES = 33969;         // 第%P页 共%S页
// The text also says that the report has not changed, so it fits only a failure that comes before
// the report is touched.
constexpr UINT IDS_NOT_A_REPORT_FILE = 42901;  // 文件“%s”不是报表文件，或已损坏。报表没有改变。
