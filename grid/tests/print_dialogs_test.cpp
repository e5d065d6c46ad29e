// The print-settings pages (paper by size, printers, margins, titles, header and footer
// texts and fonts) round-tripping through their members, and the print-range dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "controls/printer_list.h"
#include "formula/builder/formula_builder_dlg.h"
#include "grid/print_range_dlg.h"
#include "grid/print_setting_pages.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/paper_sizes.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"

namespace {

QString Text(CDialog& dialog, UINT id) { return dialog.GetDlgItem<QLineEdit>(id)->text(); }
void Type(CDialog& dialog, UINT id, const char* text) { dialog.GetDlgItem<QLineEdit>(id)->setText(QString::fromUtf8(text)); }

class PrintPages : public ::testing::Test {
 protected:
  // The page would otherwise list the printers of the machine that runs the test. Two made-up
  // printers and a reset application printer give each test the same start.
  void SetUp() override {
    SetAppPrinterList(CPrinterList([] { return std::vector<PrinterInfo>{{"Office", "lpt1"}, {"Plotter", "usb2"}}; }));
    AfxGetAppPrinter().Reset();
  }
  // The printer and the font hook are shared by the whole process. A failed ASSERT can leave a
  // test while its hook still refers to locals of that test, so the hook is taken out here and not
  // in the test body.
  void TearDown() override {
    AfxGetAppPrinter().Reset();
    SetFontDialogHook(nullptr);
  }
  CRecordingUiSink m_sink;
  // Declared after m_sink because it holds that member's address: members are destroyed in reverse
  // order, so the sink outlives the scope.
  CScopedUiSink m_scope{&m_sink};
};

TEST_F(PrintPages, ThePaperIsChosenBySizeAndTheCustomEntryOnlyWhenNoneMatches) {
  struct Case {
    float width, height;
    int entry;
  };
  // 210.9 by 297.4 is cut to 210 by 297 and finds entry 1, where rounding to 211 would miss it.
  // 297 by 210 finds no entry, so width and height are compared in their order and a turned A4
  // counts as custom.
  const Case cases[] = {
      {210, 297, 1},          // A4, never the custom entry of the same size
      {210.9f, 297.4f, 1},    // sizes cut to whole millimetres
      {260, 368, 4},          // 8开
      {176, 110, 8},          // the first of two entries of one size
      {297, 210, kCustomPaperEntry},
      {100, 100, kCustomPaperEntry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CGridPrintSettingPage1 page;
    page.m_paperWidth = c.width;
    page.m_paperHeight = c.height;
    page.show();
    auto* papers = page.GetDlgItem<QComboBox>(CGridPrintSettingPage1::kPaperCombo);
    EXPECT_EQ(papers->count(), kPaperEntryCount);
    EXPECT_EQ(papers->currentIndex(), c.entry);
    // The two size edits can be typed into only with the custom entry, as a listed paper fixes
    // both numbers.
    const bool custom = c.entry == kCustomPaperEntry;
    EXPECT_EQ(page.GetDlgItem(CGridPrintSettingPage1::kPaperWidth)->isEnabled(), custom);
    EXPECT_EQ(page.GetDlgItem(CGridPrintSettingPage1::kPaperHeight)->isEnabled(), custom);
  }
}

TEST_F(PrintPages, PageSetUpRoundTripsAndChoosingAPaperSetsItsSizeAndCode) {
  CGridPrintSettingPage1 page;
  page.m_paperWidth = 100;
  page.m_paperHeight = 150;
  page.m_paperCode = DMPAPER_USER;
  page.m_orientation = 2;
  page.m_leftMargin = 3;
  page.m_footerHeight = 2;
  page.show();
  EXPECT_TRUE(page.GetDlgItem<QRadioButton>(CGridPrintSettingPage1::kLandscape)->isChecked());
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kLeftMargin), "3");
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kPaperWidth), "100");

  // Typed but not yet read into m_topMargin. If choosing a paper refilled the edits from the
  // members without reading them first, this 7 would be lost.
  Type(page, CGridPrintSettingPage1::kTopMargin, "7");
  page.OnSelectPaper(0);  // A3
  EXPECT_EQ(page.m_paperCode, DMPAPER_A3);
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kPaperWidth), "297");
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kPaperHeight), "420");
  EXPECT_FALSE(page.GetDlgItem(CGridPrintSettingPage1::kPaperWidth)->isEnabled());
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kTopMargin), "7") << "what was typed elsewhere stays";
  page.OnSelectPaper(5);  // 16开, a size of its own
  EXPECT_EQ(page.m_paperCode, DMPAPER_USER);
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kPaperWidth), "184");
  page.OnSelectPaper(kCustomPaperEntry);
  EXPECT_TRUE(page.GetDlgItem(CGridPrintSettingPage1::kPaperWidth)->isEnabled());
  EXPECT_EQ(Text(page, CGridPrintSettingPage1::kPaperWidth), "184") << "the custom entry keeps the size";
  Type(page, CGridPrintSettingPage1::kPaperWidth, "123.5");
  page.GetDlgItem<QRadioButton>(CGridPrintSettingPage1::kPortrait)->click();
  // Checked before OnKillActive: the click alone takes the member from 2 to 1.
  EXPECT_EQ(page.m_orientation, 1);

  ASSERT_TRUE(page.OnKillActive());
  EXPECT_FLOAT_EQ(page.m_paperWidth, 123.5f);
  // Nobody typed 260. It is the height that entry 5 put into the edit, and it survived the change
  // to the custom entry just as the width 184 did before 123.5 replaced it.
  EXPECT_FLOAT_EQ(page.m_paperHeight, 260);
  EXPECT_EQ(page.m_topMargin, 7);
  EXPECT_EQ(page.m_leftMargin, 3);
  EXPECT_EQ(page.m_footerHeight, 2);
  EXPECT_EQ(page.m_orientation, 1);
  EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(PrintPages, ValuesOutsideTheirRangesKeepThePage) {
  struct Case {
    UINT id;
    const char* text;
  };
  // One value is wrong in each case: most are numbers outside the range of their edit, and "x" is
  // no number at all.
  const Case cases[] = {
      {CGridPrintSettingPage1::kLeftMargin, "21"},     {CGridPrintSettingPage1::kBottomMargin, "-1"},
      {CGridPrintSettingPage1::kHeaderHeight, "16"},   {CGridPrintSettingPage1::kPaperWidth, "10000"},
      {CGridPrintSettingPage1::kPaperHeight, "9.5"},   {CGridPrintSettingPage1::kTopMargin, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The sink lives as long as the test, so without this the second case would count two messages
    // instead of one.
    m_sink.Clear();
    CGridPrintSettingPage1 page;
    page.m_paperWidth = 50;
    page.m_paperHeight = 50;
    page.show();
    Type(page, c.id, c.text);
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(m_sink.Messages().size(), 1u);
  }
}

TEST_F(PrintPages, ThePrinterListShowsTheApplicationsPrinterAndChoosingOneSelectsIt) {
  // Chosen before the page exists, and not the first in the list, so a page that simply opened on
  // entry 0 would fail.
  ASSERT_TRUE(SelectAppPrinter(1));
  CGridPrintSettingPage1 page;
  page.m_paperWidth = 210;
  page.m_paperHeight = 297;
  page.show();
  auto* printers = page.GetDlgItem<QComboBox>(CGridPrintSettingPage1::kPrinterCombo);
  ASSERT_EQ(printers->count(), 2);
  EXPECT_EQ(printers->itemText(0), "Office");
  EXPECT_EQ(printers->currentIndex(), 1);
  page.OnSelectPrinter(0);
  EXPECT_EQ(AfxGetAppPrinter().GetPrinterDeviceName(), "Office") << "at once, before OK";
}

TEST_F(PrintPages, TitlesHeadersFootersAndFontsRoundTrip) {
  // Value initialization sets the fields not named here to zero. That matters because the font is
  // later compared as a whole with the copies held by the pages.
  LOGFONT chosen{};
  chosen.lfHeight = -20;
  chosen.lfWeight = FW_BOLD;
  std::strcpy(chosen.lfFaceName, "SimHei");
  int fontDialogs = 0;
  // Stands in for the font dialog: it writes the chosen font through the pointer and returns TRUE,
  // as OK would. The counter ends at 2, one call for the button on each of the two pages.
  SetFontDialogHook([&](LOGFONT* font) {
    ++fontDialogs;
    *font = chosen;
    return TRUE;
  });

  CGridPrintSettingPage2 titles;
  titles.m_title = "%N";
  titles.m_titleHeight = 3;
  titles.m_titleGap = 1.5f;
  titles.show();
  EXPECT_EQ(Text(titles, CGridPrintSettingPage2::kTitle), "%N");
  EXPECT_EQ(Text(titles, CGridPrintSettingPage2::kTitleGap), "1.5");
  EXPECT_FALSE(titles.GetDlgItem(CGridPrintSettingPage2::kSubtitleFontButton)->isVisible());
  Type(titles, CGridPrintSettingPage2::kLeftSubtitle, "%D");
  Type(titles, CGridPrintSettingPage2::kRightSubtitle, "%T");
  titles.GetDlgItem<QPushButton>(CGridPrintSettingPage2::kTitleFontButton)->click();
  ASSERT_TRUE(titles.OnKillActive());
  EXPECT_EQ(titles.m_leftSubtitle, "%D");
  EXPECT_EQ(titles.m_rightSubtitle, "%T");
  EXPECT_EQ(titles.m_titleFont, chosen);
  EXPECT_EQ(titles.m_subtitleFont, LOGFONT{}) << "the subtitle font is not touched";
  // The page was read back once already and is used again, so a successful OnKillActive must leave
  // it able to refuse a later value.
  Type(titles, CGridPrintSettingPage2::kTitleHeight, "0");
  EXPECT_FALSE(titles.OnKillActive()) << "the title area is 1 to 20 characters";

  CGridPrintSettingPage3 bands;
  bands.m_footerCentre = "Page %P of %S";
  bands.m_footerLine = TRUE;
  bands.show();
  EXPECT_TRUE(bands.GetDlgItem<QCheckBox>(CGridPrintSettingPage3::kFooterLine)->isChecked());
  EXPECT_FALSE(bands.GetDlgItem<QCheckBox>(CGridPrintSettingPage3::kHeaderLine)->isChecked());
  Type(bands, CGridPrintSettingPage3::kHeaderLeft, "%N");
  Type(bands, CGridPrintSettingPage3::kHeaderRight, "%D %T");
  bands.GetDlgItem<QCheckBox>(CGridPrintSettingPage3::kHeaderLine)->setChecked(true);
  bands.GetDlgItem<QPushButton>(CGridPrintSettingPage3::kFontButton)->click();
  ASSERT_TRUE(bands.OnKillActive());
  EXPECT_EQ(bands.m_headerLeft, "%N");
  EXPECT_EQ(bands.m_headerRight, "%D %T");
  EXPECT_EQ(bands.m_footerCentre, "Page %P of %S");
  EXPECT_TRUE(bands.m_headerLine);
  EXPECT_TRUE(bands.m_footerLine);
  EXPECT_EQ(bands.m_headerFooterFont, chosen);
  EXPECT_EQ(fontDialogs, 2);

  // A cancelled font dialog keeps the font.
  SetFontDialogHook([](LOGFONT*) { return FALSE; });
  bands.GetDlgItem<QPushButton>(CGridPrintSettingPage3::kFontButton)->click();
  EXPECT_EQ(bands.m_headerFooterFont, chosen);
}

TEST_F(PrintPages, TheSheetReadsEveryShownPageBackOnOk) {
  CGridPrintSettingPage1 page1;
  page1.m_paperWidth = 210;
  page1.m_paperHeight = 297;
  CGridPrintSettingPage2 page2;
  // Must lie in the range the page accepts, 1 to 20. A value outside it would make the page refuse
  // to close, and the sheet would not end with IDOK.
  page2.m_titleHeight = 2;
  CGridPrintSettingPage3 page3;
  int result = 0;
  {
    // The sheet is destroyed at the end of this block, before the results are checked, so the
    // typed values must have reached the members of the pages by then.
    CPropertySheet sheet("print settings");
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    sheet.AddPage(&page3);
    result = RunModal(sheet, [&] {
      Type(page1, CGridPrintSettingPage1::kRightMargin, "6");
      // Page 1 is left by this switch and page 2 is the open one at OK, so both ways of leaving a
      // page are covered. Page 3 is never made active and must not stand in the way.
      ASSERT_TRUE(sheet.SetActivePage(1));
      Type(page2, CGridPrintSettingPage2::kTitle, "Sales");
      sheet.accept();
    });
  }
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(page1.m_rightMargin, 6);
  EXPECT_EQ(page2.m_title, "Sales");
}

// ---- The print range ----

class PrintRange : public ::testing::Test {
 protected:
  // The application folder is shared by the process, so the old one is kept for TearDown. The path
  // of a QTemporaryDir has no slash at its end, hence the one added here.
  void SetUp() override {
    m_oldFolder = GetAppFolder();
    SetAppFolder(FromQString(m_folder.path() + "/"));
    auto table = std::make_unique<COTableDef>("Orders");
    table->SetDatabase(&m_database);
    table->AddField("Price", kFieldDouble, FALSE);
    // The plain pointer is taken before the move, after which the unique_ptr is empty. The
    // database owns the table from then on, so m_table is good for as long as m_database holds it.
    m_table = table.get();
    m_database.m_tables.push_back(std::move(table));
  }
  void TearDown() override { SetAppFolder(m_oldFolder); }

  QTemporaryDir m_folder;
  CString m_oldFolder;
  CODatabase m_database;
  COTableDef* m_table = nullptr;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scope{&m_sink};
};

// The edit gets the focus, as a click into it gives it.
void FocusIn(CDialog& dialog, UINT id) {
  // sendEvent runs the handler before it returns, so callers can check the result on the next
  // line. A call of setFocus would bring the event only in an active window, which a test run may
  // not have.
  QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(dialog.GetDlgItem(id), &event);
}

bool Checked(CPrintRangeDlg& dlg, UINT id) { return dlg.GetDlgItem<QRadioButton>(id)->isChecked(); }

TEST_F(PrintRange, OpensOnAllRecordsAndSwapsAReversedRange) {
  CPrintRangeDlg dlg;
  // This is the number of the last record and not a count: records start at 0, so the range opens
  // as 0 to 99.
  dlg.m_maxRecord = 99;
  dlg.m_pTableDef = m_table;
  int result = RunModal(dlg, [&] {
    EXPECT_EQ(Text(dlg, CPrintRangeDlg::kFromEdit), "0");
    EXPECT_EQ(Text(dlg, CPrintRangeDlg::kToEdit), "99");
    EXPECT_TRUE(Checked(dlg, CPrintRangeDlg::kAll));
    FocusIn(dlg, CPrintRangeDlg::kToEdit);
    EXPECT_EQ(dlg.m_rangeMode, 2) << "typing a range chooses it";
    EXPECT_TRUE(Checked(dlg, CPrintRangeDlg::kFromTo));
    EXPECT_FALSE(Checked(dlg, CPrintRangeDlg::kAll));
    // The upper number goes into the From edit on purpose. OK does not refuse it but exchanges the
    // two, giving 12 to 80.
    Type(dlg, CPrintRangeDlg::kFromEdit, "80");
    Type(dlg, CPrintRangeDlg::kToEdit, "12");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_rangeMode, 2);
  EXPECT_EQ(dlg.m_fromRecord, 12u);
  EXPECT_EQ(dlg.m_toRecord, 80u);
}

TEST_F(PrintRange, OptionsAndRecordsBeyondTheLastAreRefused) {
  CPrintRangeDlg dlg;
  dlg.m_maxRecord = 10;
  int result = RunModal(dlg, [&] {
    for (short mode : {1, 3, 0}) {
      // The place of a button in this array is the mode it sets, from 0 for kAll to 4 for
      // kCondition, so the order must follow m_rangeMode. The loop ends with 0, which is the mode
      // expected after OK.
      const UINT ids[] = {CPrintRangeDlg::kAll, CPrintRangeDlg::kCurrent, CPrintRangeDlg::kFromTo,
                          CPrintRangeDlg::kShown, CPrintRangeDlg::kCondition};
      dlg.GetDlgItem<QRadioButton>(ids[mode])->click();
      EXPECT_EQ(dlg.m_rangeMode, mode);
      for (short other = 0; other < 5; ++other) EXPECT_EQ(Checked(dlg, ids[other]), other == mode) << mode;
    }
    // Setting the text sends no focus event, so the mode is still 0 here. The To edit is checked
    // all the same: 11 is above m_maxRecord, 10, and keeps the dialog open, while 10 itself is
    // accepted.
    Type(dlg, CPrintRangeDlg::kToEdit, "11");
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible()) << "11 lies beyond the last record";
    EXPECT_EQ(m_sink.Messages().size(), 1u);
    Type(dlg, CPrintRangeDlg::kToEdit, "10");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_rangeMode, 0);
}

TEST_F(PrintRange, TheConditionComesFromTheEditOrTheFormulaBuilder) {
  CPrintRangeDlg dlg;
  dlg.m_maxRecord = 5;
  dlg.m_pTableDef = m_table;
  CString prompt, initial;
  // Must be set up before OnBuildCondition, which returns only when the builder has closed. The
  // callback does the user's part in between: it notes what the builder opened with, replaces the
  // formula and presses OK.
  WhenDialogShows(CFormulaBuilderDlg::IDD, [&](QDialog* shown) {
    // The cast is unchecked and relies on the IDD given above belonging to this class.
    auto* builder = static_cast<CFormulaBuilderDlg*>(shown);
    prompt = builder->m_strPrompt;
    initial = FromQString(builder->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit)->text());
    builder->GetDlgItem<QLineEdit>(CFormulaBuilderDlg::kFormulaEdit)->setText("[Price]>10");
    builder->accept();
  });
  int result = RunModal(dlg, [&] {
    // No focus event comes with this text, so the mode is still the first one. The change to the
    // condition checked below is therefore the work of OnBuildCondition.
    Type(dlg, CPrintRangeDlg::kConditionEdit, "[Price]>5");
    dlg.OnBuildCondition();
    EXPECT_TRUE(Checked(dlg, CPrintRangeDlg::kCondition));
    EXPECT_FALSE(Checked(dlg, CPrintRangeDlg::kAll));
    EXPECT_EQ(Text(dlg, CPrintRangeDlg::kConditionEdit), "[Price]>10");
    dlg.accept();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(prompt, LoadResString(CPrintRangeDlg::IDS_CONDITION_PROMPT));
  EXPECT_EQ(initial, "[Price]>5");
  EXPECT_EQ(dlg.m_rangeMode, 4);
  EXPECT_EQ(dlg.m_condition, "[Price]>10");

  // Clicking into the condition chooses it too.
  CPrintRangeDlg typed;
  RunModal(typed, [&] {
    // The edit gets the focus but no text, so the choice follows from the focus alone.
    FocusIn(typed, CPrintRangeDlg::kConditionEdit);
    EXPECT_EQ(typed.m_rangeMode, 4);
    EXPECT_TRUE(Checked(typed, CPrintRangeDlg::kCondition));
    typed.accept();
  });
}

}  // namespace
