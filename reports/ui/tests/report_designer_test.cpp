// The report designer offscreen: its canvas commands, the automatic report, tables and
// their structure, the clipboard, .orp files, closing and the preview.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "model/table_def.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_preview.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/modal_script.h"
#include "platform/ui/tests/bar_images.h"
#include "platform/ui/tests/pdf_reader.h"
#include "reports/model/report_line.h"
#include "reports/model/report_rect.h"
#include "reports/model/report_rgn.h"
#include "reports/model/reporter_data.h"
#include "reports/model/table_frame.h"
#include "reports/print/tests/report_print_fixture.h"
#include "reports/ui/report_ctrl.h"
#include "reports/ui/report_design_dlg.h"
#include "reports/ui/report_tools.h"
#include "reports/ui/report_ui_ids.h"
#include "reports/ui/tests/designer_fixture.h"

using namespace report_print_test;
using namespace report_ui_test;

namespace {

// Collects the texts in the band's object order. Objects that are not rectangles are passed over,
// so the result can be shorter than the band's object count.
CStringArray Texts(const CReportRgn* band) {
  CStringArray texts;
  for (const auto& object : band->GetObjects()) {
    if (const auto* box = DynamicDowncast<CReportRect>(object.get())) texts.push_back(box->m_text);
  }
  return texts;
}

}  // namespace

TEST_F(Designer, AutoReportLaysOutEveryFieldAndCancelKeepsTheBands) {
  const int before = m_report->GetBandCount();
  // The dialog runs inside AutoReport, so its answer has to be registered before the call. The
  // test goes through three rounds on the same report: cancelled, accepted without column widths,
  // and accepted with them.
  WhenDialogShows(IDD_AUTO_REPORT, [](QDialog* dialog) { dialog->reject(); });
  m_canvas->AutoReport();
  EXPECT_EQ(m_report->GetBandCount(), before);
  EXPECT_EQ(Texts(Band(kBandDetail)).size(), 4u) << "cancel leaves the report as it was";
  EXPECT_FALSE(m_canvas->IsModified());

  WhenDialogShows(IDD_AUTO_REPORT, [](QDialog* dialog) { dialog->accept(); });
  m_canvas->AutoReport();
  EXPECT_TRUE(m_canvas->IsModified());
  EXPECT_EQ(m_report->GetBandCount(), 7);
  EXPECT_EQ(Texts(Band(kBandReportHeader)), CStringArray{U("订单")});
  EXPECT_EQ(Texts(Band(kBandPageHead)), (CStringArray{U("名称"), U("金额"), U("数量")}));
  EXPECT_EQ(Texts(Band(kBandDetail)), (CStringArray{U("[名称]"), U("[金额]"), U("[数量]")}));
  EXPECT_EQ(Texts(Band(kBandPageFooter)), CStringArray{U("第%P页 共%S页")});
  // Without a grid the boxes step by 170 units from x = 350.
  const CRect second = Band(kBandDetail)->GetObject(1)->GetRect();
  // The right edge is 350 + 170 = 520. At 160 units wide, the box leaves 10 of its 170 unit step
  // as the gap.
  EXPECT_EQ(second, CRect(360, 4, 520, 69));
  // The band ends exactly at the bottom of its boxes.
  EXPECT_EQ(Band(kBandDetail)->GetHeight(), 69);

  // With a grid only the checked fields, at the grid's widths, framed by lines.
  m_canvas->SetColumnWidthSource([](const CString& field) { return field == U("金额") ? 96 : -1; });
  WhenDialogShows(IDD_AUTO_REPORT, [](QDialog* dialog) {
    auto* list = dialog->findChild<QListWidget*>(QString::number(IDC_FIELD_LIST));
    // The first item is the name field. A width of -1 does not by itself drop a field: the
    // quantity also gets -1 and still appears below.
    list->item(0)->setCheckState(Qt::Unchecked);
    dialog->accept();
  });
  m_canvas->AutoReport();
  EXPECT_EQ(Texts(Band(kBandDetail)), (CStringArray{U("[金额]"), U("[数量]")}));
  // 96 pixels at 96 per inch are 25.4 mm, or 254 units of 0.1 mm: 270 + 254 = 524.
  EXPECT_EQ(Band(kBandDetail)->GetObject(0)->GetRect(), CRect(270, 3, 524, 68));
}

