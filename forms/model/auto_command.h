#pragma once
// Auto-commands: the short text a button carries ("NextRecord()", "GotoWnd(主窗口)"),
// parsed anew on every click and every reload, and what the button does with it.

#include "platform/base/cstring.h"

// Splits command into its upper-cased name and its arguments as the list "|a|b|" (read
// with GetListItem, from 1); no arguments give "|". Commas inside double quotes or
// nested parentheses stay in their argument, as do the quotes and blanks around an
// argument. An empty command gives TRUE with both empty. FALSE, after message 34073 (no
// "(") or 34074 (no final ")"), for a malformed command, whose name is then empty.
BOOL ParseAutoCommand(const CString& command, CString& name, CString& args);

class CWndDesignData;
// Runs `command` (as "Save()") in the window `design` shows, as a button carrying it
// would (through the design's host, when it has one). FALSE for a malformed or unknown
// command, and for one that needs a table when the design is bound to none.
BOOL RunAutoCommand(CWndDesignData& design, const CString& command);
