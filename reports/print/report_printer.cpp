#include "reports/print/report_printer.h"

#include <QFileInfo>
#include <QPrinter>
#include <algorithm>
#include <vector>

#include "controls/picture_cache.h"
#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/definitions.h"
#include "model/field.h"
#include "model/formula_hook.h"
#include "model/number_sum.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/dc.h"
#include "platform/ui/print_job.h"
#include "platform/ui/qt_text.h"
#include "reports/model/reporter_data.h"
#include "reports/print/report_draw.h"

namespace {

constexpr UINT IDS_NO_SUCH_REPORT = 34077;  // 不存在名称为%s的报表！
// Distinct picture files a printer holds on to at once; a column of picture paths printed
// over many records would otherwise keep every picture of the job.
constexpr std::size_t kPictureCacheSize = 64;

PrintRangeAsker& Asker() {
  static PrintRangeAsker asker;
  return asker;
}

// The name at the end of a path written with "/" or "\" (stepping over double-byte
// characters, whose second byte can be "\").
CString BaseName(const CString& path) {
  const std::string_view s = path.view();
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); i += cp936::CharLength(s, i)) {
    if (s[i] == '/' || s[i] == '\\') start = i + 1;
  }
  return CString(std::string(s.substr(start)));
}

}  // namespace

void SetPrintRangeAsker(PrintRangeAsker asker) { Asker() = std::move(asker); }

// Sums of the columns over the rows of the table from row 0, made once per job, so that
// every page's PAGESUM and TOPAGESUM costs the same on the last page as on the first.
class CReportPrinter::CPageSums : public IColumnSums {
 public:
  double SumColumn(COTableDef* table, const CString& column, int first, int last, BOOL includeFiltered) override {
    COField* field = table ? table->FindField(column) : nullptr;
    if (!field) return 0;
    const int rows = table->GetRowCount(TRUE);
    // The range is clamped as the table clamps it.
    if (last < 0 || last >= rows) last = rows - 1;
    if (first < 0 || first >= rows) first = 0;
    if (rows <= 0 || first > last) return 0;
    std::vector<CNumberSum>& prefix = m_prefix[std::make_tuple(table, column, includeFiltered != FALSE)];
    if (prefix.size() != static_cast<std::size_t>(rows) + 1) {
      CFormulaOperation operation;
      table->UpdateBarredRows();
      prefix.assign(static_cast<std::size_t>(rows) + 1, CNumberSum());
      // A row barred to the user counts in no sum of his printout; nor does a column
      // hidden from him.
      const bool readable = table->CanUserReadField(column);
      for (int row = 0; row < rows; ++row) {
        const double value =
            readable && table->IsRowInScope(row, includeFiltered) ? field->GetCellNumber(row, 0) : 0;
        prefix[static_cast<std::size_t>(row) + 1] = prefix[static_cast<std::size_t>(row)];
        prefix[static_cast<std::size_t>(row) + 1].Add(value);
      }
    }
    return prefix[static_cast<std::size_t>(last) + 1].Since(prefix[static_cast<std::size_t>(first)]);
  }

 private:
  std::map<std::tuple<COTableDef*, CString, bool>, std::vector<CNumberSum>> m_prefix;
};

CReportPrinter::CReportPrinter() = default;
CReportPrinter::~CReportPrinter() = default;

void CReportPrinter::SetReportData(CReporterData* report) {
  m_report = report;
  if (m_report) m_report->LayoutBands();
}

int CReportPrinter::GetColumnCount() const {
  return m_report ? std::clamp(m_report->m_columnCount, 1, kMaxReportColumns) : 1;
}

// ---- choosing the records ---------------------------------------------------------------

