#pragma once
// String-table texts formatted with one argument, as the messages of the table tools
// take them.

#include "platform/base/cstring.h"

// The text of `id` formatted with `arg` when it holds "%s"; else the text as it is.
CString FormatResString(UINT id, const CString& arg);
// The text of `id` formatted with one number.
CString FormatResString(UINT id, int arg);
