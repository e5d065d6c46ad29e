// The JPEG decoder against an independent decoder: pictures made with Debian's cjpeg in
// each sampling, with restart intervals and odd sizes, must decode to the pixels djpeg
// gives, within the rounding of the integer transform; damaged files give their codes.

#include "controls/core/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/dibmap.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

// Owns one directory for the length of a test. The destructor deletes it with everything inside,
// so helpers take it by const reference and must not keep a path beyond the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "jpeg-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable string, not
    // a literal.
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(m_path); }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  fs::path m_path;
};

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy every byte, white space included. A file that cannot be opened
  // gives an empty vector, not an error.
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture with smooth gradients, hard edges and some noise, so that every
// coefficient position and the chroma planes carry something. Its values stay clear of 0
// and 255: the two decoders differ where the transform's ringing leaves the sample range
// (the reference clamps each sample before the colour conversion, the stored form
// converts the unclamped sums).
void WritePpm(const std::string& path, int w, int h, bool grey) {
  // Exactly one white-space byte may follow the 255, for the pixels start right after it.
  std::string out = (grey ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The fixed seed and wrapping unsigned arithmetic give the same picture on every run. The
      // noise comes from the upper bits, as the low bits of such a generator repeat after a few
      // steps.
      seed = seed * 1103515245 + 12345;
      int noise = (seed >> 16) % 24;
      // Runs from 40 to 200 across the picture. The divisor falls back to 1 for a single column,
      // where x is 0 and the result is 40; blue does the same down the rows.
      int r = 40 + (x * 160) / (w > 1 ? w - 1 : 1);
      // A chequerboard of cells 5 wide and 3 high, so its edges fall at changing places within the
      // 8x8 blocks.
      int g = ((x / 5 + y / 3) % 2) ? 190 : 60;
      int b = 40 + (y * 160) / (h > 1 ? h - 1 : 1);
      if (grey) {
        out += static_cast<char>(std::min(255, (r + g + b) / 3 + noise));
      } else {
        out += static_cast<char>(std::min(255, r + noise));
        out += static_cast<char>(g);
        out += static_cast<char>(std::min(255, b + noise / 2));
      }
    }
  std::ofstream(path, std::ios::binary) << out;
}

