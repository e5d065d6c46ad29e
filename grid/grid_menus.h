#pragma once
// The pop-up menus of the table-bound grids by resource id: 359 ("RecordGrid": cut,
// copy, paste), 415 ("InFile": the commands of files kept in the database) and what the
// grids above register (134, "TableDef Grid", belongs to the table grid).

#include "platform/ui/resource_data.h"

// The menu of `id` (its first entry is the pop-up shown); null when none is known.
const MenuData* FindGridMenu(UINT id);
// Registers (or replaces) the menu of `id`.
void SetGridMenu(UINT id, MenuData menu);
