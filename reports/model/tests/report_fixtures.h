/*
 * Builds filled report objects and compares two of them. The builders nest: a table takes its
 * cells from MakeFullCell, and a band or report takes a box, a line and a table. The comparison
 * follows the same nesting, from ExpectSameReport to the bands, through ExpectSameObject to their
 * objects, and back into it for table cells. The second argument is the copy or the object read
 * back; its parent links are checked as well, since these are set up anew and not compared between
 * the two.
 */
#pragma once
// Report objects with every stored member set to a value of its own, and field-by-field
// comparisons, shared by the report model tests.

#include <gtest/gtest.h>

#include <memory>

#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"

// Sets every text field of a box or cell to a value of its own, distinct per `seed`.
inline void SetEveryTextField(CReportRect& box, int seed) {
  box.m_contentKind = 1;
  // Stays within 1 to 8: seed 1 gives 2, seed 300 gives 1 + 4 = 5.
  box.m_position = 1 + seed % 8;
  box.m_text = FormatString("[\xD0\xD5\xC3\xFB%d]", seed);  // [姓名n]
  box.m_printCondition = FormatString("cond%d", seed);
  box.m_printFormat = FormatString("fmt%d", seed);
  box.m_expression = 1;
  // RGB keeps the low byte of a channel, so seed 300 is stored as 44.
  box.m_backColor = RGB(seed, 5, 6);
  box.m_fontFace = FormatString("Face%d", seed);
  box.m_weight = 700 + seed;
  box.m_italic = 1;
  box.m_size = 14 + seed;
  box.m_strikeOut = 1;
  box.m_underline = 1;
  box.m_textColor = RGB(7, seed, 9);
  box.m_textFlags = CReportRect::kMultiLine;
  box.m_blankWhenZero = 1;
}

inline std::unique_ptr<CReportRect> MakeFullBox() {
  auto box = std::make_unique<CReportRect>(CRect(160, 11, 610, 91));
  box->SetLocked(1);
  box->SetPrintMode(1);
  box->m_shape = kShapeRoundRect;
  // Width and height differ, so reading them in the wrong order shows.
  box->m_cornerWidth = 31;
  box->m_cornerHeight = 32;
  box->m_penStyle = kPenDashDot;
  box->m_penColor = RGB(1, 2, 3);
  box->m_penWidth = 7;
  SetEveryTextField(*box, 1);
  return box;
}

inline std::unique_ptr<CReportLine> MakeFullLine() {
  auto line = std::make_unique<CReportLine>(900, 80, 200, 20);  // drawn right to left, upwards
  line->SetLocked(1);
  line->SetPrintMode(1);
  line->m_penStyle = kPen3PixelSolid;
  line->m_penColor = RGB(9, 9, 9);
  line->m_penWidth = 6;
  return line;
}

// A cell with the fields that a table stores set (shape, corners, box pen and border
// widths are not stored).
inline std::unique_ptr<CTableCell> MakeFullCell(int l, int t, int r, int b) {
  auto cell = std::make_unique<CTableCell>(l, t, r, b, nullptr);
  cell->SetLocked(1);
  cell->SetPrintMode(1);
  cell->m_rightStyle = kPenDot;
  cell->m_bottomStyle = kPenNull;
  cell->m_rightColor = RGB(10, 11, 12);
  cell->m_bottomColor = RGB(13, 14, 15);
  // The seed is the left edge plus the top edge, so cells at (200, 0) and (100, 100) share seed
  // 200 and get equal text fields.
  SetEveryTextField(*cell, l + t);
  return cell;
}

// A 2 x 3 table whose first row has a cell merged over two columns.
inline std::unique_ptr<CTableFrame> MakeFullTable() {
  auto table = std::make_unique<CTableFrame>(150, 130, 150, 130);
  // Left edges 0, 100 and 200 make the three columns, top edges 0 and 100 the two rows; this cell
  // runs from 0 to 200 and so covers the first two columns.
  table->AddCell(MakeFullCell(0, 0, 200, 100));
  table->AddCell(MakeFullCell(200, 0, 300, 100));
  table->AddCell(MakeFullCell(0, 100, 100, 150));
  table->AddCell(MakeFullCell(100, 100, 200, 150));
  table->AddCell(MakeFullCell(200, 100, 300, 150));
  // This cell and the one at (200, 0) both come from seed 200; the text tells them apart when a
  // reader mixes them up.
  table->GetCellAt(1, 1)->m_text = "other";
  table->Rebuild();
  table->SetLocked(1);
  table->SetPrintMode(CReportObj::kPrintWithoutLines);
  // Neighbouring flags differ, so values read one place off show up.
  table->m_borderLeft = 0;
  table->m_borderTop = 1;
  table->m_borderRight = 0;
  table->m_borderBottom = 1;
  table->m_lineStyle = 103;
  table->m_lineColor = RGB(22, 23, 24);
  table->m_lineWidth = 5;
  table->m_reserved16 = 0x1234;
  table->m_reserved32 = 77;
  return table;
}

