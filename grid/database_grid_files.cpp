// The commands of the table-bound grid on files kept in the database (field type 28):
// each checks what it needs of the table, the user's right and the focus cell, then hands
// the cell to the table's operation, which asks the user and stores the file.

#include "grid/data_cell.h"
#include "grid/database_grid_ctrl.h"
#include "grid/grid_defs.h"
#include "grid/grid_ids.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_NO_FILE_RIGHT = 34299;  // "你无权插入外部文件。"

using Right = BOOL (COTableDef::*)(const CString&);
using Operation = void (COTableDef::*)(const CString&, int);

struct FileCommand {
  UINT id;
  bool needsDatabase;   // the table must belong to a database
  bool internalOnly;    // the focus field must keep files in the database (type 28)
  Right right;          // the user's right the command needs (null: none)
  UINT refusal;         // the message when that right is refused
  bool showsChange;     // the cell-changed message goes to the grid afterwards
  bool modifies;        // the document is marked modified afterwards
  Operation operation;  // null for insertion, which returns the new text
};

// What each command checks before the operation and does after it. Edit, get latest and
// history leave the stored cell as it was; check-out and the others change its text.
const FileCommand kFileCommands[] = {
    {ID_INSERT_FILE, true, true, &COTableDef::CanModify, IDS_NO_FILE_RIGHT, true, true, nullptr},
    {ID_EDIT_FILE, false, false, nullptr, 0, false, false, &COTableDef::EditInternalFile},
    {ID_FILE_GET_LATEST, true, true, nullptr, 0, false, false, &COTableDef::GetLatestInternalFile},
    {ID_FILE_CHECK_OUT, false, true, nullptr, 0, true, false, &COTableDef::CheckOutInternalFile},
    {ID_FILE_CHECK_IN, false, false, nullptr, 0, true, true, &COTableDef::CheckInInternalFile},
    {ID_FILE_UNDO_CHECK_OUT, false, true, nullptr, 0, true, true, &COTableDef::UndoCheckOutInternalFile},
    {ID_FILE_HISTORY, true, true, nullptr, 0, false, false, &COTableDef::ShowInternalFileHistory},
    {ID_FILE_DELETE, true, true, &COTableDef::CanDeleteRows, IDS_NO_RIGHT, true, false,
     &COTableDef::DeleteInternalFile},
    {ID_FILE_RENAME, true, true, &COTableDef::CanModify, IDS_NO_RIGHT, true, false,
     &COTableDef::RenameInternalFile},
};

}  // namespace

void CODatabaseGridCtrl::RunInternalFileCommand(UINT id) {
  const FileCommand* command = nullptr;
  for (const FileCommand& c : kFileCommands) {
    if (c.id == id) command = &c;
  }
  COTableDef* table = GetTableDef();
  if (!command || !table) return;
  if (command->needsDatabase && !table->GetDatabase()) return;
  if (command->right && !(table->*command->right)(CurrentUser())) {
    AfxMessageBox(command->refusal);
    return;
  }
  COField* field = GetFocusField();
  const int record = GetFocusRecordIndex();
  if (!field || record < 0 || (command->internalOnly && field->GetType() != kFieldInternalFile)) return;
  const CString name = field->GetName();
  if (command->operation) {
    (table->*command->operation)(name, record);
  } else {
    table->InsertInternalFile(name, record);
  }
  // The operation set the table's text of the cell (with "*" while the user holds the
  // file); the cell shows it at once, whatever the grid keeps of it.
  const CCellID focus = m_idCurrentCell;
  if (IsValid(focus)) {
    CString text;
    table->GetCellText(name, record, &text, 0);
    SetItemText(focus.row, focus.col, text);
    RedrawCell(focus);
  }
  // An archive document keeps no files: nothing happened there to tell about.
  if (!table->IsDatabaseBacked()) return;
  if (command->showsChange) {
    const CGridCellBase* cell = IsValid(focus) ? GetCell(focus.row, focus.col) : nullptr;
    PostGridMessage(WM_GRID_CELLCHANGED, static_cast<WPARAM>(cell ? cell->GetFieldIndex() : -1), record);
  }
  if (command->modifies) NotifyDocumentModified();
}
