#pragma once
// The page loop every printout goes through (printing, the preview's pages and tests),
// the DC it hands the print source, and the print dialog of the application's printer.

#include <QImage>
#include <functional>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/ui/dc.h"
#include "platform/ui/print_source.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A printer's page in its device pixels: the printable area (HORZRES x VERTRES, the
// origin of every printout) and the whole sheet around it.
struct PageMetrics {
  int horzRes = 0;
  int vertRes = 0;
  int dpiX = 0;
  int dpiY = 0;
  CRect paper;  // the sheet, relative to the printable area's top-left corner
};
PageMetrics MetricsOf(QPrinter* printer);

// A DC on a printer page: on the printer itself, or scaled onto an image for the
// preview, where it still answers the printer's metrics and device area.
class CPrintDC : public CDC {
 public:
  explicit CPrintDC(QPainter* painter);
  CPrintDC(QPainter* painter, const PageMetrics& metrics);
};

// Prints `source` on `device`, named `docName`: the document starts, the drawing area of
// `info` becomes the printable area, OnBeginPrinting, then for each page from the first
// to the last of `info` (stopping when the source clears m_bContinuePrinting) a new page
// and OnPrint, then OnEndPrinting. A document or page that cannot be started ends the
// job (aborted on a printer) with message AFX_IDP_FAILED_TO_START_PRINT; FALSE then.
// The pages are long work (CPrintProgress): the windows answer between them, and 取消
// (or a close the user lets stop the job) ends it with nothing printed: a printer's job
// is cancelled, a file is not written; FALSE, with no message.
BOOL PrintPages(IPrintSource* source, QPagedPaintDevice* device, const CString& docName, CPrintInfo* info);

// Page `info->m_nCurPage` of `source` as the preview shows it: white, `size` pixels for
// the printable area of `metrics`, drawn through a CPrintDC scaled from printer pixels.
QImage RenderPreviewPage(IPrintSource* source, CPrintInfo* info, const PageMetrics& metrics, QSize size);

// Runs `fn` on a DC with the printer's metrics that draws nowhere: where a printout is
// laid out (OnBeginPrinting) and ended for the preview.
void WithLayoutDC(const PageMetrics& metrics, const std::function<void(CDC&)>& fn);

// Where to print, asked the way the printouts ask: with a printer, the print dialog
// (no selection and no print-to-file; a page range; copies go to the driver); with the
// PDF printer (no printer installed), the page range (CPageRangeDlg), then the name of
// the PDF file to write. The printer to print on, built from the application's printer
// and owned by the caller; null when cancelled.
std::unique_ptr<QPrinter> DoPrintDialog(QWidget* parent = nullptr);

// While a hook is set, DoPrintDialog asks it instead of showing the print dialog or the
// PDF printer's page range (the PDF file name still comes from AskFileName and its hook);
// it may set the printer's range; false cancels. Null removes it.
using PrintDialogHook = std::function<bool(QPrinter*)>;
void SetPrintDialogHook(PrintDialogHook hook);

// While one lives, DoPrintDialog shows no print dialog and asks no page range: printouts
// go to the application's printer as it is set, whole (a print request from the desktop).
// The PDF printer still asks for the file to write.
class CDirectPrintScope {
 public:
  CDirectPrintScope();
  ~CDirectPrintScope();
  CDirectPrintScope(const CDirectPrintScope&) = delete;
  CDirectPrintScope& operator=(const CDirectPrintScope&) = delete;
};

// The name of a print job: the application's title, else the title of `window` or of
// its nearest ancestor that has one.
CString PrintJobName(const QWidget* window);