TEST_F(Designer, InsertedTablesAreMergedSplitAndGrowOnTab) {
  m_canvas->SetCurrentBand(Band(kBandDetail));
  WhenDialogShows(IDD_CUSTOM_TABLE, [](QDialog* dialog) {
    // The refused accept leaves the dialog open, so the same script can correct the number and
    // accept again. The row count is left at the dialog's own value, which gives the 5 rows below.
    SetEdit(dialog, IDC_COLUMNS, 101);
    dialog->accept();  // refused: 101 columns
    EXPECT_TRUE(dialog->isVisible());
    SetEdit(dialog, IDC_COLUMNS, 6);
    dialog->accept();
  });
  m_canvas->SendCommand(ID_INSERT_TABLE);
  CTableFrame* table = m_canvas->GetSelectedTable();
  ASSERT_NE(table, nullptr);
  // 6 columns of 200 units make the width of 1200, and 5 rows of 80 the height of 400.
  EXPECT_EQ(table->GetRect(), CRect(150, 0, 1350, 400));
  EXPECT_EQ(table->GetRowCount(), 5);
  EXPECT_EQ(table->GetColumnCount(), 6);
  EXPECT_EQ(table->GetCellCount(), 30);
  // The table is selected as an object here; merging needs cells chosen inside it.
  EXPECT_FALSE(Update(*m_canvas, ID_MERGE_CELLS).enabled);

  // A hostile size is refused by the model's limit.
  EXPECT_EQ(m_canvas->InsertTable(9999, 100, 200, 80), nullptr);

  // Merge two cells of the first row.
  table->BeginEditing();
  // SelectCellObject starts the selection with one cell and SelectCell adds the second, which
  // makes merging possible.
  table->SelectCellObject(*m_canvas, table->GetCellAt(0, 0));
  table->SelectCell(*m_canvas, table->GetCellAt(0, 1));
  EXPECT_TRUE(Update(*m_canvas, ID_MERGE_CELLS).enabled);
  m_canvas->SendCommand(ID_MERGE_CELLS);
  // Two cells become one, so 30 drops to 29, and the merged cell spans both 200 unit columns.
  EXPECT_EQ(table->GetCellCount(), 29);
  EXPECT_EQ(table->GetCellAt(0, 0)->GetRect(), CRect(0, 0, 400, 80));

  // Split it again into 1 row of 2 columns.
  table->SelectCellObject(*m_canvas, table->GetCellAt(0, 0));
  WhenDialogShows(IDD_SPLIT_CELL, [](QDialog* dialog) {
    SetEdit(dialog, IDC_ROWS, 1);
    SetEdit(dialog, IDC_COLUMNS, 2);
    dialog->accept();
  });
  m_canvas->SendCommand(ID_SPLIT_CELL);
  // The merged cell gives way to two: 29 - 1 + 2 = 30.
  EXPECT_EQ(table->GetCellCount(), 30);

  // Tab on the last cell appends a row and moves to its first cell; Right there stays.
  table->SelectCellObject(*m_canvas, table->GetCellAt(4, 5));
  m_canvas->OnKeyDown(VK_RIGHT, false, false);
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(4, 5));
  m_canvas->OnKeyDown(VK_TAB, false, false);
  EXPECT_EQ(table->GetRowCount(), 6);
  // Row index 5 is the appended sixth row.
  EXPECT_EQ(table->GetCurrentCell(), table->GetCellAt(5, 0));
  EXPECT_TRUE(m_canvas->IsModified());
}

