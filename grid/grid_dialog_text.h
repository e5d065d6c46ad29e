#pragma once
// The texts of the grid's dialogs and bars (grid/res/dialog_text.txt).

#include <QString>

#include "platform/base/types.h"

// The text; empty (and asserted) when missing.
QString GridDialogText(UINT dialogId, const char* key);
QString GridDialogText(UINT dialogId, UINT controlId);
