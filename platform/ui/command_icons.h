#pragma once
// Tool bar and menu images of the commands. A command whose meaning has a freedesktop name
// (document-open, edit-copy, view-sort-ascending ...) shows the desktop theme's image for
// it; the commands of the program's tool bars also have a drawing of their own (a
// character on a coloured tile), shown where no name fits or the theme lacks the image.

#include <QIcon>

#include "platform/base/types.h"

// The freedesktop icon name of command `id`; null when none fits.
const char* ThemeIconName(UINT id);
// The theme's image of command `id`; a null icon when no name fits or the theme lacks it.
// The first call makes sure a theme with action icons is searched: when the desktop's own
// theme has none (a bare session, the offscreen platform), an installed full theme serves.
QIcon ThemeCommandIcon(UINT id);
// The image of command `id`: the theme's (ThemeCommandIcon), else the program's own
// drawing; a null icon for a command that has neither. Made once per command.
QIcon CommandImage(UINT id);
