/*
 * Decodes a baseline JPEG into the bytes of a 32-bit bitmap file. Decoder walks the markers twice:
 * the first pass checks which segments are present and how often, the second reads tables, frame
 * and scan into a JpegDecodeState. The scan is decoded one MCU at a time: blocks go from Huffman
 * symbols to scaled sums in each component's plane, and the planes become bitmap pixels before the
 * next MCU overwrites them. Errors are thrown as Failure and leave Run as numeric codes.
 * CJpegDecoder keeps the state only after success.
 */
#include "controls/core/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/base/file.h"

namespace {

// Maps the coded order of coefficients to row x 8 + column: index 3 gives 16, which is row 2,
// column 0. ReadQuant and DecodeBlock both go through it, so quantizers and coefficients meet in
// the same natural order.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr int kFastBits = 9;

// The inverse transform's basis: for coefficient k (row v, column u) and sample p (row y,
// column x), trunc(1024 C(u) C(v) cos((2x+1)u pi/16) cos((2y+1)v pi/16)). Only the
// quadrant x, y < 4 is computed; the rest mirrors it with the sign of the frequency's
// parity, which is how the stored pictures were made.
struct Basis {
  // Indexed by coefficient, then by sample. The transform's factor of 1/4 is left out, so together
  // with the 1024 the sums come to 4096 times the sample value; Channel's shift takes that scale
  // out again.
  std::array<std::array<int32_t, 64>, 64> value;
  Basis() {
    const double pi = std::acos(-1.0);
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        double cu = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
        double cv = v == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            int xq = x < 4 ? x : 7 - x, yq = y < 4 ? y : 7 - y;
            int sign = ((x >= 4 && (u & 1)) ? -1 : 1) * ((y >= 4 && (v & 1)) ? -1 : 1);
            double b = 1024.0 * cu * cv * std::cos((2 * xq + 1) * u * pi / 16) * std::cos((2 * yq + 1) * v * pi / 16);
            value[v * 8 + u][y * 8 + x] = sign * static_cast<int32_t>(std::trunc(b));
          }
      }
  }
};

// Built on first use and shared by later decodes; it is constant from then on.
const Basis& TheBasis() {
  static const Basis basis;
  return basis;
}

// Codes of one length are consecutive numbers, so code c of length len stands for
// values[valptr[len] + c - mincode[len]]. With one code of length 2 and two of length 3, the codes
// are 00, 010 and 011: length 3 then has mincode 2, maxcode 3 and valptr 1.
struct HuffmanTable {
  bool present = false;
  int maxcode[17] = {};  // -1 for a length without codes
  int mincode[17] = {};
  int valptr[17] = {};
  BYTE values[256] = {};
  // The first kFastBits bits of a code: (length << 8) | value, or 0 for a longer code.
  uint16_t fast[1 << kFastBits] = {};
};

struct Component {
  int h = 1, v = 1, tq = 0;
  int dcTable = 0, acTable = 0;
  // The last DC value of this component, carried from block to block; it goes back to 0 at the
  // start of a scan and after each restart marker.
  int predictor = 0;
  std::vector<int32_t> plane;  // the samples of one MCU, 8h x 8v, as sums (4096 x value)
};

// Carries an error code from any depth of the parsing up to Run, so the helpers in between need no
// error returns.
class Failure {
 public:
  explicit Failure(int code) : m_code(code) {}
  int Code() const { return m_code; }

 private:
  int m_code;
};

}  // namespace

// The header names this type, so it stands outside the unnamed namespace. Once decoding is done,
// CJpegDecoder reads only width, height and image; the rest is working data.
struct JpegDecodeState {
  int quant[4][64] = {};  // natural order
  bool quantPresent[4] = {};
  HuffmanTable dc[2], ac[2];
  int restartInterval = 0;
  bool restartEnabled = false;
  bool haveFrame = false;
  int width = 0, height = 0;
  int componentCount = 0;
  Component component[3];
  int hmax = 1, vmax = 1;
  int mcuWidth = 8, mcuHeight = 8;
  LONGLONG mcusAcross = 0, mcusDown = 0;
  int blocksPerMcu = 0;
  std::vector<BYTE> image;
};

namespace {

class Decoder {
 public:
  // Only borrows the data and the state, so both must outlive this object.
  Decoder(const BYTE* data, std::size_t length, JpegDecodeState& state) : d(data), n(length), s(state) {}

