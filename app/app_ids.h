#pragma once
// The program's own ids: resources (menus, tool bars, dialogs), commands of the shell's
// menus and bars, status panes, docking bars and the string-table texts the shell shows.
// The framework's ids (new, open, save, ...) are in platform/ui/command_ids.h.

#include "platform/base/types.h"
#include "platform/ui/command_ids.h"  // ID_SET_MODIFIED, which controls post to the shell
#include "platform/ui/shared_ids.h"

// ---- resources ----------------------------------------------------------------------
constexpr UINT IDR_MAINFRAME = 128;   // menu, accelerators and tool bar of the main window
constexpr UINT IDR_DATATYPE = 129;    // the document template: its menu and doc strings
constexpr UINT IDR_RECORDMENU = 133;  // the record-window button's drop-down
constexpr UINT IDR_EDITBAR = 207;     // the edit tool bar
constexpr UINT IDR_TREEMENU = 229;    // the table tree's pop-up menu
constexpr UINT IDR_BARMENU = 241;     // the bars' pop-up menu
constexpr UINT IDR_TABLEBAR = 264;    // images of the table commands
constexpr UINT IDR_FILTERMENU = 237;  // the filter buttons' drop-downs (pop-ups 0 and 1)
constexpr UINT IDR_LOOKMENU = 289;    // the appearance button's drop-down
constexpr UINT IDR_FILLMENU = 330;    // the fill button's drop-down
constexpr UINT IDR_STATMENU = 331;    // the statistics button's drop-down

constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_VARIABLE_PROMPT = 130;
constexpr UINT IDD_FAVORITE_NAME = 230;
constexpr UINT IDD_IMPORT_DOCUMENT = 242;
constexpr UINT IDD_EXPORT_DOCUMENT = 243;
constexpr UINT IDD_LOGIN = 244;
constexpr UINT IDD_CHANGE_PASSWORD = 245;
constexpr UINT IDD_WELCOME = 283;
constexpr UINT IDD_AUTOSAVE = 286;
constexpr UINT IDD_NEW_TABLE_NAME = 326;
constexpr UINT IDD_AUTO_OPEN = 355;
constexpr UINT IDD_DB_PASSWORD_PROMPT = 357;
constexpr UINT IDD_SET_DB_PASSWORD = 358;
constexpr UINT IDD_SQLSERVER_LOGIN = 360;
constexpr UINT IDD_LOGIN_SYSTEM = 372;
constexpr UINT IDD_MSSQL_SETTINGS = 107;
constexpr UINT IDD_ACCESS_SETTINGS = 375;
constexpr UINT IDD_EDIT_IN_FILE = 416;
constexpr UINT IDD_CHECK_IN = 417;
constexpr UINT IDD_CHECK_HISTORY = 418;
constexpr UINT IDD_ORDER_ADJUST = 419;
constexpr UINT IDD_DBLINK = 434;

// ---- commands of the application ----------------------------------------------------
constexpr UINT ID_HELP_FAQ = 32866;
constexpr UINT ID_HELP_SUPPORT = 32867;
constexpr UINT ID_HELP_HOMEPAGE = 32869;
constexpr UINT ID_OPEN_SAMPLE = 32870;
constexpr UINT ID_ENTER_DIRECTION = 32874;
constexpr UINT ID_XP_MENU_STYLE = 32882;
constexpr UINT ID_SHOW_WELCOME = 33766;
constexpr UINT ID_SET_AUTO_OPEN = 33225;
constexpr UINT ID_LOGIN_SYSTEM = 33509;
constexpr UINT ID_OPEN_SQLSERVER = 33232;
constexpr UINT ID_OPEN_ACCESS = 33231;
constexpr UINT ID_OPEN_ORACLE = 33233;

