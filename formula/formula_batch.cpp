/*
 * Keeps a nesting depth for each thread, with the sets of messages shown and prompts cancelled
 * while that depth is above zero. The outermost Begin gives the batch its number; nested ones just
 * count. The matching End zeroes the number, empties both sets and drops the parse trees kept for
 * the batch alone, so the next operation starts afresh.
 */
#include "formula/formula_batch.h"

#include <unordered_set>

#include "formula/parse_cache.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

struct BatchState {
  int depth = 0;
  unsigned id = 0;
  // Survives the end of a batch, so the next one gets a different number.
  unsigned lastId = 0;
  std::unordered_set<CString> shownMessages;
  std::unordered_set<CString> cancelledVariables;
};

BatchState& State() {
  thread_local BatchState state;
  return state;
}

}  // namespace

CFormulaBatch::CFormulaBatch() { BeginFormulaBatch(); }

CFormulaBatch::~CFormulaBatch() { EndFormulaBatch(); }

void BeginFormulaBatch() {
  BatchState& s = State();
  if (s.depth++ == 0) {
    s.id = ++s.lastId;
    if (s.id == 0) s.id = ++s.lastId;  // 0 means "no batch"
  }
}

void EndFormulaBatch() {
  BatchState& s = State();
  // An End without a Begin is ignored; the depth never goes negative.
  if (s.depth == 0) return;
  if (--s.depth == 0) {
    s.id = 0;
    s.shownMessages.clear();
    s.cancelledVariables.clear();
    formula_internal::DropBatchOnlyTrees();
  }
}

unsigned FormulaBatchId() { return State().id; }

int ShowFormulaMessage(const CString& text) {
  BatchState& s = State();
  // insert fails for a text already in the set, so one call both tests and records.
  if (s.depth > 0 && !s.shownMessages.insert(text).second) return IDOK;
  // A formula a table computes for itself runs under a scope lifting the rights: its
  // message waits until the scope closes.
  return TellAfterLiftedRights(text, MB_OK);
}

int ShowFormulaMessage(UINT stringId) { return ShowFormulaMessage(LoadResString(stringId)); }

bool IsVariableCancelledInBatch(const CString& name) {
  const BatchState& s = State();
  return s.depth > 0 && s.cancelledVariables.count(name) != 0;
}

void NoteVariableCancelled(const CString& name) {
  BatchState& s = State();
  if (s.depth > 0) s.cancelledVariables.insert(name);
}
