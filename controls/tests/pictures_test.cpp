// Pictures end to end: a JPEG and a BMP kept in a document load, come back byte for byte
// after save and reopen, and draw fitted, centred and tiled; untrusted bitmap headers
// draw nothing; the picture object's placement arithmetic.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "controls/core/jpeg_decoder.h"
#include "controls/dib_draw.h"
#include "controls/mem_dc.h"
#include "controls/metafile_drawing.h"
#include "controls/picture_cache.h"
#include "controls/picture_object.h"
#include "controls/tests/paint_support.h"
#include "controls/wmf_render.h"
#include "document/document_file.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/ui/colors.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/print_job.h"
#include "platform/ui/tests/screenshot.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pictures-test-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(m_path); }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  fs::path m_path;
};

void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// A bitmap file: 24 bits per pixel, or 8 with a colour table of `colors` entries. `pixel`
// gives each pixel's colour (top row first); rows are stored bottom-up unless `topDown`.
std::vector<BYTE> BitmapFile(int w, int h, const std::function<QRgb(int, int)>& pixel, bool topDown = false) {
  const int stride = ((w * 24 + 31) / 32) * 4;
  std::vector<BYTE> b(54 + size_t(stride) * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<DWORD>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<DWORD>(w));
  Put32(b, 22, static_cast<DWORD>(topDown ? -h : h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      QRgb c = pixel(x, y);
      BYTE* p = b.data() + 54 + size_t(topDown ? y : h - 1 - y) * stride + 3 * x;
      p[0] = static_cast<BYTE>(qBlue(c));
      p[1] = static_cast<BYTE>(qGreen(c));
      p[2] = static_cast<BYTE>(qRed(c));
    }
  return b;
}

CDibmap DibOf(std::vector<BYTE> bytes) {
  CMemFile file(std::move(bytes));
  CDibmap dib;
  dib.ReadFromFile(&file);
  return dib;
}

// Red top-left, green top-right, blue bottom-left, black bottom-right.
QRgb Quadrants(int x, int y, int w, int h) {
  bool right = x >= w / 2, bottom = y >= h / 2;
  return !bottom ? (right ? qRgb(0, 160, 0) : qRgb(200, 0, 0)) : (right ? qRgb(0, 0, 0) : qRgb(0, 0, 200));
}

TEST(Pictures, JpegAndBitmapKeptInADocumentLoadSurviveAndDraw) {
  TempDir dir;
  std::string ppm = dir.File("photo.ppm"), jpeg = dir.File("photo.jpg"), bmp = dir.File("plan.bmp");
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n64 48\n255\n";
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        QRgb c = Quadrants(x, y, 64, 48);
        out << char(qRed(c)) << char(qGreen(c)) << char(qBlue(c));
      }
  }
  ASSERT_EQ(std::system(("cjpeg -quality 95 -outfile '" + jpeg + "' '" + ppm + "'").c_str()), 0);
  std::vector<BYTE> bmpBytes = BitmapFile(30, 20, [](int x, int y) { return Quadrants(x, y, 30, 20); });
  std::ofstream(bmp, std::ios::binary).write(reinterpret_cast<const char*>(bmpBytes.data()), bmpBytes.size());

  // The picture field keeps the files' paths; the document stores and reopens them.
  CDocumentData doc;
  doc.InitNewDocument();
  auto table = std::make_unique<COTableDef>("\xD5\xD5\xC6\xAC");  // 照片
  table->SetDatabase(doc.GetDatabase());
  table->AddField("pic", kFieldPicture, FALSE);
  table->SetCellText("pic", 0, CString(jpeg), 0);
  table->SetCellText("pic", 1, CString(bmp), 0);
  doc.GetDatabase()->m_tables.push_back(std::move(table));
  CString odb(dir.File("pictures.odb"));
  SaveDocumentFile(odb, doc);
  CDocumentData reopened;
  ASSERT_EQ(LoadDocumentFile(odb, reopened), DocumentLoadResult::loaded);
  COTableDef* back = reopened.m_database->m_tables.at(0).get();
  CString paths[2];
  back->GetCellText("pic", 0, &paths[0], 0);
  back->GetCellText("pic", 1, &paths[1], 0);
  EXPECT_EQ(paths[0], CString(jpeg));
  EXPECT_EQ(paths[1], CString(bmp));

  // Both load as bitmaps (the JPEG through the converter the program installs) and keep
  // their bytes through the archive form a picture value is stored in.
  SetJpegToBitmapConverter(JpegFileToBitmap);
  std::unique_ptr<CDibmap> pictures[2] = {LoadDibmapFromFile(paths[0]), LoadDibmapFromFile(paths[1])};
  SetJpegToBitmapConverter(nullptr);
  ASSERT_TRUE(pictures[0] && pictures[1]);
  EXPECT_EQ(pictures[0]->GetWidth(), 64);
  EXPECT_EQ(pictures[0]->GetBitCount(), 32);
  EXPECT_EQ(pictures[1]->GetBlock(), bmpBytes);
  for (auto& picture : pictures) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.WriteObject(picture.get());
    }
    std::vector<BYTE> stored = file.Detach();
    CMemFile in(stored);
    CArchive ar(&in, CArchive::load);
    std::unique_ptr<CObject> read(ar.ReadObject(RUNTIME_CLASS(CDibmap)));
    auto* copy = dynamic_cast<CDibmap*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetBlock(), picture->GetBlock());
  }

  // Fitted, centred and tiled, side by side; the shot goes into the build folder.
  CPictureObject photo, plan;
  ASSERT_TRUE(photo.Load(paths[0]));
  ASSERT_TRUE(plan.Load(paths[1]));
  QImage shot = Paint(420, 140, [&](CDC& dc) {
    DrawFit(*pictures[0], &dc, 0, 0, 130, 130);
    photo.DrawCentered(&dc, CRect(140, 0, 270, 130));
    plan.DrawTiled(&dc, CRect(280, 0, 415, 130));
  });
  SaveScreenshot(shot, QStringLiteral("controls/pictures.png"));
  // Fit: 64 x 48 into 130 x 130 is 130 x 97, 16 below the top; top-left red, bottom-right black.
  EXPECT_EQ(Ink(shot.copy(0, 0, 130, 140)), QRect(0, 16, 130, 97));
  EXPECT_GT(qRed(shot.pixel(10, 25)), 150);
  EXPECT_LT(qGray(shot.pixel(120, 100)), 40);
  // Centre: at its own size in the middle of the 130 x 130 cell.
  EXPECT_EQ(Ink(shot.copy(140, 0, 130, 140)), QRect(33, 41, 64, 48));
  // Tiles of 30 x 20 from the corner: the fifth column shows the left 15 pixels.
  EXPECT_EQ(shot.pixel(280 + 2, 2), qRgb(200, 0, 0));
  EXPECT_EQ(shot.pixel(280 + 32, 22), qRgb(200, 0, 0));
  EXPECT_EQ(shot.pixel(280 + 120 + 14, 2), qRgb(200, 0, 0));
  EXPECT_EQ(shot.pixel(416, 2), qRgb(255, 255, 255));
  EXPECT_EQ(shot.pixel(280 + 2, 129), qRgb(200, 0, 0));
}