TEST_F(Designer, CommandsAreEnabledByTheSelection) {
  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(detail);
  // Update asks the command's own update handler again at each call, so every check sees the
  // selection as it stands at that moment.
  EXPECT_FALSE(Update(*m_canvas, ID_ALIGN_MIDDLE).enabled) << "no handler: always disabled";
  EXPECT_FALSE(Update(*m_canvas, ID_CENTER_ON_PAGE).enabled);
  // With false the object replaces the selection; with true, as further down, it joins it.
  m_canvas->Select(detail->GetObject(0), false);
  EXPECT_FALSE(Update(*m_canvas, ID_ALIGN_LEFT).enabled);
  EXPECT_TRUE(Update(*m_canvas, ID_CENTER_ON_PAGE).enabled);
  EXPECT_FALSE(Update(*m_canvas, ID_SEND_TO_BACK).enabled) << "already first";
  EXPECT_TRUE(Update(*m_canvas, ID_BRING_TO_FRONT).enabled);
  m_canvas->Select(detail->GetObject(1), true);
  EXPECT_TRUE(Update(*m_canvas, ID_ALIGN_LEFT).enabled);
  // Two objects have a single gap between them, so there is nothing to even out.
  EXPECT_FALSE(Update(*m_canvas, ID_SPACE_ACROSS).enabled);
  EXPECT_FALSE(Update(*m_canvas, ID_BRING_TO_FRONT).enabled) << "two selected";

  // Same width on boxes of 300 units keeps them; the lock toggles from the first.
  m_canvas->SendCommand(ID_ALIGN_TOP);
  EXPECT_TRUE(m_canvas->IsModified());
  m_canvas->SendCommand(ID_LOCK_OBJECTS);
  EXPECT_TRUE(detail->GetObject(0)->IsLocked() && detail->GetObject(1)->IsLocked());
  EXPECT_EQ(Update(*m_canvas, ID_LOCK_OBJECTS).checked, 1);

  // Deleting two objects asks first; No keeps them.
  m_sink.QueueAnswer(IDNO);
  m_canvas->OnKeyDown(VK_DELETE, false, false);
  EXPECT_EQ(detail->GetObjectCount(), 4);
  m_sink.QueueAnswer(IDYES);
  m_canvas->OnKeyDown(VK_DELETE, false, false);
  // The band starts with 4 objects, and both selected ones go.
  EXPECT_EQ(detail->GetObjectCount(), 2);
  EXPECT_EQ(m_sink.Messages(),
            (std::vector<CString>{LoadResString(IDS_REALLY_DELETE), LoadResString(IDS_REALLY_DELETE)}));
  // One object goes without a question.
  m_canvas->Select(detail->GetObject(0), false);
  m_canvas->OnKeyDown(VK_DELETE, false, false);
  EXPECT_EQ(detail->GetObjectCount(), 1);
  // Still the two questions from before: the single deletion added none.
  EXPECT_EQ(m_sink.Messages().size(), 2u);
}

TEST_F(Designer, ArrowKeysAndMouseMovesStepAsDesigned) {
  const struct {
    CPoint down, up, moved;
  } cases[] = {{{0, 0}, {4, 0}, {0, 0}},
               {{0, 0}, {7, 0}, {5, 0}},
               {{10, 10}, {3, 3}, {-5, -5}},
               {{0, 0}, {0, 12}, {0, 10}}};
  // Each axis is cut to a multiple of 5 towards zero: 4 gives 0 where rounding would give 5, and
  // -7 gives -5 where rounding down would give -10.
  for (const auto& c : cases) EXPECT_EQ(MoveStep(c.down, c.up), c.moved);

  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(detail);
  CReportObj* box = detail->GetObject(0);
  m_canvas->Select(box, false);
  const CRect before = box->GetRect();
  m_canvas->OnKeyDown(VK_RIGHT, false, false);
  m_canvas->OnKeyDown(VK_DOWN, false, false);
  // The keys move by single units, without the steps of 5 that a mouse move takes. Both corners
  // shift, so the size is kept.
  EXPECT_EQ(box->GetRect(), CRect(before.left + 1, before.top + 1, before.right + 1, before.bottom + 1));

  // A click with the rectangle tool that does not drag leaves nothing and returns to
  // selection; a drag makes a rectangle of that size.
  const int count = detail->GetObjectCount();
  // The tool is static, shared by all canvases, so it has to be back at 0 before the test ends. It
  // is set anew for the second attempt because the first release already reset it.
  CReporterCtrl::SetToolShape(2);
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(400, 60));
  ToolButtonUp(*m_canvas, 0, CPoint(400, 60));
  EXPECT_EQ(detail->GetObjectCount(), count);
  EXPECT_EQ(CReporterCtrl::GetToolShape(), 0);
  CReporterCtrl::SetToolShape(2);
  // The tool functions are called directly with report units, without a trip through pixels, so
  // the rectangle can be compared exactly.
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(400, 60));
  ToolMouseMove(*m_canvas, MK_LBUTTON, CPoint(600, 100));
  ToolButtonUp(*m_canvas, 0, CPoint(600, 100));
  ASSERT_EQ(detail->GetObjectCount(), count + 1);
  EXPECT_EQ(detail->GetObject(count)->GetRect(), CRect(400, 60, 600, 100));
  EXPECT_EQ(CReporterCtrl::GetToolShape(), 0);

  // Dragging the new rectangle by 17 units moves it by 15.
  ToolButtonDown(*m_canvas, MK_LBUTTON, CPoint(500, 80));
  ToolMouseMove(*m_canvas, MK_LBUTTON, CPoint(517, 80));
  ToolButtonUp(*m_canvas, 0, CPoint(517, 80));
  EXPECT_EQ(detail->GetObject(count)->GetRect(), CRect(415, 60, 615, 100));
}

