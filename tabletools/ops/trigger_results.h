#pragma once
// The results a trigger can give its passive field, by the active field's type and the
// trigger's kind: the list the trigger dialog offers (a "|"-list of the string table)
// and the keyword stored for each position.

#include <vector>

#include "platform/base/cstring.h"

// The keywords of the positions, in order; empty when the type offers no result (types
// other than 7, 10 and 23, or no active field).
std::vector<CString> TriggerResultKeywords(short activeFieldType, short kind);
// The string-table list (34316 to 34321) of those positions; 0 when there is none.
UINT TriggerResultList(short activeFieldType, short kind);

// The position of `keyword` among the results (0 when it is not one of them), and its
// text in `text` (left unchanged when the type offers no result).
int GetTriggerResultText(short activeFieldType, short kind, const CString& keyword, CString* text);
