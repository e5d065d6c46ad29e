#pragma once
// Drawing a CDibmap (the picture of picture cells, windows and the splash window) on a
// CDC. The picture is converted to a QImage once and kept until its block changes, so a
// repaint costs one scaled draw. Rows are drawn the right way up whether the file stores
// them bottom-up or top-down; a picture whose headers do not fit its block draws nothing.

#include <QImage>

#include "model/dibmap.h"
#include "platform/ui/dc.h"

// Raster operations of StretchDraw, mapped to QPainter's composition modes.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD NOTSRCCOPY = 0x00330008;

// The picture as an image, shared with the cache (empty for a picture that draws nothing).
QImage DibImage(const CDibmap& dib);

// Stretches the source rectangle of the picture (pixels, top-left origin) onto the
// destination rectangle, unsmoothed. 0 when the picture is empty or draws nothing, else
// the number of source rows drawn.
int StretchDraw(const CDibmap& dib, CDC* dc, int left, int top, int right, int bottom, int srcLeft, int srcTop,
                int srcRight, int srcBottom, DWORD rop = SRCCOPY);
// The whole picture centred in the rectangle with its proportions kept.
void DrawFit(const CDibmap& dib, CDC* dc, int left, int top, int right, int bottom);
