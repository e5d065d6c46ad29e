#pragma once
// The command ids of the table view that reach other tables and other subsystems:
// relation jumps, business windows, reports, imports and printing.

#include "platform/base/types.h"
#include "platform/ui/shared_ids.h"

// Relation jumps: index 0 .. 8 use 33096 + index, index 9 uses 33106 (33105 is unused).
constexpr UINT ID_JUMP_FIRST = 33096;
constexpr UINT ID_JUMP_LAST = 33106;
constexpr int kMaxJumps = 10;

// Business windows by index k: the database's windows first, then the table's; at most
// kMaxBusinessWindows in each list.
constexpr UINT ID_SHOW_BUSINESS_WINDOW = 32912;    // .. 32956
constexpr UINT ID_DESIGN_BUSINESS_WINDOW = 32957;  // .. 33001
constexpr UINT ID_DELETE_BUSINESS_WINDOW = 33002;  // .. 33046
constexpr int kMaxBusinessWindows = 45;
constexpr UINT ID_DESIGN_INPUT_WINDOW = 33696;
constexpr UINT ID_UPDATE_FAVOURITES = 33780;

// Reports: the items of the report list (report index 3 uses 33661, index 4 33660).
constexpr UINT ID_REPORT_FIRST = 33657;
constexpr UINT ID_REPORT_LAST = 33666;
constexpr int kMaxReportItems = 10;
constexpr UINT ID_NEW_REPORT = 33635;
constexpr UINT ID_REPORT_LIST = 33667;
constexpr UINT ID_PRINT_RECORD_REPORT = 32892;

// Imports into the document's database.
constexpr UINT ID_IMPORT_DATABASE = 33464;
constexpr UINT ID_IMPORT_TEXT = 33622;

// The command id of relation jump `index` (0 .. 9).
constexpr UINT JumpCommandId(int index) { return index < 9 ? ID_JUMP_FIRST + index : ID_JUMP_LAST; }
// The jump index of a command id; -1 for 33105 and ids outside the range.
constexpr int JumpIndexOf(UINT id) {
  return id == ID_JUMP_LAST                              ? 9
         : id >= ID_JUMP_FIRST && id < ID_JUMP_FIRST + 9 ? static_cast<int>(id - ID_JUMP_FIRST)
                                                         : -1;
}
// The command id of report item `index` (0 .. 9), and back (-1 outside the range).
constexpr UINT ReportCommandId(int index) {
  return index == 3 ? 33661 : index == 4 ? 33660 : ID_REPORT_FIRST + static_cast<UINT>(index);
}
constexpr int ReportIndexOf(UINT id) {
  return id == 33661                                     ? 3
         : id == 33660                                   ? 4
         : id >= ID_REPORT_FIRST && id <= ID_REPORT_LAST ? static_cast<int>(id - ID_REPORT_FIRST)
                                                         : -1;
}
