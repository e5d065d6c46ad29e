#include "platform/ui/print_job.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/base/atomic_file.h"
#include "platform/base/command_unit.h"
#include "platform/base/exceptions.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/app_printer.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/deferred_drawing.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/page_range_dlg.h"
#include "platform/ui/print_progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

namespace {

PrintDialogHook& DialogHook() {
  static PrintDialogHook hook;
  return hook;
}

// The most pages painted for their pictures before they print: the first pages go to the
// printer soon, whatever the job's length.
constexpr UINT kGatheredPages = 64;

CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

int g_directPrints = 0;

// Tells that the printout into `path` failed, and why.
void TellFileFailure(const CFileException& error, const CString& path) {
  AfxMessageBox(WriteFailureText(LoadResString(AFX_IDP_FAILED_TO_START_PRINT), error, path),
                MB_OK | MB_ICONEXCLAMATION);
}

// Whether the file at `path` (native) ends as every PDF does, with its trailer's "%%EOF".
bool EndsAsPdf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  constexpr std::streamoff kTail = 1024;
  in.seekg(size > kTail ? size - kTail : 0);
  const std::string tail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return tail.find("%%EOF") != std::string::npos;
}

}  // namespace

PageMetrics MetricsOf(QPrinter* printer) {
  PageMetrics m;
  m.horzRes = printer->width();
  m.vertRes = printer->height();
  m.dpiX = printer->logicalDpiX();
  m.dpiY = printer->logicalDpiY();
  int resolution = printer->resolution();
  QPageLayout layout = printer->pageLayout();
  QRect paint = layout.paintRectPixels(resolution);
  m.paper = FromQRect(layout.fullRectPixels(resolution).translated(-paint.topLeft()));
  return m;
}

CPrintDC::CPrintDC(QPainter* painter) : CDC(painter) { SetPrinting(true); }

CPrintDC::CPrintDC(QPainter* painter, const PageMetrics& metrics) : CDC(painter) {
  SetPrinting(true);
  SetDeviceMetrics(metrics.horzRes, metrics.vertRes, metrics.dpiX, metrics.dpiY);
}

void WithLayoutDC(const PageMetrics& metrics, const std::function<void(CDC&)>& fn) {
  QImage image(1, 1, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(metrics.dpiX / 0.0254));
  image.setDotsPerMeterY(qRound(metrics.dpiY / 0.0254));
  QPainter painter(&image);
  CPrintDC dc(&painter, metrics);
  fn(dc);
}

BOOL PrintPages(IPrintSource* source, QPagedPaintDevice* device, const CString& docName, CPrintInfo* info) {
  auto* printer = dynamic_cast<QPrinter*>(device);
  if (printer) printer->setDocName(ToQString(docName));
  // A printout into a file is made as every file the program makes: under a temporary
  // name in the chosen folder, put at the chosen name once whole, never through a link.
  const QString chosen = printer != nullptr ? printer->outputFileName() : QString();
  std::unique_ptr<CAtomicFile> file;
  if (!chosen.isEmpty()) {
    try {
      file = std::make_unique<CAtomicFile>(FromQString(chosen));
      printer->setOutputFileName(QString::fromStdString(file->TemporaryPath()));
    } catch (const CFileException& e) {
      TellFileFailure(e, FromQString(chosen));
      return FALSE;
    }
  }
  struct NameBack {
    QPrinter* printer;
    const QString& chosen;
    ~NameBack() {
      if (!chosen.isEmpty()) printer->setOutputFileName(chosen);
    }
  } nameBack{printer, chosen};
  // Pages are long work: the job reports between them, answers the windows, and 取消 or
  // a close the user lets stop it ends it at the next page, leaving no file behind.
  CPrintProgress progress(docName);
  QPainter painter;
  if (!painter.begin(device)) {
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  bool ok = true;
  {
    CPrintDC dc(&painter);
    info->m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    source->OnBeginPrinting(&dc, info);
    // The pages the user chose in the print dialog, within those the source counted.
    UINT from = info->GetFromPage();
    UINT to = info->GetToPage();
    if (printer && printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
      from = std::max(from, static_cast<UINT>(printer->fromPage()));
      to = std::min(to, static_cast<UINT>(std::max(printer->toPage(), printer->fromPage())));
    }
    const UINT last = std::min(to, info->GetToPage());
    progress.SetPages(from, last);
    // The drawings the pages need (pictures another process draws) are asked for before
    // the pages print, by painting the pages where nothing shows, and waited for once: a
    // page then never waits for a picture, and one not drawn in time prints as its
    // stand-in. Pages whose drawings would not all fit in memory at once go in batches,
    // and so do more pages than kGatheredPages, so that the first pages print soon.
    CPrintDrawingJob job;
    const bool gather = CPrintDrawingJob::Current() == &job && DeferredDrawingPossible();
    const PageMetrics metrics{
        device->width(), device->height(), device->logicalDpiX(), device->logicalDpiY(), {}};
    bool started = false;  // the document starts with its first page; later pages are started here
    for (UINT page = from; ok && page <= last && info->m_bContinuePrinting && progress.GoesOn();
         job.NextBatch()) {
      UINT end = last + 1;  // the first page after the batch
      if (gather) {
        CPrintInfo pages = *info;
        end = page;
        WithLayoutDC(metrics, [&](CDC& layout) {
          do {
            if (!progress.Step(end, false)) return;
            pages.m_nCurPage = end++;
            const int saved = layout.SaveDC();
            source->OnPrint(&layout, &pages);
            layout.RestoreDC(saved);
          } while (end <= last && pages.m_bContinuePrinting && !job.Full() && end - page < kGatheredPages);
        });
        if (progress.IsStopping()) break;
      }
      job.WaitForDrawings();
      for (; page < end && page <= last && info->m_bContinuePrinting; ++page) {
        if (!progress.Step(page, true)) break;
        if (started && !device->newPage()) {
          ok = false;
          break;
        }
        started = true;
        info->m_nCurPage = page;
        int saved = dc.SaveDC();
        source->OnPrint(&dc, info);
        dc.RestoreDC(saved);
      }
    }
    source->OnEndPrinting(&dc, info);
  }
  // A job stopped before its end prints nothing: the printer's job is cancelled, the
  // file's temporary goes with `file`.
  bool stopped = !progress.GoesOn();
  if ((!ok || stopped) && printer) printer->abort();
  painter.end();
  // A file's end is written last: a 取消 heard meanwhile still leaves no file.
  if (file && !stopped) stopped = !progress.GoesOn();
  if (stopped) return FALSE;
  if (ok && file) {
    try {
      // Qt's writer says nothing of a write that failed: a printout that does not end is
      // one, and a write where it wrote tells why.
      if (printer->outputFormat() == QPrinter::PdfFormat && !EndsAsPdf(file->TemporaryPath())) {
        const int err = file->ProbeWriteError();
        throw CFileException(
            err != 0 ? CFileException::CauseFromErrno(err) : CFileException::genericException, err,
            FromQString(chosen));
      }
      file->Commit();
    } catch (const CFileException& e) {
      TellFileFailure(e, FromQString(chosen));
      return FALSE;
    }
  }
  if (!ok) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK | MB_ICONEXCLAMATION);
  return ok ? TRUE : FALSE;
}