// True only when the shell reports exit status 0. The redirection is appended to the text, so in a
// chain joined by && it silences just the last command.
bool RunTool(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// djpeg's pixels as RGB triples (grey repeated), read from its PNM output.
bool ReadPnm(const std::string& path, int* w, int* h, std::vector<BYTE>* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval;
  in >> magic >> *w >> *h >> maxval;
  // Takes the single byte that ends the header. Skipping white space here instead could swallow
  // pixels whose values happen to be 10 or 32.
  in.get();
  // The stream is tested first because maxval stays unset when an earlier field could not be read.
  if (!in || maxval != 255 || (magic != "P5" && magic != "P6")) return false;
  size_t channels = magic == "P6" ? 3 : 1;
  std::vector<BYTE> raw(size_t(*w) * *h * channels);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  rgb->clear();
  for (size_t i = 0; i < size_t(*w) * *h; ++i)
    for (int c = 0; c < 3; ++c) rgb->push_back(raw[i * channels + (channels == 3 ? c : 0)]);
  // A read that meets the end of the file early sets the fail bit, so a truncated picture is
  // reported as false.
  return bool(in);
}

// The name also forms the file names, so it must be unique within the table. For a grey picture
// both the flag and -grayscale are given: the flag picks the source format, the option what cjpeg
// writes.
struct Fixture {
  const char* name;
  int width, height;
  const char* options;
  bool grey;
};

TEST(JpegDecoder, AgreesWithTheIndependentDecoder) {
  ASSERT_TRUE(RunTool("command -v cjpeg && command -v djpeg")) << "scripts/setup.sh installs libjpeg-turbo-progs";
  TempDir dir;
  // The sizes are chosen against the coding units. With 2x2 sampling a unit covers 16x16 pixels,
  // so 17x17 needs four units and the last column and row of them hold one pixel line each. A
  // restart value ending in B counts units; without it, rows of units.
  const Fixture fixtures[] = {
      {"420", 64, 48, "-sample 2x2 -quality 90", false},
      {"422", 48, 32, "-sample 2x1 -quality 85", false},
      {"444", 40, 24, "-sample 1x1 -quality 95", false},
      {"grey", 33, 21, "-grayscale -quality 80", true},
      {"restart-each-mcu", 48, 40, "-sample 2x2 -restart 1B", false},
      {"restart-rows", 37, 50, "-sample 1x1 -restart 1 -optimize", false},
      {"odd-420", 17, 17, "-sample 2x2", false},
      {"odd-422", 31, 9, "-sample 2x1 -quality 50", false},
      {"one-pixel", 1, 1, "-sample 2x2", false},
      {"thin", 250, 3, "-grayscale -restart 2B", true},
      {"low-quality", 64, 64, "-sample 2x2 -quality 30", false},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    std::string source = dir.File(std::string(f.name) + (f.grey ? ".pgm" : ".ppm"));
    std::string jpeg = dir.File(std::string(f.name) + ".jpg");
    std::string reference = dir.File(std::string(f.name) + ".pnm");
    WritePpm(source, f.width, f.height, f.grey);
    // The -baseline option holds the quantization values to 8 bits; the table of damaged files
    // below expects 16-bit ones to be refused.
    ASSERT_TRUE(RunTool(std::string("cjpeg -baseline ") + f.options + " -outfile '" + jpeg + "' '" + source + "'"));
    // With -nosmooth djpeg repeats each chroma sample instead of interpolating between neighbours.
    // Without it the reference would differ at colour edges by far more than the limits below.
    ASSERT_TRUE(RunTool("djpeg -nosmooth -dct float -pnm -outfile '" + reference + "' '" + jpeg + "'"));
    int w = 0, h = 0;
    std::vector<BYTE> expected;
    ASSERT_TRUE(ReadPnm(reference, &w, &h, &expected));

    CJpegDecoder decoder;
    ASSERT_EQ(decoder.LoadFile(CString(jpeg)), kJpegOk);
    ASSERT_EQ(decoder.GetWidth(), w);
    ASSERT_EQ(decoder.GetHeight(), h);
    const BYTE* image = decoder.GetImage();
    // Pixels start 60 bytes into this block, but 58 bytes into the result of GetBitmapFile. Four
    // bytes a pixel keep each row a multiple of four, so there is no row padding to count.
    ASSERT_EQ(decoder.GetImageSize(), 60u + size_t(w) * h * 4);
    int worst = 0;
    double total = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const BYTE* px = image + 60 + (size_t(h - 1 - y) * w + x) * 4;  // bottom row first, B G R 0
        const BYTE* ref = expected.data() + (size_t(y) * w + x) * 3;
        EXPECT_EQ(px[3], 0);
        for (int c = 0; c < 3; ++c) {
          // The index 2 - c turns the stored B G R into the reference's R G B: red, c = 0, is
          // px[2].
          int diff = std::abs(int(px[2 - c]) - int(ref[c]));
          worst = std::max(worst, diff);
          total += diff;
        }
      }
    // The transform's basis is kept to 1/1024 and each sample is cut, not rounded.
    EXPECT_LE(worst, 3);
    // Catches a steady error that the limit on single samples lets through: one colour plane off
    // by 3 everywhere passes that limit but brings the mean to 1.0.
    EXPECT_LT(total / (w * h * 3.0), 1.0);
  }
}

std::vector<BYTE> MakeJpeg(const TempDir& dir, const std::string& name, int w, int h, const char* options) {
  std::string source = dir.File(name + ".ppm"), jpeg = dir.File(name + ".jpg");
  WritePpm(source, w, h, false);
  // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. If
  // cjpeg fails, the caller goes on with an empty vector.
  EXPECT_TRUE(RunTool(std::string("cjpeg ") + options + " -outfile '" + jpeg + "' '" + source + "'"));
  return ReadBytes(jpeg);
}

// The offset of the first marker `m` outside the entropy-coded data's stuffed bytes.
size_t FindMarker(const std::vector<BYTE>& b, BYTE m) {
  // Compares byte pairs and does not step over segments by their length. Writing the bound as i +
  // 1 keeps an empty vector from wrapping size() - 1 round to a huge number.
  for (size_t i = 0; i + 1 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == m) return i;
  ADD_FAILURE() << "no marker " << int(m);
  return 0;
}