  int Run() {
    try {
      // This pass has to come first: DecodePass counts on there being one frame, of the baseline
      // kind, and one scan. After a failure the state may be half filled, and DecodeMemory drops
      // it.
      CheckPass();
      DecodePass();
      return kJpegOk;
    } catch (const Failure& f) {
      return f.Code();
    } catch (const std::bad_alloc&) {
      return kJpegOutOfMemory;
    }
  }

 private:
  // Segments that are stepped over by their length. The range includes 0xDD, the restart interval,
  // which CheckPass may ignore but DecodePass has to pick out in its switch.
  static bool Skippable(BYTE m) { return m == 0xC8 || m == 0xCC || (m >= 0xDC && m <= 0xEF) || m == 0xFE; }

  // The end of the segment whose marker stands at `at`.
  std::size_t SegmentEnd(std::size_t at) const {
    if (at + 4 > n) throw Failure(kJpegBadSegmentLength);
    // The length counts its own two bytes but not the marker. A marker at 100 with length 67 ends
    // at 169, and its 65 bytes of content start at 104, the i + 4 that DecodePass hands to the
    // readers.
    std::size_t length = (std::size_t{d[at + 2]} << 8) | d[at + 3];
    if (length < 2 || at + 2 + length > n) throw Failure(kJpegBadSegmentLength);
    return at + 2 + length;
  }

  // Walks the data byte by byte and hands every marker to `onMarker`(offset, code),
  // which returns where the walk goes on. Fill bytes (0xFF before 0xFF) and stuffed zeros
  // are passed over.
  template <class OnMarker>
  void Walk(OnMarker onMarker) {
    std::size_t i = 0;
    while (i + 1 < n) {
      if (d[i] != 0xFF) {
        ++i;
      } else if (d[i + 1] == 0xFF) {
        ++i;
      } else if (d[i + 1] == 0x00) {
        i += 2;
      } else {
        // The callback must return an offset past the marker, or the loop would not advance; both
        // passes return at least i + 2.
        i = onMarker(i, d[i + 1]);
      }
    }
  }

  void CheckPass() {
    bool start = false, end = false, scan = false, huffman = false, quant = false;
    int frame = -1;
    auto once = [](bool& seen, int code) {
      if (seen) throw Failure(code);
      seen = true;
    };
    // Coded data after the scan header is walked too. Stuffed zeros and restart markers in it are
    // passed over, so the end marker is found without decoding anything.
    Walk([&](std::size_t i, BYTE m) {
      if (m >= 0xD0 && m <= 0xD7) return i + 2;
      if (m == 0xD8) return once(start, kJpegTwoStarts), i + 2;
      if (m == 0xD9) return once(end, kJpegTwoEnds), i + 2;
      if (m == 0xDA) once(scan, kJpegTwoScans);
      if (m == 0xC4) huffman = true;
      if (m == 0xDB) quant = true;
      // 0xC4, 0xC8 and 0xCC lie inside the range of frame markers without being frames, so they
      // must be taken out before the frame test below.
      if (m == 0xDA || m == 0xC4 || m == 0xDB || Skippable(m)) return SegmentEnd(i);
      if (m < 0xC0 || m > 0xCF) throw Failure(kJpegBadMarker);
      if (frame >= 0) throw Failure(kJpegTwoFrames);
      frame = m;
      return SegmentEnd(i);
    });
    if (!start) throw Failure(kJpegNoStart);
    if (!end) throw Failure(kJpegNoEnd);
    if (!scan) throw Failure(kJpegNoScan);
    if (!huffman) throw Failure(kJpegNoHuffmanTable);
    if (!quant) throw Failure(kJpegNoQuantTable);
    if (frame < 0) throw Failure(kJpegNoFrame);
    // The kind of frame is judged last, so a progressive file with all its segments gets this code
    // and not that of a bad marker.
    if (frame != 0xC0) throw Failure(kJpegNotBaseline);
  }

