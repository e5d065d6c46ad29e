/*
 * Builds small bitmap files byte by byte in memory and checks what a CDibmap makes of them: size,
 * colours, pixel pointer, archive bytes and copies. The in-memory cases pass through FromBytes and
 * a CMemFile, the loader cases through files written to a temporary directory. Damaged blocks must
 * give zeros and null pointers instead of stray reads. The JPEG cases depend on a converter
 * installed for the whole process, which the fixture clears after each test. A CMetaFile archive
 * check closes the set.
 */
#include "model/dibmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/tests/table_archive_util.h"
#include "platform/base/ui_sink.h"

namespace {

// memcpy allows unaligned offsets, such as the DWORD at 18. The bytes land in host order, which is
// the file's order on a little-endian machine. The vector must already reach past the written
// value.
void Put16(std::vector<BYTE>& b, std::size_t at, WORD v) { std::memcpy(b.data() + at, &v, 2); }
void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v) { std::memcpy(b.data() + at, &v, 4); }

// A bitmap file with an info header: width x height, `bits` per pixel, `clrUsed`.
std::vector<BYTE> BitmapFile(int width, int height, int bits, DWORD clrUsed = 0) {
  // Palette entries take 4 bytes each. With `clrUsed` 0 an 8-bit file gets 256 of them, 1024
  // bytes; with 5 it gets 20 bytes; above 8 bits there is no palette.
  DWORD palette = bits <= 8 ? (clrUsed ? clrUsed : (1u << bits)) * 4 : 0;
  // Rows are padded to whole 4-byte groups: width 3 at 8 bits takes 4 bytes, width 600 at 4 bits
  // takes 300.
  DWORD stride = ((width * bits + 31) / 32) * 4;
  DWORD offBits = 14 + 40 + palette;
  std::vector<BYTE> b(offBits + stride * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<DWORD>(b.size()));
  Put32(b, 10, offBits);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<DWORD>(width));
  Put32(b, 22, static_cast<DWORD>(height));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<WORD>(bits));
  Put32(b, 46, clrUsed);
  b[offBits] = 0xAB;  // first pixel byte
  return b;
}

// A bitmap file with the older core header.
std::vector<BYTE> CoreBitmapFile(WORD width, WORD height, WORD bits) {
  // Core palettes use 3 bytes per entry, so a 4-bit file has 14 + 12 + 48 + 4 = 78 bytes. The 4
  // pixel bytes do not cover 7 x 5 pixels, but they put the pixel offset inside the block, which
  // is enough for GetBits to be non-null.
  std::vector<BYTE> b(14 + 12 + 3 * (1u << bits) + 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, static_cast<DWORD>(14 + 12 + 3 * (1u << bits)));
  Put32(b, 14, 12);
  // Core headers hold 16-bit sizes at 18 and 20, where the info header has 32-bit ones at 18 and
  // 22.
  Put16(b, 18, width);
  Put16(b, 20, height);
  Put16(b, 22, 1);
  Put16(b, 24, bits);
  return b;
}

// Returns the bitmap even if reading failed, so that tests can look at what a bad file leaves
// behind. The CMemFile is gone by then, so the pixel pointer must lead into the bitmap's own
// block.
CDibmap FromBytes(const std::vector<BYTE>& bytes, BOOL* ok = nullptr) {
  CMemFile file(bytes);
  CDibmap dib;
  BOOL result = dib.ReadFromFile(&file);
  if (ok) *ok = result;
  return dib;
}

// A nonzero used-colours field overrides 2 to the power of the bit depth, 5 instead of 256. The
// core header has no such field, so its 4 bits give 16.
TEST(Dibmap, HeadersGiveSizeAndColours) {
  struct Case {
    const char* what;
    std::vector<BYTE> file;
    WORD width, height, colours;
    int bitCount;
  } cases[] = {
      {"24 bits", BitmapFile(2, 1, 24), 2, 1, 0, 24},
      {"8 bits", BitmapFile(3, 2, 8), 3, 2, 256, 8},
      {"8 bits, 5 used", BitmapFile(3, 2, 8, 5), 3, 2, 5, 8},
      {"4 bits", BitmapFile(600, 300, 4), 600, 300, 16, 4},
      {"1 bit", BitmapFile(9, 9, 1), 9, 9, 2, 1},
      {"core 4 bits", CoreBitmapFile(7, 5, 4), 7, 5, 16, 4},
      {"core 1 bit", CoreBitmapFile(7, 5, 1), 7, 5, 2, 1},
  };
  for (const Case& c : cases) {
    BOOL ok = FALSE;
    CDibmap dib = FromBytes(c.file, &ok);
    EXPECT_TRUE(ok) << c.what;
    EXPECT_EQ(dib.GetSize(), c.file.size()) << c.what;
    EXPECT_EQ(dib.GetWidth(), c.width) << c.what;
    EXPECT_EQ(dib.GetHeight(), c.height) << c.what;
    EXPECT_EQ(dib.GetColorCount(), c.colours) << c.what;
    EXPECT_EQ(dib.GetBitCount(), c.bitCount) << c.what;
    ASSERT_NE(dib.GetBits(), nullptr) << c.what;
  }
  CDibmap dib = FromBytes(BitmapFile(2, 1, 24));
  // No header byte of this file is 0xAB, so the value is found just when the pointer is at offset
  // 54.
  EXPECT_EQ(*dib.GetBits(), 0xAB);
}

