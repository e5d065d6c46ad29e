#pragma once
// CPrinterList: the printers the program can print to, read once from a source (the
// system's printers by default). With no printer installed it holds one entry that
// prints to a PDF file, so printing always works. A chosen printer becomes a
// `PrinterSettings` value (app_printer.h), which the application's printer keeps.

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/app_printer.h"

struct PrinterInfo {
  CString name;
  CString port;
};

class CPrinterList {
 public:
  using Source = std::function<std::vector<PrinterInfo>()>;

  // Reads the printers from `source`, or from the system when it is empty.
  explicit CPrinterList(Source source = {});
  virtual ~CPrinterList() = default;

  int GetCount() const { return static_cast<int>(m_printers.size()); }
  // The name or port at `index`; "Error" for an index outside the list.
  CString GetPrinterName(int index) const;
  CString GetPortName(int index) const;
  // Settings for `device`, which must be in the list; the previous settings in `out` are
  // replaced. FALSE (and `out` unchanged) for a printer not in the list.
  BOOL BuildPrinterHandles(PrinterSettings* out, const CString& device, const CString& driver,
                           const CString& port) const;
  // The printer at `index` with the driver "winspool" and its port.
  BOOL SelectPrinter(PrinterSettings* out, int index) const;
  // The default printer of the profile section PrinterConfig (PrinterName, Spooler, Port,
  // Landscape); FALSE when one of the three names is empty or the printer is not listed.
  BOOL LoadDefaultPrinter(PrinterSettings* out) const;
  // Sets the orientation code (1 or 2); FALSE for another code or without settings.
  static BOOL SetOrientation(PrinterSettings* settings, int code);

 private:
  std::vector<PrinterInfo> m_printers;
  bool m_pdfOnly = false;
};

// The system's printers (QPrinterInfo).
std::vector<PrinterInfo> SystemPrinters();

// The application's printer list: the printers installed when the program started (read
// from the system the first time it is asked for), as the page set-up pages list them.
CPrinterList& AfxGetPrinterList();
// Replaces the application's printer list (start-up reads it again; tests give theirs).
void SetAppPrinterList(const CPrinterList& list);
// Makes the printer at `index` of the application's list the application's printer; the
// paper stays. FALSE (nothing changed) for an index outside the list.
BOOL SelectAppPrinter(int index);
