#pragma once
// The font dialog of the settings pages: screen fonts with effects (underline,
// strike-out), started from a LOGFONT and written back into it on OK.

#include <functional>

#include "platform/base/logfont.h"

class QWidget;

// Shows the dialog on `font`; TRUE (and `font` replaced) on OK, FALSE on cancel.
BOOL ChooseFont(LOGFONT* font, QWidget* parent = nullptr);

// While a hook is set, ChooseFont asks it instead of showing the dialog. Null removes it.
using FontDialogHook = std::function<BOOL(LOGFONT*)>;
void SetFontDialogHook(FontDialogHook hook);
