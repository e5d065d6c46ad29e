#pragma once
// A table of orders and a report over it, for the printing tests: 11 records, a report
// header, a detail band that holds five records a page on a 100 mm page, a report footer
// and a page foot with the page numbers and a page sum.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/cstring.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/tests/pdf_reader.h"
#include "reports/model/report_rect.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_printer.h"

namespace report_print_test {

inline CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// A box without border at (x, 5) in the band.
inline CReportRect* AddBox(CReportRgn* band, int x, int width, const CString& text, int expression = 0) {
  auto box = std::make_unique<CReportRect>(CRect(x, 5, x + width, 55));
  box->m_penStyle = kPenNull;
  box->m_position = 3;
  box->m_text = text;
  box->m_expression = expression;
  box->m_size = 10;
  return static_cast<CReportRect*>(band->AddObject(std::move(box)));
}

// "名称" (单0 to 单10), "金额" (money, r x 1.5) and "数量" (r). The names are not Latin
// letters followed by digits: the reader loses such digits of the CJK fonts installed.
inline std::unique_ptr<COTableDef> MakeOrders(int rows = 11) {
  auto table = std::make_unique<COTableDef>(U("订单"));
  table->AddField(U("名称"), kFieldText, FALSE);
  table->AddField(U("金额"), kFieldDouble, FALSE);
  table->AddField(U("数量"), kFieldDouble, FALSE);
  table->GetField(1)->m_editStyle = 7;
  for (int r = 0; r < rows; ++r) {
    table->AppendRow(-1);
    table->GetField(0)->SetCellText(r, U("单") + FormatString("%d", r));
    table->GetField(1)->SetCellText(r, FormatString("%g", r * 1.5));
    table->GetField(2)->SetCellText(r, FormatString("%d", r));
  }
  return table;
}

// A 210 x 100 mm page. The PDF printer keeps 3.53 mm of each edge, so about 690 units
// are free for the detail band on the first page and 770 on the others: the 130-unit
// detail band prints five records on each.
inline std::unique_ptr<CReporterData> MakeOrderReport() {
  auto report = std::make_unique<CReporterData>();
  report->m_paperCode = CReporterData::kPaperUser;
  report->m_paperWidth = 2100;
  report->m_paperHeight = 1000;
  report->CreateDefaultBands();
  for (int type : {kBandPageHeader, kBandPageHead, kBandPageTail}) report->RemoveBand(type);
  auto height = [&](int type, int h) { report->FindBand(type)->SetBottom(report->FindBand(type)->GetTop() + h); };
  height(kBandReportHeader, 80);
  height(kBandDetail, 130);
  height(kBandReportFooter, 60);
  height(kBandPageFooter, 60);
  report->LayoutBands();
  AddBox(report->FindBand(kBandReportHeader), 150, 600, U("订单报表标题"));
  CReporterData& r = *report;
  AddBox(r.FindBand(kBandDetail), 150, 300, U("[名称]"));
  AddBox(r.FindBand(kBandDetail), 500, 300, U("[金额]"));
  AddBox(r.FindBand(kBandDetail), 850, 300, U("[金额]*1"), 1);
  AddBox(r.FindBand(kBandDetail), 1200, 300, U("[没有此字段]"));
  AddBox(r.FindBand(kBandReportFooter), 150, 600, U("报表结束"));
  AddBox(r.FindBand(kBandPageFooter), 150, 300, U("PAGESUM(\"数量\")"), 1);
  AddBox(r.FindBand(kBandPageFooter), 1300, 700, U("第%P页 共%S页"));
  report->LayoutBands();
  return report;
}

// The application's printer writes PDF files; the file dialog answers the path given.
class PrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pdf_reader::ToolsInstalled()) << "scripts/setup.sh installs poppler-utils";
    AfxGetAppPrinter().Reset();
    AfxGetAppPrinter().SelectPrinter(
        PrinterSettings{CAppPrinter::PdfPrinterName(), "winspool", "FILE:", 0, true});
    SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<CString> {
      if (m_answer.IsEmpty()) return std::nullopt;
      return m_answer;
    });
    SetPrintDialogHook([](QPrinter*) { return true; });  // all pages
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    SetPrintDialogHook(nullptr);
    SetPrintRangeAsker(nullptr);
    AfxGetAppPrinter().Reset();
  }
  CString PathOf(const char* name) { return FromQString(m_dir.filePath(QString::fromUtf8(name))); }
  // The range question answers `choice`.
  void AnswerRange(const PrintRangeChoice& choice) {
    SetPrintRangeAsker([choice, this](COTableDef*, int highest, PrintRangeChoice* out) {
      m_highest = highest;
      *out = choice;
      return true;
    });
  }
  // The text of a page of the PDF (0: all pages). The serif CJK font draws 页 with the
  // glyph of the radical U+2EDA, and the reader names it so.
  QString Page(const CString& path, int page) {
    return pdf_reader::Text(ToQString(path), page).replace(QChar(0x2EDA), QChar(0x9875));
  }

  QTemporaryDir m_dir;
  CString m_answer;
  int m_highest = -2;
  CRecordingUiSink m_sink;
  CScopedUiSink m_scoped{&m_sink};
};

}  // namespace report_print_test
