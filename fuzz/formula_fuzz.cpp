// Feeds arbitrary text to the formula parser as a formula editor checks it: operators and
// their levels, brackets, text and date literals, function calls, [table@column]
// references, the nesting bounds. A tree or a parse error is the only acceptable outcome;
// a crash, an overrun or a hang is a bug.
//   formula_fuzz -max_len=512 -dict=fuzz/formula_fuzz.dict fuzz/corpus/formula
#include <cstddef>
#include <cstdint>

#include "formula/db_expression.h"
#include "platform/base/ui_sink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  CDBExpression expr;
  expr.m_strColumn = "a";
  expr.m_bCheckSelfReference = (size % 2) != 0;
  expr.CheckFormula(text);
  DefaultUiSink().Clear();
  return 0;
}
