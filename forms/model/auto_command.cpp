/*
 * Cuts an auto-command into its name and argument list in one pass over the text between the first
 * opening and the final closing parenthesis, where only commas outside quotes and nested
 * parentheses separate arguments.
 */
#include "forms/model/auto_command.h"

#include "platform/base/ui_sink.h"

namespace {
constexpr UINT IDS_NO_OPENING_PARENTHESIS = 34073;
constexpr UINT IDS_NO_CLOSING_PARENTHESIS = 34074;
}  // namespace

BOOL ParseAutoCommand(const CString& command, CString& name, CString& args) {
  name.Empty();
  args.Empty();
  CString text = command;
  text.Trim();
  if (text.IsEmpty()) return TRUE;
  const int open = text.Find('(');
  if (open < 0) {
    AfxMessageBox(IDS_NO_OPENING_PARENTHESIS);
    return FALSE;
  }
  if (text[text.GetLength() - 1] != ')') {
    AfxMessageBox(IDS_NO_CLOSING_PARENTHESIS);
    return FALSE;
  }
  name = text.Left(open);
  name.MakeUpper();
  // For "Save()" open is 4 and the length 6, so inner is empty and args ends up as "|".
  const CString inner = text.Mid(open + 1, text.GetLength() - open - 2);
  const int n = inner.GetLength();
  CString list = "|";
  // Quotes and parentheses are ASCII below 0x40, so no trail byte of a double-byte
  // character can be taken for one.
  for (int i = 0; i < n; ++i) {
    const char c = inner[i];
    if (c == '"') {
      const int close = inner.Find('"', i + 1);
      // An unclosed quote takes all the rest as one piece.
      const int end = close < 0 ? n - 1 : close;
      list += inner.Mid(i, end - i + 1);
      if (close < 0 || close == n - 1) break;
      i = close;
    } else if (c == '(') {
      int depth = 0;
      int j = i;
      for (; j < n; ++j) {
        if (inner[j] == '(') ++depth;
        if (inner[j] == ')' && --depth == 0) break;
      }
      // For "a,f(b,c)" the group "(b,c)" is copied whole, giving "|a|f(b,c)|".
      list += inner.Mid(i, (j < n ? j : n - 1) - i + 1);
      if (j >= n) break;
      i = j;
    } else if (c == ',') {
      list += '|';
    } else {
      list += c;
    }
  }
  if (n > 0) list += '|';
  args = n > 0 ? list : CString("|");
  return TRUE;
}