// A press, a move and a release of the left button on the canvas, at points given in
// report units; `from == to` clicks.
void Drag(CReporterCtrl& canvas, const CPoint& from, const CPoint& to) {
  auto send = [&](QEvent::Type type, const CPoint& at, Qt::MouseButtons buttons) {
    // Going through whole pixels can shift a point slightly, so positions after a drag are
    // compared with a tolerance.
    const QPointF local(canvas.ToPixels(at.x), canvas.ToPixels(at.y));
    // The buttons argument is the state after the event: left during the press and the move, none
    // at the release.
    QMouseEvent event(type, local, canvas.viewport()->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    // The viewport of a scroll area is what receives its mouse events. sendEvent delivers at once,
    // so results can be checked as soon as Drag returns.
    QApplication::sendEvent(canvas.viewport(), &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  if (to != from) send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST_F(Designer, AnObjectDraggedIntoAnotherBandBelongsToThatBand) {
  // A one-row table in the report header, dragged down below the detail band's boxes.
  CReportRgn* header = Band(kBandReportHeader);
  CReportRgn* detail = Band(kBandDetail);
  m_canvas->SetCurrentBand(header);
  // One row of two cells, each 300 by 50 units.
  CTableFrame* table = m_canvas->InsertTable(1, 2, 300, 50);
  ASSERT_NE(table, nullptr);
  for (CTableCell* cell : table->GetRow(0)->GetCells()) cell->m_text = U("每行一次");
  ASSERT_EQ(table->GetParent(), header);
  // Objects are placed relative to their band, so the band's top is added to get a canvas point.
  // 25 is half the row's height, well away from its lines.
  const CPoint grip(table->GetLeft() + 100, header->GetTop() + table->GetTop() + 25);
  const CPoint dropped(grip.x, detail->GetTop() + 95);
  // A plain click selects the table first; the drag then starts on an object that is already
  // selected.
  Drag(*m_canvas, grip, grip);
  ASSERT_EQ(m_canvas->GetFirstSelected(), table);
  Drag(*m_canvas, grip, dropped);
  // The same object must change its owner: it is found under the new band and no longer in the old
  // one.
  EXPECT_EQ(table->GetParent(), detail);
  EXPECT_EQ(header->IndexOfObject(table), -1);
  EXPECT_EQ(m_canvas->GetCurrentBand(), detail);
  // Where it was dropped on the page, and the band holds all of it.
  EXPECT_NEAR(detail->GetTop() + table->GetTop(), dropped.y - 25, 5);
  // The table's bottom is measured from the band's top, so it compares directly with the band's
  // height.
  EXPECT_GE(detail->GetHeight(), table->GetBottom());
  EXPECT_TRUE(m_canvas->IsModified());

  // A click where it now lies selects it; a double click there is the table's, not the
  // report settings'.
  m_canvas->ClearSelection();
  // Worked out afresh, since the table's position now counts from the detail band.
  const CPoint there(table->GetLeft() + 100, detail->GetTop() + table->GetTop() + 25);
  Drag(*m_canvas, there, there);
  EXPECT_EQ(m_canvas->GetFirstSelected(), table);
  bool settings = false;
  // No dialog should appear. If one does, the script records it and dismisses it, so the test
  // fails instead of waiting for an answer.
  WhenDialogShows(0, [&](QDialog* shown) {
    settings = true;
    shown->reject();
  });
  const QPointF local(m_canvas->ToPixels(there.x), m_canvas->ToPixels(there.y));
  QMouseEvent twice(QEvent::MouseButtonDblClick, local, m_canvas->viewport()->mapToGlobal(local), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_canvas->viewport(), &twice);
  EXPECT_FALSE(settings);
  EXPECT_TRUE(table->IsEditing());
  SaveShot(m_canvas.get(), "report_table_moved_to_detail.png");

  // Printed once per record: 11 records, 2 cells each.
  AfxGetAppPrinter().SelectPrinter(
      PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
  const CString pdf = PathOf("moved_table.pdf");
  // Printing to PDF asks for a file name, which the hook supplies. The fixture clears this hook in
  // TearDown, but the print dialog hook set next has to be cleared by the test itself.
  SetFileDialogHook([pdf](const FileDialogRequest&) -> std::optional<CString> { return pdf; });
  SetPrintDialogHook([](QPrinter*) { return true; });  // all pages
  // With asking turned off and the range set to everything, the records are chosen without a
  // dialog, ahead of the printing.
  m_canvas->SetAskFlag(false);
  m_canvas->SetPrintRange(kPrintAll);
  ASSERT_TRUE(m_canvas->ChoosePrintRows());
  ASSERT_TRUE(m_canvas->PrintReport(nullptr, FALSE));
  SetPrintDialogHook(nullptr);
  // The application's printer is shared, so the PDF choice must not carry over to later tests.
  AfxGetAppPrinter().Reset();
  const QString text = pdf_reader::Text(ToQString(pdf));
  // The exact count would also show a copy of the table left behind in the header.
  EXPECT_EQ(text.count(QString::fromUtf8("每行一次")), 22) << text.toStdString();
}

TEST_F(Designer, PasteTakesReportObjectsOnlyAndAllOrNone) {
  CReportRgn* detail = Band(kBandDetail);
  CReportRgn* footer = Band(kBandReportFooter);
  m_canvas->SetCurrentBand(detail);
  m_canvas->Select(detail->GetObject(0), false);
  // Objects 0 and 2 are copied, leaving out the one between them. They arrive side by side, so the
  // former object 2 is looked up at before + 1.
  m_canvas->Select(detail->GetObject(2), true);
  m_canvas->CopySelection();
  ASSERT_TRUE(CReporterCtrl::ClipboardHasObjects());
  m_canvas->SetCurrentBand(footer);
  const int before = footer->GetObjectCount();
  m_canvas->PasteObjects();
  ASSERT_EQ(footer->GetObjectCount(), before + 2);
  EXPECT_EQ(footer->GetObject(before)->GetRect(), detail->GetObject(0)->GetRect()) << "same band coordinates";
  EXPECT_EQ(static_cast<CReportRect*>(footer->GetObject(before + 1))->m_text, U("[金额]*1"));

  // Puts raw bytes on the clipboard under the report format, so that PasteObjects reads them like
  // a real copy. The clipboard owns the mime data afterwards.
  auto offer = [](const QByteArray& bytes) {
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromLatin1(kReportClipboardFormat), bytes);
    QApplication::clipboard()->setMimeData(mime.release());
  };
  // Garbage, a count far beyond the bytes, and a band among boxes change nothing.
  offer(QByteArray("\x05\x00garbage", 9));
  // Bad bytes are tried twice: directly, where the refusal can be read from the result, and
  // through the clipboard command. The explicit length is needed because the data holds a zero
  // byte, at which a plain string would end.
  EXPECT_FALSE(m_canvas->PasteObjectBytes(QByteArray("\x05\x00garbage", 9)));
  m_canvas->PasteObjects();
  offer(QByteArray("\xFF\xFF\x00\x00", 4));
  EXPECT_FALSE(m_canvas->PasteObjectBytes(QByteArray("\xFF\xFF\x00\x00", 4)));
  m_canvas->PasteObjects();
  EXPECT_EQ(footer->GetObjectCount(), before + 2);
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    ar.WriteCount(2);
    // A valid box comes first and the band second, so a paste that added objects while still
    // reading would leave the box behind.
    ar.WriteObject(detail->GetObject(1));
    ar.WriteObject(detail);
    ar.Close();
  }
  const QByteArray mixed(reinterpret_cast<const char*>(memory.Data().data()),
                         static_cast<qsizetype>(memory.Data().size()));
  EXPECT_FALSE(m_canvas->PasteObjectBytes(mixed));
  offer(mixed);
  m_canvas->PasteObjects();
  EXPECT_EQ(footer->GetObjectCount(), before + 2);
}

TEST_F(Designer, OrpFilesRoundTripByteForByteAndADamagedOneChangesNothing) {
  m_canvas->SetCurrentBand(Band(kBandDetail));
  ASSERT_NE(m_canvas->InsertTable(3, 4, 200, 80), nullptr);
  const CString first = PathOf("a.orp"), second = PathOf("b.orp");
  const CString damaged = FromQString(m_dir.filePath(QStringLiteral("坏报表.orp")));
  ASSERT_TRUE(m_canvas->ExportReport(first));

  CReporterData other;
  other.CreateDefaultBands();
  CReporterCtrl canvas;
  canvas.SetReportData(&other);
  // The second canvas works on a report of its own, so what it exports can come only from the file
  // it read.
  ASSERT_TRUE(canvas.ImportReport(first));
  EXPECT_TRUE(canvas.IsModified());
  ASSERT_TRUE(canvas.ExportReport(second));
  // Comparing the two exports shows anything that reading lost or altered, without checking the
  // fields one by one.
  EXPECT_EQ(FileBytes(first), FileBytes(second));

  // Import reads the whole file before it replaces anything.
  std::vector<char> bytes = FileBytes(first);
  // Half the file keeps a proper beginning and loses its end, so the damage is not in the first
  // bytes.
  bytes.resize(bytes.size() / 2);
  QFile cut(ToQString(damaged));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // Closing writes out what is still buffered, before the import opens the file.
  cut.close();
  const int bands = other.GetBandCount();
  EXPECT_FALSE(canvas.ImportReport(damaged));
  EXPECT_EQ(other.GetBandCount(), bands);
  EXPECT_FALSE(canvas.ImportReport(PathOf("none.orp")));
  // Each says which file and why, in the user's words (the file names as they are).
  EXPECT_EQ(m_sink.Messages(),
            (std::vector<CString>{U("文件“") + damaged + U("”不是报表文件，或已损坏。报表没有改变。"),
                                  U("找不到文件“") + PathOf("none.orp") + U("”。")}));
}

TEST_F(Designer, TheDesignerAsksBeforeClosingAModifiedReportAndCopiesBackOnSave) {
  CReporterData stored;
  stored.CreateDefaultBands();
  stored.SetName(U("明细"));
  // Opens a designer on a fresh clone of the stored report, so an edit reaches a later run only if
  // it was copied back to `stored`. The dialog is returned so that its flags can be read after it
  // has closed.
  auto run = [&](std::function<void(CReportDesignDlg&)> steps) {
    auto dialog = std::make_unique<CReportDesignDlg>();
    dialog->m_pStoredReport = &stored;
    dialog->m_pWorkingCopy = stored.Clone();
    dialog->m_pTableDef = m_table.get();
    CReportDesignDlg& dlg = *dialog;
    // The result is IDCANCEL however the dialog was closed; whether to save is told by
    // m_bSaveOnClose.
    EXPECT_EQ(RunModal(dlg, [&] { steps(dlg); }), IDCANCEL);
    return dialog;
  };

  // Unmodified: closes without a question.
  auto plain = run([](CReportDesignDlg& dlg) {
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("设计报表-明细"));
    dlg.OnClose();
  });
  EXPECT_FALSE(plain->m_bSaveOnClose);
  EXPECT_TRUE(m_sink.Messages().empty());

  // Modified: Cancel keeps it open, No discards, Yes sets save on close.
  auto discarded = run([this](CReportDesignDlg& dlg) {
    dlg.GetCanvas()->SetCurrentBand(dlg.GetCanvas()->GetReportData()->FindBand(kBandDetail));
    dlg.GetCanvas()->InsertTable(2, 2, 200, 80);
    // An answer is queued only for the closes that ask. The refusal while the preview is open is a
    // message, so none is queued there.
    m_sink.QueueAnswer(IDCANCEL);
    dlg.OnClose();
    EXPECT_TRUE(dlg.isVisible());
    // While the preview is open the designer refuses to close, and shows the preview.
    dlg.GetCanvas()->ShowPreview();
    ASSERT_TRUE(dlg.GetCanvas()->IsPreviewRunning());
    // The designer is brought to the front first, so that finding the preview active afterwards
    // proves OnClose put it there.
    dlg.activateWindow();
    QApplication::processEvents();
    dlg.OnClose();
    EXPECT_TRUE(dlg.isVisible());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), dlg.GetCanvas()->GetPreview());
    dlg.GetCanvas()->ClosePreview();
    m_sink.QueueAnswer(IDNO);
    dlg.OnClose();
  });
  EXPECT_FALSE(discarded->m_bSaveOnClose);
  // The order matters: the question answered with Cancel, the preview notice, then the question
  // answered with No.
  EXPECT_EQ(m_sink.Messages(), (std::vector<CString>{LoadResString(IDS_SAVE_MODIFIED_REPORT),
                                                     LoadResString(IDS_CLOSE_PREVIEW_FIRST),
                                                     LoadResString(IDS_SAVE_MODIFIED_REPORT)}));
  // The table was inserted into the working copy, which was discarded with the dialog.
  EXPECT_EQ(stored.FindBand(kBandDetail)->GetObjectCount(), 0);

  auto kept = run([this](CReportDesignDlg& dlg) {
    // Setting the modified flag is enough to be asked; no real edit is needed for this run.
    dlg.GetCanvas()->SetModified();
    m_sink.QueueAnswer(IDYES);
    dlg.OnClose();
  });
  EXPECT_TRUE(kept->m_bSaveOnClose);

  // The save command copies back at once; closing afterwards asks nothing.
  m_sink.Clear();
  // The earlier messages were cleared so that the check below counts only this run.
  run([](CReportDesignDlg& dlg) {
    dlg.GetCanvas()->SetCurrentBand(dlg.GetCanvas()->GetReportData()->FindBand(kBandDetail));
    dlg.GetCanvas()->InsertTable(2, 2, 200, 80);
    dlg.SendCommand(ID_SAVE_REPORT);
    dlg.OnClose();
  });
  EXPECT_TRUE(m_sink.Messages().empty());
  // The stored report had no object in this band before, so the one found is the table copied back
  // by the save command.
  EXPECT_EQ(stored.FindBand(kBandDetail)->GetObjectCount(), 1);
}

