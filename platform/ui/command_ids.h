#pragma once
// The framework's own command, indicator and message ids. The program's ids are those
// of its menus and tool bars and live with the windows that handle them.

#include "platform/base/types.h"

constexpr UINT ID_SEPARATOR = 0;  // a status bar's message pane; a separator in resource data

// The program's "document modified" command: controls that changed table data post it
// to the main window (AfxGetMainWnd), which hands it to the active document.
constexpr UINT ID_SET_MODIFIED = 32865;

// File menu.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_PAGE_SETUP = 57605;
constexpr UINT ID_FILE_PRINT_SETUP = 57606;
constexpr UINT ID_FILE_PRINT = 57607;
constexpr UINT ID_FILE_PRINT_DIRECT = 57608;
constexpr UINT ID_FILE_PRINT_PREVIEW = 57609;
constexpr UINT ID_FILE_SEND_MAIL = 57612;
constexpr UINT ID_FILE_MRU_FILE1 = 57616;  // up to ID_FILE_MRU_FILE16
constexpr UINT ID_FILE_MRU_LAST = 57631;

// Edit menu.
constexpr UINT ID_EDIT_CLEAR = 57632;
constexpr UINT ID_EDIT_CLEAR_ALL = 57633;
constexpr UINT ID_EDIT_COPY = 57634;
constexpr UINT ID_EDIT_CUT = 57635;
constexpr UINT ID_EDIT_FIND = 57636;
constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_EDIT_REPLACE = 57641;
constexpr UINT ID_EDIT_SELECT_ALL = 57642;
constexpr UINT ID_EDIT_UNDO = 57643;
constexpr UINT ID_EDIT_REDO = 57644;

// Window menu.
constexpr UINT ID_WINDOW_NEW = 57648;
constexpr UINT ID_WINDOW_ARRANGE = 57649;
constexpr UINT ID_WINDOW_CASCADE = 57650;
constexpr UINT ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT ID_WINDOW_TILE_VERT = 57652;

// Application and help.
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_HELP_FINDER = 57667;
constexpr UINT ID_HELP_USING = 57668;
constexpr UINT ID_CONTEXT_HELP = 57669;
constexpr UINT ID_HELP = 57670;
constexpr UINT ID_DEFAULT_HELP = 57671;

// Bars.
constexpr UINT ID_VIEW_TOOLBAR = 59392;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;

// Status bar indicators; their string-table texts size and label the panes.
constexpr UINT ID_INDICATOR_EXT = 59136;
constexpr UINT ID_INDICATOR_CAPS = 59137;
constexpr UINT ID_INDICATOR_NUM = 59138;
constexpr UINT ID_INDICATOR_SCRL = 59139;
constexpr UINT ID_INDICATOR_OVR = 59140;
constexpr UINT ID_INDICATOR_REC = 59141;

// String-table texts the framework layer shows.
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;      // "就绪", the message pane when idle
constexpr UINT AFX_IDP_PARSE_INT = 61712;        // an edit that must hold an integer
constexpr UINT AFX_IDP_PARSE_INT_RANGE = 61713;  // an integer outside its range (two %d)
constexpr UINT AFX_IDP_PARSE_REAL = 61714;       // an edit that must hold a number
constexpr UINT AFX_IDP_PARSE_REAL_RANGE = 61715; // a number outside its range (two %s)
constexpr UINT AFX_IDP_PARSE_UINT = 61716;       // an edit that must hold a whole number >= 0
constexpr UINT AFX_IDP_PARSE_UINT_RANGE = 61717; // such a number outside its range (two %u)
constexpr UINT AFX_IDP_COMMAND_FAILURE = 61705;  // "命令失败。"

// Printing and the print preview.
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61702;  // a job that could not start a document or page
constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 57346;        // "page %u\npages %u-%u" of the preview
constexpr UINT IDS_PDF_FILTER = 57347;                 // file dialog filter of PDF output
constexpr UINT IDS_PDF_PRINTER = 42631;                // the printer that writes PDF files
constexpr UINT IDS_PRINT_PREVIEW = 34051;              // the preview window's caption
constexpr UINT IDS_PRINTING = 42632;                   // a print job's progress while its pictures are drawn
constexpr UINT IDS_STOP_LONG_WORK_TO_CLOSE = 40682;    // a close asked while long work runs
constexpr UINT AFX_ID_PREVIEW_CLOSE = 58112;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 58113;
constexpr UINT AFX_ID_PREVIEW_NEXT = 58114;
constexpr UINT AFX_ID_PREVIEW_PREV = 58115;
constexpr UINT AFX_ID_PREVIEW_PRINT = 58116;
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 58117;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 58118;
constexpr UINT AFX_IDP_PARSE_STRING_SIZE = 61718;  // a text longer than its limit (one %d)

// Commands from this id on are the system's; menus never disable them for lack of a handler.
constexpr UINT ID_FIRST_SYSTEM_COMMAND = 0xF000;

// Captions of the buttons of message boxes and dialogs.
constexpr UINT IDS_BUTTON_OK = 64800;
constexpr UINT IDS_BUTTON_CANCEL = 64801;
constexpr UINT IDS_BUTTON_ABORT = 64802;
constexpr UINT IDS_BUTTON_RETRY = 64803;
constexpr UINT IDS_BUTTON_IGNORE = 64804;
constexpr UINT IDS_BUTTON_YES = 64805;
constexpr UINT IDS_BUTTON_NO = 64806;
