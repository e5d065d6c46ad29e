#pragma once
// Metafiles drawn for the program by its helper (tavelin-metafile, metafile_helper.cpp),
// one process per drawing, beside the program. The window thread never waits on it: a
// drawing asked for while painting comes later, and the paint shows a stand-in meanwhile
// (platform/ui/deferred_drawing.h repaints when it arrives). Only a print job waits, and
// no longer than the helper's time limit.
//
// Drawings are kept by the metafile's contents (a digest of its bytes) and the size drawn,
// the most recently used first, up to a bound of their pixels' bytes; so a repaint never
// draws again, and a picture shown at another size (a larger window, a printer) is drawn
// anew at that size rather than stretched. A metafile the helper could not draw (refused,
// crashed, out of time or memory, no helper) is remembered and not offered again.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types.h"

// What one drawing may take. The defaults suit the largest pictures documents hold.
struct MetafileHelperLimits {
  int milliseconds = 5000;                               // wall clock of the whole, then the group is killed
  std::size_t memoryBytes = std::size_t{2} << 30;       // the helper's address space
  std::size_t converterMemoryBytes = std::size_t{512} << 20;  // the converter's, inside it
  std::size_t converterOutputBytes = std::size_t{64} << 20;   // the SVG the converter may write
};
// Sets the limits of later drawings and returns those before (tests shorten them).
MetafileHelperLimits SetMetafileHelperLimits(const MetafileHelperLimits& limits);

// The helper program: `tavelin-metafile` in the program's folder, or the file named by
// TAVELIN_METAFILE_HELPER (test programs, which run from other folders of the build
// tree, name the built one); empty when there is none.
QString MetafileHelperPath();

// A metafile's bytes with the digest drawings are kept by.
struct MetafileBytes {
  std::shared_ptr<const std::vector<BYTE>> bytes;
  QByteArray digest;
};
// `bytes` as a MetafileBytes (the digest computed once).
MetafileBytes MakeMetafileBytes(std::vector<BYTE> bytes);

enum class MetafileDrawingState { kDrawn, kPending, kFailed };

// The metafile drawn at `size` (premultiplied ARGB, exactly that size) when kept; else
// starts drawing it, unless it is already under way or failed before, and returns a null
// image with the state. With `wait` (printing), waits for the drawing, at most the
// helper's time limit. `state` may be null.
QImage DrawnMetafile(const MetafileBytes& metafile, QSize size, bool wait, MetafileDrawingState* state);

// How many times the helper has been started: what tests count to show that a repaint
// draws nothing again.
std::uint64_t MetafileHelperRuns();
// TRUE while a drawing is under way or its arrival is not yet told to the windows.
bool MetafileDrawingsUnderWay();
// Processes the window thread's events until no drawing is under way (and the windows
// waiting for them have been told), at most `milliseconds`; false when time ran out.
// For tests and for closing down.
bool WaitForMetafileDrawings(int milliseconds);
// Forgets every kept drawing and failure (tests that count helper runs start clean).
void ForgetMetafileDrawings();
