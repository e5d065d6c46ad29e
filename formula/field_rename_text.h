#pragma once
// The formula side of renaming fields (model/field_rename.h): the references a formula
// text makes to fields, found by the grammar's own reading of names, texts and calls, and
// written again with the new names. The rest of the text stays byte for byte.
//
// Rewritten: [name], [a]:[b] and a bare name on the formula's own table; [table@name] on
// the table it names; the field names and the condition formulas that the built-in
// functions take as literal texts ("name" of CELL, DSUM, DSUMIF, DSUMFOR, DSELECTFILL and
// their kin, on the table their table argument names when that is a literal too, or on a
// sub-table field's sub-tables); conditions are rewritten as formulas of their table.
// A text that is computed (not a literal) is left as it is: what it will name is not known
// before it runs.

#include "platform/base/cstring.h"

class COTableDef;
struct FieldRenames;

// `formula` on `formulaTable` (null when not known) with the renamed fields' references
// rewritten; the text unchanged when it names none of them or cannot be read.
CString RenameFieldsInFormulaText(const CString& formula, const COTableDef* formulaTable,
                                  const FieldRenames& renames);
