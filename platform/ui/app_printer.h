#pragma once
// The application's printer, in place of the framework's printer handles (DEVNAMES and
// DEVMODE): which printer, the paper and the orientation. Grids and reports write their
// paper into it before a job (SetPrinterPaper) and every job builds its QPrinter from it,
// at high resolution, so the preview and the printout count rows in the same device
// pixels. With no printer installed the application's printer writes a PDF file.

#include <QPageSize>
#include <memory>

#include "platform/base/cstring.h"

class QPrinter;

// Paper codes of the printer drivers, and orientation codes.
constexpr int DMPAPER_A3 = 8;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_A5 = 11;
constexpr int DMPAPER_B5 = 13;     // 182 x 257 mm
constexpr int DMPAPER_USER = 256;  // a size given in 0.1 mm
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

// A chosen printer: device, driver and port names and the orientation code (1 portrait,
// 2 landscape, 0 the printer's own).
struct PrinterSettings {
  CString device;
  CString driver;
  CString port;
  int orientation = 0;
  // The printer writes a PDF file instead of printing.
  bool pdf = false;
};

// Applies the settings to `printer`: the named printer (or PDF output) and orientation.
void ApplyTo(const PrinterSettings& settings, QPrinter* printer);

// The page size of a paper code: A3, A4, A5, B5 and the other sizes the drivers number;
// DMPAPER_USER (or a code without a size) is `width` x `length` in 0.1 mm, and A4 when
// that size is not positive.
QPageSize PageSizeOfPaper(int code, int width, int length);

class CAppPrinter {
 public:
  // The device name of the PDF printer offered when no printer is installed, in the
  // interface's language.
  static CString PdfPrinterName();

  // TRUE once a printer is chosen.
  BOOL HasPrinter() const { return !m_settings.device.IsEmpty(); }
  // Without a chosen printer takes the system's default printer (or its first), else the
  // PDF printer, without asking; the framework does so before every job.
  void EnsurePrinter();
  const PrinterSettings& GetSettings() const { return m_settings; }
  // Makes `settings` the application's printer (a printer chosen from the list); the
  // paper stays.
  void SelectPrinter(const PrinterSettings& settings);
  // The device name after EnsurePrinter; "Failed" when there is still none.
  CString GetPrinterDeviceName();

  // Makes sure a printer is chosen, then sets its paper: the paper code, width and
  // length in 0.1 mm (used with DMPAPER_USER) and the orientation (1 or 2; another code
  // keeps the orientation).
  void SetPrinterPaper(int paperSize, int width, int length, int orientation);
  int GetPaperSize() const { return m_paperSize; }
  int GetPaperWidth() const { return m_paperWidth; }
  int GetPaperLength() const { return m_paperLength; }
  int GetOrientation() const { return m_settings.orientation; }

  // A printer at high resolution with these settings and paper; the caller owns it. A
  // PDF printer still needs its output file name.
  std::unique_ptr<QPrinter> CreatePrinter();

  // Forgets the printer and the paper (tests; a program starts that way).
  void Reset();

 private:
  PrinterSettings m_settings;
  bool m_paperSet = false;
  int m_paperSize = DMPAPER_A4;
  int m_paperWidth = 2100;
  int m_paperLength = 2970;
};

// The application's printer (one per process, as the application object is).
CAppPrinter& AfxGetAppPrinter();
