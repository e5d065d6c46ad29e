/*
 * Holds each picture as a complete bitmap file in memory and reads its dimensions and colours from
 * the header bytes when asked. Loading from an archive or a file takes the same steps: reset, set
 * m_size, Allocate, fill the block, then FindBits for the pixel offset and bit count. Header reads
 * are bounds-checked and give 0 past the end, so a cut-off header yields zeros. JPEG files pass
 * through an installable converter and then load like any bitmap. CMetaFile stores its header and
 * data as plain bytes without interpreting them.
 */
#include "model/dibmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

// Archives store these class names and create the objects by them, so renaming a class would make
// existing archives unreadable.
IMPLEMENT_SERIAL(CDibmap, CObject, VERSIONABLE_SCHEMA | 2000)
IMPLEMENT_SERIAL(CMetaFile, CObject, VERSIONABLE_SCHEMA | 2000)

namespace {

// Offsets in a bitmap file: the 14-byte file header, then the info header (40 bytes) or
// the older core header (12 bytes).
constexpr DWORD kOffBitsAt = 10;
constexpr DWORD kInfoAt = CDibmap::kFileHeaderSize;
constexpr DWORD kInfoHeaderSize = 40;
// After the 14-byte file header, width, height, bit count and colours used lie at 18, 22, 28 and
// 46.
constexpr DWORD kInfoWidthAt = kInfoAt + 4;
constexpr DWORD kInfoHeightAt = kInfoAt + 8;
constexpr DWORD kInfoBitCountAt = kInfoAt + 14;
constexpr DWORD kInfoClrUsedAt = kInfoAt + 32;
// The core header has 16-bit dimensions, so its height follows only two bytes after its width.
constexpr DWORD kCoreWidthAt = kInfoAt + 4;
constexpr DWORD kCoreHeightAt = kInfoAt + 6;
constexpr DWORD kCoreBitCountAt = kInfoAt + 10;

constexpr UINT kIdsNoJpegReader = 40330;  // no JPEG decoder installed

JpegToBitmapFn& JpegConverter() {
  // Built on first use, so a converter can be installed even during static initialization.
  static JpegToBitmapFn converter;
  return converter;
}

// A palette has 2 to the power of `bits` entries; other depths give 0, as does a bit count that
// could not be read.
WORD ColorsOfBitCount(int bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

}  // namespace

// ---- CDibmap ----------------------------------------------------------------------------

void CDibmap::Changed() {
  // One counter serves all pictures, so no two changes share an id, even on different threads.
  static std::atomic<std::uint64_t> lastId{0};
  m_changeId = ++lastId;
}

CDibmap::CDibmap(const CDibmap* other) {
  // A null or empty source leaves a default, empty picture. Otherwise the copy gets a change id of
  // its own, not the source's.
  if (!other || other->IsEmpty()) return;
  Changed();
  m_block = other->m_block;
  m_size = other->m_size;
  m_bitsOffset = other->m_bitsOffset;
  m_bitCount = other->m_bitCount;
}

void CDibmap::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    DWORD size = IsEmpty() ? 0 : m_size;
    // An empty picture is stored as a size of 0 with no bytes after it.
    ar << size;
    if (size != 0) ar.Write(m_block.data(), size);
    return;
  }
  DWORD size = 0;
  ar >> size;
  Changed();
  m_block.clear();
  m_size = 0;
  m_bitsOffset = 0;
  m_bitCount = 0;
  if (size == 0) return;
  // Comes before Allocate, so that a damaged size is met before memory is reserved for it.
  ar.CheckAvailable(size);
  // Allocate takes its length from m_size, so this must be set first.
  m_size = size;
  if (!Allocate(FALSE))
    throw CArchiveException(CArchiveException::genericException, ar.m_strFileName, "no memory for a picture");
  ar.ReadExact(m_block.data(), size);
  // Bytes without the bitmap signature are kept here, with offset and bit count 0, while
  // ReadFromFile returns FALSE for them.
  FindBits();
}

BOOL CDibmap::ReadFromFile(CFile* file) {
  Changed();
  m_block.clear();
  m_size = 0;
  m_bitsOffset = 0;
  m_bitCount = 0;
  if (!file) return FALSE;
  try {
    ULONGLONG length = file->GetLength();
    ULONGLONG position = file->GetPosition();
    // Reading starts at the file's current position, not its beginning. If nothing is left, the
    // signature test below returns FALSE.
    ULONGLONG left = length > position ? length - position : 0;
    // m_size is a 32-bit count, so a longer rest cannot be held.
    if (left > 0xFFFFFFFFull) return FALSE;
    m_size = static_cast<DWORD>(left);
    if (!Allocate(FALSE)) return FALSE;
    DWORD done = 0;
    while (done < m_size) {
      // Read may deliver less than asked, hence the loop; 0 means the end came early.
      UINT got = file->Read(m_block.data() + done, m_size - done);
      if (got == 0) break;
      done += got;
    }
    if (done != m_size) return FALSE;
  } catch (const CFileException&) {
    m_block.clear();
    m_size = 0;
    return FALSE;
  }
  if (ReadWord(0) != kBitmapSignature) return FALSE;
  FindBits();
  return TRUE;
}

