/*
 * Builds three pages of print settings and moves their values between widgets and public members.
 * The constructors create the controls under ids, and DoDataExchange finds them again by those
 * ids, so a control made without its id cannot be exchanged. Typed values reach the members when
 * an exchange reads the page, while a choice of paper, orientation or printer acts at once. On the
 * first page the paper list governs the size edits: picking a listed paper overwrites and locks
 * them, and the custom entry opens them.
 */
#include "grid/print_setting_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/printer_list.h"
#include "grid/grid_dialog_text.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/paper_sizes.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

// The caller must place the edit in a layout of the page, since the exchange looks it up there by
// id.
QLineEdit* MakeEdit(UINT id) {
  auto* edit = MakeQtChild<QLineEdit>();
  CDialog::SetControlId(edit, id);
  return edit;
}

// Ids repeat between pages (1569 is the title height on page 2 and the left header on page 3), so
// the text is looked up by dialog and control id together. With auto-default off, Enter in an edit
// does not press the button.
QPushButton* MakeButton(UINT dialogId, UINT id) {
  auto* button = MakeQtChild<QPushButton>(GridDialogText(dialogId, id));
  CDialog::SetControlId(button, id);
  button->setAutoDefault(false);
  return button;
}

// A row "label: edit" in `form` for the edit `id`, labelled from the dialog's texts.
QLineEdit* AddEditRow(QFormLayout* form, UINT dialogId, UINT id) {
  QLineEdit* edit = MakeEdit(id);
  form->addRow(GridDialogText(dialogId, id), edit);
  return edit;
}

QLabel* MakePlaceholderNote(UINT dialogId) {
  auto* label = MakeQtChild<QLabel>(GridDialogText(dialogId, "placeholders"));
  // Keeps Qt from taking markup-like characters in the note for rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

// ---- Page set-up ----

CGridPrintSettingPage1::CGridPrintSettingPage1() : CPropertyPage(IDD, FromQString(GridDialogText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* top = MakeQtChild<QFormLayout>();
  layout->addLayout(top);
  m_printerList = MakeQtChild<QComboBox>();
  SetControlId(m_printerList, kPrinterCombo);
  top->addRow(GridDialogText(IDD, kPrinterCombo), m_printerList);
  m_paperList = MakeQtChild<QComboBox>();
  SetControlId(m_paperList, kPaperCombo);
  top->addRow(GridDialogText(IDD, kPaperCombo), m_paperList);

  auto* size = MakeQtChild<QGroupBox>(GridDialogText(IDD, "size"));
  auto* sizeForm = MakeQtChild<QFormLayout>(size);
  AddEditRow(sizeForm, IDD, kPaperWidth);
  AddEditRow(sizeForm, IDD, kPaperHeight);
  layout->addWidget(size);

  auto* orientation = MakeQtChild<QGroupBox>(GridDialogText(IDD, "orientation"));
  auto* orientationRow = MakeQtChild<QHBoxLayout>(orientation);
  for (UINT id : {kPortrait, kLandscape}) {
    auto* radio = MakeQtChild<QRadioButton>(GridDialogText(IDD, id));
    SetControlId(radio, id);
    orientationRow->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this, id] { OnOrientation(id == kPortrait ? 1 : 2); });
  }
  layout->addWidget(orientation);

  auto* margins = MakeQtChild<QGroupBox>(GridDialogText(IDD, "margins"));
  auto* marginGrid = MakeQtChild<QGridLayout>(margins);
  const UINT marginIds[] = {kTopMargin, kBottomMargin, kLeftMargin, kRightMargin, kHeaderHeight, kFooterHeight};
  for (int i = 0; i < 6; ++i) {
    auto* label = MakeQtChild<QLabel>(GridDialogText(IDD, marginIds[i]));
    QLineEdit* edit = MakeEdit(marginIds[i]);
    label->setBuddy(edit);
    // Two label-and-edit pairs to a row: the right margin, i = 3, lands in row 1 with its label in
    // column 2 and its edit in column 3.
    marginGrid->addWidget(label, i / 2, (i % 2) * 2);
    marginGrid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
  }
  layout->addWidget(margins);
  layout->addStretch(1);

  // activated fires on a user's choice, not on setCurrentIndex, so filling the lists in
  // OnInitDialog neither changes the paper nor switches the application's printer.
  connect(m_paperList, &QComboBox::activated, this, &CGridPrintSettingPage1::OnSelectPaper);
  connect(m_printerList, &QComboBox::activated, this, &CGridPrintSettingPage1::OnSelectPrinter);
}

