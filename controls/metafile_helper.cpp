// tavelin-metafile: draws one metafile for the program, apart from it. The program starts
// it beside itself (metafile_drawing.h, helper_process.h) under a keeper that ends every
// process below it when it is done, in an empty private working directory, under limits
// of processor time, memory and output, and stops it when its group makes no progress;
// so whatever a metafile makes the converter, the SVG renderer or the metafile
// library do, the program's windows never wait on it, its memory is not theirs, and a
// file name it smuggles into the SVG names nothing.
//
//   tavelin-metafile WIDTH HEIGHT CONVERTER_CPU_MS CONVERTER_MEMORY CONVERTER_OUTPUT
//
// reads the metafile's bytes from standard input and writes the drawing to standard
// output as kMetafileBitmapMagic, the width and the height (32-bit, little-endian), then
// WIDTH x HEIGHT premultiplied ARGB pixels row by row, transparent where the metafile
// paints nothing. Exit status 0 with a drawing, 1 when the metafile cannot be drawn, 2
// for wrong arguments or input.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/emf_render.h"
#include "controls/metafile_protocol.h"

namespace {

bool ReadAll(int fd, std::vector<BYTE>* bytes) {
  BYTE buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) return false;
    if (bytes->size() + static_cast<std::size_t>(got) > kMaxMetafileInputBytes) return false;
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
}

bool WriteAll(int fd, const void* data, std::size_t length) {
  const auto* p = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t put = ::write(fd, p, length);
    if (put <= 0) return false;
    p += put;
    length -= static_cast<std::size_t>(put);
  }
  return true;
}

bool Number(const char* text, long long low, long long high, long long* value) {
  char* end = nullptr;
  *value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && *value >= low && *value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  long long width = 0, height = 0, ms = 0, memory = 0, output = 0;
  if (argc != 6 || !Number(argv[1], 1, kMaxMetafileSide, &width) || !Number(argv[2], 1, kMaxMetafileSide, &height) ||
      width * height > kMaxMetafilePixelsDrawn || !Number(argv[3], 1, 3600000, &ms) ||
      !Number(argv[4], 1, 1LL << 40, &memory) || !Number(argv[5], 1, 1LL << 40, &output))
    return 2;
  std::vector<BYTE> bytes;
  if (!ReadAll(STDIN_FILENO, &bytes) || bytes.empty()) return 2;
  // Drawing needs no screen; fonts come from the system as they do for the program.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  // The converter is bounded by processor time here; one that hangs without using any is
  // the program's to stop, with this whole group.
  SetEmfConverterLimits(EmfConverterLimits{static_cast<int>(ms), 0, static_cast<std::size_t>(memory),
                                           static_cast<std::size_t>(output)});
  QImage image = RenderMetafile(bytes.data(), bytes.size(), static_cast<int>(width), static_cast<int>(height));
  if (image.isNull() || image.width() != width || image.height() != height) return 1;
  image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  std::string header(kMetafileBitmapMagic, 4);
  for (const std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
    for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(v >> shift & 0xFF));
  if (!WriteAll(STDOUT_FILENO, header.data(), header.size())) return 2;
  for (int y = 0; y < image.height(); ++y)
    if (!WriteAll(STDOUT_FILENO, image.constScanLine(y), static_cast<std::size_t>(width) * 4)) return 2;
  return 0;
}