  void DecodePass() {
    Walk([&](std::size_t i, BYTE m) {
      if (m == 0xD8) return i + 2;
      // DecodeScan consumes the restart markers it expects, so one that reaches the walk stands
      // outside the data the scan used.
      if (m >= 0xD0 && m <= 0xD7) throw Failure(kJpegStrayRestart);
      if (m == 0xD9) {
        s.restartEnabled = false;
        return i + 2;
      }
      if (m == 0xDA && !s.haveFrame) throw Failure(kJpegScanBeforeFrame);
      if (m != 0xC0 && m != 0xC4 && m != 0xDB && m != 0xDD && m != 0xDA && !Skippable(m))
        throw Failure(kJpegUnsupportedMarker);
      const std::size_t end = SegmentEnd(i);
      switch (m) {
        case 0xC0: ReadFrame(i + 4, end); break;
        case 0xC4: ReadHuffman(i + 4, end); break;
        case 0xDB: ReadQuant(i + 4, end); break;
        case 0xDD:
          if (end - i < 6) throw Failure(kJpegBadSegmentLength);
          s.restartInterval = (d[i + 4] << 8) | d[i + 5];
          // An interval of 0 turns restarts off, which also keeps DecodeScan from taking a
          // remainder by 0.
          s.restartEnabled = s.restartInterval != 0;
          break;
        // The walk resumes where the coded data ended, not at the end of the scan header.
        case 0xDA: ReadScanHeader(i + 4, end); return DecodeScan(end);
        default: break;
      }
      return end;
    });
    if (s.image.empty()) throw Failure(kJpegNoCoefficients);
  }

  void ReadFrame(std::size_t p, std::size_t end) {
    if (end - p < 6) throw Failure(kJpegBadSegmentLength);
    s.height = (d[p + 1] << 8) | d[p + 2];
    s.width = (d[p + 3] << 8) | d[p + 4];
    if (s.width == 0 || s.height == 0) throw Failure(kJpegZeroSize);
    s.componentCount = d[p + 5];
    if (s.componentCount != 1 && s.componentCount != 3) throw Failure(kJpegComponentCount);
    // The count comes out of the first six bytes, so the room for three bytes per component can be
    // tested only now.
    if (end - p < 6 + 3 * std::size_t(s.componentCount)) throw Failure(kJpegBadSegmentLength);
    s.hmax = s.vmax = 1;
    s.blocksPerMcu = 0;
    for (int c = 0; c < s.componentCount; ++c) {
      Component& comp = s.component[c];
      BYTE sampling = d[p + 7 + 3 * c];
      comp.h = sampling >> 4;
      comp.v = sampling & 15;
      comp.tq = d[p + 8 + 3 * c];
      if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4) throw Failure(kJpegBadSampling);
      if (comp.tq > 3) throw Failure(kJpegBadQuantTableId);
      // A scan of one component codes its blocks one by one, whatever its factors say.
      if (s.componentCount == 1) comp.h = comp.v = 1;
      s.hmax = std::max(s.hmax, comp.h);
      s.vmax = std::max(s.vmax, comp.v);
      // Factors of 2 x 2, 1 x 1 and 1 x 1 give 4 + 1 + 1 = 6 blocks, in an MCU of 16 x 16 pixels.
      s.blocksPerMcu += comp.h * comp.v;
    }
    s.mcuWidth = 8 * s.hmax;
    s.mcuHeight = 8 * s.vmax;
    // Rounded up: a width of 17 with MCUs of 16 needs 2 across. WriteMcu cuts off what sticks out.
    s.mcusAcross = (s.width + s.mcuWidth - 1) / s.mcuWidth;
    s.mcusDown = (s.height + s.mcuHeight - 1) / s.mcuHeight;
    // bfSize is a 32-bit value.
    if (58 + ULONGLONG(s.width) * ULONGLONG(s.height) * 4 > 0xFFFFFFFFull) throw Failure(kJpegTooLarge);
    s.haveFrame = true;
  }

