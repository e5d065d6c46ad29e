#pragma once
// The pop-up menus of the table-bound grids by resource id: 134 ("TableDef Grid": the
// table grid's clipboard, row, filter and sort commands), 359 ("RecordGrid": cut, copy,
// paste) and 415 ("InFile": the commands of files kept in the database).

#include "platform/ui/resource_data.h"

// The menu of `id` (its first entry is the pop-up shown); null when none is known.
const MenuData* FindGridMenu(UINT id);
// Registers (or replaces) the menu of `id`.
void SetGridMenu(UINT id, MenuData menu);
