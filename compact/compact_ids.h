#pragma once
// Ids of the compact tool: its dialogs, controls, commands and texts
// (resources/strings/compact.txt).

#include "platform/base/types.h"

constexpr UINT IDD_SORVENT_ABOUTBOX = 100;
constexpr UINT IDD_SORVENT_DIALOG = 102;
constexpr UINT IDR_SORVENT_ICON = 128;
constexpr UINT IDM_SORVENT_ABOUTBOX = 0x0010;  // the about command of the window's menu

// Controls of the main dialog.
constexpr UINT IDC_SORVENT_COMPACT = 3;
constexpr UINT IDC_SORVENT_BROWSE = 1149;
constexpr UINT IDC_SORVENT_PASSWORD = 1316;
constexpr UINT IDC_SORVENT_PATH = 1324;

// Texts.
constexpr UINT IDS_SORVENT_ABOUTBOX = 101;  // the about command's caption
constexpr UINT IDS_SORVENT_CAPTION = 40401;
constexpr UINT IDS_SORVENT_COMPACT = 40402;
constexpr UINT IDS_SORVENT_DATABASE = 40403;
constexpr UINT IDS_SORVENT_BROWSE = 40404;
constexpr UINT IDS_SORVENT_PASSWORD = 40405;
constexpr UINT IDS_SORVENT_EXPLANATION = 40406;
constexpr UINT IDS_SORVENT_ABOUT_CAPTION = 40407;
constexpr UINT IDS_SORVENT_VERSION = 40408;
constexpr UINT IDS_SORVENT_NO_PATH = 40409;
constexpr UINT IDS_SORVENT_FAILED = 40410;
constexpr UINT IDS_SORVENT_STEP_ONE = 40411;  // %s database, %s backup
constexpr UINT IDS_SORVENT_STEP_TWO = 40412;
constexpr UINT IDS_SORVENT_BACKUP_NAME = 40413;  // %s title, %d year, month, day, hour, minute
constexpr UINT IDS_SORVENT_IN_USE = 40414;       // %s database
constexpr UINT IDS_SORVENT_FOLDER_BUSY = 40415;
constexpr UINT IDS_SORVENT_SIDE_FILE = 40416;    // %s side file
constexpr UINT IDS_SORVENT_CANNOT_LOCK = 40417;  // %s database, %s reason
constexpr UINT IDS_SORVENT_MDB_FILTER = 34144;   // shared with the main program's open dialog
constexpr UINT IDS_SORVENT_FONT = 34122;         // the dialogs' face name
