// Business windows in the running program: the table window's command and the table
// tree open a table's input window on the grid's record, the window's query button and
// table-pick edit open the table tools' dialogs, and the windows' buttons print the
// current record and preview a query's rows through the report side; a grid of a related
// table follows the record, and the automatic report follows the table grid.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidgetItemIterator>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/group_view.h"
#include "app/main_frame.h"
#include "app/program_business_windows.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "app/tests/app_fixture.h"
#include "platform/base/string_table.h"
#include "document/document_file.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_def_grid.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "forms/runtime/field_editors.h"
#include "forms/runtime/run_controls.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/print_range_dlg.h"
#include "grid/relation_def_ctrl.h"
#include "grid/table_def_ctrl.h"
#include "model/database.h"
#include "model/field.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"
#include "platform/ui/tests/screenshot.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "tabletools/query_dlg.h"
#include "tabletools/rename_dlg.h"
#include "tabletools/table_candidate_dlg.h"

namespace {

// These numbers go to different receivers: this one and kPrintRecordReport are commands sent to
// the main frame, while kReportDesigner is a dialog id that WhenDialogShows waits for.
constexpr UINT kShowInputWindow = 32791;
constexpr UINT kReportDesigner = 180;
constexpr UINT kPrintRecordReport = 32892;  // 打印当前记录报表, on no visible menu

// The texts of the window's line edits, in the order of the design's objects.
QStringList EditTexts(QDialog* dialog) {
  // findChildren walks the whole dialog, so the texts are those of the edits that exist now.
  // Callers take the Name edit with value(0), which gives an empty string instead of failing when
  // the dialog has no line edit.
  QStringList texts;
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) texts << edit->text();
  return texts;
}

// "Goods" with three rows ("Goods 0" ...), whose Note is picked from the rows of
// "Clients", and its generated input window "录入".
std::unique_ptr<COTableDef> MakeGoodsWithWindow() {
  std::unique_ptr<COTableDef> goods = MakeTable("Goods", 3);
  COField* note = goods->FindField("Note");
  // These three settings tie Note to the rows of Clients. The pick test depends on them: it looks
  // for a CTablePickEdit in the dialog and expects "Clients 1" from it.
  note->m_editStyle = 8;
  note->m_candidateKind = 1;
  note->m_candidateSource = "Clients";
  // TRUE asks for the window although the new table has none yet; the lookups in the tests pass
  // FALSE, because by then the window has to be there.
  auto* window = DynamicDowncast<CWndDesignData>(goods->FindInputWindow(CString::FromUtf8("录入"), TRUE));
  window->GenerateInputWindow();
  return goods;
}

// Runs the program on a saved document and chooses Goods in the table tree, so each test starts
// with the Goods grid as the active data view.
class BusinessWindowTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    m_path = Scratch("shop.odb");
    // The document has to be on disk before Start, which gets its path as a program argument. The
    // tables the tests see are therefore those read back from the file, not the objects built
    // here.
    WriteDocument(m_path, Tables(MakeTable("Clients", 2), MakeGoodsWithWindow()));
    ASSERT_TRUE(Start({ToQString(m_path)}));
    m_frame = m_app->GetMainFrame();
    ProcessEvents();
    // Choosing the item is what makes Goods the table of the active data view; Grid() and Window()
    // read that view on each call and have no check of their own for a missing one.
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  COTableDefCtrl* Grid() const { return m_frame->GetActiveDataView()->GetGrid(); }
  // Looks the design up in the opened document, since ClickWindowButton needs the design the
  // running dialog uses and not the one that was written to the file.
  CWndDesignData* Window() const {
    COTableDef* goods = m_frame->GetActiveDataView()->GetTableDef();
    return DynamicDowncast<CWndDesignData>(goods->FindInputWindow(CString::FromUtf8("录入"), FALSE));
  }

  CString m_path;
  CMainFrame* m_frame = nullptr;
};

TEST_F(BusinessWindowTest, TheShowCommandRunsTheTablesWindowOnTheFocusRecord) {
  // Row 0 of the grid is its header, so grid row 2 is record 1, whose name is "Goods 1".
  Grid()->SetFocusCell(CCellID(2, 1));  // the second record
  QStringList shown;
  // The handler is registered before the command because SendCommand returns only after the window
  // is closed. It runs during that call, which is why it may capture the test's locals by
  // reference.
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    shown = EditTexts(dialog);
    ClickWindowButton(*Window(), "NextRecord()");
    // One text of the next record goes behind all the texts of the first one, so front() is the
    // name before NextRecord() and back() the name after it.
    shown << EditTexts(dialog).value(0);
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  // If the window never showed, the list is empty, and front() and back() must not be called on
  // it.
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown.front(), "Goods 1");
  EXPECT_EQ(shown.back(), "Goods 2");
}

