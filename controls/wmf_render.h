#pragma once
// Windows metafiles drawn into an image through the system's metafile library, when the
// build found it (TV_HAVE_LIBWMF); without it nothing is drawn and callers show the
// picture's frame and name instead.

#include <QImage>
#include <cstddef>

#include "platform/base/types.h"

// TRUE when this build can draw Windows metafiles.
bool CanRenderWindowsMetafile();
// The window a plain (not placeable) Windows metafile draws in: the origin and extent of
// its first SETWINDOWORG and SETWINDOWEXT records, in its logical units (a missing
// origin is 0, 0). False when `bytes` are no plain metafile (its 18-byte header: type 1
// or 2, header size 9, version 0x100 or 0x300) or set no extent before their end.
bool PlainMetafileWindow(const BYTE* bytes, std::size_t length, QRect* window);
// The metafile in `bytes` (placeable or plain) drawn at `width` x `height` pixels,
// premultiplied ARGB, transparent where it paints nothing (as a metafile played on a
// device leaves what was there); a null image when the library is missing, the size is
// empty or the bytes are no metafile it can play.
QImage RenderWindowsMetafile(const BYTE* bytes, std::size_t length, int width, int height);