// Sizes the block to m_size: `reallocate` keeps the present bytes and zeroes only what is added,
// otherwise every byte becomes 0. Without memory the picture ends up empty.
BOOL CDibmap::Allocate(BOOL reallocate) {
  Changed();
  try {
    if (reallocate) {
      m_block.resize(m_size, 0);
    } else {
      m_block.assign(m_size, 0);
    }
    return TRUE;
  } catch (const std::bad_alloc&) {
    m_block.clear();
    m_size = 0;
    m_bitCount = 0;
    m_bitsOffset = 0;
    return FALSE;
  }
}

DWORD CDibmap::ReadDWord(DWORD offset) const {
  // Comparing the offset first keeps the unsigned subtraction from wrapping. In a block of 20
  // bytes, offset 16 is read, while 18 leaves only 2 bytes and gives 0.
  if (offset > m_block.size() || m_block.size() - offset < 4) return 0;
  DWORD v;
  // Copied rather than cast, since fields at offsets such as 18 are not aligned for a DWORD.
  std::memcpy(&v, m_block.data() + offset, 4);
  return v;
}

WORD CDibmap::ReadWord(DWORD offset) const {
  if (offset > m_block.size() || m_block.size() - offset < 2) return 0;
  WORD v;
  std::memcpy(&v, m_block.data() + offset, 2);
  return v;
}

bool CDibmap::HasInfoHeader() const { return ReadDWord(kInfoAt) == kInfoHeaderSize; }

void CDibmap::FindBits() {
  m_bitsOffset = 0;
  m_bitCount = 0;
  if (ReadWord(0) != kBitmapSignature) return;
  m_bitsOffset = ReadDWord(kOffBitsAt);
  m_bitCount = HasInfoHeader() ? ReadWord(kInfoBitCountAt) : ReadWord(kCoreBitCountAt);
}

const BYTE* CDibmap::GetBits() const {
  // Offset 0 means no bitmap was recognized. The returned pointer leads into m_block and holds
  // only until the block changes.
  if (m_bitsOffset == 0 || m_bitsOffset >= m_block.size()) return nullptr;
  return m_block.data() + m_bitsOffset;
}

WORD CDibmap::GetWidth() const {
  if (IsEmpty()) return 0;
  return HasInfoHeader() ? static_cast<WORD>(ReadDWord(kInfoWidthAt)) : ReadWord(kCoreWidthAt);
}

WORD CDibmap::GetHeight() const {
  if (IsEmpty()) return 0;
  return HasInfoHeader() ? static_cast<WORD>(ReadDWord(kInfoHeightAt)) : ReadWord(kCoreHeightAt);
}

WORD CDibmap::GetColorCount() const {
  if (IsEmpty()) return 0;
  if (HasInfoHeader()) {
    DWORD used = ReadDWord(kInfoClrUsedAt);
    // A stated count wins over the depth: 8 bits with 16 colours used gives 16, with 0 it gives
    // 256.
    if (used != 0) return static_cast<WORD>(used);
    return ColorsOfBitCount(ReadWord(kInfoBitCountAt));
  }
  return ColorsOfBitCount(ReadWord(kCoreBitCountAt));
}

// ---- loading ----------------------------------------------------------------------------

CString GetFileExtension(const CString& path) {
  int dot = path.ReverseFind('.');
  return dot < 0 ? CString() : path.Mid(dot + 1);
}

void SetJpegToBitmapConverter(JpegToBitmapFn converter) { JpegConverter() = std::move(converter); }

// Null means a missing file, an extension not handled here or a JPEG that was not decoded. A
// bitmap that cannot be opened still gives an object, an empty one.
std::unique_ptr<CDibmap> LoadDibmapFromFile(const CString& path) {
  if (!FileExists(path)) return nullptr;
  CString extension = GetFileExtension(path);
  extension.MakeLower();
  if (extension == "jpg" || extension == "jpeg") {
    // The decoded picture stays in memory rather than passing through a "temp.bmp" in the
    // program folder.
    std::vector<BYTE> bitmapFile;
    if (!JpegConverter()) {
      // Said, not swallowed: the user sees why the picture stays empty.
      AfxMessageBox(FormatString(LoadResString(kIdsNoJpegReader).GetString(), path.GetString()),
                    MB_OK | MB_ICONEXCLAMATION);
      return nullptr;
    }
    if (!JpegConverter()(path, &bitmapFile)) return nullptr;
    CMemFile file(std::move(bitmapFile));
    auto dibmap = std::make_unique<CDibmap>();
    dibmap->ReadFromFile(&file);
    return dibmap;
  }
  CString last4 = path.Right(4);
  if (last4 != ".bmp" && last4 != ".BMP") return nullptr;
  auto dibmap = std::make_unique<CDibmap>();
  CFile file;
  // Other programs may read the file meanwhile but not write it, so its length holds while it is
  // loaded.
  if (file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) dibmap->ReadFromFile(&file);
  return dibmap;
}

// ---- CMetaFile --------------------------------------------------------------------------

void CMetaFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The fixed-size header, the byte count and the bytes must keep this order, which the reading
    // branch repeats.
    ar.Write(m_header, kHeaderSize);
    ar << static_cast<DWORD>(m_data.size());
    if (!m_data.empty()) ar.Write(m_data.data(), static_cast<UINT>(m_data.size()));
    return;
  }
  ar.ReadExact(m_header, kHeaderSize);
  DWORD count = 0;
  ar >> count;
  ar.CheckAvailable(count);
  // Read into a local vector first, so m_data keeps its former bytes if the read throws.
  std::vector<BYTE> data(count);
  if (count != 0) ar.ReadExact(data.data(), count);
  m_data = std::move(data);
}