// A record added in the generated window and typed into is kept by its 关闭 button, which
// saves before it closes, whatever record came before.
TEST_F(BusinessWindowTest, ANewRecordTypedIntoIsKeptByTheCloseButton) {
  COTableDef* goods = m_frame->GetActiveDataView()->GetTableDef();
  // Three records are there before, so this count is also the zero-based index of the added
  // record, used in the last check.
  const int rows = goods->GetRowCount(FALSE);
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    ClickWindowButton(*Window(), "NewRecord()");
    const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
    // ASSERT in a handler returns from the lambda, not from the test body.
    ASSERT_FALSE(edits.isEmpty());
    edits.front()->setText(QStringLiteral("Goods new"));
    // ClickWindowButton goes by the button's command, not by its caption; the generated 关闭 button
    // carries OK().
    ClickWindowButton(*Window(), "OK()");
    EXPECT_FALSE(dialog->isVisible()) << "closed";
    // A window left open would keep SendCommand from returning, so after the failed expectation it
    // is closed by force and the test can finish.
    if (dialog->isVisible()) dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  ProcessEvents();
  // Asserted rather than expected, as the next line reads the cell at index `rows`, which exists
  // only when the record was added.
  ASSERT_EQ(goods->GetRowCount(FALSE), rows + 1);
  EXPECT_EQ(goods->FindField("Name")->GetCellText(rows, 0), "Goods new");
}

TEST_F(BusinessWindowTest, AnInputWindowChosenInTheTreeOpens) {
  bool shown = false;
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    shown = true;
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("录入"));
    dialog->reject();
  });
  CTableTreeView* tree = m_frame->m_pTableTree;
  QTreeWidgetItem* item = nullptr;
  // Stops at the first input-window item in tree order; `item` stays null when the tree lists
  // none, which the assertion below reports.
  for (QTreeWidgetItemIterator it(tree); *it && !item; ++it) {
    if (CTableTreeView::ItemData(*it) == CTableTreeView::kInputWindowItem) item = *it;
  }
  ASSERT_NE(item, nullptr) << "the table's window is listed under it";
  EXPECT_EQ(CTableTreeView::ItemText(item), CString::FromUtf8("录入"));
  // Making the item current is the whole user action here; no command is sent. `shown` is read
  // after ProcessEvents, so the window may open at once or from a queued event.
  tree->setCurrentItem(item);
  ProcessEvents();
  EXPECT_TRUE(shown);
}

TEST_F(BusinessWindowTest, OpeningTheDocumentAgainOnItsBusinessWindowTakesTheGroupBarAway) {
  CDataView* view = m_frame->GetActiveDataView();
  CDataDoc* doc = view->GetDataDoc();
  ASSERT_TRUE(doc->OpenInputWindow(CString::FromUtf8("录入"), "Goods", TRUE, 1));
  ProcessEvents();
  ASSERT_NE(m_frame->GetActiveInputView(), nullptr);
  // The group bar as a table view with groups would have left it.
  m_frame->m_pGroupView->SetOwner(view);
  // Owner and visibility are set by hand, so that the last two checks can see OpenDocumentFile
  // undo both.
  m_frame->m_wndGroupBar->show();
  // The path is that of the document already open, so the call has to return the same object and
  // leave the document count at one.
  EXPECT_EQ(m_app->OpenDocumentFile(m_path), doc) << "the open document, not a second one";
  EXPECT_EQ(m_app->GetDocuments().size(), 1u);
  EXPECT_NE(m_frame->GetActiveInputView(), nullptr);
  // isHidden() tells whether the bar itself was hidden, whereas !isVisible() would also hold when
  // just a parent window was not shown.
  EXPECT_TRUE(m_frame->m_wndGroupBar->isHidden());
  EXPECT_EQ(m_frame->m_pGroupView->GetOwner(), nullptr);
}