inline std::unique_ptr<CReportRgn> MakeFullBand() {
  auto band = std::make_unique<CReportRgn>(kBandDetail, CRect(0, 120, 2150, 400));
  band->SetLocked(1);
  band->SetPrintMode(1);
  // ExpectSameObject goes through the objects by index, so this order has to survive a round trip
  // too.
  band->AddObject(MakeFullBox());
  band->AddObject(MakeFullLine());
  band->AddObject(MakeFullTable());
  return band;
}

inline std::unique_ptr<CReporterData> MakeFullReport() {
  auto report = std::make_unique<CReporterData>();
  // The literal is in two parts because a hex escape takes in each hex digit after it; written
  // together, the 1 would become part of the last escape.
  report->SetName(
      "\xB1\xA8\xB1\xED"
      "1");  // 报表1
  // The bands have to exist first, as the results of FindBand below are used without a null test.
  report->CreateDefaultBands();
  CReportRgn* detail = report->FindBand(kBandDetail);
  detail->AddObject(MakeFullBox());
  detail->AddObject(MakeFullLine());
  detail->AddObject(MakeFullTable());
  report->FindBand(kBandPageHeader)->AddObject(MakeFullBox());
  // Four different margins, so that two swapped ones are noticed.
  report->m_leftMargin = 101;
  report->m_topMargin = 102;
  report->m_rightMargin = 103;
  report->m_bottomMargin = 104;
  report->m_paperCode = CReporterData::kPaperUser;
  report->m_paperWidth = 2500;
  report->m_paperHeight = 3500;
  report->m_orientation = CReporterData::kLandscape;
  report->m_columnCount = 3;
  report->m_columnSpacing = 40;
  report->m_backgroundPicture = "back.bmp";
  return report;
}

// Comparisons of stored members; `stored` leaves out what the archive does not keep.
void ExpectSameObject(const CReportObj& a, const CReportObj& b);

inline void ExpectSameBase(const CReportObj& a, const CReportObj& b) {
  EXPECT_EQ(a.GetRect(), b.GetRect());
  EXPECT_EQ(a.IsLocked(), b.IsLocked());
  EXPECT_EQ(a.GetPrintMode(), b.GetPrintMode());
}

inline void ExpectSameText(const CReportRect& a, const CReportRect& b) {
  EXPECT_EQ(a.m_contentKind, b.m_contentKind);
  EXPECT_EQ(a.m_position, b.m_position);
  EXPECT_EQ(a.m_text, b.m_text);
  EXPECT_EQ(a.m_printCondition, b.m_printCondition);
  EXPECT_EQ(a.m_printFormat, b.m_printFormat);
  EXPECT_EQ(a.m_expression, b.m_expression);
  EXPECT_EQ(a.m_backColor, b.m_backColor);
  EXPECT_EQ(a.m_fontFace, b.m_fontFace);
  EXPECT_EQ(a.m_weight, b.m_weight);
  EXPECT_EQ(a.m_italic, b.m_italic);
  EXPECT_EQ(a.m_size, b.m_size);
  EXPECT_EQ(a.m_strikeOut, b.m_strikeOut);
  EXPECT_EQ(a.m_underline, b.m_underline);
  EXPECT_EQ(a.m_textColor, b.m_textColor);
  EXPECT_EQ(a.m_textFlags, b.m_textFlags);
  EXPECT_EQ(a.m_blankWhenZero, b.m_blankWhenZero);
}

inline void ExpectSameTable(const CTableFrame& a, const CTableFrame& b) {
  EXPECT_EQ(a.m_borderLeft, b.m_borderLeft);
  EXPECT_EQ(a.m_borderTop, b.m_borderTop);
  EXPECT_EQ(a.m_borderRight, b.m_borderRight);
  EXPECT_EQ(a.m_borderBottom, b.m_borderBottom);
  EXPECT_EQ(a.m_lineStyle, b.m_lineStyle);
  EXPECT_EQ(a.m_lineColor, b.m_lineColor);
  EXPECT_EQ(a.m_lineWidth, b.m_lineWidth);
  EXPECT_EQ(a.m_reserved32, b.m_reserved32);
  // ASSERT leaves the function on a mismatch, so the loops below can use one table's counts as
  // indexes into both.
  ASSERT_EQ(a.GetRowCount(), b.GetRowCount());
  ASSERT_EQ(a.GetColumnCount(), b.GetColumnCount());
  for (int r = 0; r < a.GetRowCount(); ++r) {
    ASSERT_EQ(a.GetRow(r)->GetCellCount(), b.GetRow(r)->GetCellCount()) << "row " << r;
    for (int i = 0; i < a.GetRow(r)->GetCellCount(); ++i) {
      const CTableCell* ca = a.GetRow(r)->GetCell(i);
      const CTableCell* cb = b.GetRow(r)->GetCell(i);
      ExpectSameObject(*ca, *cb);
      // The parent must be the table being checked and not the one it was copied from.
      EXPECT_EQ(cb->GetParent(), &b);
      EXPECT_EQ(a.GetCellPosition(ca), b.GetCellPosition(cb));
    }
  }
}

