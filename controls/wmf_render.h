#pragma once
// Windows metafiles drawn into an image through the system's metafile library, when the
// build found it (TV_HAVE_LIBWMF); without it nothing is drawn and callers show the
// picture's frame and name instead.

#include <QImage>
#include <cstddef>

#include "platform/base/types.h"

// TRUE when this build can draw Windows metafiles.
bool CanRenderWindowsMetafile();
// The metafile in `bytes` (placeable or plain) drawn at `width` x `height` pixels on
// white; a null image when the library is missing, the size is empty or the bytes are no
// metafile it can play.
QImage RenderWindowsMetafile(const BYTE* bytes, std::size_t length, int width, int height);
