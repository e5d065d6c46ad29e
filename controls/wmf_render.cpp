#include "controls/wmf_render.h"

#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#ifdef TV_HAVE_LIBWMF
#include <libwmf/api.h>
#include <libwmf/gd.h>
#endif

namespace {

std::uint16_t MetaWord(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t MetaDoubleWord(const BYTE* p) {
  return MetaWord(p) | static_cast<std::uint32_t>(MetaWord(p + 2)) << 16;
}

}  // namespace

bool PlainMetafileWindow(const BYTE* bytes, std::size_t length, QRect* window) {
  constexpr std::size_t kHeader = 18;
  constexpr std::uint16_t kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kEof = 0x0000;
  if (bytes == nullptr || length < kHeader) return false;
  const std::uint16_t type = MetaWord(bytes), version = MetaWord(bytes + 4);
  if ((type != 1 && type != 2) || MetaWord(bytes + 2) != 9 || (version != 0x0100 && version != 0x0300))
    return false;
  int x = 0, y = 0;
  bool origin = false;
  // Records: a size in words (the size and function included), a function, parameters.
  for (std::size_t at = kHeader; at + 6 <= length;) {
    const std::uint64_t words = MetaDoubleWord(bytes + at);
    const std::uint16_t function = MetaWord(bytes + at + 4);
    if (function == kEof || words < 3 || words * 2 > length - at) break;
    if (words >= 5 && (function == kSetWindowOrg || function == kSetWindowExt)) {
      // The parameters come in reverse: y first, then x.
      const int second = static_cast<std::int16_t>(MetaWord(bytes + at + 6));
      const int first = static_cast<std::int16_t>(MetaWord(bytes + at + 8));
      if (function == kSetWindowOrg && !origin) {
        x = first, y = second, origin = true;
      } else if (function == kSetWindowExt && first != 0 && second != 0) {
        if (window) *window = QRect(x, y, first, second).normalized();
        return true;
      }
    }
    at += static_cast<std::size_t>(words) * 2;
  }
  return false;
}

#ifdef TV_HAVE_LIBWMF

bool CanRenderWindowsMetafile() { return true; }

namespace {

// The library draws text with the standard PostScript faces and fails without them; they
// are taken from the DejaVu fonts the program installs with (the family's regular face
// when a style is missing).
constexpr char kFontFolder[] = "/usr/share/fonts/truetype/dejavu";

struct FontChoice {
  const char* postScript;
  const char* file;
  const char* regular;
};
constexpr FontChoice kFonts[] = {
    {"Times-Roman", "DejaVuSerif.ttf", "DejaVuSerif.ttf"},
    {"Times-Italic", "DejaVuSerif-Italic.ttf", "DejaVuSerif.ttf"},
    {"Times-Bold", "DejaVuSerif-Bold.ttf", "DejaVuSerif.ttf"},
    {"Times-BoldItalic", "DejaVuSerif-BoldItalic.ttf", "DejaVuSerif.ttf"},
    {"Helvetica", "DejaVuSans.ttf", "DejaVuSans.ttf"},
    {"Helvetica-Oblique", "DejaVuSans-Oblique.ttf", "DejaVuSans.ttf"},
    {"Helvetica-Bold", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"},
    {"Helvetica-BoldOblique", "DejaVuSans-BoldOblique.ttf", "DejaVuSans.ttf"},
    {"Courier", "DejaVuSansMono.ttf", "DejaVuSansMono.ttf"},
    {"Courier-Oblique", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono.ttf"},
    {"Courier-Bold", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono.ttf"},
    {"Courier-BoldOblique", "DejaVuSansMono-BoldOblique.ttf", "DejaVuSansMono.ttf"},
    {"Symbol", "DejaVuSans.ttf", "DejaVuSans.ttf"},
    {"ZapfDingbats", "DejaVuSans.ttf", "DejaVuSans.ttf"},
};

// The font options the library is given; they live as long as the program.
struct FontOptions {
  std::vector<std::string> texts;  // the names the mappings point into
  std::vector<wmfMapping> mappings;
  char* folders[2] = {const_cast<char*>(kFontFolder), nullptr};

  FontOptions() {
    texts.reserve(2 * std::size(kFonts));
    for (const FontChoice& font : kFonts) {
      const bool styled = QFileInfo::exists(QString::fromLatin1(kFontFolder) + '/' + QString::fromLatin1(font.file));
      texts.emplace_back(font.postScript);
      texts.emplace_back(styled ? font.file : font.regular);
    }
    for (std::size_t i = 0; i < texts.size(); i += 2) {
      wmfMapping mapping{};
      mapping.name = texts[i].data();
      mapping.mapping = texts[i + 1].data();
      mappings.push_back(mapping);
    }
    mappings.push_back(wmfMapping{});
  }
};

const FontOptions& Fonts() {
  static const FontOptions fonts;
  return fonts;
}

std::int16_t Read16(const BYTE* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }

// Collects the PNG bytes the library writes.
int CollectPng(void* context, char* buffer, int length) {
  if (length > 0) static_cast<QByteArray*>(context)->append(buffer, length);
  return length;
}

// The metafile with a black rectangle painted first, under everything it paints: the
// same records after a save of the device context, a solid black brush made (in the
// first slot of the object table, freed again before the metafile makes its own),
// selected, a rectangle over `box` and far around it, the context restored. Empty when
// the bytes are no metafile that can take it.
std::vector<BYTE> OnBlack(const BYTE* bytes, std::size_t length, const QRect& box) {
  constexpr std::size_t kPlaceable = 22, kHeader = 18;
  const std::size_t start =
      length >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A ? kPlaceable
                                                                                                  : 0;
  if (length < start + kHeader) return {};
  auto clamp16 = [](long long v) { return static_cast<int>(std::clamp<long long>(v, -32768, 32767)); };
  const long long w = box.width(), h = box.height();
  const int left = clamp16(box.left() - w), top = clamp16(box.top() - h), right = clamp16(box.left() + 2 * w),
            bottom = clamp16(box.top() + 2 * h);
  std::vector<BYTE> records;
  auto word = [&](int v) {
    records.push_back(static_cast<BYTE>(v & 0xFF));
    records.push_back(static_cast<BYTE>(v >> 8 & 0xFF));
  };
  auto record = [&](int function, std::initializer_list<int> params) {
    const std::size_t words = 3 + params.size();
    word(static_cast<int>(words & 0xFFFF));
    word(static_cast<int>(words >> 16));
    word(function);
    for (int p : params) word(p);
  };
  record(0x001E, {});                          // SAVEDC
  record(0x02FC, {0, 0, 0, 0});                // CREATEBRUSHINDIRECT: solid, black
  record(0x012D, {0});                         // SELECTOBJECT
  record(0x041B, {bottom, right, top, left});  // RECTANGLE
  record(0x0127, {0xFFFF});                    // RESTOREDC -1
  record(0x01F0, {0});                         // DELETEOBJECT
  std::vector<BYTE> out(bytes, bytes + start + kHeader);
  out.insert(out.end(), records.begin(), records.end());
  out.insert(out.end(), bytes + start + kHeader, bytes + length);
  // The header: the size in words grows by the records'; the table holds the brush.
  BYTE* header = out.data() + start;
  const std::uint32_t words = MetaDoubleWord(header + 6) + static_cast<std::uint32_t>(records.size() / 2);
  for (int i = 0; i < 4; ++i) header[6 + i] = static_cast<BYTE>(words >> (8 * i) & 0xFF);
  if (MetaWord(header + 10) == 0) header[10] = 1;
  if (MetaDoubleWord(header + 12) < 7) header[12] = 7, header[13] = header[14] = header[15] = 0;
  return out;
}

// The box a metafile is drawn in, in its own units: a placeable one's header box, a plain
// one's window.
bool MetafileBox(const BYTE* bytes, std::size_t length, QRect* box) {
  if (PlainMetafileWindow(bytes, length, box)) return true;
  if (length >= 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A) {
    *box = QRect(QPoint(Read16(bytes + 6), Read16(bytes + 8)),
                 QPoint(Read16(bytes + 10) - 1, Read16(bytes + 12) - 1))
               .normalized();
    return !box->isEmpty();
  }
  return false;
}

// The metafile in `bytes` drawn at `width` x `height` on white by the library.
QImage PlayOnWhite(const BYTE* bytes, std::size_t length, int width, int height);

}  // namespace

QImage RenderWindowsMetafile(const BYTE* bytes, std::size_t length, int width, int height) {
  if (bytes == nullptr || length == 0 || width <= 0 || height <= 0) return QImage();
  // The library paints its image white before the metafile, and a metafile paints only
  // what its records paint: so it is drawn twice, on white and on black, and where the two
  // differ the white or black shows through. What the two agree on is painted, opaque;
  // where they differ by all there is, nothing is; between, the difference is how much.
  const QImage onWhite = PlayOnWhite(bytes, length, width, height);
  if (onWhite.isNull()) return QImage();
  QRect box;
  const std::vector<BYTE> dark =
      MetafileBox(bytes, length, &box) ? OnBlack(bytes, length, box) : std::vector<BYTE>();
  const QImage onBlack = dark.empty() ? QImage() : PlayOnWhite(dark.data(), dark.size(), width, height);
  if (onBlack.size() != onWhite.size()) return onWhite.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    const QRgb* w = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int r = qRed(b[x]), g = qGreen(b[x]), bl = qBlue(b[x]);
      const int shows = std::max({qRed(w[x]) - r, qGreen(w[x]) - g, qBlue(w[x]) - bl, 0});
      const int alpha = 255 - std::min(shows, 255);
      // Premultiplied: the colour on black is the colour times its coverage.
      out[x] = qRgba(std::min(r, alpha), std::min(g, alpha), std::min(bl, alpha), alpha);
    }
  }
  return image;
}

namespace {

QImage PlayOnWhite(const BYTE* bytes, std::size_t length, int width, int height) {
  // The library keeps every allocation of a player until the player is destroyed, except
  // the image it draws into when it hands that image over: nothing frees it then (a whole
  // image lost per drawing). So the image is never handed over: the library writes it
  // out as PNG, destroys it, and the PNG is read back.
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  options.fontdirs = const_cast<char**>(Fonts().folders);
  options.font.ps = const_cast<wmfMapping*>(Fonts().mappings.data());
  wmfAPI* api = nullptr;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG |
                              WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api != nullptr) wmf_api_destroy(api);
    return QImage();
  }
  std::unique_ptr<wmfAPI, void (*)(wmfAPI*)> player(api, [](wmfAPI* a) { wmf_api_destroy(a); });
  wmf_gd_t* device = WMF_GD_GetData(api);
  if (!(device->flags & WMF_GD_SUPPORTS_PNG)) return QImage();
  // The library reads from a buffer it may not change, but its signature asks for one.
  std::vector<unsigned char> copy(bytes, bytes + length);
  if (wmf_mem_open(api, copy.data(), static_cast<long>(copy.size())) != wmf_E_None) return QImage();
  wmfD_Rect box{};
  QByteArray png;
  if (wmf_scan(api, 0, &box) == wmf_E_None) {
    // The scan gives the box of what is drawn (in points for a placeable metafile, in its
    // logical units for a plain one); a metafile is drawn whole, in the box its header
    // gives (its units per inch made points) or the window a plain one sets, so that its
    // margins stay.
    QRect plainWindow;
    if (PlainMetafileWindow(bytes, length, &plainWindow)) {
      box.TL.x = static_cast<float>(plainWindow.left());
      box.TL.y = static_cast<float>(plainWindow.top());
      box.BR.x = static_cast<float>(plainWindow.left() + plainWindow.width());
      box.BR.y = static_cast<float>(plainWindow.top() + plainWindow.height());
    } else if (length >= 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A) {
      const int unitsPerInch = bytes[14] | bytes[15] << 8;
      if (unitsPerInch > 0) {
        const float scale = 72.0f / static_cast<float>(unitsPerInch);
        box.TL.x = Read16(bytes + 6) * scale;
        box.TL.y = Read16(bytes + 8) * scale;
        box.BR.x = Read16(bytes + 10) * scale;
        box.BR.y = Read16(bytes + 12) * scale;
      }
    }
    device->type = wmf_gd_png;
    device->flags |= WMF_GD_OUTPUT_MEMORY | WMF_GD_OWN_BUFFER;
    device->sink.context = &png;
    device->sink.function = &CollectPng;
    device->bbox = box;
    device->width = static_cast<unsigned int>(width);
    device->height = static_cast<unsigned int>(height);
    if (wmf_play(api, 0, &box) != wmf_E_None) png.clear();
  }
  wmf_mem_close(api);
  QImage image;
  if (!png.isEmpty() && image.loadFromData(png, "PNG")) {
    image = image.convertToFormat(QImage::Format_RGB32);
    if (image.width() != width || image.height() != height) image = QImage();
  }
  return image;
}

}  // namespace

#else

bool CanRenderWindowsMetafile() { return false; }

QImage RenderWindowsMetafile(const BYTE*, std::size_t, int, int) { return QImage(); }

#endif