TEST(JpegDecoder, TheBitmapBlockHasTheStoredLayout) {
  TempDir dir;
  std::vector<BYTE> jpeg = MakeJpeg(dir, "layout", 3, 2, "-sample 1x1");
  CJpegDecoder decoder;
  ASSERT_EQ(decoder.DecodeMemory(jpeg.data(), jpeg.size()), kJpegOk);
  std::vector<BYTE> file = decoder.GetBitmapFile();
  // 14 bytes of file header, 40 of bitmap header and 4 zero bytes make 58; with 24 bytes of pixels
  // the file has 82, the size stored after "BM".
  ASSERT_EQ(file.size(), 58u + 3 * 2 * 4);
  const BYTE expectedHeader[] = {'B', 'M', 82, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0, 0,  // file header
                                 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0,  // size, w, h, planes, bits
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0};  // the 4 zero bytes before the pixels
  EXPECT_EQ(std::vector<BYTE>(file.begin(), file.begin() + 58),
            std::vector<BYTE>(expectedHeader, expectedHeader + 58));

  // The picture loader reads it as a bitmap once the converter is installed.
  std::string path = dir.File("photo.JPG");
  WriteBytes(path, jpeg);
  // The converter is shared by the whole program, so it is cleared first to show that the loader
  // refuses a JPEG without one, and cleared again below so that no later test finds it installed.
  SetJpegToBitmapConverter(nullptr);
  EXPECT_EQ(LoadDibmapFromFile(CString(path)), nullptr);
  SetJpegToBitmapConverter(JpegFileToBitmap);
  std::unique_ptr<CDibmap> dib = LoadDibmapFromFile(CString(path));
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->GetBlock(), file);
  EXPECT_EQ(dib->GetWidth(), 3);
  EXPECT_EQ(dib->GetBitCount(), 32);
  SetJpegToBitmapConverter(nullptr);

  std::string bmp = dir.File("out.bmp");
  EXPECT_EQ(decoder.SaveAsBitmap(CString(bmp)), 0);
  EXPECT_EQ(ReadBytes(bmp), file);
  // A decoder that holds no picture answers 1, a path that cannot be written 2.
  EXPECT_EQ(CJpegDecoder().SaveAsBitmap(CString(bmp)), 1);
  EXPECT_EQ(decoder.SaveAsBitmap(CString(dir.File("no/such/folder/x.bmp"))), 2);
}

TEST(JpegDecoder, FilesAndBuffers) {
  TempDir dir;
  CJpegDecoder decoder;
  EXPECT_EQ(decoder.LoadFile(CString(dir.File("missing.jpg"))), kJpegCannotOpen);
  WriteBytes(dir.File("empty.jpg"), {});
  EXPECT_EQ(decoder.LoadFile(CString(dir.File("empty.jpg"))), kJpegEmptyFile);
  EXPECT_EQ(decoder.DecodeMemory(nullptr, 10), kJpegNullData);
  // A valid pointer with length 0, so that the length alone causes the refusal.
  BYTE one = 0;
  EXPECT_EQ(decoder.DecodeMemory(&one, 0), kJpegZeroLength);
  EXPECT_EQ(decoder.GetImage(), nullptr);
}