// ---- commands of the main frame -----------------------------------------------------
constexpr UINT ID_CURRENT_ROW = 32849;  // the row-number box in the edit tool bar
constexpr UINT ID_VIEW_EDITBAR = 32879;
constexpr UINT ID_VIEW_NOTEBAR = 32894;
constexpr UINT ID_VIEW_WORKSPACE = 33158;
constexpr UINT ID_VIEW_FINDBAR = 33779;
constexpr UINT ID_VIEW_IMAGEBAR = 33156;
constexpr UINT ID_VIEW_RECORDBAR = 33185;
constexpr UINT ID_VIEW_GRIDBAR = 33157;
constexpr UINT ID_VIEW_FORMATBAR = 33069;
constexpr UINT ID_AUTOSAVE_OFF = 33747;
constexpr UINT ID_AUTOSAVE_5 = 33748;
constexpr UINT ID_AUTOSAVE_10 = 33749;
constexpr UINT ID_AUTOSAVE_30 = 33750;
constexpr UINT ID_AUTOSAVE_60 = 33751;
constexpr UINT ID_AUTOSAVE_CUSTOM = 33756;
constexpr UINT ID_CALCULATOR = 33776;
constexpr UINT ID_FIRST_MDI_CHILD = 0xFF00;  // the Window menu's list of open windows
constexpr UINT ID_SHOW_RECORD_WINDOW = 33478;

// ---- tool bar buttons of the table view that open a drop-down menu under themselves --
constexpr UINT ID_OPEN_REPORT = 33412;            // main tool bar: the table's reports
constexpr UINT ID_AUTO_FILTER_MENU = 32878;       // main tool bar
constexpr UINT ID_CONDITION_FILTER_MENU = 32877;  // main tool bar
constexpr UINT ID_STATISTICS_MENU = 33184;        // main tool bar
constexpr UINT ID_FILL_MENU = 33182;              // main tool bar
constexpr UINT ID_TABLE_LOOK_MENU = 33761;        // edit tool bar

// ---- commands of the document ---------------------------------------------------------
constexpr UINT ID_CHANGE_PASSWORD = 32883;
constexpr UINT ID_BACKUP = 32884;
constexpr UINT ID_IMPORT_DOCUMENT = 32880;
constexpr UINT ID_EXPORT_DOCUMENT = 32881;
constexpr UINT ID_EXPORT_ACCESS = 33195;
constexpr UINT ID_SAVE_DATABASE_INFO = 33552;
constexpr UINT ID_NEW_DATA_TABLE = 33439;
constexpr UINT ID_NEW_QUERY_TABLE = 33244;
constexpr UINT ID_DATABASE_PROPERTIES = 33457;
constexpr UINT ID_SET_FIRST_TABLE = 33227;
constexpr UINT ID_NAVIGATE_BACK = 33422;
constexpr UINT ID_NAVIGATE_FORWARD = 33423;
constexpr UINT ID_SHOW_NAVIGATION_WINDOW = 33424;

// ---- commands of the table tree (menu 229) --------------------------------------------
constexpr UINT ID_TREE_FOLDER_SAME_LEVEL = 33583;
constexpr UINT ID_TREE_FOLDER_BELOW = 33742;
constexpr UINT ID_TREE_ADD_FILE = 33175;
constexpr UINT ID_TREE_DELETE = 33440;
constexpr UINT ID_TREE_RENAME = 33441;
constexpr UINT ID_TREE_FOLDER_ORDER = 33782;
constexpr UINT ID_TREE_TABLE_ORDER = 33461;
constexpr UINT ID_TREE_SHOW_ICONS = 33739;
constexpr UINT ID_TREE_FOLDER_RIGHTS = 33458;

// ---- status panes ---------------------------------------------------------------------
constexpr UINT ID_INDICATOR_FORMULA = 103;
constexpr UINT ID_INDICATOR_USER = 33442;
constexpr UINT ID_INDICATOR_TABLE = 104;
constexpr UINT ID_INDICATOR_RECORDS = 32904;
constexpr UINT ID_INDICATOR_RECORD = 33193;

