/*
 * Turns the printers a source reports into a list fixed at construction, and a chosen entry into a
 * settings value. Selection by index and the saved default both go through BuildPrinterHandles,
 * which fills the caller's struct. One list, created on first use, serves the whole application,
 * and SelectAppPrinter passes its result on to the application's printer.
 */
#include "controls/printer_list.h"

#include <QPrinterInfo>
#include <memory>

#include "platform/ui/qt_text.h"
#include "platform/ui/win_app.h"

std::vector<PrinterInfo> SystemPrinters() {
  std::vector<PrinterInfo> out;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    out.push_back({FromQString(info.printerName()), FromQString(info.location())});
  return out;
}

CPrinterList::CPrinterList(Source source) {
  m_printers = source ? source() : SystemPrinters();
  // This also covers a given source that returns nothing, so the list has at least one entry and
  // index 0 is valid.
  if (m_printers.empty()) {
    m_printers.push_back({CAppPrinter::PdfPrinterName(), "FILE:"});
    m_pdfOnly = true;
  }
}

CString CPrinterList::GetPrinterName(int index) const {
  return index >= 0 && index < GetCount() ? m_printers[index].name : CString("Error");
}

CString CPrinterList::GetPortName(int index) const {
  return index >= 0 && index < GetCount() ? m_printers[index].port : CString("Error");
}

BOOL CPrinterList::BuildPrinterHandles(PrinterSettings* out, const CString& device, const CString& driver,
                                       const CString& port) const {
  if (!out) return FALSE;
  for (const PrinterInfo& p : m_printers) {
    // Only the name is matched; driver and port are taken from the caller without comparing them
    // with the entry.
    if (p.name != device) continue;
    *out = PrinterSettings{device, driver, port, 0, m_pdfOnly};
    return TRUE;
  }
  return FALSE;
}

BOOL CPrinterList::SelectPrinter(PrinterSettings* out, int index) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  return BuildPrinterHandles(out, m_printers[index].name, "winspool", m_printers[index].port);
}

BOOL CPrinterList::LoadDefaultPrinter(PrinterSettings* out) const {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString name = app->GetProfileString("PrinterConfig", "PrinterName", "");
  CString spooler = app->GetProfileString("PrinterConfig", "Spooler", "");
  CString port = app->GetProfileString("PrinterConfig", "Port", "");
  int landscape = app->GetProfileInt("PrinterConfig", "Landscape", 1);
  if (name.IsEmpty() || spooler.IsEmpty() || port.IsEmpty()) return FALSE;
  bool listed = false;
  for (const PrinterInfo& p : m_printers) listed = listed || p.name == name;
  if (!listed) return FALSE;
  BuildPrinterHandles(out, name, spooler, port);
  // Runs after BuildPrinterHandles, which overwrites the whole struct. A stored code such as 3 is
  // refused and leaves the settings as built.
  SetOrientation(out, landscape);
  return TRUE;
}

BOOL CPrinterList::SetOrientation(PrinterSettings* settings, int code) {
  if (!settings || (code != 1 && code != 2)) return FALSE;
  settings->orientation = code;
  return TRUE;
}

namespace {

// Returns the pointer by reference, so callers can both fill and replace it.
std::unique_ptr<CPrinterList>& AppList() {
  static std::unique_ptr<CPrinterList> list;
  return list;
}

}  // namespace

CPrinterList& AfxGetPrinterList() {
  if (!AppList()) AppList() = std::make_unique<CPrinterList>();
  return *AppList();
}

// The copy is complete before the old list is destroyed; references obtained earlier from
// AfxGetPrinterList end here.
void SetAppPrinterList(const CPrinterList& list) { AppList() = std::make_unique<CPrinterList>(list); }

BOOL SelectAppPrinter(int index) {
  PrinterSettings settings;
  if (!AfxGetPrinterList().SelectPrinter(&settings, index)) return FALSE;
  AfxGetAppPrinter().SelectPrinter(settings);
  return TRUE;
}
