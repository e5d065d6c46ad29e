/*
 * Provides the three setting pages of a report, for paper and margins, for bands and for columns,
 * and the two functions that carry values between them and a CReporterData. FillReportSettings
 * loads the pages' members before they are shown, each page's DoDataExchange moves them to and
 * from the controls, and ApplyReportSettings writes them back. The pages work in millimetres and
 * the report in tenths of a millimetre. Choosing a printer is the exception: it takes effect at
 * once and is not part of the report.
 */
#include "reports/ui/report_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "controls/printer_list.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/paper_sizes.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "reports/model/reporter_data.h"
#include "reports/ui/report_dialogs.h"

namespace {

QString Text(UINT dialogId, UINT id) { return ReportUiText(dialogId, id); }

QLineEdit* AddEdit(CDialog* page, QFormLayout* form, UINT dialogId, UINT id) {
  auto* edit = MakeQtChild<QLineEdit>(page);
  CDialog::SetControlId(edit, id);
  form->addRow(Text(dialogId, id), edit);
  return edit;
}

QCheckBox* AddCheck(CDialog* page, QBoxLayout* layout, UINT dialogId, UINT id) {
  auto* box = MakeQtChild<QCheckBox>(Text(dialogId, id), page);
  CDialog::SetControlId(box, id);
  layout->addWidget(box);
  return box;
}

// Drops the fraction, so 210.7 gives 210. The limit of 1e8 leaves room for the callers to multiply
// by 10 without overflowing an int.
int WholeMillimetres(float mm) {
  return static_cast<int>(std::clamp(std::trunc(static_cast<double>(mm)), -1e8, 1e8));
}

}  // namespace

int WholeTenths(float mm) {
  // A typed decimal is stored as the nearest float, which may lie just below it.
  const double tenths = static_cast<double>(mm) * 10.0;
  // 25.4 as a float is about 25.3999996, so its tenths come to 253.999996 and plain truncation
  // would give 253. The nudge of 0.001, away from zero, makes it 254, yet is too small to round up
  // a real fraction such as 253.9.
  const double nudged = tenths + (tenths >= 0 ? 1e-3 : -1e-3);
  // With the limit of 1e9, the sum of a left edge, a width and the 150 tenths of the title strip
  // still fits in an int.
  return static_cast<int>(std::clamp(std::trunc(nudged), -1e9, 1e9));
}

// ---- the page page -----------------------------------------------------------------------

