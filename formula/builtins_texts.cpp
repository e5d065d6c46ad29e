// Text functions. Texts are code page 936: LEN and INSERT count characters, whatever
// their byte width.

#include <algorithm>
#include <cmath>

#include "formula/builtins.h"
#include "formula/inline_builtins.h"
#include "model/number_text.h"
#include "model/text_utils.h"

namespace formula_internal {
namespace {

CString TextOf(CDBExpression& expr, const FormulaNode* node) { return expr.Calculate(node).m_strText; }

// False also when the call has no argument list, so after a true result the caller may index the
// list without a null test.
bool HasArgumentCount(const FormulaNode* call, std::size_t count) {
  const auto* list = ListArguments(call);
  return list && list->size() == count;
}

// Both texts are first brought to two units per character, so a character position becomes an
// offset by doubling and the cut never splits a double-byte character. With text "abcd", position
// 2.9 and insertion "X": n = 2, length = 8, at = 4, giving "abXcd".
CString InsertText(const CString& text, double position, const CString& insertion) {
  double n = std::trunc(position);
  // Written as a negated test so that NaN, like a negative position, inserts at the front.
  if (!(n > 0)) n = 0;
  CString wide = text;
  int length = ToCharUnits(wide, FALSE);
  CString wideInsertion = insertion;
  ToCharUnits(wideInsertion, FALSE);
  // Compared as doubles before the cast, so a huge or infinite position appends at the end instead
  // of overflowing int.
  int at = n * 2 >= length ? length : static_cast<int>(n) * 2;
  CString joined = wide.Left(at) + wideInsertion + wide.Mid(at);
  FromCharUnits(joined, FALSE);
  return joined;
}

}  // namespace

// A false return means the code is not handled here and out is untouched; a handled code sets out
// and returns true.
bool CalculateTextFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out) {
  const short code = call->m_nCode;
  const auto* list = ListArguments(call);
  switch (code) {
    case 2036:    // UPPER
    case 2037: {  // LOWER
      CString t = EvaluateArgument(expr, call).m_strText;
      if (code == 2036)
        t.MakeUpper();
      else
        t.MakeLower();
      out = FormulaValue::Text(t);
      return true;
    }
    case 2046: {  // LEN
      CString t = EvaluateArgument(expr, call).m_strText;
      out = FormulaValue::Number(ToCharUnits(t, FALSE) / 2);
      return true;
    }
    case 2079: {  // TEXTTOVALUE
      double number = 0;
      // When TextToValue returns 0 the result is 0, whatever it left in number.
      if (TextToValue(EvaluateArgument(expr, call).m_strText, &number) == 0) number = 0;
      out = FormulaValue::Number(number);
      return true;
    }
    case 2080:  // VALUETOTEXT
      if (list) {
        double x = expr.Calculate((*list)[0].get()).m_dNumber;
        double decimals = std::trunc(expr.Calculate((*list)[1].get()).m_dNumber);
        // NaN is tested first because clamp would pass it through and casting it to int is
        // undefined. 250 becomes 100, and -3 becomes -1, the value the one-argument form passes.
        decimals = std::isnan(decimals) ? -1.0 : std::clamp(decimals, -1.0, 100.0);
        out = FormulaValue::Text(FormatNumber(x, static_cast<int>(decimals)));
      } else {
        out = FormulaValue::Text(FormatNumber(EvaluateArgument(expr, call).m_dNumber, -1));
      }
      return true;
    case 2084:  // CONCATENATE
      if (list) {
        CString joined;
        for (const auto& element : *list) joined += TextOf(expr, element.get());
        out = FormulaValue::Text(joined);
      } else {
        out = EvaluateArgument(expr, call);
        out.m_nKind = kFormulaKindText;
      }
      return true;
    case 2085:    // COMPARE
    case 2086: {  // COMPARENOCASE
      bool equal = false;
      // Any other argument count leaves equal false, so the result is 0 and no argument is
      // evaluated.
      if (HasArgumentCount(call, 2)) {
        CString a = TextOf(expr, (*list)[0].get());
        CString b = TextOf(expr, (*list)[1].get());
        equal = code == 2085 ? a == b : a.CompareNoCase(b) == 0;
      }
      out = FormulaValue::Number(equal ? 1 : 0);
      return true;
    }
    case 2087: {  // TRIM: every space, wherever it stands
      CString t = EvaluateArgument(expr, call).m_strText;
      // Works bytewise because in code page 936 a second byte starts at 0x40, so 0x20 is never
      // half of a character.
      t.Remove(' ');
      out = FormulaValue::Text(t);
      return true;
    }
    case 2089:    // TRIMLEFT
    case 2090: {  // TRIMRIGHT
      CString t = EvaluateArgument(expr, call).m_strText;
      if (code == 2089)
        t.TrimLeft();
      else
        t.TrimRight();
      out = FormulaValue::Text(t);
      return true;
    }
    case 2088: {  // REPLACEALL
      CString result;
      if (HasArgumentCount(call, 3)) {
        result = TextOf(expr, (*list)[0].get());
        CString from = TextOf(expr, (*list)[1].get());
        CString to = TextOf(expr, (*list)[2].get());
        // An empty search text leaves the text unchanged.
        if (!from.IsEmpty()) result.Replace(from.GetString(), to.GetString());
      }
      out = FormulaValue::Text(result);
      return true;
    }
    case 2091:  // INSERT
      if (HasArgumentCount(call, 3)) {
        CString text = TextOf(expr, (*list)[0].get());
        double n = expr.Calculate((*list)[1].get()).m_dNumber;
        CString insertion = TextOf(expr, (*list)[2].get());
        out = FormulaValue::Text(InsertText(text, n, insertion));
      } else {
        out = FormulaValue::Text(EvaluateArgument(expr, call).m_strText);
      }
      return true;
    case 2121:    // LIKE
    case 2128: {  // FIRSTSPELLFIND
      bool found = false;
      if (list) {
        CString a = TextOf(expr, (*list)[0].get());
        CString b = TextOf(expr, (*list)[1].get());
        if (code == 2128) a = PinyinInitials(a);
        // A plain, case-sensitive substring search without wildcards; an empty text on either side
        // gives 0.
        found = !a.IsEmpty() && !b.IsEmpty() && a.Find(b) >= 0;
      }
      out = FormulaValue::Number(found ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

}  // namespace formula_internal