TEST_F(BusinessWindowTest, TheQueryButtonAndThePickEditOpenTheTableToolsDialogs) {
  Grid()->SetFocusCell(CCellID(1, 1));  // the first record
  COTableDef* queried = nullptr;
  bool pickOffered = false;
  QString shownAfterQuery, picked;
  // Three dialogs are nested here. Each inner handler is registered just before the click that
  // opens its dialog, and the click returns when that dialog has closed, so the texts read after
  // it are the results of the pick.
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    WhenDialogShows(CQueryDlg::IDD, [&](QDialog* shown) {
      auto* query = dynamic_cast<CQueryDlg*>(shown);
      ASSERT_NE(query, nullptr);
      queried = query->m_pTable;
      // isVisibleTo() asks whether the button would show together with the query dialog, which
      // does not depend on whether the dialog's own window is visible yet.
      pickOffered = query->GetDlgItem(CQueryDlg::kPick)->isVisibleTo(query);
      // The window stands on record 0 ("Goods 0"), so finding "Goods 2" in it afterwards can come
      // only from the pick.
      query->GetDlgItem<QLineEdit>(CQueryDlg::kText[0])->setText("Goods 2");
      query->RunQuery();
      COTableDefCtrl* result = query->ResultGrid();
      // The number of fixed rows is the index of the first data row, here the first match of the
      // query.
      result->SetFocusCellAt(result->GetFixedRowCount(), 1);
      // The handler does not close the query itself; it counts on OnPick to end the dialog,
      // without which the click on Query() would not return.
      query->OnPick();
    });
    ClickWindowButton(*Window(), "Query()");
    shownAfterQuery = EditTexts(dialog).value(0);

    auto* pickEdit = dialog->findChild<CTablePickEdit*>();
    ASSERT_NE(pickEdit, nullptr);
    ASSERT_NE(pickEdit->GetDropButton(), nullptr);
    WhenDialogShows(CTableCandidateDlg::IDD, [&](QDialog* shown) {
      auto* candidates = dynamic_cast<CTableCandidateDlg*>(shown);
      ASSERT_NE(candidates, nullptr);
      COTableDefCtrl* grid = candidates->Grid();
      // The record is turned into a grid row by the grid itself, so no header offset is assumed.
      // The focus is put in the Name column, whose text, "Clients 1", is what the edit is expected
      // to receive.
      grid->SetFocusCellAt(grid->FindRowOfRecord(1), grid->FindColumnByFieldName("Name"));
      candidates->accept();
    });
    pickEdit->GetDropButton()->click();
    picked = pickEdit->text();
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  EXPECT_EQ(queried, m_frame->GetActiveDataView()->GetTableDef());
  EXPECT_TRUE(pickOffered);
  EXPECT_EQ(shownAfterQuery, "Goods 2") << "the window shows the record picked in the query";
  EXPECT_EQ(picked, "Clients 1");
}

// A report with the field "Name" in its detail band.
std::unique_ptr<CReporterData> NameReport() {
  // The order matters: the default bands must exist before FindBand can give the detail band, and
  // the layout comes after the box is added. A caller that adds more objects has to call
  // LayoutBands again, as RecordReportTest does.
  auto report = std::make_unique<CReporterData>();
  report->SetName("Names");
  report->CreateDefaultBands();
  auto box = std::make_unique<CReportRect>(CRect(150, 5, 900, 55));
  // The brackets make the text a field reference, filled from the printed record; the picture
  // boxes further down carry a plain file name instead.
  box->m_text = "[Name]";
  box->m_size = 10;
  report->FindBand(kBandDetail)->AddObject(std::move(box));
  report->LayoutBands();
  return report;
}

// Starts the program without a document. The table and the window design belong to the fixture,
// and each test runs a CWndRunDlg on them directly, so no main-frame command or file is involved.
class WindowReportTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    // Names of CJK letters: the PDF reader loses the digits of Latin names in those fonts.
    m_table = MakeTable("Goods", 4);
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int row = 0; row < 4; ++row) m_table->m_fields[0]->SetCellText(row, CString::FromUtf8(names[row]));
    m_table->AddReport(NameReport());
    m_design.SetTable(m_table.get());
  }
  // The printer object is shared by the whole process, so the PDF printer chosen in SetUp would
  // otherwise stay selected for the tests that follow.
  void TearDown() override { AfxGetAppPrinter().Reset(); }
  void AddButton(const CString& command) {
    auto button = std::make_unique<CWndButton>();
    // The place comes from the number of objects before this one is added: with five objects the
    // top is 350, the bottom 375 and the window at least 410 high. The step of 30 keeps added
    // buttons, 25 high, from overlapping each other. Generate the window first, then add buttons.
    const int top = 200 + 30 * m_design.GetObjectCount();
    button->SetRect(400, top, 560, top + 25);
    button->m_caption = command;
    button->m_command = command;
    m_design.AddObject(std::move(button));
    m_design.m_height = std::max(m_design.m_height, top + 60);
  }
  void Click(const CString& command) { ClickWindowButton(m_design, command); }

  // Declared before m_design, which was given a plain pointer to this table; members are destroyed
  // in reverse order, so the design goes first.
  std::unique_ptr<COTableDef> m_table;
  CWndDesignData m_design;
};

// A saved document whose goods window prints the record's report, with a picture from
// the document's files folder, opened in the program.
class RecordReportTest : public AppTest {
 protected:
  // PNG pictures beside the BMP, named in either case.
  struct Picture {
    const char* name;
    QRgb colour;
    // Left edge of the picture's box in the report. With boxes 200 wide, 1250 and 1500 leave gaps
    // of 50 after the logo, which ends at 1200.
    int left;
  };
  // Blue and green differ from each other and from the red logo, so counting pixels of a colour
  // tells which picture was drawn.
  static constexpr Picture kPictures[] = {{"logo.png", qRgb(0, 0, 255), 1250},
                                          {"mark.PNG", qRgb(0, 160, 0), 1500}};

