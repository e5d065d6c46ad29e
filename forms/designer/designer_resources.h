#pragma once
// What the designer's windows are built from: the dialog texts, menus and tool bars of
// this library (forms/designer/res), the desktop settings the design objects read, and
// the colour chooser of the font colour command.

#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/resource_data.h"

class QWidget;

// Makes this library's compiled resources available; safe to call again.
void InitDesignerResources();
// A text of this library's dialogs (res/dialog_text.txt); empty and asserted when missing.
QString DesignerText(UINT dialogId, const char* key);
QString DesignerText(UINT dialogId, UINT controlId);
// A string-table text as Qt shows it.
QString DesignerString(UINT stringId);
// Menu 148 or 253, tool bar 154 or 158, parsed once.
const MenuData& DesignerMenu(UINT id);
const ToolBarData& DesignerToolBar(UINT id);

// Takes the button face, the scroll-bar arrow size and the caption height from the
// application's style into the design objects' system look (once).
void InitWndSystemLookFromStyle();

// The system colour chooser preset with `initial`; nullopt when cancelled.
std::optional<COLORREF> PickColor(COLORREF initial, QWidget* parent);
// While set, PickColor asks the hook instead of showing a window (tests).
using ColorPickHook = std::function<std::optional<COLORREF>(COLORREF initial)>;
void SetColorPickHook(ColorPickHook hook);