BOOL CReportPrinter::ChoosePrintRows() {
  if (!m_table) return FALSE;
  m_printList.clear();
  const int n = m_table->GetRowCount(TRUE);
  // Rows the row-rights formula bars to the user are not his to print, whatever the
  // range; the range counts his records, as he sees them.
  m_table->UpdateBarredRows();
  std::vector<int> own;
  own.reserve(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    if (!m_table->IsRowBarred(r)) own.push_back(r);
  }
  const int count = static_cast<int>(own.size());
  int first = 0, last = count - 1;
  if (m_ask) {
    PrintRangeChoice choice{m_printRange, 0, count - 1, m_condition};
    if (Asker()) {
      if (!Asker()(m_table, count - 1, &choice)) return FALSE;
      m_printRange = choice.range;
      m_condition = choice.condition;
      first = std::max(choice.first, 0);
      last = std::min(choice.last, count - 1);
    }
  }
  m_ask = true;
  auto add = [&](int row) {
    if (!m_table->IsRowBarred(row)) m_printList.push_back(static_cast<DWORD>(row));
  };
  auto addCurrent = [&] {
    if (m_currentRecord >= 0 && m_currentRecord < n) add(m_currentRecord);
  };
  switch (m_printRange) {
    case kPrintAll:
    case kPrintFromTo:
      for (int at = m_printRange == kPrintAll ? 0 : first; at <= last; ++at)
        add(own[static_cast<std::size_t>(at)]);
      break;
    case kPrintCurrent: addCurrent(); break;
    case kPrintShown:
      if (m_shownRecords.empty()) {
        addCurrent();
        break;
      }
      m_table->ShowAllRows(FALSE);
      m_filteredTable = true;
      for (DWORD r : m_shownRecords) {
        if (r >= static_cast<DWORD>(n) || m_table->IsRowBarred(static_cast<int>(r))) continue;
        m_printList.push_back(r);
        m_table->SetRowsFiltered(static_cast<int>(r), static_cast<int>(r), 0);
      }
      break;
    case kPrintCondition: {
      // One parse for all rows, and each message of the engine once for the job.
      CRowFormula condition(m_table, CString(), m_condition);
      m_filteredTable = true;
      for (int r = 0; r < n; ++r) {
        const bool holds = !m_condition.IsEmpty() && !m_table->IsRowBarred(r) && condition.Holds(r);
        m_table->SetRowsFiltered(r, r, holds ? 0 : 1);
        if (holds) m_printList.push_back(static_cast<DWORD>(r));
      }
      break;
    }
    default: break;
  }
  return TRUE;
}

// ---- printing ---------------------------------------------------------------------------

void CReportPrinter::ApplyPaperToPrinter() const {
  if (!m_report) return;
  // The stored size is that of the turned page; the printer turns an upright one.
  if (m_report->m_orientation == CReporterData::kLandscape) {
    AfxGetAppPrinter().SetPrinterPaper(m_report->m_paperCode, m_report->m_paperHeight, m_report->m_paperWidth,
                                       m_report->m_orientation);
  } else {
    AfxGetAppPrinter().SetPrinterPaper(m_report->m_paperCode, m_report->m_paperWidth, m_report->m_paperHeight,
                                       m_report->m_orientation);
  }
}

BOOL CReportPrinter::PrintReport(QPrinter* printer, BOOL check, QWidget* parent) {
  if (!m_table) return FALSE;
  if (check && !ChoosePrintRows()) return FALSE;
  if (!parent) parent = GetDialogParent();
  std::unique_ptr<QPrinter> own;
  if (!printer) {
    ApplyPaperToPrinter();
    own = DoPrintDialog(parent);
    if (!own) return FALSE;
    printer = own.get();
  }
  CFormulaBatch batch;
  CPrintInfo info;
  return PrintPages(this, printer, PrintJobName(parent), &info);
}

BOOL CReportPrinter::OnPreparePrinting(CPrintInfo* info) {
  (void)info;
  if (m_table && !ChoosePrintRows()) return FALSE;
  ApplyPaperToPrinter();
  return TRUE;
}

namespace {

// The printer's zoom for one step of a printout, the screen's again afterwards: the
// designer's canvas is the same object and paints between the steps while a preview is
// open.
class CPrinterZoom {
 public:
  CPrinterZoom(CReportCanvas& canvas, CDC* dc) : m_canvas(canvas), m_saved(canvas.GetZoom()) {
    canvas.SetZoom(dc->GetDeviceCaps(LOGPIXELSY));
  }
  ~CPrinterZoom() { m_canvas.SetZoom(m_saved); }
  CPrinterZoom(const CPrinterZoom&) = delete;
  CPrinterZoom& operator=(const CPrinterZoom&) = delete;

 private:
  CReportCanvas& m_canvas;
  int m_saved;
};

}  // namespace

void CReportPrinter::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  CPrinterZoom zoom(*this, dc);
  m_printing = true;
  m_pageSums = std::make_unique<CPageSums>();
  if (!m_report) {
    m_plan = CReportPagePlan();
    info->SetMaxPage(1);
    return;
  }
  m_plan = CReportPagePlan::ForReport(*m_report, *this, dc->GetDeviceCaps(VERTRES), m_printList.size(),
                                      m_printRange == kPrintCurrent);
  info->SetMaxPage(m_plan.GetPageCount());
}

