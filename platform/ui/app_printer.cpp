/*
 * Keeps the choice of printer, paper and orientation and builds a fresh QPrinter from it for each
 * job. EnsurePrinter fills in a printer when none is chosen; SetPrinterPaper, CreatePrinter and
 * GetPrinterDeviceName call it first, so their callers need no setup. CreatePrinter then puts the
 * settings on the new printer through ApplyTo and, once a paper was set, adds the size
 * PageSizeOfPaper finds.
 */
#include "platform/ui/app_printer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/base/string_table.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/qt_text.h"

void ApplyTo(const PrinterSettings& settings, QPrinter* printer) {
  if (settings.pdf) {
    printer->setOutputFormat(QPrinter::PdfFormat);
  } else {
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(ToQString(settings.device));
  }
  // Code 0 matches neither test and leaves the orientation the printer already has.
  if (settings.orientation == DMORIENT_PORTRAIT) printer->setPageOrientation(QPageLayout::Portrait);
  if (settings.orientation == DMORIENT_LANDSCAPE) printer->setPageOrientation(QPageLayout::Landscape);
}

QPageSize PageSizeOfPaper(int code, int width, int length) {
  switch (code) {
    case DMPAPER_A3: return QPageSize(QPageSize::A3);
    case DMPAPER_A4: return QPageSize(QPageSize::A4);
    case DMPAPER_A5: return QPageSize(QPageSize::A5);
    case DMPAPER_B5: return QPageSize(QPageSize::JisB5);
    default: break;
  }
  // Qt looks up the remaining driver codes and answers Custom for one it does not know; such a
  // code falls through to the given measures, as DMPAPER_USER does.
  if (code != DMPAPER_USER) {
    QPageSize::PageSizeId id = QPageSize::id(code);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  if (width <= 0 || length <= 0) return QPageSize(QPageSize::A4);
  // Tenths of a millimetre become millimetres: 2100 x 2970 gives 210.0 x 297.0. ExactMatch keeps a
  // size that is merely close to a standard one from being turned into it.
  return QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(),
                   QPageSize::ExactMatch);
}

CString CAppPrinter::PdfPrinterName() { return LoadResString(IDS_PDF_PRINTER); }

void CAppPrinter::EnsurePrinter() {
  if (HasPrinter()) return;
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    if (!all.isEmpty()) info = all.first();
  }
  // Both branches below replace m_settings as a whole, so the orientation is saved here and put
  // back.
  int orientation = m_settings.orientation;
  if (info.isNull()) {
    m_settings = PrinterSettings{PdfPrinterName(), "winspool", "FILE:", orientation, true};
  } else {
    m_settings = PrinterSettings{FromQString(info.printerName()), "winspool", FromQString(info.location()),
                                 orientation, false};
  }
}

void CAppPrinter::SelectPrinter(const PrinterSettings& settings) { m_settings = settings; }

CString CAppPrinter::GetPrinterDeviceName() {
  EnsurePrinter();
  return HasPrinter() ? m_settings.device : CString("Failed");
}

void CAppPrinter::SetPrinterPaper(int paperSize, int width, int length, int orientation) {
  EnsurePrinter();
  // Until this is set, CreatePrinter leaves the page size of the new printer alone and does not
  // apply the default A4 members.
  m_paperSet = true;
  m_paperSize = paperSize;
  m_paperWidth = width;
  m_paperLength = length;
  if (orientation == DMORIENT_PORTRAIT || orientation == DMORIENT_LANDSCAPE) m_settings.orientation = orientation;
}

std::unique_ptr<QPrinter> CAppPrinter::CreatePrinter() {
  EnsurePrinter();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  ApplyTo(m_settings, printer.get());
  if (m_paperSet) {
    // The page size is set first: the orientation applies to it.
    QPageLayout::Orientation orientation = printer->pageLayout().orientation();
    // The orientation was read back after ApplyTo, so with orientation code 0 it is the printer's
    // own that is restored.
    printer->setPageSize(PageSizeOfPaper(m_paperSize, m_paperWidth, m_paperLength));
    printer->setPageOrientation(orientation);
  }
  return printer;
}

void CAppPrinter::Reset() { *this = CAppPrinter(); }

CAppPrinter& AfxGetAppPrinter() {
  static CAppPrinter printer;
  return printer;
}