CPageSettingPage::CPageSettingPage() : CPropertyPage(IDD, FromQString(ReportUiText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* top = MakeQtChild<QFormLayout>();
  layout->addLayout(top);
  auto* printers = MakeQtChild<QComboBox>(this);
  SetControlId(printers, kPrinter);
  top->addRow(Text(IDD, kPrinter), printers);
  auto* papers = MakeQtChild<QComboBox>(this);
  SetControlId(papers, kPaper);
  top->addRow(Text(IDD, kPaper), papers);
  AddEdit(this, top, IDD, kWidth);
  AddEdit(this, top, IDD, kHeight);

  auto* orientation = MakeQtChild<QGroupBox>(ReportUiText(IDD, "orientation"), this);
  auto* radios = MakeQtChild<QHBoxLayout>(orientation);
  for (UINT id : {kPortrait, kLandscape}) {
    auto* radio = MakeQtChild<QRadioButton>(Text(IDD, id), orientation);
    SetControlId(radio, id);
    radios->addWidget(radio);
  }
  layout->addWidget(orientation);

  auto* margins = MakeQtChild<QGroupBox>(ReportUiText(IDD, "margins"), this);
  auto* grid = MakeQtChild<QGridLayout>(margins);
  const UINT ids[] = {kTop, kBottom, kLeft, kRight};
  for (int i = 0; i < 4; ++i) {
    auto* edit = MakeQtChild<QLineEdit>(margins);
    SetControlId(edit, ids[i]);
    // Labels use columns 0 and 2, edits 1 and 3. For i = 1, the bottom margin, the label is in row
    // 0, column 2 and the edit in column 3.
    grid->addWidget(MakeQtChild<QLabel>(Text(IDD, ids[i])), i / 2, (i % 2) * 2);
    grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
  }
  layout->addWidget(margins);
  layout->addStretch(1);

  connect(papers, &QComboBox::activated, this, [this](int index) { OnPaperChosen(index); });
  connect(printers, &QComboBox::activated, this, [this](int index) { OnPrinterChosen(index); });
}

BOOL CPageSettingPage::OnInitDialog() {
  auto* papers = GetDlgItem<QComboBox>(kPaper);
  papers->clear();
  for (CString text : PaperEntryTexts()) papers->addItem(ToQString(text.Trim()));
  // The paper is found by its size in millimetres, not by m_paperCode. Width and height can be
  // typed only while the custom entry is selected.
  const int entry = FindPaperEntry(m_width, m_height);
  papers->setCurrentIndex(entry);
  for (UINT id : {kWidth, kHeight}) GetDlgItem(id)->setEnabled(entry == kCustomPaperEntry);

  auto* printers = GetDlgItem<QComboBox>(kPrinter);
  printers->clear();
  const CPrinterList& list = AfxGetPrinterList();
  for (int i = 0; i < list.GetCount(); ++i) printers->addItem(ToQString(list.GetPrinterName(i)));
  const QString device = ToQString(AfxGetAppPrinter().GetPrinterDeviceName());
  // Selects the first printer whose name begins with the application printer's device name. If
  // none does, findText returns -1 and the combo shows no selection.
  printers->setCurrentIndex(printers->findText(device, Qt::MatchStartsWith));
  return CPropertyPage::OnInitDialog();
}

void CPageSettingPage::DoDataExchange(CDataExchange* dx) {
  // The radio index counts from 0 while the stored orientation starts at 1: orientation 1 selects
  // portrait, and any other value selects landscape.
  int landscape = m_orientation == 1 ? 0 : 1;
  DDX_Radio(dx, {kPortrait, kLandscape}, landscape);
  // Written back only when saving. A negative index means that neither button is set, and the old
  // orientation stays.
  if (dx->m_bSaveAndValidate && landscape >= 0) m_orientation = landscape == 0 ? 1 : 2;
  DDX_Text(dx, kBottom, m_bottom);
  DDX_Text(dx, kLeft, m_left);
  DDX_Text(dx, kRight, m_right);
  DDX_Text(dx, kTop, m_top);
  DDX_Text(dx, kHeight, m_height);
  // The limits are in millimetres and are checked right after the value they belong to has been
  // exchanged.
  DDV_MinMaxFloat(dx, m_height, 10, 99999);
  DDX_Text(dx, kWidth, m_width);
  DDV_MinMaxFloat(dx, m_width, 10, 99999);
}

// Takes over a paper entry: a fixed size fills and locks width and height, while the custom entry
// unlocks them and keeps their values. An index outside the table is ignored.
void CPageSettingPage::OnPaperChosen(int index) {
  if (index < 0 || index >= kPaperEntryCount) return;
  const bool custom = index == kCustomPaperEntry;
  for (UINT id : {kWidth, kHeight}) GetDlgItem(id)->setEnabled(custom);
  const PaperEntry& paper = GetPaperEntry(index);
  if (!custom) {
    m_width = static_cast<float>(paper.widthMm);
    m_height = static_cast<float>(paper.heightMm);
    // Only the size changes: margins typed a moment ago stay as typed.
    GetDlgItem<QLineEdit>(kWidth)->setText(QString::number(paper.widthMm));
    GetDlgItem<QLineEdit>(kHeight)->setText(QString::number(paper.heightMm));
  }
  m_paperCode = paper.code;
  // Keeps the combo in step when the method is called from code. Setting the index does not emit
  // activated, so this does not call the method again.
  GetDlgItem<QComboBox>(kPaper)->setCurrentIndex(index);
}

// The combo was filled in the order of AfxGetPrinterList, so its row serves as the printer's
// index.
void CPageSettingPage::OnPrinterChosen(int index) { SelectAppPrinter(index); }

// ---- the band page -----------------------------------------------------------------------

CRegionPage::CRegionPage() : CPropertyPage(IDD, FromQString(ReportUiText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(ReportUiText(IDD, "group"), this);
  auto* boxes = MakeQtChild<QVBoxLayout>(group);
  for (UINT id : kBoxes) AddCheck(this, boxes, IDD, id);
  layout->addWidget(group);
  layout->addStretch(1);
}

void CRegionPage::DoDataExchange(CDataExchange* dx) {
  // kBoxes, m_bands and kTypes run in parallel: entry i is the check box, its state and the band
  // type. Their order must change together.
  for (int i = 0; i < 7; ++i) DDX_Check(dx, kBoxes[i], m_bands[i]);
}

// ---- the column page ---------------------------------------------------------------------

CColumnSettingPage::CColumnSettingPage() : CPropertyPage(IDD, FromQString(ReportUiText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  // Each tuple holds the edit, its spin buttons and the range they step through: 1 to 30 columns,
  // and a spacing of 0 to 100.
  for (const auto& [edit, spin, low, high] :
       {std::tuple{kCount, kCountSpin, 1, 30}, std::tuple{kSpacing, kSpacingSpin, 0, 100}}) {
    auto* row = MakeQtChild<QHBoxLayout>();
    auto* box = MakeQtChild<QLineEdit>(this);
    SetControlId(box, edit);
    row->addWidget(box);
    row->addWidget(MakeQtChild<CSpinButtons>(box, spin, low, high, this));
    form->addRow(Text(IDD, edit), row);
  }
  AddCheck(this, layout, IDD, kHead);
  AddCheck(this, layout, IDD, kTail);
  auto* hint = MakeQtChild<QLabel>(ReportUiText(IDD, "hint"), this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  layout->addStretch(1);
}

void CColumnSettingPage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCount, m_columnCount);
  // The same range as the spin buttons, repeated because a number can also be typed.
  DDV_MinMaxInt(dx, m_columnCount, 1, 30);
  DDX_Text(dx, kSpacing, m_columnSpacing);
  DDX_Check(dx, kHead, m_columnHead);
  DDX_Check(dx, kTail, m_columnTail);
}

// ---- the exchange with the report --------------------------------------------------------

void FillReportSettings(const CReporterData& report, CPageSettingPage& page, CRegionPage& region,
                        CColumnSettingPage& columns) {
  columns.m_columnCount = report.m_columnCount;
  columns.m_columnSpacing = static_cast<float>(report.m_columnSpacing) / 10.0f;
  // The two column boxes are not stored as flags; they are ticked when the report has the band.
  columns.m_columnTail = report.FindBand(kBandColumnFooter) ? 1 : 0;
  columns.m_columnHead = report.FindBand(kBandColumnHeader) ? 1 : 0;

  page.m_left = static_cast<float>(report.m_leftMargin) / 10.0f;
  page.m_top = static_cast<float>(report.m_topMargin) / 10.0f;
  page.m_right = static_cast<float>(report.m_rightMargin) / 10.0f;
  page.m_bottom = static_cast<float>(report.m_bottomMargin) / 10.0f;
  page.m_orientation = report.m_orientation;
  page.m_paperCode = report.m_paperCode;
  // The report keeps paper size as for portrait, and the page shows it as it will lie. A sheet
  // stored as 2100 by 2970 appears in landscape as 297 wide and 210 high.
  const bool landscape = report.m_orientation == CReporterData::kLandscape;
  page.m_width = static_cast<float>(landscape ? report.m_paperHeight : report.m_paperWidth) / 10.0f;
  page.m_height = static_cast<float>(landscape ? report.m_paperWidth : report.m_paperHeight) / 10.0f;

  for (int i = 0; i < 7; ++i) region.m_bands[i] = report.FindBand(CRegionPage::kTypes[i]) ? 1 : 0;
}

void ApplyReportSettings(const CPageSettingPage& page, const CRegionPage& region,
                         const CColumnSettingPage& columns, CReporterData& report) {
  report.m_paperCode = page.m_paperCode;
  report.m_orientation = page.m_orientation;
  // Paper sizes are cut to whole millimetres, so 210.5 is stored as 2100, while the margins below
  // keep their tenths.
  const int across = WholeMillimetres(page.m_width) * 10, down = WholeMillimetres(page.m_height) * 10;
  const bool landscape = page.m_orientation == CReporterData::kLandscape;
  // Undoes the exchange made in FillReportSettings, so a landscape page of 297 by 210 is stored as
  // 2100 by 2970 again.
  report.m_paperWidth = landscape ? down : across;
  report.m_paperHeight = landscape ? across : down;
  report.m_leftMargin = WholeTenths(page.m_left);
  report.m_topMargin = WholeTenths(page.m_top);
  report.m_rightMargin = WholeTenths(page.m_right);
  report.m_bottomMargin = WholeTenths(page.m_bottom);

  for (int i = 0; i < 7; ++i) {
    const int type = CRegionPage::kTypes[i];
    if (region.m_bands[i]) {
      // A band that already exists is left alone, so applying the settings again does not add a
      // second one of that type.
      if (!report.FindBand(type)) report.AddBand(type);
    } else {
      report.RemoveBand(type);
    }
  }
  report.m_columnCount = columns.m_columnCount;
  report.m_columnSpacing = WholeMillimetres(columns.m_columnSpacing) * 10;
  // Column header and footer exist only with more than one column. With a single column both bands
  // are removed, even if their boxes are ticked.
  const bool several = columns.m_columnCount > 1;
  for (const auto& [type, wanted] : {std::pair{kBandColumnHeader, columns.m_columnHead != 0},
                                     std::pair{kBandColumnFooter, columns.m_columnTail != 0}}) {
    if (wanted && several) {
      if (!report.FindBand(type)) report.AddBand(type);
    } else {
      report.RemoveBand(type);
    }
  }
  // Comes last, once the set of bands and the page measures are final.
  report.LayoutBands();
}