  void ReadHuffman(std::size_t p, std::size_t end) {
    // One segment may hold several tables back to back.
    while (p < end) {
      if (end - p < 17) throw Failure(kJpegBadSegmentLength);
      int tableClass = d[p] >> 4, id = d[p] & 15;
      if (tableClass == 0 && id > 1) throw Failure(kJpegBadDcTableId);
      if (tableClass != 0 && (tableClass != 1 || id > 1)) throw Failure(kJpegBadAcTableId);
      int counts[17] = {};
      int total = 0;
      for (int len = 1; len <= 16; ++len) total += counts[len] = d[p + len];
      // Has to precede the copy below, as `values` holds 256 bytes.
      if (total > 256) throw Failure(kJpegOverfullHuffman);
      if (end - p - 17 < std::size_t(total)) throw Failure(kJpegBadSegmentLength);
      HuffmanTable& t = tableClass == 0 ? s.dc[id] : s.ac[id];
      t = HuffmanTable{};
      std::memcpy(t.values, d + p + 17, total);
      int code = 0, k = 0;
      for (int len = 1; len <= 16; ++len) {
        t.valptr[len] = k;
        t.mincode[len] = code;
        code += counts[len];
        k += counts[len];
        // Must come before the fast table is filled: as long as `code` is at most 1 << len, the
        // shifted index stays below 512.
        if (code > (1 << len)) throw Failure(kJpegOverfullHuffman);
        t.maxcode[len] = counts[len] ? code - 1 : -1;
        if (len <= kFastBits) {
          for (int c = t.mincode[len]; c < code; ++c) {
            int shift = kFastBits - len;
            uint16_t entry = static_cast<uint16_t>((len << 8) | t.values[t.valptr[len] + c - t.mincode[len]]);
            // A short code fills each slot that begins with its bits, so the bits after it do not
            // matter. A code of length 3 with value 5 puts 0x305 into 64 slots.
            for (int fill = 0; fill < (1 << shift); ++fill) t.fast[(c << shift) | fill] = entry;
          }
        }
        code <<= 1;
      }
      t.present = true;
      p += 17 + total;
    }
  }

  void ReadQuant(std::size_t p, std::size_t end) {
    // A table is one byte of precision and id followed by 64 values.
    if ((end - p) % 65 != 0) throw Failure(kJpegQuantLength);
    for (; p < end; p += 65) {
      if ((d[p] >> 4) != 0) throw Failure(kJpegQuantPrecision);
      int id = d[p] & 15;
      if (id > 3) throw Failure(kJpegBadQuantTableId);
      for (int k = 0; k < 64; ++k) s.quant[id][kZigzag[k]] = d[p + 1 + k];
      s.quantPresent[id] = true;
    }
  }

  void ReadScanHeader(std::size_t p, std::size_t end) {
    if (end - p < 1) throw Failure(kJpegBadSegmentLength);
    int count = d[p];
    if (count != s.componentCount) throw Failure(kJpegScanComponents);
    if (end - p < 1 + 2 * std::size_t(count)) throw Failure(kJpegBadSegmentLength);
    for (int c = 0; c < count; ++c) {
      Component& comp = s.component[c];
      comp.dcTable = d[p + 2 + 2 * c] >> 4;
      comp.acTable = d[p + 2 + 2 * c] & 15;
      if (comp.acTable > 1) throw Failure(kJpegBadAcTableId);
      if (comp.dcTable > 1) throw Failure(kJpegBadDcTableId);
      // Tables must stand before the scan that uses them. With ids and presence checked here,
      // DecodeBlock can index the tables without asking again.
      if (!s.dc[comp.dcTable].present || !s.ac[comp.acTable].present) throw Failure(kJpegNoHuffmanTable);
      if (!s.quantPresent[comp.tq]) throw Failure(kJpegNoQuantTable);
    }
  }

  // ---- entropy-coded data ----

  bool FetchByte() {
    if (pos >= n) return false;
    BYTE b = d[pos];
    if (b == 0xFF) {
      if (pos + 1 >= n) return false;
      // A data byte of 0xFF is followed by a stuffed 0. Anything else means a marker: `pos` stays
      // on it, which the restart check in DecodeScan needs, and atMarker lets Need tell this case
      // from the end of the data.
      if (d[pos + 1] != 0x00) {
        atMarker = true;
        return false;
      }
      pos += 2;
    } else {
      ++pos;
    }
    // Bits already used stay above bitCount; the readers mask them out.
    bitBuffer = (bitBuffer << 8) | b;
    bitCount += 8;
    return true;
  }

  void Need(int count) {
    while (bitCount < count)
      if (!FetchByte()) throw Failure(atMarker ? kJpegBadStuffing : kJpegDataEnds);
  }

  int Bits(int count) {
    if (count == 0) return 0;
    Need(count);
    bitCount -= count;
    return static_cast<int>((bitBuffer >> bitCount) & ((1u << count) - 1));
  }