// ---- docking bars (their control ids) -------------------------------------------------
constexpr UINT IDC_NOTEBAR = 3671;
constexpr UINT IDC_WORKSPACEBAR = 187;
constexpr UINT IDC_SUBGRIDBAR = 34218;
constexpr UINT IDC_GROUPBAR = 188;
constexpr UINT IDC_RECORDBAR = 3673;
constexpr UINT IDC_GRIDBAR1 = 3674;
constexpr UINT IDC_GRIDBAR2 = 3676;
constexpr UINT IDC_GRIDBAR3 = 3677;
constexpr UINT IDC_GRIDBAR4 = 3678;
constexpr UINT IDC_IMAGEBAR = 3672;
constexpr UINT IDC_FINDBAR = 3675;
constexpr UINT IDC_NOTE_EDIT = 1234;
constexpr UINT IDC_TAB_CONTROL = 191;
constexpr UINT IDC_BAR_GRID = 1680;

// ---- timers -----------------------------------------------------------------------------
constexpr UINT IDT_AUTOSAVE = 3000;

// ---- string-table texts -----------------------------------------------------------------
constexpr UINT IDS_APP_TITLE = 128;
constexpr UINT IDS_DOC_STRINGS = 129;
constexpr UINT IDS_NOTEBAR = 33824;
constexpr UINT IDS_WORKSPACE = 33825;
constexpr UINT IDS_RECORDBAR = 33826;
constexpr UINT IDS_GROUPBAR = 33827;
constexpr UINT IDS_GROUPVIEW = 33828;
constexpr UINT IDS_IMAGEBAR = 33829;
constexpr UINT IDS_GRIDBAR = 33830;
constexpr UINT IDS_SHOWN_RECORDS = 33832;
constexpr UINT IDS_FAQ_FILE = 33837;
constexpr UINT IDS_NO_HELP = 33841;
constexpr UINT IDS_HIDDEN_ROWS_COLUMNS = 33844;
constexpr UINT IDS_ODB_FILTER = 33911;
constexpr UINT IDS_ENTER_FILE_NAME = 33912;
constexpr UINT IDS_WRONG_LOGIN = 33913;
constexpr UINT IDS_WRONG_OLD_PASSWORD = 33914;
constexpr UINT IDS_PASSWORD_MISMATCH = 33915;
constexpr UINT IDS_ADMIN_ONLY = 34015;
constexpr UINT IDS_DEFAULT_FONT = 34122;
constexpr UINT IDS_CELL_FORMULA = 34123;
constexpr UINT IDS_RECORD_NUMBER = 34142;
constexpr UINT IDS_DOCUMENT_FILTER = 34143;
constexpr UINT IDS_ACCESS_FILTER = 34144;
constexpr UINT IDS_OPEN_FAILED = 34146;
constexpr UINT IDS_EXPORT_FAILED = 34147;
constexpr UINT IDS_EXPORTING = 40570;  // 正在导出......
constexpr UINT IDS_READING_TABLE = 40397;  // 正在读取数据表“%s”......
constexpr UINT IDS_ASK_BACKUP_ACCESS = 34155;
constexpr UINT IDS_ACCESS_EXISTS = 34156;
constexpr UINT IDS_FILE_EXISTS_RENAME = 34157;
constexpr UINT IDS_OPEN_DEMO = 34187;
constexpr UINT IDS_EXPORTED_ACCESS = 34188;
constexpr UINT IDS_ASK_RECOVER = 34211;
constexpr UINT IDS_SUBGRIDBAR = 34218;
constexpr UINT IDS_SUPPORT_MAIL = 34242;
constexpr UINT IDS_HOME_PAGE = 34243;
constexpr UINT IDS_SAMPLE_FILE = 34244;
constexpr UINT IDS_NO_CALCULATOR = 34249;
constexpr UINT IDS_ADMIN_NAME = 34250;
constexpr UINT IDS_VERSION_TOO_NEW = 34251;
constexpr UINT IDS_CREATE_FILE_FAILED = 34253;
constexpr UINT IDS_FAVORITES = 34254;
constexpr UINT IDS_EXPORTED = 34255;
constexpr UINT IDS_PASSWORD_CHANGED = 34256;
constexpr UINT IDS_SAVE_BEFORE_BACKUP = 34261;
constexpr UINT IDS_BACKUP_FAILED = 34262;
constexpr UINT IDS_BACKUP_WORD = 34263;
constexpr UINT IDS_BACKUP_DONE = 34264;
constexpr UINT IDS_SAVING = 34265;
constexpr UINT IDS_SAVED = 34266;
constexpr UINT IDS_SAVE_BEFORE_MAIL = 34267;
constexpr UINT IDS_ASK_OPEN_COPY = 34268;
constexpr UINT IDS_OPENING = 34269;
constexpr UINT IDS_AUTOSAVING = 34270;
constexpr UINT IDS_NO_VIEW_RIGHT = 34271;
constexpr UINT IDS_NO_INPUT_WINDOW_RIGHT = 34331;
constexpr UINT IDS_WINDOW_NOT_FOUND = 34338;
constexpr UINT IDS_NO_NAVIGATION_WINDOW = 34210;
constexpr UINT IDS_NO_USER_NAVIGATION_WINDOW = 34220;
constexpr UINT IDS_ALL_FILES_FILTER = 34300;
constexpr UINT IDS_OPERATION_FAILED = 34301;
constexpr UINT IDS_FINDBAR = 34333;
constexpr UINT IDS_CURRENT_USER = 34356;
constexpr UINT IDS_CHOOSE_SYSTEM = 34371;
constexpr UINT IDS_CLIENT_ONLY = 34221;
constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
constexpr UINT AFX_IDP_ASK_TO_SAVE = 61699;
constexpr UINT IDS_NO_OPEN_PROGRAM = 40303;
constexpr UINT IDS_AUTOSAVE_NUMBERS_USED = 40304;
constexpr UINT IDS_FILE_IN_USE = 40320;
constexpr UINT IDS_DATABASE_FILE_NAME = 40361;        // 文件“%s”是数据库文件……
constexpr UINT IDS_DEFINITIONS_REFUSED = 40362;       // 下列修改未能写入数据库……
constexpr UINT IDS_CLOSE_WITH_REFUSED = 40363;        // ……是否仍然关闭？
constexpr UINT IDS_REFUSED_TABLE_DEFINITION = 40364;  // 数据表“%s”的设计
constexpr UINT IDS_REFUSED_DATABASE_INFO = 40365;     // 数据库的设置……
constexpr UINT IDS_NO_TABLE_CHOSEN = 40321;
constexpr UINT IDS_DATABASE_OPEN_FAILED = 40322;
constexpr UINT IDS_SEND_MAIL_ITEM = 40324;
constexpr UINT IDS_FILE_MISSING = 40326;  // 找不到文件“%s”。
constexpr UINT IDS_NO_FORMULA_ENGINE = 40340;
constexpr UINT IDS_NO_SUCH_PRINTER = 40351;
constexpr UINT IDS_NO_MAIL_SENDER = 40352;
constexpr UINT IDS_FILES_NOT_CARRIED = 40660;  // 下列图片或文件没有随文档复制到文件夹“%s”……
constexpr UINT IDS_MORE_FILES = 40661;            // ……另有%d个
constexpr UINT IDS_ASK_RECOVER_DOCUMENT = 40662;  // 由于上次你没有正常退出，文档“%s”……
// The offers as asked: they say that 否 removes the copy.
constexpr UINT IDS_ASK_RECOVER_OR_DISCARD = 40670;  // ……选择“否”将删除这个自动存盘文件。
constexpr UINT IDS_ASK_RECOVER_DOCUMENT_OR_DISCARD = 40671;  // 文档“%s”……选择“否”将删除……
