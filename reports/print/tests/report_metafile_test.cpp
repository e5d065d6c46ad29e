// A metafile in a report is drawn at the size it is printed or previewed at: the printed
// page holds the picture at the printer's own pixels (not the metafile's own size
// stretched), and the preview, which never waits for the drawing, shows the frame first
// and the picture once it arrives.

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <cmath>

#include "controls/metafile_drawing.h"
#include "controls/tests/emf_samples.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/print/tests/report_print_fixture.h"

using namespace report_print_test;

namespace {

// The orders report with the 200 x 100 rectangles metafile stretched over a box of the
// report header, 160 x 80 units (0.1 mm) at (150, 0).
class ReportMetafile : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    ASSERT_FALSE(MetafileHelperPath().isEmpty()) << "the metafile helper is built beside the program";
    QFile file(m_dir.filePath(QStringLiteral("rectangles.emf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::vector<BYTE> emf = emf_samples::Rectangles();
    file.write(reinterpret_cast<const char*>(emf.data()), static_cast<qint64>(emf.size()));
    file.close();
    m_table = MakeOrders(1);
    m_report = MakeOrderReport();
    auto box = std::make_unique<CReportRect>(CRect(150, 0, 310, 80));
    box->m_penStyle = kPenNull;
    box->m_position = 2;  // stretched over the box
    box->m_text = "rectangles.emf";
    m_report->FindBand(kBandReportHeader)->AddObject(std::move(box));
    m_printer.SetFilesFolder(FromQString(m_dir.path()));
    m_printer.SetTableDef(m_table.get());
    m_printer.SetReportData(m_report.get());
    AnswerRange({kPrintAll, 0, 0, CString()});
  }

  std::unique_ptr<COTableDef> m_table;
  std::unique_ptr<CReporterData> m_report;
  CReportPrinter m_printer;
};

TEST_F(ReportMetafile, APrintedMetafileIsDrawnAtThePrintersPixels) {
  const CString path = PathOf("picture.pdf");
  m_answer = path;
  // The job waits for the picture once, as long as a busy machine takes to draw it.
  const int wait = SetPrintDrawingWait(600000);
  const BOOL printed = m_printer.PrintReport(nullptr, TRUE);
  SetPrintDrawingWait(wait);
  ASSERT_TRUE(printed);
  // pdfimages -list: page, num, type, width, height, ... x-ppi, y-ppi, ...
  const QStringList lines = pdf_reader::Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ToQString(path)})
                                .split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 2) << "the picture is in the PDF";
  const QStringList image = lines[2].simplified().split(' ');
  ASSERT_GE(image.size(), 14);
  const int resolution = AfxGetAppPrinter().CreatePrinter()->resolution();
  const double across = 16.0 / 25.4 * resolution, down = 8.0 / 25.4 * resolution;
  EXPECT_NEAR(image[3].toInt(), across, 2) << "16 mm across at the printer's pixels";
  EXPECT_NEAR(image[4].toInt(), down, 2) << "8 mm down";
  EXPECT_NEAR(image[12].toDouble(), resolution, 2) << "a pixel of the picture a pixel of the printer";
}

TEST_F(ReportMetafile, ThePreviewShowsTheFrameAndThenThePicture) {
  QPointer<CPrintPreviewWnd> preview = StartPrintPreview<CPrintPreviewWnd>(&m_printer, nullptr, 146u);
  ASSERT_TRUE(preview);
  const PageMetrics& metrics = preview->GetMetrics();
  const QSize size(metrics.horzRes / 4, metrics.vertRes / 4);
  // Whether the page shows the green rectangle of the picture.
  auto anyGreen = [&](const QImage& page) {
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QRgb p = page.pixel(x, y);
        if (qGreen(p) > 140 && qRed(p) < 40 && qBlue(p) < 40) return true;
      }
    return false;
  };
  const QImage first = preview->PageImage(1, size);
  EXPECT_FALSE(anyGreen(first)) << "the frame while it is drawn";
  const long long renders = preview->GetRenderCount();
  ASSERT_TRUE(WaitForMetafileDrawings(20000));
  const QImage drawn = preview->PageImage(1, size);
  EXPECT_GT(preview->GetRenderCount(), renders) << "the page painted again once the picture arrived";
  EXPECT_TRUE(anyGreen(drawn)) << "the picture";
  SaveScreenshot(drawn, QStringLiteral("reports/print/preview_metafile.png"));
  preview->ClosePreview();
}

}  // namespace
