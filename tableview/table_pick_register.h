#pragma once
// Lets table grids show fields of edit style 8 with the table pick cell
// (table_pick_cell.h); the program does so at start-up. `on` false takes it back. Kept
// apart so that a caller needs none of the grid's headers.

void RegisterTablePickCell(bool on = true);
