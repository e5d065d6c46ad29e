#pragma once
// The fixed candidate list a column's own values make: each distinct value text once, in
// the order of first appearance, written "|a|b|" (an empty cell gives one empty item).
// One pass with a hash of the texts seen, so a million rows take one walk. Rows barred to
// the current user give nothing, and a column hidden from him gives the empty list.

#include "platform/base/cstring.h"

class COField;

// "|" alone for a field without rows (and for nullptr).
CString ExtractDistinctValues(COField* field);