  void SetUp() override {
    SkipFirstRun();
    const CString path = Scratch("store.odb");
    std::unique_ptr<COTableDef> goods = MakeTableWithWindow("Goods", 3);
    const char* names[] = {"甲", "乙", "丙"};
    for (int row = 0; row < 3; ++row) goods->m_fields[0]->SetCellText(row, CString::FromUtf8(names[row]));
    auto* window = DynamicDowncast<CWndDesignData>(goods->FindInputWindow(CString::FromUtf8("录入"), FALSE));
    auto button = std::make_unique<CWndButton>();
    button->SetRect(400, 200, 560, 225);
    button->m_caption = button->m_command = "PrintCurIndexReport(Names)";
    window->AddObject(std::move(button));
    std::unique_ptr<CReporterData> report = NameReport();
    auto logo = std::make_unique<CReportRect>(CRect(1000, 5, 1200, 105));
    // A bare file name without a folder: the report can find the picture only by looking in the
    // document's files folder.
    logo->m_text = "logo.bmp";
    logo->m_position = 2;
    report->FindBand(kBandDetail)->AddObject(std::move(logo));
    for (const Picture& picture : kPictures) {
      auto box = std::make_unique<CReportRect>(CRect(picture.left, 5, picture.left + 200, 105));
      box->m_text = picture.name;
      box->m_position = 2;
      report->FindBand(kBandDetail)->AddObject(std::move(box));
    }
    // NameReport laid the bands out for a box ending at 55, but the pictures end at 105, so the
    // layout is done again after the last one is added.
    report->LayoutBands();
    goods->AddReport(std::move(report));
    WriteDocument(path, Tables(std::move(goods)));
    // The picture lies beside the document only.
    const QString files = ToQString(Scratch("store.files"));
    // The folder has the document's own base name: store.files beside store.odb.
    ASSERT_TRUE(QDir().mkpath(files));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(files + "/logo.bmp"));
    for (const Picture& shown : kPictures) {
      picture.fill(shown.colour);
      // The format is passed explicitly, so the content is PNG whichever case the suffix is
      // written in.
      ASSERT_TRUE(picture.save(files + "/" + shown.name, "PNG"));
    }
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    // The machine has no printer: the print dialog is the PDF writer's file question.
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    m_pdf = ToQString(Scratch("record.pdf"));
    // The answer is queued before the program starts, and the tests trigger the printing later. A
    // name still left in m_fileNames would mean that nobody asked for a file.
    QueueFileName(FromQString(m_pdf));
    ASSERT_TRUE(Start({ToQString(path)}));
    m_frame = m_app->GetMainFrame();
    ProcessEvents();
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Goods", nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  void TearDown() override { AfxGetAppPrinter().Reset(); }

  QString m_pdf;
  CMainFrame* m_frame = nullptr;
};

