// Feeds arbitrary bytes to the JPEG decoder and, read as a bitmap file, to the reader of
// bitmap pixels: both take pictures from files and documents anyone can make. A code or
// an empty picture is the only acceptable failure; a crash, an overrun or a hang is a bug.
// A corpus of small files made with cjpeg (every sampling, restart intervals, odd sizes)
// finds the deep paths quickly:
//   jpeg_fuzz -max_total_time=300 -max_len=8192 CORPUS
#include <cstddef>
#include <cstdint>

#include "controls/core/dib_pixels.h"
#include "controls/core/jpeg_decoder.h"
#include "platform/base/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CJpegDecoder decoder;
  if (decoder.DecodeMemory(data, size) == kJpegOk) {
    // A decoded picture must be a well-formed bitmap of the size the frame gave.
    CMemFile file(decoder.GetBitmapFile());
    CDibmap dib;
    DibPixels pixels;
    if (!dib.ReadFromFile(&file) || !DecodeDibPixels(dib, &pixels) || pixels.width != decoder.GetWidth() ||
        pixels.height != decoder.GetHeight())
      __builtin_trap();
  }
  CMemFile file(data, static_cast<UINT>(size));
  CDibmap dib;
  dib.ReadFromFile(&file);
  DibPixels pixels;
  DecodeDibPixels(dib, &pixels);
  return 0;
}