TEST(Pictures, BitmapHeadersFromDocumentsAreChecked) {
  auto pixel = [](int x, int y) { return Quadrants(x, y, 8, 6); };
  const QImage bottomUp = Paint(8, 6, [&](CDC& dc) { StretchDraw(DibOf(BitmapFile(8, 6, pixel)), &dc, 0, 0, 8, 6, 0, 0, 8, 6); });
  const QImage topDown = Paint(8, 6, [&](CDC& dc) { StretchDraw(DibOf(BitmapFile(8, 6, pixel, true)), &dc, 0, 0, 8, 6, 0, 0, 8, 6); });
  EXPECT_EQ(bottomUp.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(bottomUp.pixel(7, 5), qRgb(0, 0, 0));
  EXPECT_EQ(topDown, bottomUp);

  struct {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"rows beyond the block", [](auto& b) { Put32(b, 22, 7); }},
      {"width beyond the block", [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"pixel offset beyond the block", [](auto& b) { Put32(b, 10, 0xFFFFFF00); }},
      {"no pixel offset", [](auto& b) { Put32(b, 10, 0); }},
      {"compressed", [](auto& b) { Put32(b, 30, 1); }},
      {"two bits per pixel", [](auto& b) { b[28] = 2; }},
      {"header size 39", [](auto& b) { Put32(b, 14, 39); }},
      {"colour table beyond the block", [](auto& b) { b[28] = 8; Put32(b, 46, 200); }},
      {"cut after the file header", [](auto& b) { b.resize(16); }},
      {"no BM", [](auto& b) { b[0] = 'X'; }},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> bytes = BitmapFile(8, 6, pixel);
    c.damage(bytes);
    CDibmap dib = DibOf(bytes);
    QImage drawn = Paint(8, 6, [&](CDC& dc) {
      EXPECT_EQ(StretchDraw(dib, &dc, 0, 0, 8, 6, 0, 0, 8, 6), 0) << c.what;
      DrawFit(dib, &dc, 0, 0, 8, 6);
    });
    EXPECT_TRUE(Ink(drawn).isNull()) << c.what;
  }
}

TEST(Pictures, IndexedBitmapsAndTheirColourTables) {
  // 4 x 2, 8 bits per pixel, two colours used; index 7 lies beyond the table and is black.
  std::vector<BYTE> b(14 + 40 + 2 * 4 + 2 * 4, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 10, 14 + 40 + 8);
  Put32(b, 14, 40);
  Put32(b, 18, 4);
  Put32(b, 22, 2);
  b[26] = 1, b[28] = 8;
  Put32(b, 46, 2);
  Put32(b, 54, 0x000000FF);  // blue
  Put32(b, 58, 0x00FF0000);  // red
  const BYTE rows[] = {1, 1, 7, 0, 0, 0, 1, 1};  // bottom row first
  std::copy(rows, rows + 8, b.begin() + 62);
  CDibmap dib = DibOf(b);
  EXPECT_EQ(dib.GetColorCount(), 2);
  QImage drawn = Paint(4, 2, [&](CDC& dc) { StretchDraw(dib, &dc, 0, 0, 4, 2, 0, 0, 4, 2); });
  EXPECT_EQ(drawn.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(drawn.pixel(3, 0), qRgb(255, 0, 0));
  EXPECT_EQ(drawn.pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(drawn.pixel(2, 1), qRgb(0, 0, 0));
}

TEST(Pictures, FitAndCacheFollowTheBlock) {
  // 600 x 300 fitted into 300 x 300: 300 x 150, 75 below the top.
  CDibmap wide = DibOf(BitmapFile(600, 300, [](int, int) { return qRgb(10, 20, 30); }));
  EXPECT_EQ(Ink(Paint(300, 300, [&](CDC& dc) { DrawFit(wide, &dc, 0, 0, 300, 300); })), QRect(0, 75, 300, 150));
  // Reading new bytes into the same picture draws the new picture.
  CMemFile other(BitmapFile(600, 300, [](int, int) { return qRgb(200, 20, 30); }));
  wide.ReadFromFile(&other);
  EXPECT_EQ(Paint(300, 300, [&](CDC& dc) { DrawFit(wide, &dc, 0, 0, 300, 300); }).pixel(150, 150),
            qRgb(200, 20, 30));
  // Through the memory DC, at the target's origin.
  QImage viaMemDc = Paint(300, 300, [&](CDC& dc) {
    dc.SetViewportOrg(10, 10);
    CMemDC mem(&dc);
    DrawFit(wide, &mem, 0, 0, 100, 100);
  });
  EXPECT_EQ(Ink(viaMemDc), QRect(10, 35, 100, 50));
}

TEST(Pictures, PictureObjectPlacement) {
  TempDir dir;
  auto save = [&](const char* name, int w, int h) {
    std::vector<BYTE> bytes = BitmapFile(w, h, [w, h](int x, int y) { return Quadrants(x, y, w, h); });
    std::ofstream(dir.File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return CString(dir.File(name));
  };
  CPictureObject picture;
  EXPECT_FALSE(picture.Load(CString(dir.File("missing.bmp"))));
  EXPECT_EQ(picture.GetWidth(), 0);
  EXPECT_EQ(picture.GetFileSize(), 0u);
  const BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(picture.LoadFromMemory(junk, sizeof junk));
  EXPECT_FALSE(picture.HasPicture());

  ASSERT_TRUE(picture.Load(save("big.bmp", 1000, 500)));
  EXPECT_EQ(picture.GetWidth(), 1000);
  EXPECT_EQ(picture.GetHimetricWidth(), 26458);
  EXPECT_EQ(Ink(Paint(300, 300, [&](CDC& dc) { picture.DrawScaled(&dc, CRect(0, 0, 100, 100)); })),
            QRect(0, 0, 200, 100));

  ASSERT_TRUE(picture.Load(save("wide.bmp", 200, 100)));
  EXPECT_EQ(Ink(Paint(100, 100, [&](CDC& dc) { picture.DrawFit(&dc, CRect(0, 0, 100, 100)); })),
            QRect(0, 25, 100, 50));
  // Larger than the rectangle: the middle part fills it.
  QImage centred = Paint(100, 100, [&](CDC& dc) { picture.DrawCentered(&dc, CRect(0, 0, 100, 100)); });
  EXPECT_EQ(Ink(centred), QRect(0, 0, 100, 100));

  ASSERT_TRUE(picture.Load(save("tile.bmp", 100, 100)));
  QImage tiled = Paint(260, 130, [&](CDC& dc) { picture.DrawTiled(&dc, CRect(0, 0, 250, 120)); });
  EXPECT_EQ(Ink(tiled), QRect(0, 0, 250, 120));
  EXPECT_EQ(tiled.pixel(249, 119), qRgb(200, 0, 0));  // the last tile's top-left part
  EXPECT_EQ(tiled.pixel(199, 99), qRgb(0, 0, 0));

  // An enhanced metafile is known by its frame and drawn as a frame with its name.
  std::vector<BYTE> emf(88, 0);
  Put32(emf, 0, 1);
  Put32(emf, 32, 2540);
  Put32(emf, 36, 1270);
  Put32(emf, 40, 0x464D4520);
  std::ofstream(dir.File("drawing.emf"), std::ios::binary).write(reinterpret_cast<const char*>(emf.data()), emf.size());
  ASSERT_TRUE(picture.Load(CString(dir.File("drawing.emf"))));
  EXPECT_EQ(picture.GetWidth(), 96);
  EXPECT_EQ(picture.GetHeight(), 48);
  EXPECT_FALSE(Ink(Paint(100, 60, [&](CDC& dc) { picture.DrawFit(&dc, CRect(0, 0, 96, 48)); })).isNull());
}

}  // namespace

namespace {

// A Windows metafile whose window is 1000 x 500 units holding one rectangle filled with
// `fill` from (200, 100) to (800, 400), written record by record: placeable at 1 x 0.5
// inches (1000 units an inch), or plain, without the placeable header.
std::vector<BYTE> RectangleMetafile(COLORREF fill, bool placeable = true) {
  std::vector<BYTE> b;
  auto word = [&](int v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
  };
  auto dword = [&](DWORD v) {
    word(static_cast<int>(v & 0xFFFF));
    word(static_cast<int>(v >> 16));
  };
  // The placeable header: key, handle, box, units per inch, reserved, checksum.
  if (placeable) {
    dword(0x9AC6CDD7);
    for (int v : {0, 0, 0, 1000, 500, 1000}) word(v);
    dword(0);
    int checksum = 0;
    for (std::size_t i = 0; i < b.size(); i += 2) checksum ^= b[i] | b[i + 1] << 8;
    word(checksum);
  }
  const std::size_t header = b.size();
  // The metafile header: type, size in words, version, file size (filled in below),
  // objects, largest record, parameters.
  for (int v : {1, 9, 0x0300}) word(v);
  dword(0);
  word(1);
  dword(8);
  word(0);
  auto record = [&](int function, std::initializer_list<int> params) {
    dword(static_cast<DWORD>(3 + params.size()));
    word(function);
    for (int p : params) word(p);
  };
  record(0x020B, {0, 0});      // SETWINDOWORG y, x
  record(0x020C, {500, 1000});  // SETWINDOWEXT y, x
  record(0x02FC, {0, static_cast<int>(fill & 0xFFFF), static_cast<int>(fill >> 16), 0});  // CREATEBRUSHINDIRECT
  record(0x012D, {0});                                                                  // SELECTOBJECT
  record(0x041B, {400, 800, 100, 200});  // RECTANGLE bottom, right, top, left
  record(0x0000, {});                    // EOF
  const DWORD words = static_cast<DWORD>((b.size() - header) / 2);
  Put32(b, header + 6, words);
  return b;
}

// The library frees what it drew into only when it is told to write the image out: each
// drawing once kept its whole image (2 MB at 1000 x 500). Many drawings keep nothing.
TEST(Pictures, DrawingAWindowsMetafileManyTimesKeepsNoMemory) {
  if (!CanRenderWindowsMetafile()) GTEST_SKIP() << "no metafile library";
  const std::vector<BYTE> wmf = RectangleMetafile(RGB(0, 0, 255));
  auto inUse = [] {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long long>(heap.uordblks + heap.hblkhd);
  };
  auto draw = [&] {
    const QImage image = RenderWindowsMetafile(wmf.data(), wmf.size(), 1000, 500);
    ASSERT_EQ(image.size(), QSize(1000, 500));
    EXPECT_EQ(image.pixel(500, 250), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(20, 20), 0u) << "nothing painted there: transparent";
  };
  draw();  // the fonts and tables the library sets up once
  const long long before = inUse();
  for (int i = 0; i < 20; ++i) draw();
  EXPECT_LT(inUse() - before, 4 << 20) << "20 drawings of 2 MB each";
}

// A picture file is read once while it stays as it is, and again once it changes.
TEST(Pictures, ACachedPictureIsReadOnceAndAgainWhenItsFileChanges) {
  TempDir dir;
  const std::string path = dir.File("box.wmf");
  auto write = [&](COLORREF fill) {
    const std::vector<BYTE> wmf = RectangleMetafile(fill);
    // Replaced as a program replaces a file: a new file renamed over the old one.
    std::ofstream(path + ".new", std::ios::binary)
        .write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
    std::filesystem::rename(path + ".new", path);
  };
  write(RGB(255, 0, 0));
  const std::uint64_t before = CachedPictureReads();
  const std::shared_ptr<CPictureObject> first = LoadCachedPicture(CString(path));
  ASSERT_TRUE(first);
  EXPECT_EQ(LoadCachedPicture(CString(path)), first);
  EXPECT_EQ(LoadCachedPicture(CString(path)), first);
  EXPECT_EQ(CachedPictureReads(), before + 1);

  write(RGB(0, 0, 255));
  const std::shared_ptr<CPictureObject> second = LoadCachedPicture(CString(path));
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(CachedPictureReads(), before + 2);
  if (CanRenderWindowsMetafile()) {
    const QImage drawn = PaintWhenDrawn(96, 48, [&](CDC& dc) { second->Render(&dc, CRect(0, 0, 96, 48)); });
    EXPECT_EQ(drawn.pixel(48, 24), qRgb(0, 0, 255)) << "the new picture";
  }

  // A file that is no picture is remembered as such; a missing one is no picture.
  std::ofstream(dir.File("text.wmf")) << "no picture";
  EXPECT_FALSE(LoadCachedPicture(CString(dir.File("text.wmf"))));
  EXPECT_FALSE(LoadCachedPicture(CString(dir.File("text.wmf"))));
  EXPECT_EQ(CachedPictureReads(), before + 3);
  std::filesystem::remove(path);
  EXPECT_FALSE(LoadCachedPicture(CString(path)));
  EXPECT_FALSE(LoadCachedPicture(CString()));
}

TEST(Pictures, AWindowsMetafileIsDrawnWhenTheLibraryIsThereAndAnEnhancedOneStaysAFrame) {
  TempDir dir;
  const std::vector<BYTE> wmf = RectangleMetafile(RGB(255, 0, 0));
  std::ofstream(dir.File("box.wmf"), std::ios::binary).write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
  CPictureObject picture;
  ASSERT_TRUE(picture.Load(CString(dir.File("box.wmf"))));
  EXPECT_EQ(picture.GetWidth(), 96);
  EXPECT_EQ(picture.GetHeight(), 48);
  const QImage drawn = PaintWhenDrawn(192, 96, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 192, 96)); });
  SaveScreenshot(drawn, QStringLiteral("controls/picture_metafile.png"));
  if (CanRenderWindowsMetafile()) {
    EXPECT_EQ(drawn.pixel(96, 48), qRgb(255, 0, 0)) << "the rectangle's middle is filled";
    EXPECT_EQ(drawn.pixel(20, 10), qRgb(255, 255, 255)) << "outside the rectangle nothing is drawn";
    // The rectangle where the frame's units put it, give or take its pen drawn twice as large.
    const QRect ink = Ink(drawn);
    EXPECT_NEAR(ink.left(), 38, 4);
    EXPECT_NEAR(ink.right(), 153, 4);
    EXPECT_NEAR(ink.top(), 19, 4);
    EXPECT_NEAR(ink.bottom(), 76, 4);
  } else {
    EXPECT_NE(drawn.pixel(96, 48), qRgb(255, 0, 0)) << "without the library only the frame and name show";
    EXPECT_FALSE(Ink(drawn).isNull());
  }
  // Bytes that only look like a metafile's header play nothing: the frame stays.
  std::vector<BYTE> cut(wmf.begin(), wmf.begin() + 22);
  ASSERT_TRUE(picture.LoadFromMemory(cut.data(), cut.size()));
  const QImage framed = PaintWhenDrawn(100, 60, [&](CDC& dc) { picture.DrawFit(&dc, CRect(0, 0, 96, 48)); });
  EXPECT_FALSE(Ink(framed).isNull());
  EXPECT_NE(framed.pixel(48, 24), qRgb(255, 0, 0));
}

// A plain Windows metafile (no placeable header) is a picture too: sized by the window it
// sets, a unit a pixel, and drawn whole in it.
TEST(Pictures, APlainWindowsMetafileIsAPictureSizedByItsWindow) {
  TempDir dir;
  const std::vector<BYTE> wmf = RectangleMetafile(RGB(0, 0, 255), false);
  std::ofstream(dir.File("plain.wmf"), std::ios::binary)
      .write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
  CPictureObject picture;
  ASSERT_TRUE(picture.Load(CString(dir.File("plain.wmf"))));
  EXPECT_TRUE(picture.HasPicture());
  EXPECT_EQ(picture.GetWidth(), 1000);
  EXPECT_EQ(picture.GetHeight(), 500);
  const QImage drawn = PaintWhenDrawn(200, 100, [&](CDC& dc) { picture.Render(&dc, CRect(0, 0, 200, 100)); });
  SaveScreenshot(drawn, QStringLiteral("controls/picture_plain_metafile.png"));
  if (CanRenderWindowsMetafile()) {
    EXPECT_EQ(drawn.pixel(100, 50), qRgb(0, 0, 255)) << "the rectangle's middle is filled";
    EXPECT_EQ(drawn.pixel(10, 5), qRgb(255, 255, 255)) << "the window's margin stays";
    const QRect ink = Ink(drawn);
    EXPECT_NEAR(ink.left(), 40, 3);
    EXPECT_NEAR(ink.right(), 160, 3);
    EXPECT_NEAR(ink.top(), 20, 3);
    EXPECT_NEAR(ink.bottom(), 80, 3);
  }
  // Its header without a window is no picture.
  std::vector<BYTE> header(wmf.begin(), wmf.begin() + 18);
  EXPECT_FALSE(picture.LoadFromMemory(header.data(), header.size()));
}

// A box with a yellow background and a Windows metafile stretched over it, 2 x 1 inches
// at 1200 printer pixels an inch.
class MetafileBox : public IPrintSource {
 public:
  explicit MetafileBox(CPictureObject* picture) : m_picture(picture) {}
  void OnBeginPrinting(CDC*, CPrintInfo* info) override { info->SetMaxPage(1); }
  void OnPrint(CDC* dc, CPrintInfo*) override {
    dc->GetPainter()->fillRect(QRect(0, 0, 2400, 1200), Qt::yellow);
    m_picture->Render(dc, CRect(0, 0, 2400, 1200));
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void OnFilePrint() override {}

 private:
  CPictureObject* m_picture;
};

bool Yellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60; }
bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }

// A Windows metafile paints only what its records paint: around its rectangle the box's
// background shows, on screen, in the preview's page and on paper (the metafile's own
// white or black would hide it).
TEST(Pictures, AWindowsMetafileLeavesWhatItDoesNotPaint) {
  if (!CanRenderWindowsMetafile()) GTEST_SKIP() << "no metafile library";
  TempDir dir;
  for (const bool placeable : {true, false}) {
    SCOPED_TRACE(placeable ? "placeable" : "plain");
    const std::vector<BYTE> wmf = RectangleMetafile(RGB(255, 0, 0), placeable);
    std::ofstream(dir.File("box.wmf"), std::ios::binary)
        .write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
    CPictureObject picture;
    ASSERT_TRUE(picture.Load(CString(dir.File("box.wmf"))));
    // The rectangle fills the middle three fifths across and the middle three fifths down.
    auto check = [](const QImage& image, const QRect& box, const char* where) {
      SCOPED_TRACE(where);
      EXPECT_TRUE(Red(image.pixel(box.center()))) << "the rectangle";
      for (const QPoint corner : {box.topLeft() + QPoint(3, 3), box.bottomRight() - QPoint(3, 3),
                                  QPoint(box.left() + box.width() / 2, box.top() + 3)})
        EXPECT_TRUE(Yellow(image.pixel(corner))) << "the box's background at " << corner.x() << ", "
                                                 << corner.y() << ": " << std::hex << image.pixel(corner);
    };
    const QImage screen = PaintWhenDrawn(240, 120, [&](CDC& dc) {
      dc.GetPainter()->fillRect(QRect(0, 0, 240, 120), Qt::yellow);
      picture.Render(&dc, CRect(0, 0, 240, 120));
    });
    check(screen, QRect(0, 0, 240, 120), "on screen");

    MetafileBox box(&picture);
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(1200);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const PageMetrics metrics = MetricsOf(&printer);
    const QSize size(metrics.horzRes / 10, metrics.vertRes / 10);
    CPrintInfo info;
    RenderPreviewPage(&box, &info, metrics, size);
    WaitForMetafileDrawings(120000);
    const QImage preview = RenderPreviewPage(&box, &info, metrics, size);
    check(preview, QRect(0, 0, 240, 120), "in the preview");

    const std::string pdf = dir.File("box.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    const int wait = SetPrintDrawingWait(600000);
    ASSERT_TRUE(PrintPages(&box, &printer, "box", &info));
    SetPrintDrawingWait(wait);
    ASSERT_EQ(
        std::system(("pdftoppm -r 100 -png -singlefile '" + pdf + "' '" + dir.File("paper") + "'").c_str()),
        0);
    const QImage paper(QString::fromStdString(dir.File("paper.png")));
    ASSERT_FALSE(paper.isNull());
    QRect yellow;
    for (int y = 0; y < paper.height(); ++y)
      for (int x = 0; x < paper.width(); ++x)
        if (Yellow(paper.pixel(x, y)) || Red(paper.pixel(x, y))) yellow |= QRect(x, y, 1, 1);
    EXPECT_NEAR(yellow.width(), 200, 3) << "2 inches at 100 pixels an inch";
    check(paper, yellow, "on paper");
  }
}

// Windows metafiles of 600 x 300 printer pixels, `perPage` a page. Each page painted is
// noted with what the job painted it for and under which of its batches.
class PicturePages : public IPrintSource {
 public:
  struct Painted {
    UINT page;
    DeferredDrawingPass pass;
    std::uint64_t batch;
    bool operator==(const Painted&) const = default;
  };

  PicturePages(std::vector<std::unique_ptr<CPictureObject>>* pictures, std::size_t perPage)
      : m_pictures(pictures), m_perPage(perPage) {}
  void OnBeginPrinting(CDC*, CPrintInfo* info) override {
    info->SetMaxPage(static_cast<UINT>((m_pictures->size() + m_perPage - 1) / m_perPage));
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    const CPrintDrawingJob* job = CPrintDrawingJob::Current();
    m_painted.push_back({info->m_nCurPage, CurrentDeferredDrawingPass(), job != nullptr ? job->Id() : 0});
    const std::size_t first = (info->m_nCurPage - 1) * m_perPage;
    for (std::size_t i = first; i < std::min(first + m_perPage, m_pictures->size()); ++i) {
      const int top = static_cast<int>(i - first) * 400;
      (*m_pictures)[i]->Render(dc, CRect(0, top, 600, top + 300));
    }
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override {}
  void OnFilePrint() override {}
  const std::vector<Painted>& PaintedPages() const { return m_painted; }

 private:
  std::vector<std::unique_ptr<CPictureObject>>* m_pictures;
  std::size_t m_perPage;
  std::vector<Painted> m_painted;
};

// Six Windows metafiles, each its own colour, loaded from files in `dir`.
std::vector<std::unique_ptr<CPictureObject>> SixMetafiles(const TempDir& dir) {
  std::vector<std::unique_ptr<CPictureObject>> pictures;
  for (int i = 0; i < 6; ++i) {
    const std::vector<BYTE> wmf = RectangleMetafile(RGB(255, i * 40, 0));
    const std::string path = dir.File("picture" + std::to_string(i) + ".wmf");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wmf.data()), wmf.size());
    pictures.push_back(std::make_unique<CPictureObject>());
    pictures.back()->Load(CString(path));
  }
  return pictures;
}