// A box naming a picture of the files folder shows the picture on the canvas and in the
// preview, PNG as BMP, and never its name.
TEST_F(Designer, PicturesOfEveryRasterKindShowOnTheCanvasAndInThePreview) {
  // Each picture has a colour of its own, so counting that colour tells which one was drawn. The
  // last name has its extension in capitals.
  const struct {
    const char* name;
    const char* format;
    QRgb colour;
  } cases[] = {{"dot.bmp", "BMP", qRgb(255, 0, 0)},
               {"dot.png", "PNG", qRgb(0, 0, 255)},
               {"mark.PNG", "PNG", qRgb(0, 160, 0)}};
  // The boxes are 200 wide at steps of 250: 1000 to 1200, 1250 to 1450 and 1500 to 1700, so none
  // covers another.
  int left = 1000;
  for (const auto& c : cases) {
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(c.colour);
    ASSERT_TRUE(picture.save(m_dir.filePath(QString::fromLatin1(c.name)), c.format));
    auto box = std::make_unique<CReportRect>(CRect(left, 5, left + 200, 105));
    box->m_text = c.name;
    box->m_position = 2;
    Band(kBandDetail)->AddObject(std::move(box));
    left += 250;
  }
  // The boxes went straight into the report and not through a canvas command, so the layout is
  // brought up to date by hand.
  m_report->LayoutBands();
  m_canvas->SetFilesFolder(FromQString(m_dir.path()));
  m_canvas->resize(1000, 500);
  m_canvas->show();
  // Converted to the format the pictures were filled in, so that the colours compare alike; the
  // preview is treated the same way.
  const QImage canvas = m_canvas->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  m_canvas->SetAskFlag(false);
  m_canvas->SetPrintRange(kPrintAll);
  m_canvas->ShowPreview();
  CPrintPreviewWnd* preview = m_canvas->GetPreview();
  ASSERT_NE(preview, nullptr);
  preview->resize(900, 700);
  const QImage page = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The source has 40 x 40 = 1600 pixels; asking for more than 50 leaves room for the different
    // scaling of the two views.
    EXPECT_GT(pdf_reader::CountPixels(canvas, c.colour), 50) << "on the canvas";
    EXPECT_GT(pdf_reader::CountPixels(page, c.colour), 50) << "in the preview";
  }
  m_canvas->ClosePreview();
}

