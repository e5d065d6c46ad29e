#pragma once
// The font dialogs: screen fonts with effects (underline, strike-out) on a LOGFONT, and
// the same with the text colour beside it (Qt's font dialog has no colour, so a colour
// button sits beside it). Tests answer both through hooks instead of windows.

#include <functional>
#include <optional>

#include "platform/base/logfont.h"
#include "platform/base/types.h"

class QWidget;

// The object name of the font dialogs' window.
inline constexpr char kFontDialogName[] = "fontDialog";

// Shows the dialog on `font` (the family it is drawn with, at its size); TRUE on OK, with
// `font` changed in what the user changed (face, size, style, effects) and kept in the
// rest, its exact height and face name included; FALSE on cancel.
BOOL ChooseFont(LOGFONT* font, QWidget* parent = nullptr);

// While a hook is set, ChooseFont asks it instead of showing the dialog. Null removes it.
using FontDialogHook = std::function<BOOL(LOGFONT*)>;
void SetFontDialogHook(FontDialogHook hook);

struct FontChoice {
  LOGFONT font{};
  COLORREF colour = 0;
};

// Shows the dialog with the colour button starting from `initial`; the choice after OK
// (the font as ChooseFont gives it), nullopt when cancelled.
std::optional<FontChoice> ChooseFontAndColour(const FontChoice& initial, QWidget* parent = nullptr);

// While a hook is set, ChooseFontAndColour asks it instead (nullopt: cancelled). Null
// removes it.
using FontColourDialogHook = std::function<std::optional<FontChoice>(const FontChoice& initial)>;
void SetFontColourDialogHook(FontColourDialogHook hook);
