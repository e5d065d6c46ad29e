#pragma once
// CJpegDecoder: baseline sequential JPEG (Huffman coded, 8-bit samples, one or three
// components, any sampling factors, restart intervals) decoded into the bytes of a
// 32-bit bitmap file, the form pictures are kept in documents. Everything else is
// refused with a numeric code (kJpeg... below). The input is untrusted: no file can make
// the decoder read outside its data, loop without end or ask for memory that the data
// cannot fill.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

enum JpegError : int {
  kJpegOk = 0,
  kJpegTwoScans = 2,
  kJpegTwoFrames = 3,
  kJpegTwoStarts = 4,
  kJpegTwoEnds = 5,
  kJpegBadMarker = 6,
  kJpegNoStart = 7,
  kJpegNoEnd = 8,
  kJpegNoScan = 9,
  kJpegNoHuffmanTable = 10,
  kJpegNoQuantTable = 11,
  kJpegNoFrame = 12,
  kJpegNotBaseline = 13,
  kJpegOutOfMemory = 14,
  kJpegUnsupportedMarker = 15,
  kJpegStrayRestart = 16,
  kJpegScanBeforeFrame = 17,
  kJpegBadAcTableId = 18,
  kJpegBadDcTableId = 19,
  kJpegBadDcTable = 20,
  kJpegZeroSize = 21,
  kJpegQuantPrecision = 22,
  kJpegQuantLength = 23,
  kJpegScanComponents = 24,
  kJpegNoCoefficients = 25,
  kJpegBadStuffing = 26,
  kJpegBadCode = 27,
  kJpegBadRestart = 28,
  kJpegComponentCount = 30,
  // Damaged or hostile data.
  kJpegBadSegmentLength = 31,  // below 2, or past the end of the data
  kJpegOverfullHuffman = 32,   // more codes than the code lengths can hold
  kJpegBadQuantTableId = 33,   // a table id above 3
  kJpegBadSampling = 34,       // a sampling factor of 0 or above 4
  kJpegDataEnds = 35,          // the entropy-coded data ends before the image does
  kJpegTooLarge = 36,          // the bitmap would not fit in 32 bits
  // Files and buffers.
  kJpegNoFileMemory = 100,
  kJpegCannotOpen = 101,
  kJpegEmptyFile = 102,
  kJpegNullData = 106,
  kJpegZeroLength = 107,
};

struct JpegDecodeState;

class CJpegDecoder {
 public:
  // Layout of the decoded block: 2 bytes of padding, the 14-byte file header, the 40-byte
  // info header and 4 zero bytes, then the pixels (bottom row first, blue, green, red, 0).
  static constexpr std::size_t kImageHeaderSize = 60;
  static constexpr DWORD kBitsOffset = 58;

  CJpegDecoder();
  virtual ~CJpegDecoder();

  // Reads and decodes a whole file: 0, or a code (101 cannot open, 102 empty, 100 no
  // memory, or a decoding code).
  int LoadFile(const CString& path);
  // Decodes `length` bytes: 0, or a code (106 null data, 107 zero length, or a decoding
  // code). A failed decode keeps no image.
  int DecodeMemory(const BYTE* data, std::size_t length);
  // The decoded block (kImageHeaderSize + width x height x 4 bytes), or null before a
  // successful decode. Owned by the decoder.
  const BYTE* GetImage() const;
  std::size_t GetImageSize() const;
  int GetWidth() const;
  int GetHeight() const;
  // The bitmap file: the decoded block from its third byte on; empty before a decode.
  std::vector<BYTE> GetBitmapFile() const;
  // Writes the bitmap file: 0, 1 when nothing was decoded, 2 when the file cannot be
  // written.
  int SaveAsBitmap(const CString& path);

 private:
  std::unique_ptr<JpegDecodeState> m_state;
};

// The picture loader's converter (model/dibmap.h): the bitmap file of a JPEG file;
// false when the file cannot be read or decoded.
bool JpegFileToBitmap(const CString& jpegPath, std::vector<BYTE>* bitmapFile);