  // T.81 F.2.2.1: `count` bits as a signed value.
  int Extend(int count) {
    // The lower half of the range stands for negative values. With 3 bits, 5 stays 5, while 2 is
    // below 4 and becomes 2 - 8 + 1 = -5. A count of 0 would shift by -1, so callers leave it out.
    int v = Bits(count);
    return v < (1 << (count - 1)) ? v - (1 << count) + 1 : v;
  }

  int DecodeSymbol(const HuffmanTable& t) {
    // Fetching ahead must not fail: near the end, fewer than nine bits may be left and still hold
    // a whole code. The slow path below then throws only if the code really needs more bits.
    while (bitCount < kFastBits && FetchByte()) {
    }
    if (bitCount >= kFastBits) {
      uint16_t entry = t.fast[(bitBuffer >> (bitCount - kFastBits)) & ((1 << kFastBits) - 1)];
      if (entry) {
        bitCount -= entry >> 8;
        return entry & 0xFF;
      }
    }
    int code = Bits(1), len = 1;
    // A length without codes has maxcode -1, so the loop goes past it and takes another bit.
    while (code > t.maxcode[len]) {
      if (len == 16) throw Failure(kJpegBadCode);
      code = (code << 1) | Bits(1);
      ++len;
    }
    return t.values[(t.valptr[len] + code - t.mincode[len]) & 0xFF];
  }

  // One block: its dequantized coefficients turned into 64 sums.
  void DecodeBlock(Component& comp, int32_t* sums) {
    const int* q = s.quant[comp.tq];
    const Basis& basis = TheBasis();
    std::fill(sums, sums + 64, 0);
    // Adds the coefficient's whole 8 x 8 pattern to the sums. Zeros are skipped, so the cost of a
    // block follows its number of nonzero coefficients.
    auto add = [&](int k, int coefficient) {
      coefficient = std::clamp(coefficient, -32768, 32767);
      if (coefficient == 0) return;
      const int32_t* b = basis.value[k].data();
      for (int p = 0; p < 64; ++p) sums[p] += coefficient * b[p];
    };
    int category = DecodeSymbol(s.dc[comp.dcTable]);
    if (category > 11) throw Failure(kJpegBadDcTable);
    int diff = category ? Extend(category) : 0;
    // DC values are coded as differences from the previous block of the same component; the
    // running value is kept to 16 bits.
    comp.predictor = static_cast<int16_t>(comp.predictor + diff);
    add(0, comp.predictor * q[0]);
    const HuffmanTable& ac = s.ac[comp.acTable];
    for (int k = 1; k < 64;) {
      int rs = DecodeSymbol(ac);
      // The high half counts zeros to skip, the low half the bits of the next coefficient. At k =
      // 1, 0x23 skips two, reads 3 bits for index 3 and goes on at 4.
      int run = rs >> 4, size = rs & 15;
      if (size == 0) {
        // Without a size, a run of 15 means sixteen zeros; any other run ends the block and leaves
        // its remaining coefficients at 0.
        if (run != 15) break;
        k += 16;
        continue;
      }
      k += run;
      // A run can lead past the last coefficient, so this test must come before kZigzag is
      // indexed.
      if (k > 63) throw Failure(kJpegBadCode);
      int natural = kZigzag[k];
      add(natural, Extend(size) * q[natural]);
      ++k;
    }
  }

  static BYTE Channel(LONGLONG v) {
    if (v < 0) return 0;
    // Divides by 4096 x 1024, the scale of the sums times that of the colour factors.
    v >>= 22;
    return static_cast<BYTE>(v > 255 ? 255 : v);
  }