// Both tool bars show an image on every button, the theme's or the program's own, and
// the menu the same images for those commands.
TEST_F(Designer, EveryButtonOfBothBarsShowsAnImage) {
  CReporterData stored;
  stored.CopyFrom(*m_report);
  // Declared after `stored`, so it is destroyed first and its pointer to the stored report stays
  // valid for its whole life.
  CReportDesignDlg dialog;
  Prepare(dialog, stored);
  dialog.resize(1000, 700);
  RunModal(dialog, [&] {
    const struct {
      UINT id;
      const char* file;
    } bars[] = {{IDR_REPORT_OBJECTS_BAR, ":/reports_ui/toolbar_202.txt"},
                {IDR_REPORT_TABLE_BAR, ":/reports_ui/toolbar_351.txt"}};
    for (const auto& bar : bars) {
      SCOPED_TRACE(bar.id);
      QFile file(QString::fromLatin1(bar.file));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      ToolBarData data;
      std::string error;
      // The expected buttons are read from the tool bar's own data, so a button added there is
      // checked without changing this test.
      ASSERT_TRUE(ParseToolBarData(file.readAll().toStdString(), data, error)) << error;
      bar_images::ExpectEveryButtonHasAnImage(&dialog, data, dialog.findChild<QMenuBar*>(),
                                              QStringLiteral("reports/designer_bar_%1.png").arg(bar.id));
    }
    dialog.OnClose();
  });
}

