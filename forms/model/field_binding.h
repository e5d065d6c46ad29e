#pragma once
// How the field objects of a running window move a typed value between a control's
// text and a cell, and the checks a save makes before writing (edit boxes, combo boxes
// and date objects share them).

#include "platform/base/cstring.h"

class COField;
class COTableDef;
struct FieldValue;

// The text a control shows for the cell, by the field's type: numbers as typed numbers,
// texts and files by their display text; empty for an empty cell and for the types
// shown otherwise (dates, binary data, sub-tables).
CString FieldTextForControl(COTableDef* table, COField* field, int row);

// Stores text into the cell (write-through) by the field's type: an empty text clears a
// number and empties a text. FALSE, after the framework's message ("请键入一个整数。" and
// its kin), when the text is no number of the field's kind; the cell is then unchanged.
// Internal files, dates, binary data and sub-tables are not stored from text (TRUE).
BOOL StoreControlText(COTableDef* table, COField* field, int row, const CString& text);

// The field's validation formula on row: TRUE when there is none or it holds. Else the
// field's own message (or 33944/34082 with the formula) is shown, old goes back into
// the cell and the answer is FALSE.
BOOL CheckValidationFormula(COTableDef* table, COField* field, int row, const FieldValue& old, UINT messageId);

// The required and no-duplicates rules for the text about to be stored into row: FALSE
// after message 34332 (required, empty) or 33943 (another row holds the same text).
BOOL CheckRequiredAndUnique(COTableDef* table, COField* field, int row, const CString& text);

// Whether another row than `row` of the field holds exactly `text` (one pass).
BOOL IsTextInOtherRow(COField* field, int row, const CString& text);