  void WriteMcu(LONGLONG mx, LONGLONG my) {
    const int x0 = static_cast<int>(mx * s.mcuWidth), y0 = static_cast<int>(my * s.mcuHeight);
    // MCUs at the right and bottom edges may reach past the picture, and only the part inside it
    // is written.
    const int w = std::min(s.mcuWidth, s.width - x0), h = std::min(s.mcuHeight, s.height - y0);
    const Component& cy = s.component[0];
    for (int y = 0; y < h; ++y) {
      BYTE* row = s.image.data() + CJpegDecoder::kImageHeaderSize +
                  (std::size_t(s.height - 1 - (y0 + y)) * s.width + x0) * 4;
      // Components with smaller factors are stretched by repeating samples: with h 1 and hmax 2,
      // pixels 8 and 9 both take sample 4.
      const int32_t* lineY = cy.plane.data() + std::size_t(y * cy.v / s.vmax) * (8 * cy.h);
      if (s.componentCount == 1) {
        for (int x = 0; x < w; ++x) {
          // 524288 is 128 x 4096, the shift that centres samples on 128: a sum of 0 gives 524288 x
          // 1024 >> 22 = 128.
          BYTE g = Channel((LONGLONG{lineY[x * cy.h / s.hmax]} + 524288) * 1024);
          row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = g;
          row[4 * x + 3] = 0;
        }
        continue;
      }
      const Component& cb = s.component[1];
      const Component& cr = s.component[2];
      const int32_t* lineCb = cb.plane.data() + std::size_t(y * cb.v / s.vmax) * (8 * cb.h);
      const int32_t* lineCr = cr.plane.data() + std::size_t(y * cr.v / s.vmax) * (8 * cr.h);
      for (int x = 0; x < w; ++x) {
        LONGLONG yy = (LONGLONG{lineY[x * cy.h / s.hmax]} + 524288) * 1024;
        // The colour sums stay centred on 0 and get no such shift. Their factors are 1.772, 0.344,
        // 0.714 and 1.402 times 1024, rounded.
        LONGLONG b = lineCb[x * cb.h / s.hmax], r = lineCr[x * cr.h / s.hmax];
        row[4 * x] = Channel(yy + 1815 * b);
        row[4 * x + 1] = Channel(yy - 352 * b - 731 * r);
        row[4 * x + 2] = Channel(yy + 1436 * r);
        row[4 * x + 3] = 0;
      }
    }
  }

  void WriteHeaders() {
    // Expects an image just filled with zeros, as the header fields not written here must be 0.
    BYTE* b = s.image.data();
    auto put16 = [](BYTE* at, unsigned v) {
      at[0] = static_cast<BYTE>(v);
      at[1] = static_cast<BYTE>(v >> 8);
    };
    auto put32 = [](BYTE* at, DWORD v) {
      for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(v >> (8 * i));
    };
    BYTE* file = b + 2;
    file[0] = 'B';
    file[1] = 'M';
    put32(file + 2, static_cast<DWORD>(58 + std::size_t(s.width) * s.height * 4));
    put32(file + 10, CJpegDecoder::kBitsOffset);
    BYTE* info = file + 14;
    put32(info, 40);
    put32(info + 4, static_cast<DWORD>(s.width));
    put32(info + 8, static_cast<DWORD>(s.height));
    put16(info + 12, 1);
    put16(info + 14, 32);
  }

  // Decodes the scan whose data starts at `start`; returns where the data ended.
  std::size_t DecodeScan(std::size_t start) {
    // For a grey picture of 8000 x 8000 this is 1,000,000 blocks, so at least 250,000 bytes must
    // follow before the 256 million bytes of pixels are allocated.
    const LONGLONG mcus = s.mcusAcross * s.mcusDown;
    // Every block takes at least two bits (a DC code and an end-of-block code), so data
    // too short for the image is refused before its memory is asked for.
    if (ULONGLONG(n - start) * 8 < ULONGLONG(mcus) * s.blocksPerMcu * 2) throw Failure(kJpegDataEnds);
    s.image.assign(CJpegDecoder::kImageHeaderSize + std::size_t(s.width) * s.height * 4, 0);
    WriteHeaders();
    for (int c = 0; c < s.componentCount; ++c) {
      Component& comp = s.component[c];
      comp.plane.assign(std::size_t(64) * comp.h * comp.v, 0);
      comp.predictor = 0;
    }
    pos = start;
    bitBuffer = 0;
    bitCount = 0;
    atMarker = false;
    int nextRestart = 0;
    int32_t sums[64];
    for (LONGLONG m = 0; m < mcus; ++m) {
      for (int c = 0; c < s.componentCount; ++c) {
        Component& comp = s.component[c];
        const int stride = 8 * comp.h;
        for (int by = 0; by < comp.v; ++by)
          for (int bx = 0; bx < comp.h; ++bx) {
            DecodeBlock(comp, sums);
            for (int row = 0; row < 8; ++row)
              std::memcpy(&comp.plane[std::size_t(by * 8 + row) * stride + bx * 8], sums + row * 8, 8 * sizeof(int32_t));
          }
      }
      WriteMcu(m % s.mcusAcross, m / s.mcusAcross);
      // No marker is expected after the last MCU, even when the interval comes out even there.
      if (s.restartEnabled && m + 1 < mcus && (m + 1) % s.restartInterval == 0) {
        // Drops the bits that pad the last byte before the marker. The markers then count from
        // 0xD0 to 0xD7 and start over.
        bitBuffer = 0;
        bitCount = 0;
        atMarker = false;
        if (pos + 1 >= n || d[pos] != 0xFF || d[pos + 1] != 0xD0 + nextRestart) throw Failure(kJpegBadRestart);
        pos += 2;
        nextRestart = (nextRestart + 1) & 7;
        for (int c = 0; c < s.componentCount; ++c) s.component[c].predictor = 0;
      }
    }
    // Swapping gives the memory back, as the state lives on for as long as the image is kept.
    for (int c = 0; c < s.componentCount; ++c) std::vector<int32_t>().swap(s.component[c].plane);
    return pos;
  }