BOOL CGridPrintSettingPage1::OnInitDialog() {
  m_paperList->clear();
  for (const CString& text : PaperEntryTexts()) m_paperList->addItem(ToQString(text));
  // The entry shown comes from the size the creator set, not from m_paperCode, which keeps its
  // value until a paper is picked.
  const int entry = FindPaperEntry(m_paperWidth, m_paperHeight);
  m_paperList->setCurrentIndex(entry);
  EnableSizeEdits(entry == kCustomPaperEntry);

  m_printerList->clear();
  const CPrinterList& printers = AfxGetPrinterList();
  const CString current = AfxGetAppPrinter().GetPrinterDeviceName();
  int selected = -1;
  for (int i = 0; i < printers.GetCount(); ++i) {
    const CString name = printers.GetPrinterName(i);
    m_printerList->addItem(ToQString(name));
    // A prefix is enough, and the first match wins: a current name of "Laser" selects "Laser 2" if
    // that comes first. An empty name would match every printer, hence the check; with no match
    // the index stays -1 and nothing is selected.
    if (selected < 0 && !current.IsEmpty() && name.Left(current.GetLength()) == current) selected = i;
  }
  m_printerList->setCurrentIndex(selected);
  return CPropertyPage::OnInitDialog();
}

void CGridPrintSettingPage1::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  if (dx->m_bSaveAndValidate) {
    // With neither button checked the stored orientation is kept; in the other direction any value
    // but 1 shows as landscape.
    if (auto* portrait = GetDlgItem<QRadioButton>(kPortrait); portrait->isChecked()) m_orientation = 1;
    if (auto* landscape = GetDlgItem<QRadioButton>(kLandscape); landscape->isChecked()) m_orientation = 2;
  } else {
    GetDlgItem<QRadioButton>(m_orientation == 1 ? kPortrait : kLandscape)->setChecked(true);
  }
  DDX_Text(dx, kBottomMargin, m_bottomMargin);
  // As in MFC, each range check directly follows the transfer of its own field, so a refused value
  // is tied to the edit it came from.
  DDV_MinMaxInt(dx, m_bottomMargin, 0, 20);
  DDX_Text(dx, kLeftMargin, m_leftMargin);
  DDV_MinMaxInt(dx, m_leftMargin, 0, 20);
  DDX_Text(dx, kRightMargin, m_rightMargin);
  DDV_MinMaxInt(dx, m_rightMargin, 0, 20);
  DDX_Text(dx, kTopMargin, m_topMargin);
  DDV_MinMaxInt(dx, m_topMargin, 0, 20);
  DDX_Text(dx, kHeaderHeight, m_headerHeight);
  DDV_MinMaxInt(dx, m_headerHeight, 0, 15);
  DDX_Text(dx, kFooterHeight, m_footerHeight);
  DDV_MinMaxInt(dx, m_footerHeight, 0, 15);
  DDX_Text(dx, kPaperHeight, m_paperHeight);
  // Both sizes start at 0, below the minimum of 10, so the creator has to set them, or a size be
  // chosen or typed, before OK can pass.
  DDV_MinMaxFloat(dx, m_paperHeight, 10, 99999);
  DDX_Text(dx, kPaperWidth, m_paperWidth);
  DDV_MinMaxFloat(dx, m_paperWidth, 10, 9999);
}

void CGridPrintSettingPage1::EnableSizeEdits(bool enable) {
  GetDlgItem(kPaperWidth)->setEnabled(enable);
  GetDlgItem(kPaperHeight)->setEnabled(enable);
}

void CGridPrintSettingPage1::OnSelectPaper(int entry) {
  if (entry < 0 || entry >= kPaperEntryCount) return;
  if (m_paperList->currentIndex() != entry) m_paperList->setCurrentIndex(entry);
  const PaperEntry& paper = GetPaperEntry(entry);
  const bool custom = entry == kCustomPaperEntry;
  EnableSizeEdits(custom);
  // The code is stored for the custom entry too; its size stays as it was, ready to be edited.
  m_paperCode = paper.code;
  if (custom) return;
  m_paperWidth = static_cast<float>(paper.widthMm);
  m_paperHeight = static_cast<float>(paper.heightMm);
  // Only the size edits are refreshed: what was typed into the others stays there.
  CDataExchange dx(this, FALSE);
  // The locked edits are still read by DoDataExchange, so old text left in them would overwrite
  // the new size on OK.
  DDX_Text(&dx, kPaperHeight, m_paperHeight);
  DDX_Text(&dx, kPaperWidth, m_paperWidth);
}

void CGridPrintSettingPage1::OnSelectPrinter(int index) {
  if (m_printerList->currentIndex() != index) m_printerList->setCurrentIndex(index);
  // The index fits the printer list because OnInitDialog adds the names in that list's order.
  SelectAppPrinter(index);
}

void CGridPrintSettingPage1::OnOrientation(short orientation) {
  m_orientation = orientation;
  // The buttons share one group box, so Qt's auto-exclusion clears the other.
  GetDlgItem<QRadioButton>(orientation == 1 ? kPortrait : kLandscape)->setChecked(true);
}

