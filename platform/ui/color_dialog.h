#pragma once
// The system colour chooser, answered by a hook in tests instead of a window.

#include <functional>
#include <optional>

#include "platform/base/types.h"

class QWidget;

// The colour chooser preset with `initial`; nullopt when cancelled.
std::optional<COLORREF> PickColor(COLORREF initial, QWidget* parent);
// While set, PickColor asks the hook instead of showing a window (tests). Null removes it.
using ColorPickHook = std::function<std::optional<COLORREF>(COLORREF initial)>;
void SetColorPickHook(ColorPickHook hook);
