#pragma once
// An operation that evaluates formulas over many rows (recomputing a column, a filter,
// a statistic under a condition, the rows of a new table). While one is open:
//   - a message the engine shows from inside an evaluation (a misplaced argument list,
//     a function with a wrong argument count) is shown once, not once per row;
//   - a formula variable whose prompt was cancelled is not asked again (it counts as an
//     empty answer, as the first cancel did, and is still not remembered afterwards);
//   - formulas holding date literals are parsed once, like every other formula.
// Batches nest; the outermost one decides. Everything runs on the thread that opened it.

#include "platform/base/cstring.h"

class CFormulaBatch {
 public:
  CFormulaBatch();
  ~CFormulaBatch();
  CFormulaBatch(const CFormulaBatch&) = delete;
  CFormulaBatch& operator=(const CFormulaBatch&) = delete;
};

// The same as constructing and destroying a CFormulaBatch, for callers that cannot
// hold one in a scope. Every Begin needs its End.
void BeginFormulaBatch();
void EndFormulaBatch();

// A number that names the open outermost batch, different for every batch; 0 while
// none is open. Caches that may live for one operation key themselves by it.
unsigned FormulaBatchId();

// Shows `text` in a message box (OK button) through the UI sink, unless the open batch
// has shown the same text already. Returns the button pressed (IDOK when suppressed).
int ShowFormulaMessage(const CString& text);
int ShowFormulaMessage(UINT stringId);

// Whether the open batch has seen the prompt for variable `name` cancelled, and
// recording that it was. Both do nothing useful without a batch.
bool IsVariableCancelledInBatch(const CString& name);
void NoteVariableCancelled(const CString& name);
