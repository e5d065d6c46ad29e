/*
 * Loads string-table messages and formats one argument into them; a text argument is dropped when
 * the message holds no "%s".
 */
#include "tabletools/ops/res_text.h"

#include "platform/base/string_table.h"

CString FormatResString(UINT id, const CString& arg) {
  CString text = LoadResString(id);
  if (text.Find("%s") < 0) return text;
  CString out;
  out.Format(text.GetString(), arg.GetString());
  return out;
}

CString FormatResString(UINT id, int arg) {
  CString out;
  out.Format(LoadResString(id).GetString(), arg);
  return out;
}
