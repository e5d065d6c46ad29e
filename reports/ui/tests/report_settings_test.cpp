// The report's settings sheet, the property dialogs of boxes, cells and lines, and the
// list of a table's reports, driven offscreen through the canvas.

#include "reports/ui/report_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "controls/printer_list.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/font_dialog.h"
#include "platform/ui/paper_sizes.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/tests/modal_script.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/table_frame.h"
#include "reports/ui/report_list_dlg.h"
#include "reports/ui/report_properties.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/tests/designer_fixture.h"

using namespace report_print_test;
using namespace report_ui_test;

namespace {

// The object name of a control is its id in decimal, and findChild searches nested children too,
// so a page or a whole dialog can be passed. The id must belong to a QLineEdit there, because the
// result is used without a null check.
QString EditText(QWidget* dialog, UINT id) {
  return dialog->findChild<QLineEdit*>(QString::number(id))->text();
}

// Yields null when no child of type T carries the id, so the type must match the real widget as
// well as the number.
template <class T>
T* Control(QWidget* dialog, UINT id) {
  return dialog->findChild<T*>(QString::number(id));
}

// An unchecked cast: valid only for the dialog that ID_REPORT_SETTINGS opens, not for the object,
// line or table dialogs scripted below.
CPropertySheet* Sheet(QDialog* dialog) { return static_cast<CPropertySheet*>(dialog); }

// Adds to the designer fixture a way to script the settings sheet. A test changes m_report or the
// canvas, hands its steps to RunSheet, and checks the report once the sheet has closed.
class Settings : public Designer {
 protected:
  // The hooks outlive a test unless they are cleared. One of them holds a reference to a counter
  // local to its test body, which no longer exists by the time this runs, so it must not be called
  // again.
  void TearDown() override {
    SetFontColourDialogHook(nullptr);
    SetColorPickHook(nullptr);
    Designer::TearDown();
  }
  // Runs the settings command; `steps` acts on the sheet, which is then cancelled
  // unless the steps closed it.
  void RunSheet(std::function<void(CPropertySheet*)> steps) {
    // The script is registered before the command is sent, because the sheet is already open and
    // waiting for input while SendCommand runs.
    WhenDialogShows(0, [steps](QDialog* dialog) {
      steps(Sheet(dialog));
      // An accept that the sheet refused, or an ASSERT that left the steps early, would otherwise
      // leave the sheet open and SendCommand waiting. An ASSERT inside the steps returns from the
      // steps alone, so this line is still reached.
      if (dialog->isVisible()) dialog->reject();
    });
    m_canvas->SendCommand(ID_REPORT_SETTINGS);
  }
};

}  // namespace

TEST_F(Settings, ThePageShowsThePaperUpright) {
  // Sizes are stored in tenths of a millimetre. Orientation decides the swap, not which side is
  // longer: landscape 2970 x 2100 shows as 210 x 297, while the portrait envelope 1760 x 1100
  // stays 176 x 110. The entry is found from the size even when the code is 256, as the third row
  // shows with A4. 1239 x 2000 fits no listed paper and falls to the custom entry.
  const struct {
    int width, height, orientation, code;
    const char* entry;
    const char* shownWidth;
    const char* shownHeight;
  } cases[] = {
      {2970, 2100, CReporterData::kLandscape, 9, "A4 210x297 毫米", "210", "297"},
      {1760, 1100, CReporterData::kPortrait, 256, "普通信封(小)176x110 毫米", "176", "110"},
      {2100, 2970, CReporterData::kPortrait, 256, "A4 210x297 毫米", "210", "297"},
      {1239, 2000, CReporterData::kPortrait, 256, "自定义", "123.9", "200"},
  };
  for (const auto& c : cases) {
    m_report->m_paperWidth = c.width;
    m_report->m_paperHeight = c.height;
    m_report->m_orientation = c.orientation;
    m_report->m_paperCode = c.code;
    // Capturing the case by reference works because the steps run before RunSheet returns.
    RunSheet([&](CPropertySheet* sheet) {
      QWidget* page = sheet->GetPage(0);
      EXPECT_EQ(Control<QComboBox>(page, CPageSettingPage::kPaper)->currentText(),
                QString::fromUtf8(c.entry));
      EXPECT_EQ(EditText(page, CPageSettingPage::kWidth), QString::fromLatin1(c.shownWidth));
      EXPECT_EQ(EditText(page, CPageSettingPage::kHeight), QString::fromLatin1(c.shownHeight));
      // Only the custom entry lets the width be typed; a listed paper fixes it.
      const bool custom = QString::fromUtf8(c.entry) == QStringLiteral("自定义");
      EXPECT_EQ(Control<QLineEdit>(page, CPageSettingPage::kWidth)->isEnabled(), custom);
      EXPECT_EQ(Control<QRadioButton>(page, CPageSettingPage::kLandscape)->isChecked(),
                c.orientation == CReporterData::kLandscape);
    });
  }
  // The loop wrote to m_report directly, past the canvas, so a set flag here could only come from
  // the sheet.
  EXPECT_FALSE(m_canvas->IsModified()) << "cancel changes nothing";
}