  const BYTE* d;
  std::size_t n;
  JpegDecodeState& s;
  std::size_t pos = 0;
  ULONGLONG bitBuffer = 0;
  int bitCount = 0;
  bool atMarker = false;
};

}  // namespace

CJpegDecoder::CJpegDecoder() = default;
CJpegDecoder::~CJpegDecoder() = default;

int CJpegDecoder::LoadFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return kJpegCannotOpen;
  std::vector<BYTE> data;
  try {
    ULONGLONG length = file.GetLength();
    if (length == 0) return kJpegEmptyFile;
    try {
      data.resize(length);
    } catch (const std::bad_alloc&) {
      return kJpegNoFileMemory;
    }
    std::size_t done = 0;
    while (done < data.size()) {
      // Read takes its count as a UINT, so large files are read in pieces of at most 1 GiB.
      UINT chunk = static_cast<UINT>(std::min<std::size_t>(data.size() - done, 1u << 30));
      UINT got = file.Read(data.data() + done, chunk);
      if (got == 0) break;
      done += got;
    }
    // If reading stops early, only the bytes that arrived are decoded.
    data.resize(done);
  } catch (const CFileException&) {
    return kJpegCannotOpen;
  }
  return DecodeMemory(data.data(), data.size());
}

int CJpegDecoder::DecodeMemory(const BYTE* data, std::size_t length) {
  if (!data) return kJpegNullData;
  if (length == 0) return kJpegZeroLength;
  m_state.reset();
  std::unique_ptr<JpegDecodeState> state;
  try {
    state = std::make_unique<JpegDecodeState>();
  } catch (const std::bad_alloc&) {
    return kJpegOutOfMemory;
  }
  // Decoding works on a fresh state that moves into the member only on success, so the getters do
  // not see a partial image.
  int code = Decoder(data, length, *state).Run();
  if (code == kJpegOk) m_state = std::move(state);
  return code;
}

const BYTE* CJpegDecoder::GetImage() const { return m_state ? m_state->image.data() : nullptr; }
std::size_t CJpegDecoder::GetImageSize() const { return m_state ? m_state->image.size() : 0; }
int CJpegDecoder::GetWidth() const { return m_state ? m_state->width : 0; }
int CJpegDecoder::GetHeight() const { return m_state ? m_state->height : 0; }

std::vector<BYTE> CJpegDecoder::GetBitmapFile() const {
  if (!m_state) return {};
  return std::vector<BYTE>(m_state->image.begin() + 2, m_state->image.end());
}

int CJpegDecoder::SaveAsBitmap(const CString& path) {
  if (!m_state) return 1;
  try {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    const std::vector<BYTE>& image = m_state->image;
    // Skips the two padding bytes, as GetBitmapFile does. The size fits a UINT because ReadFrame
    // refuses pictures whose file would exceed 32 bits.
    file.Write(image.data() + 2, static_cast<UINT>(image.size() - 2));
    file.Close();
  } catch (const CFileException&) {
    return 2;
  }
  return 0;
}

bool JpegFileToBitmap(const CString& jpegPath, std::vector<BYTE>* bitmapFile) {
  CJpegDecoder decoder;
  if (decoder.LoadFile(jpegPath) != kJpegOk) return false;
  // A null `bitmapFile` merely asks whether the file decodes; on failure the caller's vector is
  // left as it was.
  if (bitmapFile) *bitmapFile = decoder.GetBitmapFile();
  return true;
}
