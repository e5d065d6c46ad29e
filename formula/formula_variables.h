#pragma once
// Formula variables, written [{name}]: the first evaluation that meets one asks the user
// for its value; an answer confirmed with OK is kept for the whole program until an
// operation empties the cache (the grid before recalculating, filtering or refilling, the
// find bar and the list of named conditions before filtering), so a variable is asked
// once per such operation.

#include <functional>

#include "formula/formula_value.h"
#include "platform/base/cstring.h"

// The program-wide answers, by exact (case-sensitive) variable name.
class FormulaVariableCache {
 public:
  // TRUE and the answer when one is kept for `name`.
  static BOOL Lookup(const CString& name, CString& answer);
  static void SetAt(const CString& name, const CString& answer);
  // Forgets every answer.
  static void RemoveAll();
};

constexpr UINT IDS_FORMULA_VARIABLE_PROMPT = 33941;  // 请输入%s：

// Asks for a variable's value with the question `prompt`: TRUE and the typed answer on
// OK, FALSE on Cancel. The program installs its variable dialog; while none is installed
// (tests, tools) the UI sink's text prompt asks. An empty function uninstalls.
using VariablePromptFn = std::function<bool(const CString& prompt, CString& answer)>;
void SetVariablePrompt(VariablePromptFn prompt);

// The value of variable `name`: the kept answer, else the user's answer to the prompt
// (the installed variable prompt). A number text gives a number value carrying the answer as
// its text; another non-empty answer a text value; an empty answer or a cancel the number
// 0. A cancel keeps nothing.
FormulaValue EvaluateFormulaVariable(const CString& name);
