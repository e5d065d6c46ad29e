/*
 * Draws dashed lines and report boxes into small white in-memory images and reads the pixels back,
 * so the expectations rest on what lands on the surface. The dash pen is checked for its pattern
 * table, its strokes and very long lines; name recognition is checked on plain strings. In the
 * drawing tests the painter must finish before the image is read, hence the inner scopes and the
 * explicit end().
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "platform/ui/dc.h"
#include "platform/ui/print_job.h"
#include "reports/model/report_rect.h"
#include "reports/model/reporter_data.h"
#include "reports/print/dash_pen.h"
#include "reports/print/report_draw.h"
#include "reports/print/report_printer.h"

namespace {

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// One row of pixels as "1" (dark) and "0" (light).
std::string Row(const QImage& image, int y, int from, int to) {
  std::string s;
  for (int x = from; x < to; ++x) s += qGray(image.pixel(x, y)) < 128 ? '1' : '0';
  return s;
}

int DarkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
  }
  return n;
}

}  // namespace

TEST(DashPen, PatternsOfTheTypes) {
  struct Case {
    int type, width;
    std::vector<int> counts;
  };
  // Type 6 at width 3 expects 6 and 12, multiples of the width, while type 3 at width 2 still
  // holds an entry of 1. Type 0 expects no entries and a return value of 0.
  const std::vector<Case> cases = {
      {1, 1, {2, 2}},       {6, 3, {6, 12}},          {2, 1, {1, 2}},
      {3, 2, {4, 4, 1, 4}}, {4, 1, {2, 2, 1, 2, 1, 2}}, {5, 1, {2, 2, 1, 2, 1, 2, 1, 2}},
      {12, 1, {2, 4, 1, 4, 1, 4, 1, 4}}, {0, 1, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> counts;
    EXPECT_EQ(CDashPen::BuildDashPattern(c.type, c.width, &counts), static_cast<int>(c.counts.size()));
    EXPECT_EQ(counts, c.counts) << "type " << c.type;
  }
}

TEST(DashPen, DashesFollowTheStepsAndTurnCorners) {
  QImage image = White(40, 20);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    CDashPen pen(&dc);
    pen.SetStyle(1, 1, 0);
    pen.MoveTo(0, 2);
    pen.LineTo(20, 2);
    pen.MoveTo(0, 4);
    pen.LineTo(1, 4);  // shorter than its first dash: drawn whole
    pen.Rectangle(20, 5, 30, 15);
  }
  EXPECT_EQ(Row(image, 2, 0, 22), "1100110011001100110000");
  EXPECT_EQ(Row(image, 4, 0, 3), "100");
  // The bottom side ends with a whole dash; the right side goes on with a gap, then a
  // dash (which of its end pixels is left out is the DC's affair).
  EXPECT_EQ(qGray(image.pixel(30, 14)), 255);
  // The bottom side's 10 pixels hold 2+2+2+2+2, ending on a dash. Going up from y = 15, the gap
  // takes two pixels and the next dash spans 13 to 11, so 12 is dark whichever end is dropped.
  EXPECT_LT(qGray(image.pixel(30, 12)), 128);
}

TEST(DashPen, AHugeLineCostsWhatItsVisiblePartCosts) {
  QImage image = White(40, 5);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    CDashPen pen(&dc);
    pen.SetStyle(2, 1, 0);
    pen.MoveTo(0, 2);
    // Stepping through every dash would take over 600 million periods of 3 pixels. The next line
    // lies wholly outside the image.
    pen.LineTo(2000000000, 2);
    pen.LineTo(2000000000, 2000000000);
  }
  EXPECT_EQ(Row(image, 2, 0, 9), "100100100");
}

TEST(ReportDraw, NamesOfFieldsAndPictures) {
  CString name;
  EXPECT_TRUE(BracketedName("[ab]", &name));
  EXPECT_EQ(name, "ab");
  EXPECT_FALSE(BracketedName("[]", &name));
  EXPECT_FALSE(BracketedName("[ab\x81\x5D", &name)) << "a character whose second byte is ]";
  EXPECT_FALSE(BracketedName("ab]", &name));
  // The match needs the dot and a listed extension, so "jpg" alone and ".jpeg" both fail below.
  for (const char* picture : {"a.JPG", "x.jpg", "c:\\p\\a.Bmp", "b.wmf", "c.png", "d.PNG"}) EXPECT_TRUE(IsPictureName(picture)) << picture;
  for (const char* text : {"a.jpeg", "jpg", "a.txt", ""}) EXPECT_FALSE(IsPictureName(text)) << text;
}

TEST(ReportDraw, BoxesOnScreenAndOnPaper) {
  CReporterData report;
  CReportPrinter canvas;
  // The canvas keeps only a pointer, so the report is declared first and outlives it.
  canvas.SetReportData(&report);
  auto draw = [&](const CReportRect& box, bool paper) {
    QImage image = White(120, 60);
    QPainter painter(&image);
    if (paper) {
      CPrintDC dc(&painter, PageMetrics{120, 60, 96, 96, CRect(0, 0, 120, 60)});
      DrawReportObject(canvas, &dc, box);
    } else {
      CDC dc(&painter);
      DrawReportObject(canvas, &dc, box);
    }
    // The painter outlives the return expression, so it must let go of the image here.
    painter.end();
    return image;
  };
  CReportRect box(CRect(0, 0, 300, 150));
  // Without a border, any dark pixel comes from the text.
  box.m_penStyle = kPenNull;
  box.m_text = "0";
  box.m_size = 20;
  EXPECT_GT(DarkPixels(draw(box, false)), 0);
  box.m_blankWhenZero = 1;
  EXPECT_EQ(DarkPixels(draw(box, false)), 0);
  // Blanking goes by the text: "0" vanishes, "0.00" stays.
  box.m_text = "0.00";
  EXPECT_GT(DarkPixels(draw(box, false)), 0);

  // Not printed: nothing on paper, all of it on the screen.
  box.SetPrintMode(CReportObj::kPrintNever);
  box.m_penStyle = kPenSolid;
  EXPECT_EQ(DarkPixels(draw(box, true)), 0);
  EXPECT_GT(DarkPixels(draw(box, false)), 0);

  // The text colour applies.
  CReportRect red(CRect(0, 0, 300, 150));
  red.m_penStyle = kPenNull;
  red.m_text = "WWW";
  red.m_size = 20;
  red.m_textColor = RGB(255, 0, 0);
  const QImage image = draw(red, true);
  bool redSeen = false;
  for (int y = 0; y < image.height() && !redSeen; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      // Glyph edges may blend with the white ground, so one nearly pure red pixel is enough.
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) redSeen = true;
    }
  }
  EXPECT_TRUE(redSeen);
}
