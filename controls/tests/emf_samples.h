#pragma once
// Enhanced metafiles written record by record for the picture tests: rectangles, text, a
// bitmap record and a malformed file. Each is `width` x `height` pixels at 96 per inch
// (its frame in HIMETRIC units), drawn in device units a pixel each.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace emf_samples {

class Writer {
 public:
  Writer(int width, int height) : m_width(width), m_height(height) {}

  // A record of `type` with `payload` (padded to whole 32-bit words).
  void Record(std::uint32_t type, std::vector<BYTE> payload) {
    while (payload.size() % 4 != 0) payload.push_back(0);
    Put(m_body, type);
    Put(m_body, static_cast<std::uint32_t>(8 + payload.size()));
    m_body.insert(m_body.end(), payload.begin(), payload.end());
    ++m_records;
  }
  // The whole file: the header, the records, the end record.
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> eof;
    Put(eof, 14u);  // EMR_EOF: no palette, its offset, the record's size again
    Put(eof, 20u);
    Put(eof, 0u);
    Put(eof, 16u);
    Put(eof, 20u);
    constexpr std::uint32_t kHeaderSize = 108;
    std::vector<BYTE> b;
    Put(b, 1u);  // EMR_HEADER
    Put(b, kHeaderSize);
    for (int v : {0, 0, m_width, m_height}) Put(b, static_cast<std::uint32_t>(v));  // bounds, device units
    for (int v : {0, 0, m_width * 2540 / 96, m_height * 2540 / 96})
      Put(b, static_cast<std::uint32_t>(v));  // frame
    Put(b, 0x464D4520u);                      // " EMF"
    Put(b, 0x10000u);                         // version
    Put(b, static_cast<std::uint32_t>(kHeaderSize + m_body.size() + eof.size()));
    Put(b, static_cast<std::uint32_t>(m_records + 2));
    Put16(b, 4);  // handles
    Put16(b, 0);
    for (std::uint32_t v : {0u, 0u, 0u}) Put(b, v);               // description, palette
    for (std::uint32_t v : {1024u, 768u, 271u, 203u}) Put(b, v);  // reference device: pixels, millimetres
    for (std::uint32_t v : {0u, 0u, 0u, 271000u, 203000u})
      Put(b, v);  // no pixel format, not OpenGL, micrometres
    b.insert(b.end(), m_body.begin(), m_body.end());
    b.insert(b.end(), eof.begin(), eof.end());
    return b;
  }

  static void Put(std::vector<BYTE>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  static void Put16(std::vector<BYTE>& b, std::uint16_t v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
  }
  static std::vector<BYTE> Words(std::initializer_list<std::int64_t> values) {
    std::vector<BYTE> b;
    for (std::int64_t v : values) Put(b, static_cast<std::uint32_t>(v));
    return b;
  }

  // Object records the samples use.
  void SolidBrush(std::uint32_t handle, COLORREF colour) {
    Record(39, Words({handle, 0 /* BS_SOLID */, colour, 0}));  // EMR_CREATEBRUSHINDIRECT
  }
  void Pen(std::uint32_t handle, int width, COLORREF colour) {
    Record(38, Words({handle, 0 /* PS_SOLID */, width, 0, colour}));  // EMR_CREATEPEN
  }
  void Select(std::uint32_t handle) { Record(37, Words({handle})); }  // EMR_SELECTOBJECT
  void Rectangle(int left, int top, int right, int bottom) { Record(43, Words({left, top, right, bottom})); }

 private:
  int m_width, m_height;
  std::vector<BYTE> m_body;
  std::uint32_t m_records = 0;
};

constexpr std::uint32_t kNullPen = 0x80000008;  // the stock NULL_PEN

// 200 x 100: a green rectangle (20, 10)-(120, 60) without outline and a red one
// (130, 40)-(190, 90) outlined in blue, 3 pixels wide.
inline std::vector<BYTE> Rectangles() {
  Writer w(200, 100);
  w.SolidBrush(1, RGB(0, 160, 0));
  w.Select(1);
  w.Select(kNullPen);
  w.Rectangle(20, 10, 120, 60);
  w.SolidBrush(2, RGB(220, 0, 0));
  w.Select(2);
  w.Pen(3, 3, RGB(0, 0, 255));
  w.Select(3);
  w.Rectangle(130, 40, 190, 90);
  return w.Bytes();
}

