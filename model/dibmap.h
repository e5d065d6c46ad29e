#pragma once
// Pictures kept in picture cells and designs: CDibmap holds the complete image of a
// Windows bitmap file ("BM" file header, info header, colour table, pixels) in one
// block; CMetaFile holds an enhanced metafile's bytes as archives carry them. Drawing
// belongs to the windows that show them; this file only keeps, copies, loads and stores
// the bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/object.h"

class CDibmap : public CObject {
  DECLARE_SERIAL(CDibmap)
 public:
  static constexpr DWORD kFileHeaderSize = 14;
  static constexpr WORD kBitmapSignature = 19778;  // "BM"

  CDibmap() = default;
  // A copy of `other`'s block; an empty picture for nullptr. The palette is not copied.
  explicit CDibmap(const CDibmap* other);

  // Archive form: the size as a 32-bit count, then that many bytes. Loading checks the
  // count against the bytes left (archive error) before it allocates.
  void Serialize(CArchive& ar) override;

  // Reads the whole of `file` (from its current position to its end) into the block.
  // TRUE only when every byte was read and the block starts with "BM"; a file error
  // gives FALSE and an empty picture; a block read in full that does not start with
  // "BM" is kept but gives FALSE.
  BOOL ReadFromFile(CFile* file);
  // Makes the block m_size bytes long, zero-filled (keeping the old bytes that fit when
  // `reallocate`). FALSE, with an empty picture, when memory runs out.
  BOOL Allocate(BOOL reallocate);

  BOOL IsEmpty() const { return m_size == 0 || m_block.empty(); }
  DWORD GetSize() const { return m_size; }
  // 0 when empty or when the block is too short for its header.
  WORD GetWidth() const;
  WORD GetHeight() const;
  // Entries of the colour table: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits
  // per pixel, else 0.
  WORD GetColorCount() const;
  // The whole block (file header first); empty when the picture is empty.
  const std::vector<BYTE>& GetBlock() const { return m_block; }
  // The pixels, or nullptr when the block does not start with "BM" or its pixel offset
  // lies outside the block.
  const BYTE* GetBits() const;
  int GetBitCount() const { return m_bitCount; }
  // A number no other block of any picture has had: it changes whenever this block is
  // replaced, so that drawing code can keep a converted image until it does.
  std::uint64_t GetChangeId() const { return m_changeId; }

 private:
  // Sets the pixel offset and the bit count from the headers of a "BM" block.
  void FindBits();
  // TRUE when the info header is a BITMAPINFOHEADER (its first word is 40).
  bool HasInfoHeader() const;
  DWORD ReadDWord(DWORD offset) const;  // 0 beyond the block
  WORD ReadWord(DWORD offset) const;    // 0 beyond the block

  void Changed();

  std::vector<BYTE> m_block;  // the bitmap file's bytes
  std::uint64_t m_changeId = 0;
  DWORD m_size = 0;
  DWORD m_bitsOffset = 0;  // 0: no pixels
  int m_bitCount = 0;
};

// The text after the last "." of `path`; "" when there is none.
CString GetFileExtension(const CString& path);

// Turns a JPEG file into the bytes of a bitmap file; FALSE when it cannot. The program
// installs the JPEG decoder here at start-up (the decoder lives with the picture
// controls); without one, loading a JPEG file tells the user so and gives nullptr.
using JpegToBitmapFn = std::function<bool(const CString& jpegPath, std::vector<BYTE>* bitmapFile)>;
void SetJpegToBitmapConverter(JpegToBitmapFn converter);

// A new picture read from a bitmap file (".bmp" or ".BMP" exactly) or a JPEG file (any
// case of "jpg"/"jpeg"), owned by the caller; nullptr when the file does not exist, its
// name has another extension or the JPEG cannot be decoded. A bitmap file that cannot
// be read gives an empty picture, not nullptr.
std::unique_ptr<CDibmap> LoadDibmapFromFile(const CString& path);

// An enhanced metafile as archives carry it. Archive form: the 24 header bytes (kept
// unchanged), a 32-bit byte count and that many bytes of metafile data; 0 means none.
class CMetaFile : public CObject {
  DECLARE_SERIAL(CMetaFile)
 public:
  static constexpr int kHeaderSize = 24;

  void Serialize(CArchive& ar) override;

  BOOL IsEmpty() const { return m_data.empty(); }

  BYTE m_header[kHeaderSize] = {};
  std::vector<BYTE> m_data;  // the enhanced metafile's bytes; empty when none
};
