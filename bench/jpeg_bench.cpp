// Decoding a 12-megapixel baseline photo (4000 x 3000, 4:2:0, quality 90) made with
// Debian's cjpeg, and drawing-side conversion of the resulting bitmap; djpeg decodes the
// same file for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/core/dib_pixels.h"
#include "controls/core/jpeg_decoder.h"
#include "platform/base/file.h"

namespace {

// Times one 4000 x 3000 picture three ways. PhotoPath builds the picture on its first call and
// keeps the path for the rest of the process, so every benchmark reads the same JPEG. If cjpeg
// cannot run or fails, the kept path is empty, PhotoBytes then returns no bytes, and the
// benchmarks skip with an error.
const std::string& PhotoPath() {
  static const std::string path = [] {
    std::string dir = "/tmp/tv-jpeg-bench-" + std::to_string(::getpid());
    std::string ppm = dir + ".ppm", jpg = dir + ".jpg";
    const int w = 4000, h = 3000;
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    std::vector<char> row(static_cast<std::size_t>(w) * 3);
    // A fixed seed gives the same noise, and so the same picture, on every run.
    unsigned seed = 7;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Smooth shapes with texture, roughly what a photo compresses like.
        seed = seed * 1103515245 + 12345;
        double v = 128 + 60 * std::sin(x * 0.01) * std::cos(y * 0.013) + ((seed >> 16) % 16);
        row[3 * x] = static_cast<char>(v);
        row[3 * x + 1] = static_cast<char>(255 - v / 2);
        // Blue is 200 where the low six bits of x and y agree: x = 70, y = 6 gives 70 ^ 6 = 64,
        // and 64 & 0x3F is 0.
        row[3 * x + 2] = static_cast<char>((x ^ y) & 0x3F ? v / 2 : 200);
      }
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    // Flushes the buffered rows to disk before cjpeg opens the file.
    out.close();
    std::string command = "cjpeg -baseline -sample 2x2 -quality 90 -outfile " + jpg + " " + ppm;
    if (std::system(command.c_str()) != 0) return std::string();
    std::remove(ppm.c_str());
    return jpg;
  }();
  return path;
}

std::vector<BYTE> PhotoBytes() {
  std::ifstream in(PhotoPath(), std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void BM_DecodeJpeg12Mp(benchmark::State& state) {
  std::vector<BYTE> bytes = PhotoBytes();
  if (bytes.empty()) return state.SkipWithError("cjpeg is missing (scripts/setup.sh installs it)");
  for (auto _ : state) {
    // A new decoder each pass keeps state from carrying over; its setup and teardown are timed
    // too.
    CJpegDecoder decoder;
    if (decoder.DecodeMemory(bytes.data(), bytes.size()) != kJpegOk) return state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(decoder.GetImage());
  }
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_DecodeJpeg12Mp)->Unit(benchmark::kMillisecond);

// Each pass includes starting a shell and djpeg and reading the file, which BM_DecodeJpeg12Mp
// leaves outside its loop.
void BM_DjpegSameFile(benchmark::State& state) {
  if (PhotoPath().empty()) return state.SkipWithError("cjpeg is missing");
  std::string command = "djpeg -bmp -outfile /dev/null " + PhotoPath();
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_DjpegSameFile)->Unit(benchmark::kMillisecond);

// The JPEG is decoded once, before the loop, so only DecodeDibPixels and its output buffer are
// timed.
void BM_BitmapPixels12Mp(benchmark::State& state) {
  std::vector<BYTE> bytes = PhotoBytes();
  CJpegDecoder decoder;
  if (bytes.empty() || decoder.DecodeMemory(bytes.data(), bytes.size()) != kJpegOk)
    return state.SkipWithError("no photo");
  CMemFile file(decoder.GetBitmapFile());
  CDibmap dib;
  dib.ReadFromFile(&file);
  for (auto _ : state) {
    DibPixels pixels;
    DecodeDibPixels(dib, &pixels);
    benchmark::DoNotOptimize(pixels.argb.data());
  }
  // Items are pixels: 12,000,000 per pass.
  state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_BitmapPixels12Mp)->Unit(benchmark::kMillisecond);

}  // namespace
