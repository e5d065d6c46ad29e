#pragma once
// Enhanced metafiles drawn through the converter program emf2svg-conv (Debian package
// emf2svg), which turns one into SVG; Qt's SVG renderer draws that once the SVG has been
// rewritten to reference nothing outside itself (controls/core/svg_sanitize.h). These run
// in the metafile helper program (metafile_helper.cpp), never in the program's windows:
// the program asks the helper (metafile_drawing.h).
//
// The converter parses bytes from any document and is not ours to trust: it runs as a
// process of its own under limits of processor time, address space and output size, on a
// copy of the bytes in a private temporary folder, and dies with the process that runs
// it. In the metafile helper, the helper's keeper ends every process below the helper
// when the drawing is done (helper_process.h), so nothing the converter starts outlives
// a drawing. A converter that crashes, runs out of time or grows leaves
// no picture; the program is never at its mercy and does not link its library. Callers
// keep what comes back (the picture cache keeps it by the file's stamp), so a file is
// converted once while it stays unchanged.

#include <QByteArray>
#include <QImage>
#include <cstddef>

#include "platform/base/types.h"

// The converter's name, looked up on PATH when a metafile is drawn.
inline constexpr char kEmfConverterProgram[] = "emf2svg-conv";

// TRUE when the converter can be found on PATH.
bool CanRenderEnhancedMetafile();

// What one conversion may take. The defaults suit the largest pictures documents hold.
struct EmfConverterLimits {
  int cpuMilliseconds = 10000;  // processor time (whole seconds), then it is killed
  int milliseconds = 60000;     // wall clock, for one that hangs; 0: no bound (the caller's)
  std::size_t memoryBytes = std::size_t{512} << 20;  // the converter's address space
  std::size_t outputBytes = std::size_t{64} << 20;   // the SVG it may write
};
// Sets the limits of later conversions and returns those before (for tests, which make
// them short to show what a converter that hangs or grows leaves).
EmfConverterLimits SetEmfConverterLimits(const EmfConverterLimits& limits);

// The SVG the converter makes of the enhanced metafile in `bytes`; empty when the
// converter is missing, fails, is killed by a limit or writes nothing.
QByteArray ConvertEnhancedMetafile(const BYTE* bytes, std::size_t length);

// The enhanced metafile in `bytes` drawn at `width` x `height` pixels on a transparent
// image (a metafile paints only what its records paint): the converter's SVG drawn by
// RenderSvgSafely; a null image when the size is empty or ConvertEnhancedMetafile gives
// nothing Qt can read as SVG.
QImage RenderEnhancedMetafile(const BYTE* bytes, std::size_t length, int width, int height);

// The SVG in `svg` sanitized (controls/core/svg_sanitize.h, an embedded picture kept only
// when Qt's own image readers decode its bytes as the picture it names) and drawn by Qt
// SVG at `width` x `height` on a transparent image; null when nothing Qt can read as SVG
// is left or the size is empty.
QImage RenderSvgSafely(const QByteArray& svg, int width, int height);

// TRUE when `bytes` begin as an enhanced metafile (its header record), not a Windows one.
bool IsEnhancedMetafile(const BYTE* bytes, std::size_t length);
// Either kind of metafile drawn at `width` x `height`: an enhanced one as above, a
// Windows one through the metafile library (wmf_render.h); a null image when neither can.
QImage RenderMetafile(const BYTE* bytes, std::size_t length, int width, int height);