// ---- Title ----

CGridPrintSettingPage2::CGridPrintSettingPage2() : CPropertyPage(IDD, FromQString(GridDialogText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* titleRow = MakeQtChild<QHBoxLayout>();
  layout->addLayout(titleRow);
  titleRow->addWidget(MakeQtChild<QLabel>(GridDialogText(IDD, kTitle)));
  titleRow->addWidget(MakeEdit(kTitle), 1);
  QPushButton* titleFont = MakeButton(IDD, kTitleFontButton);
  titleRow->addWidget(titleFont);

  auto* subtitles = MakeQtChild<QGroupBox>(GridDialogText(IDD, "subtitles"));
  auto* subtitleForm = MakeQtChild<QFormLayout>(subtitles);
  for (UINT id : {kLeftSubtitle, kCentreSubtitle, kRightSubtitle}) AddEditRow(subtitleForm, IDD, id);
  // The subtitles print in the title's font; the button stays as the layout has it.
  QPushButton* subtitleFont = MakeButton(IDD, kSubtitleFontButton);
  subtitleFont->setVisible(false);
  subtitleForm->addRow(subtitleFont);
  layout->addWidget(subtitles);

  auto* sizes = MakeQtChild<QFormLayout>();
  layout->addLayout(sizes);
  AddEditRow(sizes, IDD, kTitleHeight);
  AddEditRow(sizes, IDD, kTitleGap);
  layout->addWidget(MakePlaceholderNote(IDD));
  layout->addStretch(1);

  // The font dialog gets the member's address; fonts have no entry in DoDataExchange.
  connect(titleFont, &QPushButton::clicked, this, [this] { ChooseFont(&m_titleFont, this); });
  connect(subtitleFont, &QPushButton::clicked, this, [this] { ChooseFont(&m_subtitleFont, this); });
}

void CGridPrintSettingPage2::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Text(dx, kTitle, m_title);
  DDX_Text(dx, kLeftSubtitle, m_leftSubtitle);
  DDX_Text(dx, kCentreSubtitle, m_centreSubtitle);
  DDX_Text(dx, kRightSubtitle, m_rightSubtitle);
  DDX_Text(dx, kTitleHeight, m_titleHeight);
  // The minimum is 1 while the member starts at 0, so the creator must supply a height for the
  // page to pass unedited.
  DDV_MinMaxInt(dx, m_titleHeight, 1, 20);
  DDX_Text(dx, kTitleGap, m_titleGap);
  DDV_MinMaxFloat(dx, m_titleGap, 0, 20);
}

// ---- Header and footer ----

CGridPrintSettingPage3::CGridPrintSettingPage3() : CPropertyPage(IDD, FromQString(GridDialogText(IDD, "caption"))) {
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  const struct {
    const char* group;
    UINT ids[3];
    UINT line;
  } bands[] = {{"header", {kHeaderLeft, kHeaderCentre, kHeaderRight}, kHeaderLine},
               {"footer", {kFooterLeft, kFooterCentre, kFooterRight}, kFooterLine}};
  for (const auto& band : bands) {
    auto* box = MakeQtChild<QGroupBox>(GridDialogText(IDD, band.group));
    auto* form = MakeQtChild<QFormLayout>(box);
    const char* labels[] = {"left", "centre", "right"};
    // The two bands share these labels, so they are looked up by name rather than by edit id as
    // AddEditRow does.
    for (int i = 0; i < 3; ++i) form->addRow(GridDialogText(IDD, labels[i]), MakeEdit(band.ids[i]));
    auto* line = MakeQtChild<QCheckBox>(GridDialogText(IDD, band.line));
    SetControlId(line, band.line);
    form->addRow(line);
    layout->addWidget(box);
  }
  QPushButton* font = MakeButton(IDD, kFontButton);
  layout->addWidget(font, 0, Qt::AlignLeft);
  layout->addWidget(MakePlaceholderNote(IDD));
  layout->addStretch(1);
  connect(font, &QPushButton::clicked, this, [this] { ChooseFont(&m_headerFooterFont, this); });
}

void CGridPrintSettingPage3::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The texts have no range check, so an empty one is accepted here; the two line flags travel as
  // check states.
  DDX_Text(dx, kHeaderLeft, m_headerLeft);
  DDX_Text(dx, kHeaderCentre, m_headerCentre);
  DDX_Text(dx, kHeaderRight, m_headerRight);
  DDX_Text(dx, kFooterLeft, m_footerLeft);
  DDX_Text(dx, kFooterCentre, m_footerCentre);
  DDX_Text(dx, kFooterRight, m_footerRight);
  DDX_Check(dx, kHeaderLine, m_headerLine);
  DDX_Check(dx, kFooterLine, m_footerLine);
}
