/*
 * Turns the bytes of a bitmap file held by a CDibmap into opaque 32-bit colours. The headers are
 * read first and settle the row order, the channel masks and the palette; then each row is
 * converted according to the bit count. The size and offset checks come before the output is
 * allocated, and the pixel loops index the block directly and rely on them. The output is cleared
 * at the start and filled only after the last check, so a refusal leaves it empty.
 */
#include "controls/core/dib_pixels.h"

#include <cstring>

namespace {

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitfields = 3;

struct Reader {
  const std::vector<BYTE>& b;
  // Subtracting instead of adding keeps the test from wrapping: in a block of 100 bytes, offset 90
  // leaves 10, so a count of 12 is refused. U32 and U16 do not check, so their callers must ask
  // here first.
  bool Has(std::uint64_t offset, std::uint64_t count) const { return offset <= b.size() && b.size() - offset >= count; }
  DWORD U32(std::size_t at) const {
    DWORD v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  WORD U16(std::size_t at) const {
    WORD v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
  }
};

// Expands a masked channel to 8 bits.
struct Mask {
  DWORD mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Mask(DWORD m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  std::uint32_t Get(DWORD pixel) const {
    if (!bits) return 0;
    DWORD v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    // Spread the high bits into the low ones, so that full scale is 255.
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
    // A 5-bit value of 16 goes through the loop twice and gives 528 (binary 1000010000); shifting
    // the 10 bits down by 2 leaves 132.
    return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xFF;
  }
};

}  // namespace

bool DecodeDibPixels(const CDibmap& dib, DibPixels* out) {
  *out = DibPixels{};
  const std::vector<BYTE>& block = dib.GetBlock();
  Reader r{block};
  if (dib.IsEmpty() || !r.Has(0, 18) || r.U16(0) != CDibmap::kBitmapSignature) return false;
  const std::size_t header = CDibmap::kFileHeaderSize;
  const DWORD headerSize = r.U32(header);
  std::int64_t width, height;
  int bitCount;
  DWORD compression = kBiRgb, colorsUsed = 0;
  int entrySize;
  if (headerSize == 12) {
    if (!r.Has(header, 12)) return false;
    width = r.U16(header + 4);
    height = r.U16(header + 6);
    bitCount = r.U16(header + 10);
    entrySize = 3;
  } else if (headerSize >= 40) {
    if (!r.Has(header, headerSize)) return false;
    width = static_cast<std::int32_t>(r.U32(header + 4));
    height = static_cast<std::int32_t>(r.U32(header + 8));
    bitCount = r.U16(header + 14);
    compression = r.U32(header + 16);
    colorsUsed = r.U32(header + 32);
    entrySize = 4;
  } else {
    return false;
  }
  const bool topDown = height < 0;
  // Height is held in 64 bits, so negating even the lowest 32-bit value cannot overflow, nor can
  // the product tested next.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > kMaxDibPixels) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return false;
  // A top-down picture cannot be compressed, and only bit-field masks are read.
  if (compression != kBiRgb && !(compression == kBiBitfields && (bitCount == 16 || bitCount == 32))) return false;

  std::uint64_t tableAt = header + headerSize;
  DWORD red = 0x7C00, green = 0x03E0, blue = 0x001F;  // 16 bits: 5-5-5
  if (bitCount == 32) red = 0xFF0000, green = 0xFF00, blue = 0xFF;
  if (compression == kBiBitfields) {
    // The masks follow a 40-byte header; the newer headers hold them inside.
    std::uint64_t masksAt = headerSize == 40 ? tableAt : header + 40;
    if (!r.Has(masksAt, 12)) return false;
    red = r.U32(masksAt), green = r.U32(masksAt + 4), blue = r.U32(masksAt + 8);
    if (headerSize == 40) tableAt += 12;
  }
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    std::uint64_t count = colorsUsed ? colorsUsed : (1u << bitCount);
    if (count > 256 || !r.Has(tableAt, count * entrySize)) return false;
    // One entry for each index the bit count can express, so the pixel loops need no range check.
    // Entries the file does not supply stay opaque black: a 4-bit picture with 10 colours has
    // black at 10 to 15.
    palette.resize(1u << bitCount, 0xFF000000u);
    for (std::uint64_t i = 0; i < count && i < palette.size(); ++i) {
      const BYTE* e = block.data() + tableAt + i * entrySize;
      palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
    }
  }

  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits make 120 bits, which round up to
  // 4 units of 32 bits, so 16 bytes.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
  const DWORD bitsAt = r.U32(10);
  if (bitsAt == 0 || !r.Has(bitsAt, stride * static_cast<std::uint64_t>(height))) return false;

  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->argb.resize(static_cast<std::size_t>(width * height));
  const Mask mr(red), mg(green), mb(blue);
  // With these masks the channels already stand where the output wants them, so the pixel is
  // copied without the work in Mask.
  const bool plain32 = bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
  for (std::int64_t y = 0; y < height; ++y) {
    const BYTE* row = block.data() + bitsAt + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
    std::uint32_t* dst = out->argb.data() + y * width;
    switch (bitCount) {
      case 1:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        // The left pixel of a pair sits in the high four bits, just as the leftmost of eight sits
        // in the top bit above.
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        break;
      case 8:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = palette[row[x]];
        break;
      case 24:
        for (std::int64_t x = 0; x < width; ++x)
          dst[x] = 0xFF000000u | (std::uint32_t{row[3 * x + 2]} << 16) | (std::uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
        break;
      case 16:
        for (std::int64_t x = 0; x < width; ++x) {
          DWORD p = DWORD{row[2 * x]} | (DWORD{row[2 * x + 1]} << 8);
          dst[x] = 0xFF000000u | (mr.Get(p) << 16) | (mg.Get(p) << 8) | mb.Get(p);
        }
        break;
      default:
        for (std::int64_t x = 0; x < width; ++x) {
          DWORD p;
          std::memcpy(&p, row + 4 * x, 4);
          dst[x] = 0xFF000000u | (plain32 ? (p & 0xFFFFFF) : (mr.Get(p) << 16) | (mg.Get(p) << 8) | mb.Get(p));
        }
    }
  }
  return true;
}
