#pragma once
// The print previews' tool buttons as bitmap buttons: print (bitmap 141), next page (138),
// previous page (140), one or two pages (142 while one page shows, 139 while two do),
// zoom in (143), zoom out (144) and the table grid's print settings (145). The bitmaps are
// drawn here in the standard button greys, each with its four looks side by side.

#include <QImage>

#include "platform/base/types.h"

class CPrintPreviewWnd;

// The four looks (normal, pressed, focused, disabled) of preview bitmap `bitmapId`; a
// null image for an id that is none of the above.
QImage PreviewButtonStrip(UINT bitmapId);
// Takes over the preview's tool buttons (and the print-settings button when the bar has
// one) with bitmap buttons; the one/two page button's picture then follows the pages
// shown. Buttons the bar does not have are left out.
void UseBitmapPreviewButtons(CPrintPreviewWnd* preview);
