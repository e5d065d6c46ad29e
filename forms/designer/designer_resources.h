#pragma once
// What the designer's windows are built from: the dialog texts, menus and tool bars of
// this library (forms/designer/res), the desktop settings the design objects read (the colour
// chooser of the font colour command is platform/ui/color_dialog.h).

#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/color_dialog.h"
#include "platform/ui/resource_data.h"

class QWidget;

// Makes this library's compiled resources available; safe to call again.
void InitDesignerResources();
// A text of this library's dialogs (res/dialog_text.txt); empty and asserted when missing.
QString DesignerText(UINT dialogId, const char* key);
QString DesignerText(UINT dialogId, UINT controlId);
// A string-table text as Qt shows it.
QString DesignerString(UINT stringId);
// Menu 148 or 253, tool bar 154 or 158, accelerator table 148, parsed once.
const MenuData& DesignerMenu(UINT id);
const AcceleratorTable& DesignerAccelerators(UINT id);
const ToolBarData& DesignerToolBar(UINT id);

// Takes the button face, the scroll-bar arrow size and the caption height from the
// application's style into the design objects' system look (once).
void InitWndSystemLookFromStyle();
