#pragma once
// Tool bar and menu images from the desktop's icon theme. A command whose meaning has a
// freedesktop name (document-open, edit-copy, view-sort-ascending ...) shows the theme's
// image for it; commands the names do not cover keep the program's own drawing.

#include <QIcon>

#include "platform/base/types.h"

// The freedesktop icon name of command `id`; null when none fits.
const char* ThemeIconName(UINT id);
// The theme's image of command `id`; a null icon when no name fits or the theme lacks it.
// The first call makes sure a theme with action icons is searched: when the desktop's own
// theme has none (a bare session, the offscreen platform), an installed full theme serves.
QIcon ThemeCommandIcon(UINT id);
