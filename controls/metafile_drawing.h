#pragma once
// Metafiles drawn for the program by its helper (tavelin-metafile, metafile_helper.cpp),
// one process per drawing, beside the program (helper_process.h: under a keeper that ends
// everything the helper started and dies with the program, an empty private working
// directory, limits of processor time and memory, and a wall-clock bound only for a
// helper that makes no progress).
// The window thread never waits on it: a drawing asked for while painting comes later,
// and the paint shows a stand-in meanwhile (platform/ui/deferred_drawing.h repaints when
// it arrives). A print job asks for all its drawings first and waits once for them all
// (CPrintDrawingJob); one not drawn by then prints as the stand-in. Helpers take a print
// job's drawings first, in the job's order, then the windows', the one asked for last
// first, so the picture a window shows now does not wait behind those scrolled past; a
// window's drawing not yet started when the window no longer shows is not drawn.
//
// Drawings are kept by the metafile's contents (a digest of its bytes) and the size drawn,
// the most recently used first, up to a bound of their pixels' bytes; so a repaint never
// draws again, and a picture shown at another size (a larger window, a printer) is drawn
// anew at that size rather than stretched. A metafile the helper refused, crashed on or
// used up its processor time on is remembered and not offered again, at any size; one
// whose helper stalled is tried once more, later (a busy or swapping machine may have
// held it up), and then remembered.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/types.h"

class QWidget;

// What one drawing may take. The defaults suit the largest pictures documents hold.
struct MetafileHelperLimits {
  int cpuMilliseconds = 10000;                     // the helper's processor time (whole seconds)
  int converterCpuMilliseconds = 10000;            // the converter's, inside it
  int stallMilliseconds = 30000;                   // wall clock without progress, then the group goes
  int retryMilliseconds = 30000;                   // a stalled drawing is tried once more after this
  std::size_t memoryBytes = std::size_t{2} << 30;  // the helper's address space
  std::size_t converterMemoryBytes = std::size_t{512} << 20;  // the converter's, inside it
  std::size_t converterOutputBytes = std::size_t{64} << 20;   // the SVG the converter may write
  // The pixels of the drawings kept for repaints, the one used longest ago forgotten first;
  // the one made last, and those a print job holds until its pages print, stay beyond it.
  std::size_t keptDrawingBytes = std::size_t{256} << 20;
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

// The metafile drawn at `size` (premultiplied ARGB, exactly that size) when kept, with
// kDrawn. Otherwise a null image, and by what the window thread paints for
// (CurrentDeferredDrawingPass): for a window, kPending while the drawing is under way
// (asked for now unless it is) or waits to be tried again, kFailed when it failed for good;
// for a print job gathering its drawings, the same, the drawing counted as the job's;
// for a print job's pages, kFailed for whatever is not drawn (nothing is started then).
// `window` is the window the paint shows in (null: no window, such as an image or a
// preview's page): a drawing still waiting for a helper when every window that asked for
// it has been hidden or destroyed is withdrawn, unless something else wants it. A window's
// drawings wait behind a print job's, the one asked for last first. Never waits. `state`
// may be null. Window thread only.
QImage DrawnMetafile(const MetafileBytes& metafile, QSize size, MetafileDrawingState* state,
                     QWidget* window = nullptr);

// How many times the helper has been started: what tests count to show that a repaint
// draws nothing again.
std::uint64_t MetafileHelperRuns();
// How many drawings were withdrawn before a helper started on them (their windows gone).
std::uint64_t MetafileDrawingsWithdrawn();
// TRUE while a drawing is under way or its arrival is not yet told to the windows (a
// drawing waiting to be tried again is not under way).
bool MetafileDrawingsUnderWay();
// Processes the window thread's events until no drawing is under way (and the windows
// waiting for them have been told), at most `milliseconds`; false when time ran out.
// For tests and for closing down.
bool WaitForMetafileDrawings(int milliseconds);
// Forgets every kept drawing and failure (tests that count helper runs start clean).
void ForgetMetafileDrawings();