TEST_F(Settings, OkWritesPaperMarginsBandsAndColumnsBack) {
  // This pointer is good only until the sheet is accepted: clearing the detail box removes the
  // band and its objects. Look the band up again after that.
  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(detail);
  // An object of the band about to be removed is selected on purpose, so that the empty selection
  // checked later shows the canvas dropped its pointer to it.
  m_canvas->Select(detail->GetObject(0), false);
  RunSheet([](CPropertySheet* sheet) {
    QWidget* page = sheet->GetPage(0);
    auto* papers = Control<QComboBox>(page, CPageSettingPage::kPaper);
    // A typed margin survives choosing another paper.
    SetEdit(page, CPageSettingPage::kLeft, QStringLiteral("12.34"));
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so the test emits it
    // by hand. The handler has to work from the index it is passed, as the emit does not move the
    // combo box itself.
    emit papers->activated(0);
    EXPECT_EQ(EditText(page, CPageSettingPage::kWidth), QStringLiteral("297"));
    EXPECT_EQ(EditText(page, CPageSettingPage::kLeft), QStringLiteral("12.34"));
    emit papers->activated(kCustomPaperEntry);
    EXPECT_TRUE(page->findChild<QLineEdit*>(QString::number(CPageSettingPage::kWidth))->isEnabled());
    SetEdit(page, CPageSettingPage::kWidth, QStringLiteral("123.9"));
    // 5 mm is there to be refused. The other entries must outlive the refusal, since the width,
    // margin and orientation typed before it are the ones checked at the end.
    SetEdit(page, CPageSettingPage::kHeight, QStringLiteral("5"));
    Control<QRadioButton>(page, CPageSettingPage::kLandscape)->setChecked(true);
    // A height under 10 mm keeps the sheet open.
    sheet->accept();
    ASSERT_TRUE(sheet->isVisible());
    SetEdit(page, CPageSettingPage::kHeight, QStringLiteral("200"));

    // Nothing is accepted between the pages, so the one accept at the end has to write paper,
    // bands and columns together.
    ASSERT_TRUE(sheet->SetActivePage(1));
    Control<QCheckBox>(sheet->GetPage(1), CRegionPage::kBoxes[3])->setChecked(false);  // detail
    ASSERT_TRUE(sheet->SetActivePage(2));
    QWidget* columns = sheet->GetPage(2);
    SetEdit(columns, CColumnSettingPage::kCount, 2);
    // 4.7 mm has a fraction so that the stored spacing shows how it is cut: 40 tenths, not 47.
    SetEdit(columns, CColumnSettingPage::kSpacing, QStringLiteral("4.7"));
    Control<QCheckBox>(columns, CColumnSettingPage::kHead)->setChecked(true);
    sheet->accept();
  });
  EXPECT_TRUE(m_canvas->IsModified());
  EXPECT_TRUE(m_canvas->GetSelection().empty());
  // Choosing the custom entry stores the user-defined paper code, whatever code the report had
  // before.
  EXPECT_EQ(m_report->m_paperCode, DMPAPER_USER);
  EXPECT_EQ(m_report->m_orientation, CReporterData::kLandscape);
  // Landscape: the upright width is the stored height; whole millimetres only.
  EXPECT_EQ(m_report->m_paperHeight, 1230);
  EXPECT_EQ(m_report->m_paperWidth, 2000);
  // Margins keep their tenths, unlike the paper size: 12.34 mm becomes 123, while the width of
  // 123.9 mm loses its fraction and becomes 1230.
  EXPECT_EQ(m_report->m_leftMargin, 123);
  EXPECT_EQ(Band(kBandDetail), nullptr) << "the cleared band goes with its objects";
  EXPECT_EQ(m_report->m_columnCount, 2);
  EXPECT_EQ(m_report->m_columnSpacing, 40);
  // The head box was checked and the foot box left alone, so with two columns just one of the two
  // bands appears.
  EXPECT_NE(Band(kBandColumnHeader), nullptr);
  EXPECT_EQ(Band(kBandColumnFooter), nullptr);
  // The current band was the deleted detail band, so the canvas has to move to one that still
  // exists, here the first.
  EXPECT_EQ(m_canvas->GetCurrentBand(), m_report->GetBand(0));

  // Back to one column: the column head goes although its box stays checked.
  RunSheet([](CPropertySheet* sheet) {
    ASSERT_TRUE(sheet->SetActivePage(2));
    QWidget* columns = sheet->GetPage(2);
    EXPECT_TRUE(Control<QCheckBox>(columns, CColumnSettingPage::kHead)->isChecked());
    // A refused count leaves the sheet open with its values, so the same sheet is corrected to 1
    // and accepted again.
    SetEdit(columns, CColumnSettingPage::kCount, 31);
    sheet->accept();
    ASSERT_TRUE(sheet->isVisible()) << "31 columns are refused";
    SetEdit(columns, CColumnSettingPage::kCount, 1);
    sheet->accept();
  });
  EXPECT_EQ(Band(kBandColumnHeader), nullptr);
}

