#pragma once
// The table side of find and replace: which record matches a search, hiding the records
// that do not, and writing a replacement into one cell. The dialog (grid/) reads its
// controls into a FindQuery, moves the grid and asks the user.

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class COTableDef;
struct FieldValue;

struct FindQuery {
  CString field;  // the field searched
  short kind = 0;  // the comparison (field_condition.h); 14: `text` is a condition formula
  CString text;
};

// FindMatchingRecord's answer when there is nothing to search for: an empty field, a
// kind not above 0, a field hidden from the current user (but for a condition), or a text
// a number field cannot read. Records barred to him are never found. The caller then does nothing,
// silently.
constexpr int kNothingToFind = -2;

// The first record from `start` (negative: 0) that matches, stepping over records a
// filter hides; when none does and `start` was above 0, the first from 0 (the search
// wraps once). By the field's type: texts compare their display texts, dates through
// BuildFieldCondition, other types their numbers (the text read with "," thousands
// separators allowed). -1 when no record matches; kNothingToFind.
int FindMatchingRecord(COTableDef* table, const FindQuery& query, int start);

// Hides every shown record that does not match (a comparison the filter does not know
// for the type hides nothing). FALSE, nothing changed, when there is nothing to search
// for, or for a condition that does not parse or names a column the table lacks (its
// message shown, CheckFilterCondition).
BOOL FilterMatchingRecords(COTableDef* table, const FindQuery& query);

// Writes `text` into `field` of `record`, through to a database-backed table's record:
// texts as they are; numbers and dates as the number the text reads as (whole-number
// types truncate it); with `byExpression` the result of the formula `text` evaluated on
// the record. `before` (when given) receives the cell's value before the write, for the
// caller's undo. FALSE, nothing written, for a missing field or record, a field the
// current user may not write ("ReadOnly" or "StarHide"), a record barred to him, a text a
// number field cannot read, or a field that takes no typed value (binary, sub-table).
BOOL ReplaceCellValue(COTableDef* table, const CString& field, int record, const CString& text,
                      BOOL byExpression, FieldValue* before);
