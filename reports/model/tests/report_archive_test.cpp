/*
 * Checks that report objects keep their fields and bytes through the archive, and that bad input
 * ends in an exception. Objects from the fixtures are stored to bytes, loaded and compared, field
 * by field and, where the format matters, byte by byte with the bytes first written or with a
 * golden. Cut, altered and hand-written bytes go to the same loader. The OrpFile cases take the
 * same path through files on disk, each in a folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "platform/base/file.h"
#include "platform/base/tests/test_scratch.h"
#include "reports/model/orp_file.h"
#include "reports/model/tests/report_fixtures.h"
#include "reports/model/tests/report_test_util.h"

namespace {

// The name is the trace label and also what the loaded object's runtime class must be called, so
// it has to match the class exactly; make builds an object on each call.
struct ClassCase {
  const char* name;
  std::function<std::unique_ptr<CObject>()> make;
};

// A record goes cell by cell because its archive form holds no rectangle: the stored record has
// one from AddCell, Serialize sets none in the one read back, and ExpectSameObject would compare
// them. An ASSERT here leaves only this function, not the test that called it.
void ExpectSame(const CObject& a, const CObject& b) {
  if (const auto* ra = DynamicDowncast<CReporterData>(&a)) {
    ExpectSameReport(*ra, *DynamicDowncast<CReporterData>(&b));
  } else if (const auto* ta = DynamicDowncast<CTableRC>(&a)) {
    const auto* tb = DynamicDowncast<CTableRC>(&b);
    ASSERT_EQ(ta->GetCellCount(), tb->GetCellCount());
    for (int i = 0; i < ta->GetCellCount(); ++i) ExpectSameObject(*ta->GetCell(i), *tb->GetCell(i));
  } else {
    ExpectSameObject(*DynamicDowncast<CReportObj>(&a), *DynamicDowncast<CReportObj>(&b));
  }
}

const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> cases = {
      {"CReportObj",
       [] {
         auto obj = std::make_unique<CReportObj>(CRect(1, 2, 3, 4));
         obj->SetLocked(1);
         obj->SetPrintMode(1);
         return std::unique_ptr<CObject>(std::move(obj));
       }},
      {"CReportRect", [] { return std::unique_ptr<CObject>(MakeFullBox()); }},
      {"CReportLine", [] { return std::unique_ptr<CObject>(MakeFullLine()); }},
      {"CTableCell", [] { return std::unique_ptr<CObject>(MakeFullCell(5, 6, 70, 80)); }},
      {"CTableRC",
       [] {
         // A record on its own owns nothing; the table keeps the cells alive here.
         static std::unique_ptr<CTableFrame> table = MakeFullTable();
         auto row = std::make_unique<CTableRC>();
         // AddCell gives these cells the new record's parent but leaves their row links alone, and
         // Forget clears a link only if it points to the record being destroyed, so the table's
         // own row keeps its links for the next call.
         for (CTableCell* cell : table->GetRow(1)->GetCells()) row->AddCell(cell);
         return std::unique_ptr<CObject>(std::move(row));
       }},
      {"CTableFrame", [] { return std::unique_ptr<CObject>(MakeFullTable()); }},
      {"CReportRgn", [] { return std::unique_ptr<CObject>(MakeFullBand()); }},
      {"CReporterData", [] { return std::unique_ptr<CObject>(MakeFullReport()); }},
  };
  return cases;
}

}  // namespace

TEST(ReportArchive, EveryClassRoundTripsWithEveryMemberSet) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObject> original = c.make();
    std::vector<BYTE> bytes = StoreObject(original.get());
    // Starts at 1 so that a loader which never sets it fails the check for 0; 0 means the object
    // used up every byte.
    ULONGLONG left = 1;
    std::unique_ptr<CObject> read = LoadObject<CObject>(bytes, &left);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(left, 0u);
    EXPECT_STREQ(read->GetRuntimeClass()->m_lpszClassName, c.name);
    ExpectSame(*original, *read);
    EXPECT_EQ(StoreObject(read.get()), bytes);  // nothing lost, nothing reordered
  }
}

TEST(ReportArchive, ClonesAreDeepAndEqual) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CObject> original = c.make();
    if (auto* report = DynamicDowncast<CReporterData>(original.get())) {
      // CloneReport returns the base type, so the downcast also checks that the copy is of the
      // full class.
      std::unique_ptr<CReporterDataBase> copy = report->CloneReport();
      auto* clone = DynamicDowncast<CReporterData>(copy.get());
      ASSERT_NE(clone, nullptr);
      ExpectSameReport(*report, *clone);
      // Equal fields would also hold for a shared band; different addresses show that the copy has
      // its own.
      EXPECT_NE(clone->GetBand(0), report->GetBand(0));
      continue;
    }
    auto* obj = DynamicDowncast<CReportObj>(original.get());
    if (DynamicDowncast<CTableRC>(obj)) continue;  // a record copies no cells
    std::unique_ptr<CReportObj> clone = obj->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetParent(), nullptr);
    ExpectSameObject(*obj, *clone);
  }
}

TEST(ReportArchive, CurrentFormatMatchesGolden) {
  CReporterData report;
  report.SetName("R1");
  report.AddBand(kBandDetail);  // laid out at (0, 0, 2150, 120)
  CReportRgn* band = report.FindBand(kBandDetail);
  auto box = std::make_unique<CReportRect>(CRect(150, 10, 650, 90));
  box->SetLocked(1);
  box->SetPrintMode(1);
  box->m_penStyle = kPenNull;
  box->m_penColor = RGB(255, 0, 0);
  box->m_text = "[Name]";
  box->m_weight = 700;
  box->m_textFlags = CReportRect::kMultiLine;
  box->m_blankWhenZero = 1;
  band->AddObject(std::move(box));
  auto line = std::make_unique<CReportLine>(150, 100, 650, 100);
  line->m_penStyle = kPenDash;
  line->m_penWidth = 4;
  band->AddObject(std::move(line));
  report.m_orientation = CReporterData::kLandscape;
  report.m_columnCount = 2;
  report.m_backgroundPicture = "bg.bmp";
  report.SetAuthor("Li");

  // A byte comparison, so the order of the two objects and the values of stored fields left at
  // their defaults count as much as the fields set above.
  EXPECT_EQ(StoreObject(&report), ReportGolden("report_current.hex"));
}

TEST(ReportArchive, OldSchemasReadWithTheirDefaults) {
  // A report of schema 2002 (no background picture) holding a box of schema 2002 (no
  // text flags, no blank-when-zero): the box reads back single-line, zero not blanked.
  std::unique_ptr<CReporterData> report = LoadObject<CReporterData>(ReportGolden("report_2002.hex"));
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->GetName(), "R1");
  EXPECT_EQ(report->m_backgroundPicture, "");
  EXPECT_EQ(report->GetAuthor(), "") << "an older report's expressions are the administrator's";
  EXPECT_EQ(report->m_orientation, CReporterData::kLandscape);
  EXPECT_EQ(report->m_columnCount, 2);
  EXPECT_EQ(report->m_columnSpacing, 30);
  ASSERT_EQ(report->GetBandCount(), 1);
  CReportRgn* band = report->GetBand(0);
  ASSERT_EQ(band->GetObjectCount(), 2);
  auto* box = DynamicDowncast<CReportRect>(band->GetObject(0));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_textFlags, CReportRect::kSingleLine);
  EXPECT_EQ(box->m_blankWhenZero, 0);
  EXPECT_EQ(box->m_text, "[Name]");
  EXPECT_EQ(box->m_fontFace, "\xCB\xCE\xCC\xE5");  // 宋体
  EXPECT_EQ(box->m_weight, 700);
  EXPECT_EQ(box->m_textColor, RGB(0, 0, 255));  // the last field before the late ones
  EXPECT_EQ(box->GetParent(), band);
  auto* line = DynamicDowncast<CReportLine>(band->GetObject(1));
  ASSERT_NE(line, nullptr);
  // The line follows the box in the bytes, so a reader that took fields the box's old schema lacks
  // would start the line at the wrong place.
  EXPECT_EQ(line->m_penWidth, 4);
}

TEST(ReportArchive, TableGoldenReadsRebuildsAndWritesBack) {
  std::vector<BYTE> bytes = ReportGolden("table.hex");
  std::unique_ptr<CTableFrame> table = LoadObject<CTableFrame>(bytes);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect(), CRect(150, 20, 1150, 220));
  EXPECT_EQ(table->GetPrintMode(), CReportObj::kPrintWithoutLines);
  EXPECT_EQ(table->GetRowCount(), 1);
  EXPECT_EQ(table->GetColumnCount(), 2);
  CTableCell* b = table->GetCellAt(0, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->m_text, "B");
  // A record's Serialize sets no parent, so the link to the table comes from the table adopting
  // the cells.
  EXPECT_EQ(b->GetParent(), table.get());
  CTableCell* a = table->GetCellAt(0, 0);
  EXPECT_EQ(a->m_rightStyle, kPenNull);
  EXPECT_EQ(a->m_bottomColor, RGB(0, 255, 0));
  EXPECT_EQ(a->GetBorderWidth(CTableCell::kSideRight), 2);  // widths are not stored
  EXPECT_EQ(a->GetPenStyle(), kPenNull);
  EXPECT_EQ(table->m_borderTop, 0);
  EXPECT_EQ(table->m_lineStyle, 102);
  EXPECT_EQ(table->m_lineWidth, 3);
  EXPECT_EQ(table->m_reserved16, 7);
  EXPECT_EQ(table->m_reserved32, -1);
  // The reserved values 7 and -1 above have to be carried through unchanged for these bytes to
  // match.
  EXPECT_EQ(StoreObject(table.get()), bytes);
}

TEST(ReportArchive, TruncatedBytesGiveAnArchiveError) {
  std::unique_ptr<CReporterData> report = MakeFullReport();
  std::vector<BYTE> bytes = StoreObject(report.get());
  // Runs from the empty prefix to the one that lacks the last byte; the full length is left out
  // because it loads. For a store of 1000 bytes, n goes from 0 to 999.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(LoadObject<CReporterData>(cut), CArchiveException) << "prefix of " << n << " bytes";
  }
}

TEST(ReportArchive, GarbledBytesReadOrFailCleanly) {
  // Changed bytes give odd numbers (huge or negative edges, counts, band types): the
  // reader either refuses them or yields a report that lays out and writes again.
  std::vector<BYTE> bytes = StoreObject(MakeFullReport().get());
  // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
  std::mt19937 random(4);
  for (int round = 0; round < 3000; ++round) {
    std::vector<BYTE> garbled = bytes;
    // Since C++17 the right side is evaluated first, so the new value is drawn before the
    // position. Positions may repeat, so a round changes at most four bytes.
    for (int k = 0; k < 4; ++k) garbled[random() % garbled.size()] = static_cast<BYTE>(random());
    // Another type of exception is not caught here and fails the test.
    try {
      std::unique_ptr<CReporterData> report = LoadObject<CReporterData>(garbled);
      report->LayoutBands();
      report->GetTotalHeight();
      StoreObject(report.get());
    } catch (const CArchiveException&) {
    }
  }
}

TEST(ReportArchive, ForeignContentIsRefused) {
  struct Case {
    const char* what;
    const char* hex;
    CArchiveException::Cause cause;
  };
  const Case cases[] = {
      {"a box where a band belongs",
       "FF FF D3 07 0D 00 'CReporterData' 01 00 FF FF D3 07 0B 00 'CReportRect'",
       CArchiveException::badClass},
      {"a null band", "FF FF D3 07 0D 00 'CReporterData' 01 00 00 00", CArchiveException::genericException},
      {"an unknown class", "FF FF D3 07 0D 00 'CReporterData' 01 00 FF FF D2 07 07 00 'CNoSuch'",
       CArchiveException::badClass},
      {"a band count beyond the bytes", "FF FF D3 07 0D 00 'CReporterData' FF FF 00 00 01 00",
       CArchiveException::endOfFile},
      {"a back-reference as a second child",
       "FF FF D3 07 0D 00 'CReporterData' 01 00 FF FF D2 07 0A 00 'CReportRgn' 00*24 02 00 "
       "FF FF D1 07 0B 00 'CReportLine' 00*36 06 00",
       CArchiveException::badIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream text(c.hex);
    std::vector<BYTE> bytes = ParseGolden(text);
    // EXPECT_THROW would check the type alone; the catch block also compares the cause, so bytes
    // refused for another reason fail the case.
    try {
      LoadObject<CReporterData>(bytes);
      ADD_FAILURE() << "read without error";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
}

class OrpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per case in the run's scratch folder.
    m_dir = std::filesystem::path(TestRunFolder()) / "orp_file_test" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that was cut short never reached TearDown and may have left files here.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  CString PathOf(const char* name) const { return CString((m_dir / name).string()); }

  std::filesystem::path m_dir;
};

TEST_F(OrpFile, WrittenReportReadsBackEqual) {
  std::unique_ptr<CReporterData> report = MakeFullReport();
  CString path = PathOf("r.orp");
  WriteReportFile(path, *report);
  std::unique_ptr<CReporterData> read = ReadReportFile(path);
  ExpectSameReport(*report, *read);
  // The file holds exactly the report written as an object with its class.
  EXPECT_EQ(ReadWholeFile(path), StoreObject(report.get()));
}

TEST_F(OrpFile, AnythingButOneReportIsAnArchiveErrorNamingTheFile) {
  CString path = PathOf("bad.orp");
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  CReportRect box;
  std::vector<BYTE> whole = StoreObject(MakeFullReport().get());
  const Case cases[] = {
      {"another object", StoreObject(&box)},
      {"the null object", {0x00, 0x00}},
      {"an empty file", {}},
      {"a cut report",
       std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one path, and each write replaces the content of the case before.
    WriteFileAtomically(path, c.bytes);
    try {
      ReadReportFile(path);
      ADD_FAILURE() << "read without error";
    } catch (const CArchiveException& e) {
      // A reader of bytes alone knows no file name; ReadReportFile has to put the path into the
      // exception it lets out.
      EXPECT_EQ(e.m_strFileName, path);
    }
  }
}

// A file that cannot be opened is told apart from one whose content is bad: CFileException here,
// CArchiveException above. Writing does not create the folders missing on the way.
TEST_F(OrpFile, MissingFileAndFolderAreFileErrors) {
  EXPECT_THROW(ReadReportFile(PathOf("none.orp")), CFileException);
  CReporterData report;
  EXPECT_THROW(WriteReportFile(PathOf("no/such/folder.orp"), report), CFileException);
}