TEST_F(Settings, WholeTenthsRoundTowardZero) {
  // Truncation, not floor: -1.25 mm is -12.5 tenths and gives -12. The 0.7 rows guard the
  // arithmetic, because 0.7f lies slightly below 0.7 and cutting its exact product with ten would
  // give 6. 1e20 is capped at 1000000000, since converting a float beyond the range of int is
  // undefined in C++.
  const struct {
    float mm;
    int tenths;
  } cases[] = {{12.34f, 123}, {12.3f, 123}, {0.7f, 7},          {-1.25f, -12},
               {-0.7f, -7},   {0, 0},       {1e20f, 1000000000}};
  for (const auto& c : cases) EXPECT_EQ(WholeTenths(c.mm), c.tenths) << c.mm;
}

TEST_F(Settings, ChoosingAPrinterTakesEffectAtOnce) {
  // A fixed list stands in for the machine's printers, so that the count and the index used below
  // are the same wherever the test runs.
  SetAppPrinterList(CPrinterList([] {
    return std::vector<PrinterInfo>{{"Office", "lpt1"}, {"Plotter", "usb2"}};
  }));
  AfxGetAppPrinter().Reset();
  AfxGetAppPrinter().SelectPrinter(PrinterSettings{"Office", "winspool", "lpt1"});
  RunSheet([](CPropertySheet* sheet) {
    auto* printers = Control<QComboBox>(sheet->GetPage(0), CPageSettingPage::kPrinter);
    EXPECT_EQ(printers->count(), 2);
    EXPECT_EQ(printers->currentText(), QStringLiteral("Office"));
    // The sheet is cancelled right after this, so the printer found afterwards can only have been
    // set by the choice itself, not by OK.
    emit printers->activated(1);
    SaveShot(sheet, "report_settings.png");
  });
  EXPECT_EQ(AfxGetAppPrinter().GetSettings().device, CString("Plotter")) << "cancel keeps the printer";
  // The printer belongs to the application and not to the report, so choosing one does not mark
  // the report as changed.
  EXPECT_FALSE(m_canvas->IsModified());
  // The printer and the list are shared by the whole process; left as they are, they would reach
  // the tests that run later.
  AfxGetAppPrinter().Reset();
  SetAppPrinterList(CPrinterList());
}