TEST_F(RecordReportTest, TheWindowsButtonPrintsItsRecordWithPicturesAfterThePrintDialog) {
  m_frame->GetActiveDataView()->GetGrid()->SetFocusCell(CCellID(2, 1));  // the second record
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    COTableDef* goods = m_frame->GetActiveDataView()->GetTableDef();
    ClickWindowButton(
        *DynamicDowncast<CWndDesignData>(goods->FindInputWindow(CString::FromUtf8("录入"), FALSE)),
        "PrintCurIndexReport(Names)");
    EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), QStringLiteral("app/record_report_window.png")));
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  EXPECT_TRUE(m_fileNames.empty()) << "the print dialog was asked";
  EXPECT_TRUE(m_sink.Messages().empty());
  // One page with 乙 and neither neighbour proves that the focus record was passed on; a report of
  // the whole table would hold all three names.
  EXPECT_EQ(pdf_reader::PageCount(m_pdf), 1);
  const QString text = pdf_reader::Text(m_pdf);
  EXPECT_TRUE(text.contains(QString::fromUtf8("乙"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("甲"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("丙"))) << text.toStdString();
  // Three images are logo.bmp and the two entries of kPictures; a picture that was not found would
  // lower the count.
  EXPECT_EQ(pdf_reader::ImageCount(m_pdf), 3) << "the pictures from the document's files folder";
}

// The table window's own 打印当前记录报表 prints the table's first report; the records are
// asked for, and the current one is the grid's focus record.
TEST_F(RecordReportTest, TheTableWindowPrintsItsFirstReportForTheFocusRecord) {
  m_frame->GetActiveDataView()->GetGrid()->SetFocusCell(CCellID(3, 1));  // the third record
  bool asked = false;
  WhenDialogShows(CPrintRangeDlg::IDD, [&](QDialog* dialog) {
    asked = true;
    // The choice of the current record is made explicitly, so the test does not rest on the button
    // the dialog has checked at first.
    dialog->findChild<QRadioButton*>(QString::number(CPrintRangeDlg::kCurrent))->click();
    dialog->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(kPrintRecordReport));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(m_sink.Messages().empty());
  const QString text = pdf_reader::Text(m_pdf);
  EXPECT_TRUE(text.contains(QString::fromUtf8("丙"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("乙"))) << text.toStdString();
  // Each picture is drawn from the document's files folder, PNG like BMP; no file name is
  // printed in its place.
  const QImage page = pdf_reader::PageImage(m_pdf, 1, 50);
  ASSERT_FALSE(page.isNull());
  // A lower bound and not an exact count, since the number of pixels depends on how the boxes are
  // scaled and rendered.
  EXPECT_GT(pdf_reader::CountPixels(page, qRgb(255, 0, 0)), 100) << "logo.bmp";
  for (const Picture& picture : kPictures) {
    EXPECT_GT(pdf_reader::CountPixels(page, picture.colour), 100) << picture.name;
    EXPECT_FALSE(text.contains(QString::fromUtf8(picture.name), Qt::CaseInsensitive)) << text.toStdString();
  }
}

// Records chosen by a condition stay the table's filter after printing: the table window
// shows only them at once.
TEST_F(RecordReportTest, RecordsPrintedByAConditionAreWhatTheTableWindowShowsAfter) {
  COTableDefCtrl* grid = m_frame->GetActiveDataView()->GetGrid();
  std::vector<int> rows;
  grid->GetRowRecordIndexes(rows);
  // All three records must be listed before printing, otherwise the single row found at the end
  // would not show that the condition did it.
  ASSERT_EQ(rows.size(), 3u);
  WhenDialogShows(CPrintRangeDlg::IDD, [&](QDialog* dialog) {
    dialog->findChild<QRadioButton*>(QString::number(CPrintRangeDlg::kCondition))->click();
    dialog->findChild<QLineEdit*>(QString::number(CPrintRangeDlg::kConditionEdit))
        ->setText(QString::fromUtf8("[Name]==\"乙\""));
    dialog->accept();
  });
  ASSERT_TRUE(m_frame->SendCommand(kPrintRecordReport));
  EXPECT_TRUE(m_sink.Messages().empty());
  const QString text = pdf_reader::Text(m_pdf);
  EXPECT_TRUE(text.contains(QString::fromUtf8("乙"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("丙"))) << text.toStdString();
  // Emptied first, so the check holds whether the call replaces the list or appends to it.
  rows.clear();
  grid->GetRowRecordIndexes(rows);
  // The list holds record indexes, not grid rows: 乙 is record 1 although it would stand in grid
  // row 2 of the unfiltered table.
  EXPECT_EQ(rows, std::vector<int>{1});
}

TEST_F(WindowReportTest, PrintingTheCurrentRecordWritesThatRecordOnly) {
  m_design.GenerateInputWindow();
  AddButton("PrintCurIndexReport(Names)");
  // Zero-based, so the record is 丙. The design itself carries the current record here, as there is
  // no table grid to take a focus from.
  m_design.m_record = 2;
  const CString pdf = Scratch("record.pdf");
  QueueFileName(pdf);
  CWndRunDlg dialog;
  // The dialog borrows the fixture's design, which outlives it.
  dialog.m_design = &m_design;
  RunModal(dialog, [&] { Click("PrintCurIndexReport(Names)"); });
  EXPECT_TRUE(m_sink.Messages().empty());
  const QString text = pdf_reader::Text(ToQString(pdf));
  EXPECT_TRUE(text.contains(QString::fromUtf8("丙"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QString::fromUtf8("乙"))) << text.toStdString();
}

TEST_F(WindowReportTest, PrintingAQueryPreviewsTheRowsOfItsResult) {
  m_design.GenerateQueryWindow();
  AddButton("PrintQuery(Names)");
  std::vector<DWORD> printed;
  bool previewing = false;
  // PrintQuery opens the designer on top of the query window. The handler reads the preview state
  // and the print list first, then ends the preview and closes the designer, so that the click can
  // return.
  WhenDialogShows(kReportDesigner, [&](QDialog* shown) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(shown);
    ASSERT_NE(designer, nullptr);
    previewing = designer->GetCanvas()->IsPreviewRunning();
    printed = designer->GetCanvas()->GetPrintList();
    designer->GetCanvas()->ClosePreview();
    designer->reject();
  });
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] {
    // Done inside the run because it needs the live control behind the design object. Objects that
    // are no edit box, or have no widget, are passed over.
    for (int i = 0; i < m_design.GetObjectCount(); ++i) {
      auto* edit = DynamicDowncast<CWndEditBox>(m_design.GetItem(i));
      auto* control = edit ? dynamic_cast<CWidgetControl*>(edit->GetControl()) : nullptr;
      if (control && edit->m_fieldName == "Name")
        qobject_cast<QLineEdit*>(control->Widget())->setText(QString::fromUtf8("丁"));
    }
    // The query has to run before PrintQuery, which prints the rows of its result.
    Click("ConQuery()");
    Click("PrintQuery(Names)");
  });
  EXPECT_TRUE(previewing);
  // 丁 is the fourth name, so its zero-based record index is 3; the list would be longer if the
  // query's result were ignored.
  EXPECT_EQ(printed, std::vector<DWORD>{3});
}

TEST_F(WindowReportTest, WithoutTheReportSideTheButtonsSaySo) {
  // This switch outlives the test, so it is put back right after the run and before the check,
  // where a failure cannot skip it.
  InstallBusinessWindowReports(false);
  m_design.GenerateInputWindow();
  AddButton("PrintCurIndexReport(Names)");
  CWndRunDlg dialog;
  dialog.m_design = &m_design;
  RunModal(dialog, [&] { Click("PrintCurIndexReport(Names)"); });
  InstallBusinessWindowReports(true);
  EXPECT_EQ(m_sink.Messages().size(), 1u);
}

}  // namespace

namespace {

// kNewReport and kReportPrint are sent as commands, while kAutoReportFields is a dialog id and
// kAutoReportList the object name of the list inside that dialog.
constexpr UINT kNewReport = 33635, kAutoReportFields = 272, kAutoReportList = 1501, kReportPrint = 32796;
constexpr UINT kPrintRange = 240, kCloseDesigner = 2;

// The automatic report made from the table grid: the fields checked in its list, each
// as wide as the grid's column showing it, framed by lines; printed, a date reads whole.
class AutoReportTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    auto orders = std::make_unique<COTableDef>("Orders");
    for (const char* name : {"名称", "日期", "备注", "金额"})
      orders->AddField(CString::FromUtf8(name), kFieldText, FALSE);
    // All four fields are added as text and two get their real type before any row exists. The
    // cells are then set as texts, the date as its day number, which the print has to turn into a
    // date.
    orders->GetField(1)->m_type = kFieldDateTime;
    orders->GetField(3)->m_type = kFieldDouble;
    orders->AppendRow(-1);
    const char* cells[] = {"甲乙", "45356", "不印", "12.5"};  // 45356: 2024-03-05
    for (int f = 0; f < 4; ++f) orders->GetField(f)->SetCellText(0, CString::FromUtf8(cells[f]));
    const CString path = Scratch("orders.odb");
    WriteDocument(path, Tables(std::move(orders)));
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    // No table is chosen in the tree: the tests rely on the program showing the document's one
    // table by itself.
    ASSERT_TRUE(Start({ToQString(path)}));
    m_frame = m_app->GetMainFrame();
    ProcessEvents();
  }
  void TearDown() override { AfxGetAppPrinter().Reset(); }
  COTableDefCtrl* Grid() const { return m_frame->GetActiveDataView()->GetGrid(); }
  int Column(const char* field) const { return Grid()->FindColumnByFieldName(CString::FromUtf8(field)); }

  CMainFrame* m_frame = nullptr;
};

