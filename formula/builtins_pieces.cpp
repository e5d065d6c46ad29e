// LEFT, RIGHT and MID cut texts in characters (a Chinese character is one); FIND gives a
// byte position. The cuts work on the text widened to two bytes per character, so a
// double-byte character is never split.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "formula/builtin_helpers.h"
#include "model/text_utils.h"
#include "platform/base/codepage.h"

namespace formula_internal {
namespace {

constexpr short kFnLeft = 2044;
constexpr short kFnRight = 2045;
constexpr short kFnMid = 2047;
constexpr short kFnFind = 2076;

// `count` characters of `text` from character `start`; counts are clamped to the text.
CString CutCharacters(const CString& text, std::int64_t start, std::int64_t count) {
  CString wide = text;
  const std::int64_t length = ToCharUnits(wide, FALSE);
  start = std::clamp<std::int64_t>(start * 2, 0, length);
  count = std::clamp<std::int64_t>(count * 2, 0, length - start);
  CString piece = wide.Mid(static_cast<int>(start), static_cast<int>(count));
  FromCharUnits(piece, FALSE);
  return piece;
}

FormulaValue LeftRight(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) != 2) return FormulaValue::Text(CString());
  const CString text = ArgumentText(expr, call, 0);
  const std::int64_t count = ArgumentInt(expr, call, 1);
  if (count <= 0) return FormulaValue::Text(CString());
  if (call->m_nCode == kFnLeft) return FormulaValue::Text(CutCharacters(text, 0, count));
  CString wide = text;
  const std::int64_t characters = ToCharUnits(wide, FALSE) / 2;
  return FormulaValue::Text(CutCharacters(text, std::max<std::int64_t>(characters - count, 0), count));
}

FormulaValue Mid(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) != 3) return FormulaValue::Text(CString());
  const CString text = ArgumentText(expr, call, 0);
  const std::int64_t start = std::max(ArgumentInt(expr, call, 1), 0);
  const std::int64_t count = ArgumentInt(expr, call, 2);
  if (count < 0) return FormulaValue::Text(CString());
  return FormulaValue::Text(CutCharacters(text, start, count));
}

// A match is tried at `start` and at every following character, stepping over both bytes
// of a double-byte character, so it never begins inside one.
int FindFrom(const CString& text, const CString& part, int start) {
  const int length = text.GetLength();
  const int partLength = part.GetLength();
  for (int at = start; at + partLength <= length;) {
    if (std::memcmp(text.GetString() + at, part.GetString(), static_cast<std::size_t>(partLength)) == 0)
      return at;
    at += (cp936::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < length) ? 2 : 1;
  }
  return -1;
}

FormulaValue Find(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(-1);
  const CString text = ArgumentText(expr, call, 0);
  const CString part = ArgumentText(expr, call, 1);
  const int start = ArgumentCount(call) >= 3 ? std::max(ArgumentInt(expr, call, 2), 0) : 0;
  if (start > text.GetLength()) return FormulaValue::Number(-1);
  return FormulaValue::Number(FindFrom(text, part, start));
}

[[maybe_unused]] const bool g_builtinsPiecesRegistered = [] {
  RegisterBuiltin(kFnLeft, LeftRight);
  RegisterBuiltin(kFnRight, LeftRight);
  RegisterBuiltin(kFnMid, Mid);
  RegisterBuiltin(kFnFind, Find);
  return true;
}();

}  // namespace
}  // namespace formula_internal
