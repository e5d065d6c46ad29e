#pragma once
// The texts of the grid's dialogs and bars (grid/res/dialog_text.txt) and the grid's
// other resource files.

#include <QByteArray>
#include <QString>

#include "platform/base/types.h"

// The text; empty (and asserted) when missing.
QString GridDialogText(UINT dialogId, const char* key);
QString GridDialogText(UINT dialogId, UINT controlId);
// The UTF-8 bytes of the grid's resource file `name` (grid/res); empty when missing.
QByteArray GridResourceFile(const char* name);
