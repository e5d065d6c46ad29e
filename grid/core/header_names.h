#pragma once
// How the field names of a table stack into header rows: "A-B" is A in the first header
// row above B in the second. Names are code page 936: a "|" that is the trail byte of a
// double-byte character is part of that character, never a separator.

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class COTableDef;

// 1 plus the largest number of "-" in any field name of `table` (hidden fields too);
// -1 for nullptr.
int GetHeaderRowCount(const COTableDef* table);

// The name's parts, one per header row: split at every "-" or "|" that is a character
// of its own. `rows` entries; parts past the last row are dropped, missing ones are empty.
CStringArray SplitHeaderName(const CString& name, int rows);
