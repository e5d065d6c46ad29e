#pragma once
// Auto-command names. The button page offers "CancelEdit()" for the command whose keyword
// is EDITCANCEL, so both spellings must name it wherever a button's command is parsed.

#include "platform/base/cstring.h"

// The keyword an auto-command's upper-cased name stands for: EDITCANCEL for CANCELEDIT,
// the name itself for every other.
CString CanonicalAutoCommandName(const CString& upperName);