TEST(Dibmap, BadBlocksNeverReadOutside) {
  BOOL ok = TRUE;
  std::vector<BYTE> text = {'h', 'e', 'l', 'l', 'o'};
  CDibmap notBitmap = FromBytes(text, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(notBitmap.GetSize(), 5u);  // kept, but without pixels
  EXPECT_EQ(notBitmap.GetBits(), nullptr);
  EXPECT_EQ(notBitmap.GetWidth(), 0);

  std::vector<BYTE> far = BitmapFile(2, 1, 24);
  // The block has 54 + 8 = 62 bytes. Reading still succeeds, so a caller has to test GetBits even
  // after a successful read.
  Put32(far, 10, 100000);  // pixels beyond the block
  CDibmap farBits = FromBytes(far, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(farBits.GetBits(), nullptr);

  // Has the bitmap mark but ends before the size fields, so the getters must check the block
  // length before they read a header offset.
  std::vector<BYTE> shortBlock = {'B', 'M', 1, 2, 3};
  CDibmap cut = FromBytes(shortBlock, &ok);
  EXPECT_EQ(cut.GetWidth(), 0);
  EXPECT_EQ(cut.GetHeight(), 0);
  EXPECT_EQ(cut.GetColorCount(), 0);
  EXPECT_EQ(cut.GetBits(), nullptr);

  CDibmap none = FromBytes({}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_FALSE(CDibmap().ReadFromFile(nullptr));
}

TEST(Dibmap, ArchiveFormIsSizeThenBytes) {
  CDibmap empty;
  std::vector<BYTE> bytes = StoreObject(&empty);
  // FF FF announces a new class, D0 07 is schema 2000 in little-endian order, 07 00 is the length
  // of the name, and the last four bytes are a block size of 0.
  std::vector<BYTE> expected = ParseGoldenText("FF FF D0 07 07 00 'CDibmap' 00 00 00 00");
  EXPECT_EQ(bytes, expected);
  std::unique_ptr<CDibmap> back = LoadObject<CDibmap>(bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEmpty());

  CDibmap picture = FromBytes(BitmapFile(4, 3, 8));
  bytes = StoreObject(&picture);
  // The class header takes 2 + 2 + 2 + 7 = 13 bytes and the size 4. The block is 54 + 1024 + 12 =
  // 1090 bytes, which makes 1107.
  ASSERT_EQ(bytes.size(), 13 + 4 + picture.GetSize());
  back = LoadObject<CDibmap>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetBlock(), picture.GetBlock());
  EXPECT_EQ(back->GetWidth(), 4);
  EXPECT_EQ(back->GetBitCount(), 8);
  ASSERT_NE(back->GetBits(), nullptr);
  ExpectEveryTruncationFails<CDibmap>(bytes, 11);
}

TEST(Dibmap, HugeStoredSizeIsRefusedBeforeAllocating) {
  // The stored size is 0x7FFFFFFF with two bytes behind it. Only CArchiveException passes, so a
  // std::bad_alloc from trying the allocation would fail the test too.
  std::vector<BYTE> bytes = ParseGoldenText("FF FF D0 07 07 00 'CDibmap' FF FF FF 7F 42 4D");
  EXPECT_THROW(LoadObject<CDibmap>(bytes), CArchiveException);
}

TEST(Dibmap, CopyHasItsOwnBlock) {
  CDibmap picture = FromBytes(BitmapFile(2, 2, 24));
  CDibmap copy(&picture);
  EXPECT_EQ(copy.GetBlock(), picture.GetBlock());
  EXPECT_NE(copy.GetBlock().data(), picture.GetBlock().data());
  // Compared as offsets, since the two blocks have different addresses; a pixel pointer taken over
  // from the source would still lead into the source's block.
  EXPECT_EQ(copy.GetBits() - copy.GetBlock().data(), picture.GetBits() - picture.GetBlock().data());
  CDibmap fromNothing(nullptr);
  EXPECT_TRUE(fromNothing.IsEmpty());
}

// The extension is whatever follows the last dot of the whole path, directories included, hence
// "x/a". No dot, or a dot at the end, gives an empty text.
TEST(Dibmap, FileExtension) {
  struct Case {
    const char* path;
    const char* extension;
  } cases[] = {{"a.bmp", "bmp"}, {"dir.x/a", "x/a"}, {"noext", ""}, {"a.tar.gz", "gz"}, {"end.", ""}};
  for (const Case& c : cases) EXPECT_EQ(GetFileExtension(c.path), CString(c.extension)) << c.path;
}

class LoadDibmapTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's files.
    m_dir = std::filesystem::temp_directory_path() / ("dibmap_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // A failed ASSERT can end the JPEG test while its first converter, which captured a local by
    // reference, is still installed. Clearing it here keeps later tests from calling it.
    SetJpegToBitmapConverter(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  CString Write(const std::string& name, const std::vector<BYTE>& bytes) {
    // The stream closes when Write returns, so the bytes are on disk before the caller loads the
    // path.
    std::ofstream out(m_dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CString((m_dir / name).string());
  }
  std::filesystem::path m_dir;
};

TEST_F(LoadDibmapTest, BitmapFilesByTheirExactExtension) {
  std::vector<BYTE> bmp = BitmapFile(5, 4, 24);
  struct Case {
    const char* name;
    bool loads;
  } cases[] = {{"a.bmp", true}, {"b.BMP", true}, {"c.Bmp", false}, {"d.dib", false}, {"e.gif", false}};
  // The same bytes go under each name, so the name alone decides: all lower or all upper case is
  // accepted, mixed case is not.
  for (const Case& c : cases) {
    std::unique_ptr<CDibmap> dib = LoadDibmapFromFile(Write(c.name, bmp));
    EXPECT_EQ(dib != nullptr, c.loads) << c.name;
    if (dib) {
      EXPECT_EQ(dib->GetWidth(), 5) << c.name;
    }
  }
  EXPECT_EQ(LoadDibmapFromFile(CString((m_dir / "missing.bmp").string())), nullptr);

  // A ".bmp" file that is not a bitmap comes back as a picture without pixels.
  std::unique_ptr<CDibmap> text = LoadDibmapFromFile(Write("text.bmp", {'h', 'i'}));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->GetSize(), 2u);
  EXPECT_EQ(text->GetBits(), nullptr);
}

TEST_F(LoadDibmapTest, JpegFilesGoThroughTheInstalledDecoder) {
  CString jpeg = Write("photo.JPG", {0xFF, 0xD8, 0xFF});
  {
    CRecordingUiSink sink;
    CScopedUiSink scope(&sink);
    EXPECT_EQ(LoadDibmapFromFile(jpeg), nullptr);  // no decoder installed
    ASSERT_EQ(sink.Messages().size(), 1u) << "the user is told why";
    EXPECT_GE(sink.Messages()[0].Find(jpeg), 0);
  }

  CString seen;
  // The converter receives the path and fills in a complete bitmap file. The width of 8 checked
  // below can come from nowhere else, as the JPEG bytes themselves hold no picture.
  SetJpegToBitmapConverter([&seen](const CString& path, std::vector<BYTE>* out) {
    seen = path;
    *out = BitmapFile(8, 6, 24);
    return true;
  });
  std::unique_ptr<CDibmap> dib = LoadDibmapFromFile(jpeg);
  ASSERT_TRUE(dib);
  EXPECT_EQ(seen, jpeg);
  EXPECT_EQ(dib->GetWidth(), 8);
  EXPECT_TRUE(LoadDibmapFromFile(Write("photo.jpeg", {0xFF})));

  SetJpegToBitmapConverter([](const CString&, std::vector<BYTE>*) { return false; });
  EXPECT_EQ(LoadDibmapFromFile(jpeg), nullptr);
}

TEST(MetaFile, HeaderCountAndData) {
  CMetaFile meta;
  // Distinct values 1 to 24 make a moved or swapped header byte show up in the comparison.
  for (int i = 0; i < CMetaFile::kHeaderSize; ++i) meta.m_header[i] = static_cast<BYTE>(i + 1);
  meta.m_data = {9, 8, 7};
  std::vector<BYTE> bytes = StoreObject(&meta);
  std::vector<BYTE> expected = ParseGoldenText(
      "FF FF D0 07 09 00 'CMetaFile'"
      " 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18"
      " 03 00 00 00 09 08 07");
  EXPECT_EQ(bytes, expected);
  std::unique_ptr<CMetaFile> back = LoadObject<CMetaFile>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::memcmp(back->m_header, meta.m_header, CMetaFile::kHeaderSize), 0);
  EXPECT_EQ(back->m_data, meta.m_data);
  ExpectEveryTruncationFails<CMetaFile>(bytes);

  CMetaFile empty;
  back = ArchiveRoundTrip(empty);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->IsEmpty());
}

}  // namespace