TEST(JpegDecoder, RefusedAndDamagedFiles) {
  TempDir dir;
  // At 32x24 with 16x16 units the picture has four units, and a restart after each gives three
  // restart markers, D0 to D2. The restart cases below depend on that.
  const std::vector<BYTE> good = MakeJpeg(dir, "base", 32, 24, "-sample 2x2 -restart 1B");
  const std::vector<BYTE> progressive = MakeJpeg(dir, "prog", 32, 24, "-progressive");
  const size_t sof = FindMarker(good, 0xC0), dht = FindMarker(good, 0xC4), dqt = FindMarker(good, 0xDB),
               sos = FindMarker(good, 0xDA), rst = FindMarker(good, 0xD0), eoi = good.size() - 2;
  // The segment length is big-endian and counts its own two bytes but not the marker, hence the
  // extra 2. A three-component scan has length 12, so its data starts at sos + 14.
  const size_t scanData = sos + 2 + ((good[sos + 2] << 8) | good[sos + 3]);
  ASSERT_EQ(good[eoi + 1], 0xD9);

  using Edit = std::function<void(std::vector<BYTE>&)>;
  // Overwrites bytes in place, so later offsets stay good. The values are captured by copy because
  // the edit runs long after this call has returned.
  auto set = [](size_t at, std::vector<BYTE> bytes) {
    return Edit([at, bytes](std::vector<BYTE>& b) { std::copy(bytes.begin(), bytes.end(), b.begin() + at); });
  };
  // Offsets count from the FF of a marker. In the frame segment height is at 5, width at 7, the
  // component count at 9, and the first component's sampling and table at 11 and 12. Three Huffman
  // codes of length 1 are over-full because one bit has two values. A side of 65535 needs 65535 x
  // 65535 x 4 bytes, about 17 thousand million, which 32 bits cannot hold.
  struct {
    const char* what;
    Edit edit;
    int code;
  } cases[] = {
      {"progressive (several scans)", [&](auto& b) { b = progressive; }, kJpegTwoScans},
      {"one scan of a progressive frame", set(sof + 1, {0xC2}), kJpegNotBaseline},
      {"arithmetic coding", set(sof + 1, {0xC9}), kJpegNotBaseline},
      {"second frame", [&](auto& b) { b.insert(b.begin() + sos, good.begin() + sof, good.begin() + dht); }, kJpegTwoFrames},
      {"second start", [&](auto& b) { b.insert(b.begin() + sos, {0xFF, 0xD8}); }, kJpegTwoStarts},
      {"second end", [&](auto& b) { b.insert(b.end(), {0xFF, 0xD9}); }, kJpegTwoEnds},
      {"reserved marker", [&](auto& b) { b.insert(b.begin() + 2, {0xFF, 0x02}); }, kJpegBadMarker},
      {"no start", set(1, {0x00}), kJpegNoStart},
      {"no end", [&](auto& b) { b.resize(eoi); }, kJpegNoEnd},
      {"no frame", set(sof + 1, {0xE5}), kJpegNoFrame},
      {"no quantization table", set(dqt + 1, {0xEE}), kJpegNoQuantTable},
      {"stray restart", [&](auto& b) { b.insert(b.begin() + sos, {0xFF, 0xD3}); }, kJpegStrayRestart},
      {"skipped marker before the scan", [&](auto& b) { b.insert(b.begin() + sos, {0xFF, 0xC8, 0, 2}); }, kJpegOk},
      {"zero width", set(sof + 7, {0, 0}), kJpegZeroSize},
      {"four components", set(sof + 9, {4}), kJpegComponentCount},
      {"quantization precision", set(dqt + 4, {0x10}), kJpegQuantPrecision},
      {"quantization length", set(dqt + 2, {0, 66}), kJpegQuantLength},
      {"quantization table id 9", set(dqt + 4, {0x09}), kJpegBadQuantTableId},
      {"component names table 3", set(sof + 12, {3}), kJpegNoQuantTable},
      {"component names table 7", set(sof + 12, {7}), kJpegBadQuantTableId},
      {"sampling factor 0", set(sof + 11, {0x02}), kJpegBadSampling},
      {"DC table id 2", set(dht + 4, {0x02}), kJpegBadDcTableId},
      {"AC table id 2", set(sos + 6, {0x02}), kJpegBadAcTableId},
      {"scan with fewer components", set(sos + 4, {1}), kJpegScanComponents},
      {"over-full Huffman table", set(dht + 5, {3, 0, 3}), kJpegOverfullHuffman},
      {"segment length 1", set(dqt + 2, {0, 1}), kJpegBadSegmentLength},
      {"segment past the end", set(sof + 2, {0xFF, 0xF0}), kJpegBadSegmentLength},
      {"restart marker missing",
       [&](auto& b) { b.erase(b.begin() + rst, b.begin() + rst + 2); }, kJpegBadRestart},
      {"restart out of sequence", set(rst + 1, {0xD1}), kJpegBadRestart},
      {"marker inside the data", set(scanData + 1, {0xFF, 0xD4}), kJpegBadStuffing},
      {"data cut short", [&](auto& b) { b.erase(b.begin() + scanData + 2, b.end() - 2); }, kJpegDataEnds},
      {"a bitmap beyond 32 bits", set(sof + 5, {0xFF, 0xFF, 0xFF, 0xFF}), kJpegTooLarge},
  };
  for (const auto& c : cases) {
    // Each case edits a fresh copy and uses a new decoder, so neither damage nor a picture carries
    // over to the next.
    std::vector<BYTE> bytes = good;
    c.edit(bytes);
    CJpegDecoder decoder;
    EXPECT_EQ(decoder.DecodeMemory(bytes.data(), bytes.size()), c.code) << c.what;
    EXPECT_EQ(decoder.GetImage() != nullptr, c.code == kJpegOk) << c.what;
  }
}

}  // namespace