inline void ExpectSameObject(const CReportObj& a, const CReportObj& b) {
  // This has to be an ASSERT: with equal class names, each downcast of b below succeeds whenever
  // that of a does, and b is then used without a null test.
  ASSERT_STREQ(a.GetRuntimeClass()->m_lpszClassName, b.GetRuntimeClass()->m_lpszClassName);
  ExpectSameBase(a, b);
  // A cell is a CReportRect too, so it has to be tested first; in the box branch its shape,
  // corners and box pen would be compared, which a table does not store.
  if (const auto* ca = DynamicDowncast<CTableCell>(&a)) {
    const auto* cb = DynamicDowncast<CTableCell>(&b);
    ExpectSameText(*ca, *cb);
    EXPECT_EQ(ca->m_rightStyle, cb->m_rightStyle);
    EXPECT_EQ(ca->m_bottomStyle, cb->m_bottomStyle);
    EXPECT_EQ(ca->m_rightColor, cb->m_rightColor);
    EXPECT_EQ(ca->m_bottomColor, cb->m_bottomColor);
    // The box pen is not stored, so b is held to a fixed value and not to a's.
    EXPECT_EQ(cb->GetPenStyle(), kPenNull);
  } else if (const auto* ra = DynamicDowncast<CReportRect>(&a)) {
    const auto* rb = DynamicDowncast<CReportRect>(&b);
    EXPECT_EQ(ra->m_shape, rb->m_shape);
    EXPECT_EQ(ra->m_cornerWidth, rb->m_cornerWidth);
    EXPECT_EQ(ra->m_cornerHeight, rb->m_cornerHeight);
    EXPECT_EQ(ra->m_penStyle, rb->m_penStyle);
    EXPECT_EQ(ra->m_penColor, rb->m_penColor);
    EXPECT_EQ(ra->m_penWidth, rb->m_penWidth);
    ExpectSameText(*ra, *rb);
  } else if (const auto* la = DynamicDowncast<CReportLine>(&a)) {
    const auto* lb = DynamicDowncast<CReportLine>(&b);
    EXPECT_EQ(la->m_penStyle, lb->m_penStyle);
    EXPECT_EQ(la->m_penColor, lb->m_penColor);
    EXPECT_EQ(la->m_penWidth, lb->m_penWidth);
  } else if (const auto* ta = DynamicDowncast<CTableFrame>(&a)) {
    ExpectSameTable(*ta, *DynamicDowncast<CTableFrame>(&b));
  } else if (const auto* ga = DynamicDowncast<CReportRgn>(&a)) {
    const auto* gb = DynamicDowncast<CReportRgn>(&b);
    EXPECT_EQ(ga->GetType(), gb->GetType());
    ASSERT_EQ(ga->GetObjectCount(), gb->GetObjectCount());
    for (int i = 0; i < ga->GetObjectCount(); ++i) {
      // Recurses: a table in the band comes back here for each of its cells.
      ExpectSameObject(*ga->GetObject(i), *gb->GetObject(i));
      EXPECT_EQ(gb->GetObject(i)->GetParent(), gb);
    }
  }
}

inline void ExpectSameReport(const CReporterData& a, const CReporterData& b) {
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.m_leftMargin, b.m_leftMargin);
  EXPECT_EQ(a.m_topMargin, b.m_topMargin);
  EXPECT_EQ(a.m_rightMargin, b.m_rightMargin);
  EXPECT_EQ(a.m_bottomMargin, b.m_bottomMargin);
  EXPECT_EQ(a.m_paperCode, b.m_paperCode);
  EXPECT_EQ(a.m_paperWidth, b.m_paperWidth);
  EXPECT_EQ(a.m_paperHeight, b.m_paperHeight);
  EXPECT_EQ(a.m_orientation, b.m_orientation);
  EXPECT_EQ(a.m_columnCount, b.m_columnCount);
  EXPECT_EQ(a.m_columnSpacing, b.m_columnSpacing);
  EXPECT_EQ(a.m_backgroundPicture, b.m_backgroundPicture);
  ASSERT_EQ(a.GetBandCount(), b.GetBandCount());
  for (int i = 0; i < a.GetBandCount(); ++i) {
    ExpectSameObject(*a.GetBand(i), *b.GetBand(i));
    // Bands have no parent even inside a report, unlike the objects in a band, which point to it.
    EXPECT_EQ(b.GetBand(i)->GetParent(), nullptr);
  }
}
