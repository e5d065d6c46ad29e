#pragma once
// Which stored cells a column copy (COField::CopyStoredValuesFrom) writes unchanged, so
// that an operation can read the source cells in place of the copies they would become
// (the union compares another table's rows before it copies only those it keeps).

#include <cstddef>

#include "model/field_value.h"

class CCellTexts;

// Whether CopyStoredValuesFrom, copying cells 0 .. count - 1 of `cells` into empty cells
// of a field of `type`, writes each byte for byte (an empty cell stays empty). False
// when any of them would be converted or rounded (a number the type holds otherwise, a
// text in a number field), written empty (binary) or not copied (a type the copy skips).
bool CopiesCellsUnchanged(FieldType type, const CCellTexts& cells, std::size_t count);
