#pragma once
// The string table: the program's texts by numeric id (message boxes, captions, formats).
// Loaded once from the table compiled into the `resources` library, converted to code
// page 936 on loading.

#include <initializer_list>

#include "platform/base/cstring.h"

class StringTable {
 public:
  // The text of `id`, or nullptr when the table has no such id. The pointer stays valid
  // for the life of the program.
  static const CString* Find(UINT id);
  // Number of texts in the table.
  static int Count();
};

// The text of `id`; an empty text when the id is unknown.
CString LoadResString(UINT id);

// The text of `id` formatted with `arg` when it holds "%s"; else the text as it is.
CString FormatResString(UINT id, const CString& arg);
// The text of `id` formatted with one number.
CString FormatResString(UINT id, int arg);
// The text of `id` with each "%1" .. "%9" replaced by that argument (the framework's
// positional placeholders); a placeholder without an argument stays as it is.
CString FormatResArguments(UINT id, std::initializer_list<CString> args);