// Prints `source` into `pdf` at 1200 pixels an inch, the job waiting as long as it takes.
bool PrintToPdf(IPrintSource* source, const std::string& pdf) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(1200);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  CPrintInfo info;
  const int wait = SetPrintDrawingWait(600000);
  const BOOL printed = PrintPages(source, &printer, "pictures", &info);
  SetPrintDrawingWait(wait);
  return printed != FALSE;
}

// A print job holds the drawings its pages asked for until they are printed, however much
// more they take than the drawings kept for repaints: with room kept for one, the six
// drawings of a page are all on paper, none forgotten while the others arrived.
TEST(Pictures, APrintJobHoldsItsDrawingsUntilItsPagesArePrinted) {
  if (!CanRenderWindowsMetafile()) GTEST_SKIP() << "no metafile library";
  TempDir dir;
  std::vector<std::unique_ptr<CPictureObject>> pictures = SixMetafiles(dir);
  MetafileHelperLimits limits;
  limits.keptDrawingBytes = 600 * 300 * 4;
  const MetafileHelperLimits before = SetMetafileHelperLimits(limits);
  ForgetMetafileDrawings();
  PicturePages page(&pictures, 6);
  const bool printed = PrintToPdf(&page, dir.File("six.pdf"));
  SetMetafileHelperLimits(before);
  ForgetMetafileDrawings();
  ASSERT_TRUE(printed);
  EXPECT_EQ(PicturesInPdf(QString::fromStdString(dir.File("six.pdf"))), 6);
}

