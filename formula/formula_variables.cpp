/*
 * Turns a variable's name into a value: the kept answer is tried first, then the user is asked
 * unless the open batch has already seen a cancel, and the resulting text is read as a number or
 * kept as text. Answers and the installed prompt are function-local statics, built on first use,
 * so they are ready even for a caller running during static initialisation.
 */
#include "formula/formula_variables.h"

#include "formula/formula_batch.h"
#include "model/number_text.h"
#include "platform/base/string_map.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

CMapStringToString& Answers() {
  static CMapStringToString answers;
  return answers;
}

VariablePromptFn& Prompt() {
  static VariablePromptFn prompt;
  return prompt;
}

bool AskVariable(const CString& prompt, CString& answer) {
  if (Prompt()) return Prompt()(prompt, answer);
  return UiSink().PromptText(prompt, CString(), answer);
}

}  // namespace

BOOL FormulaVariableCache::Lookup(const CString& name, CString& answer) {
  return Answers().Lookup(name, answer);
}

void FormulaVariableCache::SetAt(const CString& name, const CString& answer) {
  Answers().SetAt(name, answer);
}

void FormulaVariableCache::RemoveAll() { Answers().RemoveAll(); }

void SetVariablePrompt(VariablePromptFn prompt) { Prompt() = std::move(prompt); }

FormulaValue EvaluateFormulaVariable(const CString& name) {
  CString answer;
  // The order matters: a kept answer wins over a noted cancel, and neither case opens a prompt.
  if (!FormulaVariableCache::Lookup(name, answer) && !IsVariableCancelledInBatch(name)) {
    CString prompt;
    prompt.Format(LoadResString(IDS_FORMULA_VARIABLE_PROMPT).GetString(), name.GetString());
    CString typed;
    if (AskVariable(prompt, typed)) {
      answer = typed;
      FormulaVariableCache::SetAt(name, answer);
    } else {
      // Not kept, so the next operation asks again; within this one the user is not
      // asked row after row.
      NoteVariableCancelled(name);
    }
  }
  // A cancel arrives here with an empty answer. If "12" reads as a number, the value is 12 with
  // "12" still as its text.
  double number = 0;
  if (TextToValue(answer, &number) != 0) {
    FormulaValue value = FormulaValue::Number(number);
    value.m_strText = answer;
    return value;
  }
  if (!answer.IsEmpty()) return FormulaValue::Text(answer);
  return FormulaValue::Number(0);
}