// A new report shows the designer maximised first; the automatic report is offered over it.
TEST_F(AutoReportTest, IsOfferedOverTheDesignerAlreadyShownMaximised) {
  // Looks at the screen at the very moment the question is asked. The sink answers without opening
  // a window, so the active modal widget is still the dialog underneath.
  struct Sink : CRecordingUiSink {
    int MessageBox(const CString& text, const CString& caption, UINT style) override {
      if (text == LoadResString(34108)) {  // 是否进行自动报表？
        auto* designer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        asked = true;
        designerShown = designer != nullptr && designer->objectName() == QString::number(kReportDesigner) &&
                        designer->isVisible() && designer->isMaximized();
      }
      // Everything is passed on to the recording sink, which takes the queued answers; this
      // override just observes.
      return CRecordingUiSink::MessageBox(text, caption, style);
    }
    bool asked = false;
    bool designerShown = false;
  } sink;
  // Declared after `sink`, so the scope ends before the sink it points to is destroyed.
  CScopedUiSink scope(&sink);
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* shown) { shown->accept(); });
  sink.QueueAnswer(IDNO);  // no automatic report
  WhenDialogShows(kReportDesigner, [&](QDialog* shown) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(shown);
    ASSERT_NE(designer, nullptr);
    // Queued here and not beside the first IDNO, so it is there for the question that closing the
    // designer raises.
    sink.QueueAnswer(IDNO);  // the new report is not kept
    designer->SendCommand(kCloseDesigner);
  });
  ASSERT_TRUE(m_frame->SendCommand(kNewReport));
  ProcessEvents();
  // `asked` is checked on its own, because designerShown would also be false if the question never
  // came.
  EXPECT_TRUE(sink.asked);
  EXPECT_TRUE(sink.designerShown) << "the question came before the designer showed";
}

