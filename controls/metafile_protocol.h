#pragma once
// What the program and its metafile helper (metafile_helper.cpp) agree on: the bounds of
// a drawing and the first bytes of the helper's answer.

#include <cstddef>

// The first bytes of a drawing the helper writes.
inline constexpr char kMetafileBitmapMagic[] = "TVMF";
// The largest side and area of a drawing: a picture shown larger is drawn at the largest
// size of its proportions within these and stretched (64 MB of pixels at most).
inline constexpr int kMaxMetafileSide = 16384;
inline constexpr long long kMaxMetafilePixelsDrawn = 16LL << 20;
// The largest metafile handed to the helper.
inline constexpr std::size_t kMaxMetafileInputBytes = std::size_t{256} << 20;
// The helper's program name, looked up beside the program.
inline constexpr char kMetafileHelperProgram[] = "tavelin-metafile";