int CReportPrinter::GetPageStartIndex(CDC* dc, CPrintInfo* info) {
  if (!m_report) return 0;
  CPrinterZoom zoom(*this, dc);
  m_plan = CReportPagePlan::ForReport(*m_report, *this, dc->GetDeviceCaps(VERTRES), m_printList.size(),
                                      m_printRange == kPrintCurrent);
  return static_cast<int>(m_plan.GetPageStart(info->m_nCurPage));
}

void CReportPrinter::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!m_report) return;
  CPrinterZoom zoom(*this, dc);
  m_currentPage = static_cast<int>(info->m_nCurPage);
  m_pageCount = static_cast<int>(info->GetMaxPage());
  {
    CFormulaBatch batch;
    DrawPage(dc, info->m_nCurPage);
  }
  m_currentPage = m_pageCount = m_pageFirst = m_pageLast = -1;
}

void CReportPrinter::DrawPage(CDC* dc, UINT page) {
  dc->SetViewportOrg(0, 0);
  const std::size_t size = m_printList.size();
  const std::size_t start = m_plan.GetPageStart(page), end = m_plan.GetPageEnd(page);
  if (start >= size) return;  // no record for this page: it stays blank
  // A page prints its own positions of the list, in the list's order, whatever the
  // record numbers (the shown rows come in the grid's order).
  m_pageFirst = static_cast<int>(m_printList[start]);
  const std::size_t next = m_plan.GetPageStart(page + 1);
  m_pageLast = static_cast<int>(next >= 1 && next - 1 < size && page < m_plan.GetPageCount() ? m_printList[next - 1]
                                                                                             : m_printList.back());
  const CReporterData& report = *m_report;
  const int pageHeight = dc->GetDeviceCaps(VERTRES);
  const int x0 = ToPixels(report.m_leftMargin);
  int y = ToPixels(report.m_topMargin);
  LONGLONG free = static_cast<LONGLONG>(pageHeight) - y - ToPixels(report.m_bottomMargin);
  for (const auto& band : report.GetBands()) {
    const int type = band->GetType();
    if (type == kBandColumnFooter || type == kBandPageTail || type == kBandPageFooter) free -= ToPixels(band->GetHeight());
  }
  const int spacing = ToPixels(report.m_columnSpacing);
  const int columns = GetColumnCount();
  auto drawAt = [&](const CReportRgn& band, int x, int top) {
    dc->SetViewportOrg(x, top);
    DrawBandForPrint(*this, dc, band);
  };
  for (const auto& owned : report.GetBands()) {
    CReportRgn& band = *owned;
    const int h = ToPixels(band.GetHeight());
    const int w = ToPixels(band.GetRight() - band.GetLeft() - kReportLabelWidth);
    band.SetRecord(m_pageFirst);
    switch (band.GetType()) {
      case kBandReportHeader:
        if (page != 1) break;
        [[fallthrough]];
      case kBandPageHeader:
      case kBandPageHead:
        drawAt(band, x0, y);
        y += h;
        free -= h;
        break;
      case kBandColumnHeader:
      case kBandColumnFooter:
        for (int c = 0; c < columns; ++c) drawAt(band, x0 + c * (w + spacing), y);
        y += h;
        free -= h;
        break;
      case kBandDetail: {
        if (h <= 0) break;
        const LONGLONG rows = std::max<LONGLONG>(1, free / h);
        std::size_t position = start;
        LONGLONG firstColumnRows = 0;
        for (int c = 0; position < end; ++c) {
          LONGLONG r = 0;
          for (; r < rows && position < end; ++r, ++position) {
            band.SetRecord(static_cast<int>(m_printList[position]));
            drawAt(band, x0 + c * (w + spacing), SaturateInt(y + r * h));
          }
          if (c == 0) firstColumnRows = r;
        }
        y = SaturateInt(y + firstColumnRows * h);
        break;
      }
      case kBandPageTail:
        drawAt(band, x0, y);
        y += h;
        break;
      case kBandReportFooter:
        if (page != m_plan.GetPageCount()) break;
        drawAt(band, x0, y);
        y += h;
        break;
      case kBandPageFooter:
        drawAt(band, x0, pageHeight - ToPixels(report.m_bottomMargin) - h);
        break;
      default: break;
    }
  }
  dc->SetViewportOrg(0, 0);
}

