#pragma once
// The dialogs the table-bound grids and their cells open: they belong to the table tools
// above the grid, so the grid asks through this interface, which the program installs
// and tests script. Without one installed, the input confirmation and the copy-or-move
// prompt are the window layer's dialogs, and every other dialog answers as if cancelled.

#include <memory>

#include "platform/base/cstring.h"

class COField;
class COTableDef;
class CDibmap;
class QWidget;

class IGridDialogs {
 public:
  virtual ~IGridDialogs() = default;

  // The confirmation before changing a field locked after input (IDD 306): IDOK to go on.
  virtual int ConfirmInput(QWidget* parent, COTableDef* table, const CString& field);
  // The formula builder on a cell formula (IDD 165): true and the text on OK.
  virtual bool EditCellFormula(QWidget* parent, COTableDef* table, const CString& field,
                               const CString& prompt, CString& formula);
  // The picture browser (IDD 214), starting from `picture` (null: none): true on OK, with
  // the chosen picture (null: none) in `picture`.
  virtual bool BrowsePicture(QWidget* parent, std::unique_ptr<CDibmap>& picture);
  // The table design dialog (IDD 166) on `table` with `caption`: true on OK. For the
  // template of a sub-table field, `owner` and `subTableField` name the field, whose
  // sub-tables take the new structure on OK (else null and empty).
  virtual bool DesignTable(QWidget* parent, COTableDef* table, const CString& caption, COTableDef* owner,
                           const CString& subTableField);
  // The sub-table window (IDD 275) on the sub-table of a cell.
  struct SubTableResult {
    bool changed = false;          // its editing commands changed the sub-table
    CString name;                  // the sub-table's name as the window hands it back
    bool designRequested = false;  // closed through its "design" button (1659)
  };
  virtual SubTableResult ShowSubTable(QWidget* parent, COTableDef* table, COField* field,
                                      COTableDef* subTable, bool canModify);
  // The text editor (IDD 215): true and the text on OK.
  virtual bool EditText(QWidget* parent, CString& text);
  // The input-window chooser (IDD 400) for `table`: true and the window's name on OK.
  virtual bool ChooseInputWindow(QWidget* parent, COTableDef* table, CString& name);
  // The copy-or-move prompt (IDD 239) for `source` into `target`: IDOK or IDCANCEL;
  // `move` tells which option was chosen.
  virtual int CopyOrMoveFile(QWidget* parent, const CString& source, const CString& target, bool& move);
  // The table-rights dialog (IDD 407) on `table`: true when the rights were changed.
  virtual bool EditTableRights(QWidget* parent, COTableDef* table);
};

// The installed dialogs (never null: the cancelling default while none is installed).
IGridDialogs& GridDialogs();
// Installs `dialogs` (not owned; null goes back to the default).
void SetGridDialogs(IGridDialogs* dialogs);
