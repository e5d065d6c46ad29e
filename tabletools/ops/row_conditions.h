#pragma once
// A condition formula evaluated on every row of a table, parsed once for the whole
// operation. Internal to the library.

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/progress.h"

class COTableDef;

namespace ops_internal {

// What a formula gave on one row, as two flags.
using ConditionResult = unsigned char;
// It evaluated without failure to the number exactly 1: the condition holds.
constexpr ConditionResult kConditionHolds = 1;
// It evaluated without failure to a number that is not 0: as a part of "(a) And (b)" it
// counts as true (the operator reads the number whatever the kind).
constexpr ConditionResult kConditionTrue = 2;

inline bool Holds(ConditionResult r) { return (r & kConditionHolds) != 0; }
inline bool IsTrue(ConditionResult r) { return (r & kConditionTrue) != 0; }

// The result of `condition` on rows 0 .. rows - 1 of `table`, each row evaluated by one
// expression on the table and that row with the table's database set, as a formula the
// current user writes (a column hidden from him is none, model/read_scope.h).
// Opens a formula batch for the duration, so a variable is asked once. `progress` (rows
// done of `rows`) is asked every CProgressTicker::kStep rows; stopped, the results end
// there, fewer than `rows`.
std::vector<ConditionResult> EvaluateOnRows(COTableDef* table, const CString& condition, int rows,
                                            const OpsProgress& progress = {});

// The result on one row (for walks that stop early).
ConditionResult EvaluateOnRow(COTableDef* table, const CString& condition, int row);

}  // namespace ops_internal