TEST_F(AutoReportTest, TakesTheGridsCheckedFieldsWidthsAndLines) {
  // Three different widths, so that boxes in the wrong order or of one common width do not pass.
  // 备注 is left out because the test unchecks it.
  const std::pair<const char*, int> widths[] = {{"名称", 60}, {"日期", 120}, {"金额", 70}};
  for (const auto& [field, width] : widths) Grid()->SetColumnWidth(Column(field), width);
  const QString pdf = ToQString(Scratch("orders.pdf"));
  std::vector<CString> texts;
  std::vector<int> boxWidths, expectedWidths;
  // Starts at -1, so a designer handler that never ran can be told from a report without lines.
  int lines = -1;
  WhenDialogShows(CRenameDlg::IDD, [](QDialog* shown) { shown->accept(); });
  // Answers are taken in the order they are queued, so these two must stand in the order of the
  // questions.
  m_sink.QueueAnswer(IDYES);  // the automatic report, offered to a new report
  m_sink.QueueAnswer(IDYES);  // it replaces the bands
  WhenDialogShows(kAutoReportFields, [](QDialog* shown) {
    auto* list = shown->findChild<QListWidget*>(QString::number(kAutoReportList));
    ASSERT_NE(list, nullptr);
    list->findItems(QString::fromUtf8("备注"), Qt::MatchExactly).front()->setCheckState(Qt::Unchecked);
    shown->accept();
  });
  // The designer is already visible while the automatic report is being offered, so showing alone
  // is too early a signal; the handler waits for HasStarted, when the bands hold the finished
  // report.
  auto started = [](QDialog* shown) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(shown);
    return designer != nullptr && designer->HasStarted();
  };
  WhenDialogShows(kReportDesigner, started, [&](QDialog* shown) {
    auto* designer = dynamic_cast<CReportDesignDlg*>(shown);
    ASSERT_NE(designer, nullptr);
    CReportRgn* detail = designer->GetCanvas()->GetReportData()->FindBand(kBandDetail);
    ASSERT_NE(detail, nullptr);
    lines = 0;
    for (int i = 0; i < detail->GetObjectCount(); ++i) {
      CReportObj* obj = detail->GetObject(i);
      if (auto* box = DynamicDowncast<CReportRect>(obj)) {
        texts.push_back(box->m_text);
        boxWidths.push_back(box->GetRect().Width());
      } else if (DynamicDowncast<CReportLine>(obj)) {
        ++lines;
      }
    }
    // Grid widths are pixels and box widths report units. The designer's canvas does the
    // conversion, so the expected values can be computed only while it is open.
    for (const auto& [field, width] : widths) expectedWidths.push_back(designer->GetCanvas()->ToUnits(width));
    designer->resize(900, 500);
    EXPECT_TRUE(SaveScreenshot(designer->grab().toImage(), QStringLiteral("app/auto_report.png")));
    WhenDialogShows(kPrintRange, [](QDialog* range) { range->accept(); });
    QueueFileName(FromQString(pdf));
    designer->SendCommand(kReportPrint);
    // Queued after the print command, so a question raised during printing cannot use up the
    // answer meant for closing.
    m_sink.QueueAnswer(IDNO);  // the report is not kept
    designer->SendCommand(kCloseDesigner);
  });
  ASSERT_TRUE(m_frame->SendCommand(kNewReport));
  EXPECT_EQ(texts, (std::vector<CString>{CString::FromUtf8("[名称]"), CString::FromUtf8("[日期]"),
                                         CString::FromUtf8("[金额]")}))
      << "the checked fields only";
  EXPECT_EQ(boxWidths, expectedWidths) << "as wide as the grid's columns";
  // Three boxes give three lines after them, plus the one before the first and the one below: 3 +
  // 1 + 1 = 5.
  EXPECT_EQ(lines, 5) << "a line after each box, one before the first and one under them";
  const QString text = pdf_reader::Text(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("2024-03-05"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("甲乙"))) << text.toStdString();
  // 不印 is the cell of the unchecked 备注, so its absence shows that the field stayed out of the
  // print as well as out of the bands.
  EXPECT_FALSE(text.contains(QString::fromUtf8("不印"))) << text.toStdString();
}

}  // namespace

