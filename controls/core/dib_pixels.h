#pragma once
// The pixels of a CDibmap as 32-bit colours, top row first. A picture's headers come from
// documents and files, so they are untrusted: the row stride times the height, the colour
// table and the pixel offset must lie inside the block, and a height below 0 (rows stored
// top-down) is read the right way up. Anything else gives no pixels, so it draws nothing.

#include <cstdint>
#include <vector>

#include "model/dibmap.h"

struct DibPixels {
  int width = 0;
  int height = 0;
  // width x height values 0xFFRRGGBB, top row first.
  std::vector<std::uint32_t> argb;
};

// The largest picture drawn, in pixels: a larger one draws nothing rather than asking for
// gigabytes.
constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 28;

// The picture's pixels; false (and `out` empty) for an empty picture, one without "BM", an
// unsupported kind (compressed pictures other than bit-field masks, bit counts other than
// 1, 4, 8, 16, 24 and 32) or headers that do not fit the block.
bool DecodeDibPixels(const CDibmap& dib, DibPixels* out);
