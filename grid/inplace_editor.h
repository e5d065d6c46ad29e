#pragma once
// What the grid and its cells ask of an in-place editor (the edit box, the combo list,
// the date picker): end the edit (the editor then reports its text to the grid with
// LVN_ENDLABELEDIT and closes itself) and take a character typed on the grid while the
// editor is open.

#include "platform/base/cstring.h"

class CGridCtrl;
class QWidget;

class IInPlaceEditor {
 public:
  virtual ~IInPlaceEditor() = default;
  // Ends the edit as the loss of focus does: exactly one report reaches the grid.
  virtual void EndEdit() = 0;
  // A character typed while the editor is open (a Unicode code point).
  virtual void SendChar(UINT ch) = 0;
  // Pastes the clipboard's text into the editor; false when it has no text box.
  virtual bool PasteClipboard() { return false; }
};

// Reports the end of an in-place edit to `grid` (null: nobody to tell): LVN_ENDLABELEDIT
// from `editor` with control id `id`, the cell, its new text and the key that ended it.
// An editor that ends with the text it opened with (`initial`, when it keeps one) reports
// the cell's own text instead: an edit left as it was changes nothing, whatever form the
// cell shows its value in (a number in its format, a date in its style).
void ReportEndEdit(CGridCtrl* grid, QWidget* editor, UINT id, int row, int col, UINT key, const CString& text,
                   const CString* initial = nullptr);