QImage RenderPreviewPage(IPrintSource* source, CPrintInfo* info, const PageMetrics& metrics, QSize size) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Fonts given in points measure as they do on the printer.
  image.setDotsPerMeterX(qRound(metrics.dpiX / 0.0254));
  image.setDotsPerMeterY(qRound(metrics.dpiY / 0.0254));
  QPainter painter(&image);
  if (metrics.horzRes > 0 && metrics.vertRes > 0) {
    painter.scale(static_cast<qreal>(image.width()) / metrics.horzRes,
                  static_cast<qreal>(image.height()) / metrics.vertRes);
  }
  {
    CPrintDC dc(&painter, metrics);
    info->m_rectDraw = CRect(0, 0, metrics.horzRes, metrics.vertRes);
    source->OnPrint(&dc, info);
  }
  painter.end();
  return image;
}

std::unique_ptr<QPrinter> DoPrintDialog(QWidget* parent) {
  std::unique_ptr<QPrinter> printer = AfxGetAppPrinter().CreatePrinter();
  if (printer->outputFormat() == QPrinter::PdfFormat) {
    // The pages to print are asked as a printer's dialog asks them, then the file.
    if (g_directPrints == 0) {
      const CSuspendLiftedRights wait("print dialog");
      if (DialogHook()) {
        if (!DialogHook()(printer.get())) return nullptr;
      } else {
        CPageRangeDlg range(parent != nullptr ? parent : QApplication::activeWindow());
        range.ReadFrom(*printer);
        if (range.DoModal() != IDOK) return nullptr;
        range.WriteTo(*printer);
      }
    }
    FileDialogRequest request;
    request.open = false;
    request.filter = LoadResString(IDS_PDF_FILTER);
    request.defaultExtension = "pdf";
    request.overwritePrompt = true;
    CString path = AskFileName(request, parent);
    if (path.IsEmpty()) return nullptr;
    printer->setOutputFileName(ToQString(path));
    return printer;
  }
  if (g_directPrints > 0) return printer;
  const CUserWait user;
  const CSuspendLiftedRights wait("print dialog");
  if (DialogHook()) return DialogHook()(printer.get()) ? std::move(printer) : nullptr;
  QPrintDialog dialog(printer.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  // The page count is known only once the source lays the job out: any range may be
  // asked for, and the loop keeps to the pages there are.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setMinMax(1, CPrintInfo::kUnknownLastPage);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  if (RunModal(dialog, "print dialog") != QDialog::Accepted) return nullptr;
  return printer;
}

void SetPrintDialogHook(PrintDialogHook hook) { DialogHook() = std::move(hook); }

CDirectPrintScope::CDirectPrintScope() { ++g_directPrints; }

CDirectPrintScope::~CDirectPrintScope() { --g_directPrints; }

CString PrintJobName(const QWidget* window) {
  if (CWinApp* app = AfxGetApp(); app && !app->GetAppTitle().IsEmpty()) return app->GetAppTitle();
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (!w->windowTitle().isEmpty()) return FromQString(w->windowTitle());
  }
  return CString();
}
