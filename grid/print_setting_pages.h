#pragma once
// The print-settings sheet of a table grid: page set-up (paper, orientation, printer,
// margins), title and subtitles, header and footer texts. Each page is filled by its
// creator before the sheet is shown and read back after OK; a value outside its range
// keeps the page in front with the range message.
//
//   CGridPrintSettingPage1 page1;  page1.m_paperWidth = 210;  page1.m_paperHeight = 297;
//   CPropertySheet sheet(caption);  sheet.AddPage(&page1);  ...
//   if (sheet.DoModal() == IDOK) store(page1.m_paperCode, page1.m_orientation, ...);
//
// Choosing a printer on the first page makes it the application's printer at once
// (SelectAppPrinter), as the page set-up always has.

#include "platform/base/logfont.h"
#include "platform/ui/property_sheet.h"

class QComboBox;

class CGridPrintSettingPage1 : public CPropertyPage {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 217;
  static constexpr UINT kPaperCombo = 1612;
  static constexpr UINT kPortrait = 1082;
  static constexpr UINT kLandscape = 1083;
  static constexpr UINT kPrinterCombo = 1139;
  static constexpr UINT kTopMargin = 1094;
  static constexpr UINT kBottomMargin = 1095;
  static constexpr UINT kLeftMargin = 1096;
  static constexpr UINT kRightMargin = 1097;
  static constexpr UINT kHeaderHeight = 1580;
  static constexpr UINT kFooterHeight = 1581;
  static constexpr UINT kPaperHeight = 1019;
  static constexpr UINT kPaperWidth = 1613;

  CGridPrintSettingPage1();

  // A paper chosen in the list (index into the paper list): the custom entry enables the
  // size edits, another entry sets the size and disables them; the paper code follows.
  void OnSelectPaper(int entry);
  // A printer chosen in the list: it becomes the application's printer.
  void OnSelectPrinter(int index);
  // 1 portrait, 2 landscape.
  void OnOrientation(short orientation);

  int m_paperCode = 9;
  short m_orientation = 1;
  int m_bottomMargin = 1;
  int m_leftMargin = 4;
  int m_rightMargin = 4;
  int m_topMargin = 1;
  int m_headerHeight = 0;
  int m_footerHeight = 0;
  float m_paperHeight = 0;
  float m_paperWidth = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void EnableSizeEdits(bool enable);

  QComboBox* m_paperList;
  QComboBox* m_printerList;
};

class CGridPrintSettingPage2 : public CPropertyPage {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 218;
  static constexpr UINT kTitle = 1018;
  static constexpr UINT kLeftSubtitle = 1573;
  static constexpr UINT kCentreSubtitle = 1574;
  static constexpr UINT kRightSubtitle = 1575;
  static constexpr UINT kTitleHeight = 1569;
  static constexpr UINT kTitleGap = 1079;
  static constexpr UINT kTitleFontButton = 1568;
  static constexpr UINT kSubtitleFontButton = 1579;

  CGridPrintSettingPage2();

  LOGFONT m_titleFont{};
  LOGFONT m_subtitleFont{};
  CString m_title;
  CString m_leftSubtitle;
  CString m_centreSubtitle;
  CString m_rightSubtitle;
  int m_titleHeight = 0;
  float m_titleGap = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CGridPrintSettingPage3 : public CPropertyPage {
  Q_OBJECT

 public:
  static constexpr UINT IDD = 220;
  static constexpr UINT kFontButton = 1572;
  static constexpr UINT kHeaderLeft = 1569;
  static constexpr UINT kHeaderCentre = 1570;
  static constexpr UINT kHeaderRight = 1571;
  static constexpr UINT kFooterLeft = 1573;
  static constexpr UINT kFooterCentre = 1574;
  static constexpr UINT kFooterRight = 1575;
  static constexpr UINT kHeaderLine = 1576;
  static constexpr UINT kFooterLine = 1577;

  CGridPrintSettingPage3();

  LOGFONT m_headerFooterFont{};
  CString m_headerLeft;
  CString m_headerCentre;
  CString m_headerRight;
  CString m_footerLeft;
  CString m_footerCentre;
  CString m_footerRight;
  BOOL m_headerLine = FALSE;
  BOOL m_footerLine = FALSE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