// ---- object and line properties ------------------------------------------------------------

TEST_F(Settings, TheObjectDialogShowsMillimetresWithoutTheTitleStrip) {
  CReportRgn* detail = Band(kBandDetail);
  // The band takes ownership through the unique_ptr, and `box` merely borrows the object, so it is
  // valid only while the band keeps it.
  auto* box =
      static_cast<CReportRect*>(detail->AddObject(std::make_unique<CReportRect>(CRect(150, 0, 400, 65))));
  box->m_size = 11;
  m_canvas->SetCurrentBand(detail);
  m_canvas->Select(box, false);
  // The dialog counts from the right edge of the title strip, 150 tenths into the band. So 12.34
  // mm gives 123 + 150 = 273, and -1.25 mm gives -12 + 150 = 138, a box reaching into the strip.
  const struct {
    const char* left;
    int stored;
  } lefts[] = {{"12.34", 273}, {"-1.25", 138}, {"0", 150}};
  for (const auto& c : lefts) {
    WhenDialogShows(CReportObjPropDlg::IDD, [&c](QDialog* dialog) {
      EXPECT_EQ(EditText(dialog, CReportObjPropDlg::kLeft), QStringLiteral("0"));
      EXPECT_EQ(EditText(dialog, CReportObjPropDlg::kTop), QStringLiteral("0"));
      EXPECT_EQ(EditText(dialog, CReportObjPropDlg::kWidth), QStringLiteral("25"));
      SetEdit(dialog, CReportObjPropDlg::kLeft, QString::fromLatin1(c.left));
      dialog->accept();
    });
    m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
    EXPECT_EQ(box->GetRect(), CRect(c.stored, 0, c.stored + 250, 65)) << c.left;
    // Each round expects the dialog to open with left at 0, so the box goes back to 150 before the
    // next value is tried.
    box->SetRect(CRect(150, 0, 400, 65));
  }
  EXPECT_TRUE(m_canvas->IsModified());

  // Apply, then Cancel: the applied values stay, and the report counts as changed.
  m_canvas->SetModified(false);
  WhenDialogShows(CReportObjPropDlg::IDD, [](QDialog* dialog) {
    SetEdit(dialog, CReportObjPropDlg::kHeight, QStringLiteral("10"));
    Control<QCheckBox>(dialog, CReportObjPropDlg::kMultiLine)->setChecked(true);
    Control<QCheckBox>(dialog, CReportObjPropDlg::kNotPrinted)->setChecked(true);
    Control<QPushButton>(dialog, CReportObjPropDlg::kApply)->click();
    EXPECT_TRUE(dialog->isVisible());
    // Typed after Apply and then cancelled, so the height must stay at the applied 10 mm, 100
    // tenths, and not become 200.
    SetEdit(dialog, CReportObjPropDlg::kHeight, QStringLiteral("20"));
    dialog->reject();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  EXPECT_EQ(box->GetRect().Height(), 100);
  EXPECT_EQ(box->m_textFlags, CReportRect::kMultiLine);
  EXPECT_EQ(box->GetPrintMode(), CReportObj::kPrintNever);
  EXPECT_TRUE(m_canvas->IsModified());

  // A number that cannot be read keeps the dialog open and the object as it was.
  WhenDialogShows(CReportObjPropDlg::IDD, [](QDialog* dialog) {
    SetEdit(dialog, CReportObjPropDlg::kTop, QStringLiteral("abc"));
    dialog->accept();
    EXPECT_TRUE(dialog->isVisible());
    // The refused accept left the dialog running, so the script has to cancel it for SendCommand
    // to return.
    dialog->reject();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  EXPECT_EQ(box->GetRect().top, 0);
}

TEST_F(Settings, PicturesFontsAndColoursOfAnObject) {
  CReportRgn* detail = Band(kBandDetail);
  auto* box =
      static_cast<CReportRect*>(detail->AddObject(std::make_unique<CReportRect>(CRect(150, 0, 400, 65))));
  const CString picture = PathOf("logo.bmp");
  SetFileDialogHook([picture](const FileDialogRequest& request) {
    EXPECT_TRUE(request.open && request.fileMustExist);
    return std::optional<CString>(picture);
  });
  int fontAsked = 0;
  // The answer is the very font the dialog offered. Any change to the object would therefore come
  // from converting its font to a FontChoice and back.
  SetFontColourDialogHook([&fontAsked](const FontChoice& initial) {
    ++fontAsked;
    return std::optional<FontChoice>(initial);  // OK without a change
  });
  SetColorPickHook([](COLORREF) { return std::optional<COLORREF>(RGB(1, 2, 3)); });

  // Without a table behind the canvas even an expression picks a picture file.
  m_canvas->SetTableDef(nullptr);
  m_canvas->SetCurrentBand(detail);
  m_canvas->Select(box, false);
  WhenDialogShows(CReportObjPropDlg::IDD, [](QDialog* dialog) {
    auto* kind = Control<QComboBox>(dialog, CReportObjPropDlg::kKind);
    EXPECT_FALSE(Control<QComboBox>(dialog, CReportObjPropDlg::kPicturePosition)->isEnabled());
    kind->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, and the picture and text position boxes are
    // switched by that signal.
    emit kind->activated(1);
    EXPECT_TRUE(Control<QComboBox>(dialog, CReportObjPropDlg::kPicturePosition)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(dialog, CReportObjPropDlg::kTextPosition)->isEnabled());
    Control<QComboBox>(dialog, CReportObjPropDlg::kPicturePosition)->setCurrentIndex(2);
    auto* open = Control<QPushButton>(dialog, CReportObjPropDlg::kOpen);
    EXPECT_EQ(open->text(), QStringLiteral("打开"));
    // Checking the expression box also changes the button from 打开 to …, yet with no table set its
    // click still goes to the file hook.
    Control<QCheckBox>(dialog, CReportObjPropDlg::kExpression)->click();
    EXPECT_EQ(open->text(), QStringLiteral("…"));
    open->click();
    auto* dlg = static_cast<CReportObjPropDlg*>(dialog);
    // Asked twice, so that a size conversion that drifts a little each time would have a chance to
    // show.
    dlg->OnFont();
    dlg->OnFont();
    dlg->OnBackground();
    dialog->accept();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  EXPECT_EQ(fontAsked, 2);
  EXPECT_EQ(box->m_text, picture);
  EXPECT_EQ(box->m_contentKind, 1);
  EXPECT_EQ(box->m_position, 2);
  EXPECT_EQ(box->m_expression, 1);
  EXPECT_EQ(box->m_size, 11) << "the font dialog twice leaves the size";
  EXPECT_EQ(box->m_backColor, RGB(1, 2, 3));

  // With the table the content list offers its fields, and "…" builds the expression.
  m_canvas->SetTableDef(m_table.get());
  // The box still has content kind 1 and its expression flag from the first half. The same button
  // that picked a file now opens the expression builder, and the table is the only difference.
  WhenDialogShows(CReportObjPropDlg::IDD, [](QDialog* dialog) {
    auto* content = Control<QComboBox>(dialog, CReportObjPropDlg::kContent);
    ASSERT_EQ(content->count(), 3);
    EXPECT_EQ(content->itemText(1), QStringLiteral("[金额]"));
    SaveShot(dialog, "report_object_properties.png");
    // The builder opens from inside the click below, so its script must be in place first.
    // Rejecting it if it is still visible keeps a refused expression from blocking the outer
    // dialog.
    WhenDialogShows(165, [](QDialog* builder) {
      builder->findChild<QLineEdit*>(QStringLiteral("1018"))->setText(QStringLiteral("[金额]*2"));
      builder->accept();
      if (builder->isVisible()) builder->reject();
    });
    Control<QPushButton>(dialog, CReportObjPropDlg::kOpen)->click();
    EXPECT_EQ(content->currentText(), QStringLiteral("[金额]*2"));
    dialog->accept();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  EXPECT_EQ(box->m_text, U("[金额]*2"));
}

TEST_F(Settings, ATableCellKeepsItsPlace) {
  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(detail);
  CTableFrame* table = m_canvas->InsertTable(2, 2, 200, 80);
  ASSERT_NE(table, nullptr);
  CTableCell* cell = table->GetCellAt(1, 1);
  // A copy taken before the edit. A cell's place is set by its table, so the 50 mm typed as left
  // must have no effect while the text is still written.
  const CRect before = cell->GetRect();
  WhenDialogShows(CReportObjPropDlg::IDD, [](QDialog* dialog) {
    SetEdit(dialog, CReportObjPropDlg::kLeft, 50);
    Control<QComboBox>(dialog, CReportObjPropDlg::kContent)->setEditText(QStringLiteral("[数量]"));
    dialog->accept();
  });
  EXPECT_TRUE(m_canvas->EditObjectProperties(cell));
  EXPECT_EQ(cell->GetRect(), before);
  EXPECT_EQ(cell->m_text, U("[数量]"));
}

TEST_F(Settings, TheLineDialogKeepsStartAndEnd) {
  CReportRgn* detail = Band(kBandDetail);
  // The line runs from right to left and upwards on purpose. Its start shows as (1150 - 150) / 10
  // = 100 mm; had the ends been sorted, 350 would come first and show as 20.
  auto* line = static_cast<CReportLine*>(detail->AddObject(std::make_unique<CReportLine>(1150, 60, 350, 10)));
  line->SetPenWidth(5);
  line->SetPenStyle(kPenDash);
  m_canvas->SetCurrentBand(detail);
  m_canvas->Select(line, false);
  SetColorPickHook([](COLORREF) { return std::optional<COLORREF>(RGB(200, 0, 0)); });
  WhenDialogShows(CReportLinePropDlg::IDD, [](QDialog* dialog) {
    EXPECT_EQ(EditText(dialog, CReportLinePropDlg::kStartX), QStringLiteral("100"));
    EXPECT_EQ(EditText(dialog, CReportLinePropDlg::kEndY), QStringLiteral("1"));
    EXPECT_EQ(EditText(dialog, CReportLinePropDlg::kWidth), QStringLiteral("0.5"));
    EXPECT_EQ(Control<QComboBox>(dialog, CReportLinePropDlg::kPenStyle)->currentText(),
              QStringLiteral("PS_DASH"));
    SetEdit(dialog, CReportLinePropDlg::kStartX, 20);
    SetEdit(dialog, CReportLinePropDlg::kStartY, 5);
    SetEdit(dialog, CReportLinePropDlg::kEndX, 100);
    SetEdit(dialog, CReportLinePropDlg::kEndY, 5);
    SetEdit(dialog, CReportLinePropDlg::kWidth, QStringLiteral("0.3"));
    // The list position is not the check here: index 1 must come back as the stored style
    // kPenSolid.
    Control<QComboBox>(dialog, CReportLinePropDlg::kPenStyle)->setCurrentIndex(1);
    Control<QPushButton>(dialog, CReportLinePropDlg::kColor)->click();
    SaveShot(dialog, "report_line_properties.png");
    dialog->accept();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  // The strip is added back to x alone: 20 mm becomes 200 + 150 = 350 and 100 mm becomes 1150,
  // while y of 5 mm is plainly 50.
  EXPECT_EQ(line->GetRect(), CRect(350, 50, 1150, 50));
  EXPECT_EQ(line->GetPenWidth(), 3);
  EXPECT_EQ(line->GetPenStyle(), kPenSolid);
  EXPECT_EQ(line->GetPenColor(), RGB(200, 0, 0));
  EXPECT_TRUE(m_canvas->IsModified());

  // Cancel writes nothing; a table has no dialog of its own.
  WhenDialogShows(CReportLinePropDlg::IDD, [](QDialog* dialog) {
    SetEdit(dialog, CReportLinePropDlg::kStartX, 0);
    dialog->reject();
  });
  m_canvas->SendCommand(ID_OBJECT_PROPERTIES);
  EXPECT_EQ(line->GetRect().left, 350);
  CTableFrame* table = m_canvas->InsertTable(2, 2, 200, 80);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(m_canvas->EditObjectProperties(table));
}

// The table dialog's four numbers each have a key of their own, and Alt with it reaches
// that number's box: 列宽 and 行高 once shared W.
TEST_F(Settings, EachNumberOfTheTableDialogHasItsOwnKey) {
  m_canvas->SetCurrentBand(Band(kBandDetail));
  WhenDialogShows(IDD_CUSTOM_TABLE, [](QDialog* dialog) {
    const struct {
      Qt::Key key;
      UINT edit;
    } keys[] = {{Qt::Key_C, IDC_COLUMNS},
                {Qt::Key_R, IDC_ROWS},
                {Qt::Key_W, IDC_COLUMN_WIDTH},
                {Qt::Key_H, IDC_ROW_HEIGHT}};
    // hasFocus is true only in the active window, so the dialog is activated and the pending
    // events handled before the first key.
    dialog->activateWindow();
    QApplication::processEvents();
    for (const auto& k : keys) {
      QTest::keyClick(dialog, k.key, Qt::AltModifier);
      EXPECT_TRUE(Control<QLineEdit>(dialog, k.edit)->hasFocus()) << k.edit;
    }
    SetEdit(dialog, IDC_ROW_HEIGHT, 12);
    SaveShot(dialog, "report_table_dialog.png");
    dialog->accept();
  });
  m_canvas->SendCommand(ID_INSERT_TABLE);
  // The inserted table has to be the sole selected object, because the height check below reads
  // the front of the selection.
  ASSERT_EQ(m_canvas->GetSelection().size(), 1u);
  EXPECT_EQ(m_canvas->GetSelection().front()->GetRect().Height(), 5 * 120) << "five rows of 12 mm";
}

// ---- the list of a table's reports --------------------------------------------------------

TEST_F(Settings, TheReportListRenamesAndDeletes) {
  // The order of adding fixes the indexes used below: 月报 is report 0 and 年报 is report 1, matching
  // the lines of the list.
  for (const char* name : {"月报", "年报"}) {
    auto report = std::make_unique<CReporterData>();
    report->SetName(U(name));
    m_table->AddReport(std::move(report));
  }
  CReportListDlg dialog;
  dialog.m_pTableDef = m_table.get();
  RunModal(dialog, [&] {
    auto* list = Control<QListWidget>(&dialog, CReportListDlg::kList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    SaveShot(&dialog, "report_list.png");

    // Renaming: an empty name is refused by the rename dialog; a new one is taken.
    list->setCurrentRow(1);
    WhenDialogShows(168, [](QDialog* rename) {
      SetEdit(rename, 1016, QString());
      rename->accept();
      EXPECT_TRUE(rename->isVisible());
      rename->reject();
    });
    dialog.OnRename();
    EXPECT_EQ(m_table->GetReport(1)->GetName(), U("年报"));
    // The rename dialog is scripted anew for its second showing. The new name must reach both the
    // table's report and the list line, with that line still chosen.
    WhenDialogShows(168, [](QDialog* rename) {
      SetEdit(rename, 1016, QStringLiteral("季报"));
      rename->accept();
    });
    dialog.OnRename();
    EXPECT_EQ(m_table->GetReport(1)->GetName(), U("季报"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("季报"));
    EXPECT_EQ(list->currentRow(), 1);

    // Deleting asks; No keeps the report. Without a line chosen: 34115.
    m_sink.QueueAnswer(IDNO);
    dialog.OnDelete();
    EXPECT_NE(m_table->GetReport(1), nullptr);
    m_sink.QueueAnswer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(m_table->GetReport(1), nullptr);
    // No answer is queued, as with no line chosen the command shows a message and does not ask.
    list->setCurrentRow(-1);
    dialog.OnDelete();
    list->setCurrentRow(0);
    m_sink.QueueAnswer(IDYES);
    dialog.OnDelete();
    EXPECT_EQ(m_table->GetReport(0), nullptr);
    EXPECT_FALSE(dialog.GetDlgItem(CReportListDlg::kDelete)->isEnabled()) << "the last report is gone";
  });
  const std::vector<CString> messages = m_sink.Messages();
  // Four messages come from the deletions: two questions for report 1, the notice 34115, and the
  // question for report 0. That puts the notice second from the end. The check comes first because
  // size() - 2 would wrap round on a shorter list.
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages[messages.size() - 2], LoadResString(34115));
}
