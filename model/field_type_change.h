#pragma once
// A field's type change worked out aside from the field: the cells converted and the
// settings that follow from them, made with a progress that can stop, so that a change
// of a large column shows its progress and a stopped one leaves the field as it was.
// COField::ChangeType takes the result and converts nothing itself then.

#include <cstdint>

#include "model/cell.h"
#include "model/cell_texts.h"
#include "model/field_value.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class COField;

struct CFieldTypeChange {
  FieldType from = 0;
  FieldType to = 0;
  std::uint64_t stamp = 0;  // the field's cells' stamp it was worked out from
  CCellTexts cells;
  COwnedArray<COCell> subTableCells;
  short editStyle = 0;
  int cellAlignment = 0;
  CStringArray valueList;
  CString formula;
  int lost = 0;  // filled cells the change empties (COField::CountCellsLostByTypeChange)
};

// Works out into `out` what field.ChangeType(newType) makes of the field (see there),
// changing nothing in the field; `progress` (may be empty) hears of the rows converted.
// FALSE when the progress stopped it (`out` is then of no use).
bool PrepareTypeChange(const COField& field, FieldType newType, CFieldTypeChange& out,
                       const OpsProgress& progress);