// Pages whose drawings would take more memory than a batch may hold print in batches of
// pages, each asked for and waited for before it prints: with a batch of one page, each of
// three pages of two pictures is gathered and printed under a batch of its own, and
// every picture is on paper.
TEST(Pictures, APrintJobTooLargeToHoldPrintsInBatches) {
  if (!CanRenderWindowsMetafile()) GTEST_SKIP() << "no metafile library";
  TempDir dir;
  std::vector<std::unique_ptr<CPictureObject>> pictures = SixMetafiles(dir);
  ForgetMetafileDrawings();
  const std::size_t batch = SetPrintDrawingBatch(1);
  PicturePages pages(&pictures, 2);
  const bool printed = PrintToPdf(&pages, dir.File("batches.pdf"));
  SetPrintDrawingBatch(batch);
  ForgetMetafileDrawings();
  ASSERT_TRUE(printed);
  const std::vector<PicturePages::Painted>& painted = pages.PaintedPages();
  ASSERT_EQ(painted.size(), 6u);
  for (std::size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE(page + 1);
    EXPECT_EQ(painted[2 * page].page, page + 1);
    EXPECT_EQ(painted[2 * page].pass, DeferredDrawingPass::kGathering) << "asked for first";
    EXPECT_EQ(painted[2 * page + 1],
              (PicturePages::Painted{static_cast<UINT>(page + 1), DeferredDrawingPass::kPrinting,
                                     painted[2 * page].batch}))
        << "then printed, in the same batch";
    if (page > 0) EXPECT_NE(painted[2 * page].batch, painted[2 * page - 1].batch) << "a batch of its own";
  }
  EXPECT_EQ(PicturesInPdf(QString::fromStdString(dir.File("batches.pdf"))), 6);
}

}  // namespace