TEST_F(Designer, ScreenshotsOfTheDesignerAndThePreview) {
  CReporterData stored;
  stored.CopyFrom(*m_report);
  stored.SetName(U("订单"));
  CReportDesignDlg dialog;
  Prepare(dialog, stored);
  dialog.resize(1000, 700);
  RunModal(dialog, [&] {
    CReporterCtrl* canvas = dialog.GetCanvas();
    canvas->SetCurrentBand(canvas->GetReportData()->FindBand(kBandReportFooter));
    CTableFrame* table = canvas->InsertTable(2, 3, 250, 60);
    ASSERT_NE(table, nullptr);
    canvas->Select(canvas->GetReportData()->FindBand(kBandDetail)->GetObject(1), false);
    // The selection has just changed, so the buttons are refreshed before the picture is taken.
    dialog.UpdateToolBars();
    SaveShot(&dialog, "report_designer.png");
    // The preview prints every record without asking.
    canvas->SetAskFlag(false);
    canvas->SetPrintRange(kPrintAll);
    // Kept to show that neither the preview nor printing from it leaves its own zoom on the
    // canvas.
    const int screenZoom = canvas->GetZoom();
    dialog.SendCommand(ID_REPORT_PREVIEW);
    CPrintPreviewWnd* preview = canvas->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPageCount(), 3u);
    preview->resize(900, 700);
    SaveShot(preview, "report_preview.png");
    // Pages drawn for the preview leave the designer's canvas at the screen's zoom.
    EXPECT_EQ(canvas->GetZoom(), screenZoom);
    // Printing from the preview lays the report out again: five more records, a page more.
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    const CString pdf = PathOf("from_preview.pdf");
    SetFileDialogHook([pdf](const FileDialogRequest&) -> std::optional<CString> { return pdf; });
    SetPrintDialogHook([](QPrinter*) { return true; });  // all pages
    // The rows are added while the preview is open, so the fourth page can appear only if printing
    // lays the report out anew instead of reusing the three pages.
    for (int r = 0; r < 5; ++r) m_table->AppendRow(-1);
    preview->SendCommand(AFX_ID_PREVIEW_PRINT);
    SetPrintDialogHook(nullptr);
    EXPECT_TRUE(QFileInfo::exists(ToQString(pdf)));
    EXPECT_EQ(preview->GetPageCount(), 4u);
    EXPECT_EQ(canvas->GetZoom(), screenZoom);
    AfxGetAppPrinter().Reset();
    // A second preview command gives the open one the focus.
    dialog.SendCommand(ID_REPORT_PREVIEW);
    // The same window is still there, so the command did not open a second one.
    EXPECT_EQ(canvas->GetPreview(), preview);
    canvas->ClosePreview();
    EXPECT_FALSE(canvas->IsPreviewRunning());
    // The inserted table marked the report as modified; without this, OnClose would ask a question
    // for which no answer is queued.
    canvas->SetModified(false);
    dialog.OnClose();
  });
}
