#pragma once
// Services of the table engines that formulas use. The table engines sit above the
// formula engine, so they install their functions here when their library is loaded.

#include <memory>

#include "platform/base/cstring.h"

class COTableDef;
struct FieldValue;

// Finds the row of `target` that the database's relations tie to `row` of `source`,
// writes `targetColumn`'s value there into `out` and returns that row; -1 when none.
using RelatedCellFunction = int (*)(const CString& currentColumn, int row, COTableDef* source,
                                    COTableDef* target, const CString& targetColumn, FieldValue* out);
// The cross table of `source`, owned by the caller, or null.
using PivotTableFunction = std::unique_ptr<COTableDef> (*)(COTableDef* source, const CString& rowField,
                                                           const CString& columnField,
                                                           const CString& valueField);

void SetRelatedCellFunction(RelatedCellFunction function);
void SetPivotTableFunction(PivotTableFunction function);
// True when the table engines installed both functions: a program that links them
// checks this at start-up, since formulas without them silently give nothing.
bool HasTableServices();

// The installed function's answer; -1 (out untouched) while none is installed.
int CallGetRelatedCell(const CString& currentColumn, int row, COTableDef* source, COTableDef* target,
                       const CString& targetColumn, FieldValue* out);
// The installed function's answer; null while none is installed.
std::unique_ptr<COTableDef> CallBuildPivotTable(COTableDef* source, const CString& rowField,
                                                const CString& columnField, const CString& valueField);
