#pragma once
// The program's menus, tool bars and accelerator tables (app/res, compiled into the
// program) and the images of its commands.

#include <QIcon>

#include "platform/ui/menu_builder.h"
#include "platform/ui/resource_data.h"

// Makes the compiled resources available; called once at start-up (and by tests).
void InitAppResources();

// Resource data by id, parsed once. A resource that is missing or malformed is a
// programming error (asserted); the result is then empty.
const MenuData& LoadMenuResource(UINT id);
const ToolBarData& LoadToolBarResource(UINT id);
const AcceleratorTable& LoadAcceleratorResource(UINT id);

// The image of a command (CommandImage, platform/ui/command_icons.h): the desktop theme's
// image where a freedesktop name fits it, else the program's drawing; a null icon for others.
QIcon CommandIcon(UINT id);
// The images of the commands of the given tool bars, for menus built with them.
CommandIcons CommandImages(std::initializer_list<UINT> toolBars);
// Gives every button of `bar` its command's image.
class QToolBar;
void ApplyCommandIcons(QToolBar* bar);

// Images of the table tree (bitmap 162): 0 closed folder, 1 open folder, 4 table or
// file, 6 report, 8 input window.
QIcon TreeImage(int index);

// The welcome dialog's pictures, 32 by 32 pixels, drawn: 290 a new document, 291 the last
// document, 292 an open folder, 293 help, 294 troubleshooting, 296 the sample. A null
// pixmap for another id.
QPixmap WelcomeBitmap(UINT id);

// The texts of the program's dialogs (app/res/dialog_text.txt: "dialog<TAB>key<TAB>text",
// key "caption" for the title, a control id for a control, a word for a label).
// "\n" in a text stands for a line break. Empty (and asserted) when missing.
QString DialogText(UINT dialogId, const char* key);
QString DialogText(UINT dialogId, UINT controlId);
