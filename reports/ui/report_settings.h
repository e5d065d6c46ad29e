#pragma once
// The report settings sheet ("报表设置"): the pages of the paper and printer (182), the
// bands the report has (181) and its columns (184), and the exchange between the pages
// and a report. The canvas runs the sheet (CReporterCtrl::EditReportSettings): it fills
// the pages from its report, and after OK writes them back.

#include "platform/ui/property_sheet.h"

class CReporterData;

// "页面" (182): printer, paper, orientation, margins and the paper's size, always shown
// upright (width across, height down, whatever the orientation). Only the custom paper
// (the last entry) lets width and height be typed.
class CPageSettingPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 182;
  static constexpr UINT kPrinter = 1139, kPaper = 1612, kPortrait = 1082, kLandscape = 1083, kBottom = 1212,
                        kLeft = 1206, kRight = 1210, kTop = 1208, kHeight = 1019, kWidth = 1613;
  CPageSettingPage();

  int m_paperCode = 9;
  int m_orientation = 1;  // 1 portrait, 2 landscape
  float m_bottom = 0;
  float m_left = 0;
  float m_right = 0;
  float m_top = 0;
  float m_height = 297;  // both 10 to 99999 mm
  float m_width = 210;

  // A paper entry was chosen (tests call it as the list does).
  void OnPaperChosen(int index);
  // A printer was chosen: it becomes the application's printer at once.
  void OnPrinterChosen(int index);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

// "区域" (181): one box per band type that can be switched on and off.
class CRegionPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 181;
  // The band types the page offers, in the page's order, and their check boxes.
  static constexpr int kTypes[7] = {0, 1, 2, 4, 6, 7, 8};
  static constexpr UINT kBoxes[7] = {1614, 1615, 1616, 1618, 1619, 1623, 1627};
  CRegionPage();

  int m_bands[7] = {};  // 1: the report has a band of kTypes[i]

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "分栏" (184): the number of columns (1 to 30), their spacing in mm and whether the
// column head and tail bands are wanted (they exist only with two columns or more).
class CColumnSettingPage : public CPropertyPage {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 184;
  static constexpr UINT kCount = 1637, kCountSpin = 1631, kSpacing = 1638, kSpacingSpin = 1633, kHead = 1635,
                        kTail = 1636;
  CColumnSettingPage();

  int m_columnCount = 1;
  float m_columnSpacing = 0;
  int m_columnHead = 0;
  int m_columnTail = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// Fills the pages from the report (lengths in mm).
void FillReportSettings(const CReporterData& report, CPageSettingPage& page, CRegionPage& region,
                        CColumnSettingPage& columns);
// Writes the pages into the report: paper, orientation and size in whole mm, margins and
// spacing in whole 0.1 mm, the bands switched on and off (a band switched off goes with
// its objects), the column head and tail only with two columns or more; lays the bands
// out again. The caller empties its selection first, since bands may go.
void ApplyReportSettings(const CPageSettingPage& page, const CRegionPage& region,
                         const CColumnSettingPage& columns, CReporterData& report);

// Whole tenths of a length in mm, rounding toward zero (what a user typed as 12.3 stays
// 123 although the float holds 12.29999); clamped to +-1e9.
int WholeTenths(float mm);
