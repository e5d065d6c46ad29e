#pragma once
// Constants shared by the report objects: units, band types, shapes and pen styles.
// Report lengths are integers in 0.1 mm, relative to the parent band or table.

#include <climits>

#include "platform/base/types.h"

// Every band carries a label strip of 15 mm on its left that is not printed.
constexpr int kReportLabelWidth = 150;
constexpr int kReportBandHeight = 120;  // a new band is 12 mm high

// Band types, in the order they stack on a page.
enum ReportBandType : int {
  kBandPageHeader = 0,
  kBandReportHeader = 1,
  kBandPageHead = 2,
  kBandColumnHeader = 3,
  kBandDetail = 4,
  kBandColumnFooter = 5,
  kBandPageTail = 6,
  kBandReportFooter = 7,
  kBandPageFooter = 8,
};
constexpr int kBandTypeCount = 9;
// Detail columns a page prints (the settings page offers 1 to 30).
constexpr int kMaxReportColumns = 30;
constexpr bool IsValidBandType(int type) { return type >= 0 && type < kBandTypeCount; }

// Shapes of a box.
enum ReportShape : int {
  kShapeRectangle = 0,
  kShapeRoundRect = 1,
  kShapeEllipse = 2,
  kShapeDiagonal = 3,  // a line from the top-left to the bottom-right corner
};

// Pen style codes of borders, lines and table lines; table outlines also take 102 and
// above (multi-line borders).
enum ReportPenStyle : int {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNull = 5,
  kPen2PixelSolid = 100,
  kPen3PixelSolid = 101,
  kPenFirstMultiLine = 102,
};

// Cursors a sizing handle shows.
enum class ReportCursor { sizeNWSE, sizeWE, sizeNESW, sizeNS };

// Values read from an archive can be anything; geometry sums go through 64 bits and are
// clamped back so that no stored value can overflow an int.
constexpr int SaturateInt(LONGLONG v) {
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Virtual key codes the report table answers in its editing mode.
enum ReportKey : UINT {
  kKeyTab = 0x09,
  kKeyReturn = 0x0D,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
};