namespace {

// An input window of "Orders" with a grid of the related table "Lines".
class RelatedGridTest : public AppTest {
 protected:
  void SetUp() override {
    SkipFirstRun();
    // The document is put together by hand because it needs a relation between its tables, which
    // is added to the database directly.
    CDocumentData data;
    data.m_database = std::make_unique<CODatabase>();
    data.m_database->AddUser("Admin", "");
    auto orders = std::make_unique<COTableDef>("Orders");
    orders->AddField("No", kFieldText, FALSE);
    for (const char* no : {"A", "B"}) {
      // The row count before the append is the index of the row about to be added.
      const int row = orders->GetRowCount(FALSE);
      orders->AppendRow(-1);
      orders->GetField(0)->SetCellText(row, no);
    }
    auto* window = DynamicDowncast<CWndDesignData>(orders->FindInputWindow(CString::FromUtf8("录入"), TRUE));
    window->GenerateInputWindow();
    auto grid = std::make_unique<CWndDefGrid>();
    grid->SetRect(20, 120, 420, 300);
    // For this grid the field name is that of the related table, not of a field of Orders.
    grid->m_fieldName = "Lines";
    window->AddObject(std::move(grid));
    // The grid ends at 300, so the window is made at least 320 high and is never shrunk.
    window->m_height = std::max(window->m_height, 320);
    auto lines = std::make_unique<COTableDef>("Lines");
    lines->AddField("No", kFieldText, FALSE);
    lines->AddField("Item", kFieldText, FALSE);
    // As many rows for each order: only their texts tell them apart.
    const char* rows[][2] = {{"A", "AAAAAAAA"}, {"A", "AAAAAAAA"}, {"B", "BBBB"}, {"B", "BBBB"}};
    for (int r = 0; r < 4; ++r) {
      lines->AppendRow(-1);
      for (int f = 0; f < 2; ++f) lines->GetField(f)->SetCellText(r, rows[r][f]);
    }
    for (auto* table : {&orders, &lines}) {
      (*table)->SetDatabase(data.m_database.get());
      // The move leaves `orders` and `lines` null, so nothing may use them after the loop.
      data.m_database->m_tables.push_back(std::move(*table));
    }
    // Each end is written as table@field. The relation comes after both tables are in the
    // database, and it makes order A own the first two lines and order B the last two.
    data.m_database->AddRelation("Orders@No", "Lines@No", FALSE);
    const CString path = Scratch("orders.odb");
    SaveDocumentFile(path, data);
    ASSERT_TRUE(Start({ToQString(path)}));
    m_frame = m_app->GetMainFrame();
    ProcessEvents();
    ASSERT_TRUE(FindTreeItem(m_frame->m_pTableTree, "Orders", nullptr, TRUE, TRUE));
    ProcessEvents();
  }
  CMainFrame* m_frame = nullptr;
};

// What the window system shows of `widget`: the part of its window's backing store it
// covers (the offscreen platform grabs what was painted, not what would be painted now).
QImage OnScreen(QWidget* widget) {
  QWidget* top = widget->window();
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(top->winId()).toImage();
  // The widget's place is taken relative to its top-level window, since that whole window was
  // grabbed. Both compared images are brought to RGB32, because QImages of different formats do
  // not compare equal.
  return shown.copy(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size()))
      .convertToFormat(QImage::Format_RGB32);
}

TEST_F(RelatedGridTest, TheRelatedRowsOfTheNextRecordShowAtOnce) {
  m_frame->GetActiveDataView()->GetGrid()->SetFocusCell(CCellID(1, 1));  // order A
  int rowsOfA = -1, rowsOfB = -1;
  bool current = false;
  WhenDialogShows(CWndRunDlg::kDialogId, [&](QDialog* dialog) {
    auto* grid = dialog->findChild<CORelationDefCtrl*>();
    ASSERT_NE(grid, nullptr);
    ProcessEvents();
    rowsOfA = grid->GetRowCount() - grid->GetFixedRowCount();
    COTableDef* orders = m_frame->GetActiveDataView()->GetTableDef();
    ClickWindowButton(
        *DynamicDowncast<CWndDesignData>(orders->FindInputWindow(CString::FromUtf8("录入"), FALSE)),
        "NextRecord()");
    // Lets the pending repaint happen; what is on the screen afterwards is what a user would see
    // without touching the grid.
    ProcessEvents();
    rowsOfB = grid->GetRowCount() - grid->GetFixedRowCount();
    // grab() paints the viewport anew from its present contents, so it shows order B even if the
    // screen was never updated. Comparing it with OnScreen() therefore reveals a missed repaint,
    // which the equal row counts cannot.
    const QImage drawnNow = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    current = OnScreen(grid->viewport()) == drawnNow;
    EXPECT_TRUE(SaveScreenshot(dialog->grab().toImage(), QStringLiteral("app/related_grid.png")));
    dialog->reject();
  });
  ASSERT_TRUE(m_frame->SendCommand(kShowInputWindow));
  EXPECT_EQ(rowsOfA, 2);
  EXPECT_EQ(rowsOfB, 2);
  EXPECT_TRUE(current) << "the grid on the screen shows the rows of order B";
}

}  // namespace