// 160 x 60: `text` in blue, 28 pixels high, bold, its top-left corner at (10, 10).
inline std::vector<BYTE> Text(const std::u16string& text = u"Tavelin") {
  Writer w(160, 60);
  std::vector<BYTE> font = Writer::Words({1, -28, 0, 0, 0, 700});  // handle, LOGFONTW: height ... weight
  for (BYTE b : {0, 0, 0, 1 /* DEFAULT_CHARSET */, 0, 0, 0, 0}) font.push_back(b);
  const std::u16string face = u"DejaVu Sans";
  for (int i = 0; i < 32; ++i) Writer::Put16(font, i < static_cast<int>(face.size()) ? face[i] : 0);
  w.Record(82, font);  // EMR_EXTCREATEFONTINDIRECTW
  w.Select(1);
  w.Record(24, Writer::Words({RGB(0, 0, 255)}));  // EMR_SETTEXTCOLOR
  w.Record(18, Writer::Words({1}));               // EMR_SETBKMODE TRANSPARENT
  const std::uint32_t count = static_cast<std::uint32_t>(text.size());
  const std::uint32_t stringAt = 76, textBytes = (count * 2 + 3) / 4 * 4;
  // EMR_EXTTEXTOUTW: bounds, graphics mode, scales, then the text: reference point,
  // count, string offset, options, clip rectangle, offset of the advances.
  std::vector<BYTE> record =
      Writer::Words({0, 0, -1, -1, 1, 0, 0, 10, 10, count, stringAt, 0, 0, 0, 0, 0, stringAt + textBytes});
  for (char16_t c : text) Writer::Put16(record, c);
  while (record.size() % 4 != 0) record.push_back(0);
  for (std::uint32_t i = 0; i < count; ++i) Writer::Put(record, 20);  // the advances
  w.Record(84, record);
  return w.Bytes();
}

// 100 x 100: a 2 x 2 bitmap stretched over (10, 10)-(90, 90): red top-left, green
// top-right, blue bottom-left, white bottom-right.
inline std::vector<BYTE> Bitmap() {
  Writer w(100, 100);
  std::vector<BYTE> info = Writer::Words({40, 2, 2});  // BITMAPINFOHEADER, bottom-up
  Writer::Put16(info, 1);
  Writer::Put16(info, 24);
  for (std::uint32_t v : {0u, 16u, 0u, 0u, 0u, 0u}) Writer::Put(info, v);
  // Rows bottom-up, blue-green-red, each padded to 4 bytes.
  const std::vector<BYTE> bits = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  constexpr std::uint32_t kFixed = 80;  // the record's fields before the bitmap
  // EMR_STRETCHDIBITS: bounds, destination, source, where the header and bits are,
  // colour usage, raster operation SRCCOPY, destination size.
  std::vector<BYTE> record = Writer::Words({10, 10, 89, 89, 10, 10, 0, 0, 2, 2, kFixed, 40, kFixed + 40,
                                            static_cast<std::int64_t>(bits.size()), 0, 0x00CC0020, 80, 80});
  record.insert(record.end(), info.begin(), info.end());
  record.insert(record.end(), bits.begin(), bits.end());
  w.Record(81, record);
  return w.Bytes();
}

// The rectangles with the first record after the header claiming to run far beyond the
// end of the file: a header readers accept, records none can play.
inline std::vector<BYTE> Malformed() {
  std::vector<BYTE> b = Rectangles();
  constexpr std::size_t kFirstRecordSize = 108 + 4;
  for (int i = 0; i < 4; ++i) b[kFirstRecordSize + i] = static_cast<BYTE>(0x7FFFFFF0u >> (8 * i));
  return b;
}

}  // namespace emf_samples