void CReportPrinter::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  (void)dc;
  (void)info;
  m_pageSums.reset();
  m_printing = false;
}

void CReportPrinter::OnFilePrint() { PrintReport(nullptr, TRUE, GetDialogParent()); }

// ---- texts ------------------------------------------------------------------------------

CString CReportPrinter::GetObjectText(const CString& text, int record, int expression) {
  if (!m_report) return CString();
  if (!m_table) return text;
  if (expression) {
    if (text.IsEmpty()) return CString();
    // An expression only shows, with no more than whoever stored the report may.
    const CDefinitionRun run(m_table->GetDatabase(), Definition::kReportExpression, m_report->GetAuthor());
    if (!run.Allowed()) return CString();
    CDBExpression formula(m_table, record);
    formula.m_pDatabase = m_table->GetDatabase();
    formula.m_nPageFirstRow = m_pageFirst;
    formula.m_nPageLastRow = m_pageLast;
    // The whole printout's first and last record, so that TOTALPAGECOUNT counts it.
    if (m_currentPage >= 0 && !m_printList.empty()) {
      formula.m_nTotalFirst = static_cast<int>(m_printList.front());
      formula.m_nTotalLast = static_cast<int>(m_printList.back());
    }
    formula.m_bIncludeFiltered = m_printRange < kPrintShown;
    formula.m_pColumnSums = m_pageSums.get();
    FormulaValue value;
    if (!formula.Evaluate(text, value)) return CString();
    if (!value.m_strText.IsEmpty()) return value.m_strText;
    return value.IsNumber() ? FormatNumber(value.m_dNumber, -1) : CString();
  }
  CString name;
  if (BracketedName(text, &name)) {
    if (!m_table->FindField(name)) return text;
    CString shown;
    m_table->FormatCellText(name, record, &shown);
    return shown;
  }
  if (m_currentPage < 0) return text;
  CString result = text;
  const CString page = FormatString("%d", m_currentPage), count = FormatString("%d", m_pageCount);
  result.Replace("%P", page.GetString());
  result.Replace("%p", page.GetString());
  result.Replace("%S", count.GetString());
  result.Replace("%s", count.GetString());
  return result;
}

int CReportPrinter::GetReferencedFieldType(const CString& text) const {
  CString name = text;
  BracketedName(text, &name);
  const COField* field = m_table ? m_table->FindField(name) : nullptr;
  return field ? field->GetType() : kFieldText;
}

// ---- pictures ---------------------------------------------------------------------------

CString CReportPrinter::ResolvePicturePath(const CString& name) const {
  if (!m_filesFolder.IsEmpty()) {
    // A name from a report file is only a name here: it cannot reach out of the folder.
    const CString candidate = m_filesFolder + "/" + BaseName(name);
    if (QFileInfo(ToQString(candidate)).isFile()) return candidate;
  }
  return name;
}

CPictureObject* CReportPrinter::FindPicture(const CString& path) {
  if (path.IsEmpty()) return nullptr;
  auto it = m_pictures.find(path);
  // While a job runs a picture loaded once serves every page; on the screen the pictures
  // every window shares give a changed file read again.
  if (it != m_pictures.end() && m_printing) return it->second.get();
  std::shared_ptr<CPictureObject> picture = LoadCachedPicture(path);
  if (it == m_pictures.end()) {
    if (m_pictures.size() >= kPictureCacheSize) m_pictures.clear();
    it = m_pictures.emplace(path, nullptr).first;
  }
  it->second = std::move(picture);
  return it->second.get();
}

// ---- printing one record -------------------------------------------------------------

BOOL PrintCurrentRecordReport(COTableDef* table, const CString& name, int record, const CString& filesFolder,
                              QWidget* parent) {
  if (!table) return FALSE;
  auto* report = DynamicDowncast<CReporterData>(table->FindReport(name));
  if (!report) {
    AfxMessageBox(FormatString(LoadResString(IDS_NO_SUCH_REPORT).GetString(), name.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CReportPrinter printer;
  printer.SetTableDef(table);
  printer.SetFilesFolder(filesFolder);
  printer.SetCurrentRecord(record);
  printer.GetPrintList() = {static_cast<DWORD>(std::max(record, 0))};
  printer.SetPrintRange(kPrintCurrent);
  printer.SetAskFlag(false);
  printer.SetReportData(report);
  return printer.PrintReport(nullptr, FALSE, parent);
}
