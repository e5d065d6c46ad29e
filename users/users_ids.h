/*
 * Numbers the administration dialogs, their menus, images and commands, and the messages they
 * show. The numbers are lookup keys: a dialog id is the first part of the key UsersText takes, and
 * a string id is what LoadResString and AfxMessageBox are given. A value therefore changes only
 * together with the resource entry stored under it, and has to stay unique within its group.
 */
#pragma once
// The ids of the administration dialogs: templates, commands of their menus and the
// string-table texts they show.

#include "platform/base/types.h"
#include "platform/ui/shared_ids.h"

// ---- dialogs --------------------------------------------------------------------------
constexpr UINT IDD_COLUMN_RIGHTS = 338;
constexpr UINT IDD_ROLE_MENU = 376;
constexpr UINT IDD_MENU_ITEM_EDIT = 377;
constexpr UINT IDD_ROW_RIGHTS_FORMULA = 391;
constexpr UINT IDD_USER_INFO = 402;
constexpr UINT IDD_USER_LIST = 403;
constexpr UINT IDD_DEPARTMENT_LIST = 404;
constexpr UINT IDD_DEPARTMENT_INFO = 405;
constexpr UINT IDD_LIST_SELECT = 406;
constexpr UINT IDD_TABLE_RIGHT = 407;
constexpr UINT IDD_USER_VIEW = 408;
constexpr UINT IDD_CATALOG_RIGHT = 409;
constexpr UINT IDD_RIGHT_SETTING = 410;
constexpr UINT IDD_GENERAL_RIGHT = 411;

// ---- menus and images -----------------------------------------------------------------
constexpr UINT IDR_CUSTOM_MENU = 378;  // the department-menu tree's context menu
constexpr UINT IDB_MENU_TREE = 379;    // its images: 0 pop-up, 1 command entry

// ---- commands -------------------------------------------------------------------------
constexpr UINT ID_EDIT_USERS = 33447;
constexpr UINT ID_EDIT_DEPARTMENTS = 33448;
constexpr UINT ID_RIGHT_SETTING = 33455;
constexpr UINT ID_FOLDER_RIGHTS = 33458;
constexpr UINT ID_GENERAL_RIGHTS = 33459;
// The values do not run in number order from here on, so a new command number has to be compared
// with the whole group, not just with its neighbour.
constexpr UINT ID_ROW_RIGHTS_FORMULA = 33426;
constexpr UINT ID_ROLE_MENU = 33405;
constexpr UINT ID_MENU_ADD_POPUP = 33406;
constexpr UINT ID_MENU_ADD_ITEM = 33407;
constexpr UINT ID_MENU_DELETE = 33408;
constexpr UINT ID_MENU_MODIFY = 33409;

// ---- string-table texts ---------------------------------------------------------------
constexpr UINT IDS_USERS_ENTER_NAME = 33855;
constexpr UINT IDS_USERS_CANNOT_DELETE_ADMIN = 33900;
constexpr UINT IDS_USERS_PASSWORD_MISMATCH = 33915;
// CheckAdministrator shows this just before it answers FALSE.
constexpr UINT IDS_USERS_ADMIN_ONLY = 34015;
constexpr UINT IDS_USERS_NO_RIGHT = 34145;
constexpr UINT IDS_RIGHT_MODIFY = 34167;
constexpr UINT IDS_RIGHT_READ_ONLY = 34168;
constexpr UINT IDS_RIGHT_HIDE = 34169;
constexpr UINT IDS_ROLE_MENU_ROOT = 34201;
constexpr UINT IDS_MENU_NAME_AS_PARENT = 34205;
constexpr UINT IDS_RIGHTS_ADMIN_ONLY = 34257;
// The Yes/No question of AskDelete, which the flow design dialog also asks before it removes a
// step.
constexpr UINT IDS_ASK_DELETE = 34274;
constexpr UINT IDS_USER_COLUMNS = 34339;
constexpr UINT IDS_DEPARTMENT_COLUMNS = 34340;
constexpr UINT IDS_USER_VIEW_COLUMNS = 34341;
constexpr UINT IDS_USER_NAME_TAKEN = 42401;
constexpr UINT IDS_DEPARTMENT_NAME_TAKEN = 42402;
constexpr UINT IDS_NAME_IS_ADMIN = 42403;
constexpr UINT IDS_ROW_RIGHTS_FAULTY = 42404;
