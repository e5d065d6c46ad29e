// The printer list: its entries, the PDF entry of a machine without printers, the
// default printer of the profile and the orientation.

#include "controls/printer_list.h"

#include <gtest/gtest.h>

#include <QPrinter>

#include "platform/ui/win_app.h"

namespace {

// Serves as the printer source handed to CPrinterList. Its order fixes the indexes used below:
// Office is 0, Plotter is 1, so 2 and -1 lie just outside the range.
std::vector<PrinterInfo> TwoPrinters() { return {{"Office", "lpt1"}, {"Plotter", "usb2"}}; }

TEST(PrinterList, EntriesAndThePdfEntryWithoutPrinters) {
  // With no printers found the count is still 1, because entry 0 becomes the PDF entry, and
  // selecting it sets the pdf flag that ApplyTo turns into the output format.
  CPrinterList none([] { return std::vector<PrinterInfo>{}; });
  ASSERT_EQ(none.GetCount(), 1);
  EXPECT_EQ(none.GetPrinterName(0), CAppPrinter::PdfPrinterName());
  PrinterSettings pdf;
  ASSERT_TRUE(none.SelectPrinter(&pdf, 0));
  EXPECT_TRUE(pdf.pdf);
  QPrinter printer;
  ApplyTo(pdf, &printer);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);

  CPrinterList list(TwoPrinters);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetPrinterName(1), "Plotter");
  EXPECT_EQ(list.GetPortName(1), "usb2");
  // An index out of range gives the text "Error" instead of failing, on both sides of the range.
  EXPECT_EQ(list.GetPrinterName(2), "Error");
  EXPECT_EQ(list.GetPortName(-1), "Error");
  PrinterSettings chosen;
  ASSERT_TRUE(list.SelectPrinter(&chosen, 0));
  EXPECT_EQ(chosen.device, "Office");
  EXPECT_EQ(chosen.driver, "winspool");
  EXPECT_EQ(chosen.port, "lpt1");
  EXPECT_FALSE(chosen.pdf);
  // Building again replaces the first settings.
  ASSERT_TRUE(list.SelectPrinter(&chosen, 1));
  EXPECT_EQ(chosen.device, "Plotter");
  // A printer that cannot be built must leave the earlier settings whole, so the device is still
  // Plotter.
  EXPECT_FALSE(list.BuildPrinterHandles(&chosen, "Gone", "winspool", "x"));
  EXPECT_EQ(chosen.device, "Plotter");
}

TEST(PrinterList, DefaultPrinterFromTheProfile) {
  CWinApp app("printer-list-test");
  app.SetRegistryKey("Kestrune");
  CPrinterList list(TwoPrinters);
  // Name and port must match a listed printer exactly: an empty port, "plotter" in lower case or
  // an empty name fails and leaves the orientation at 0, even with 1 stored. A stored orientation
  // of 7 does not stop the load; it only yields 0.
  struct {
    const char* name;
    const char* spooler;
    const char* port;
    int landscape;
    bool loaded;
    int orientation;
  } cases[] = {
      {"Plotter", "winspool", "usb2", 2, true, 2},  {"Plotter", "winspool", "usb2", 1, true, 1},
      {"Plotter", "winspool", "usb2", 7, true, 0},  {"Plotter", "winspool", "", 1, false, 0},
      {"plotter", "winspool", "usb2", 1, false, 0}, {"", "winspool", "usb2", 1, false, 0},
  };
  for (const auto& c : cases) {
    // Each pass writes all four values, since the profile keeps those of the row before.
    app.WriteProfileString("PrinterConfig", "PrinterName", c.name);
    app.WriteProfileString("PrinterConfig", "Spooler", c.spooler);
    app.WriteProfileString("PrinterConfig", "Port", c.port);
    app.WriteProfileInt("PrinterConfig", "Landscape", c.landscape);
    PrinterSettings settings;
    EXPECT_EQ(list.LoadDefaultPrinter(&settings), c.loaded ? TRUE : FALSE) << c.name << c.port;
    EXPECT_EQ(settings.orientation, c.orientation) << c.name << c.landscape;
    if (c.loaded) {
      EXPECT_EQ(settings.driver, "winspool");
    }
  }
  PrinterSettings settings;
  // Only the last call succeeds, so the landscape layout below comes from the 2.
  EXPECT_FALSE(CPrinterList::SetOrientation(&settings, 3));
  EXPECT_FALSE(CPrinterList::SetOrientation(nullptr, 1));
  EXPECT_TRUE(CPrinterList::SetOrientation(&settings, 2));
  QPrinter printer;
  ApplyTo(settings, &printer);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(PrinterList, TheApplicationsListChoosesTheApplicationsPrinter) {
  SetAppPrinterList(CPrinterList(TwoPrinters));
  AfxGetAppPrinter().Reset();
  // The paper is set before a printer is chosen, to show that choosing one replaces device and
  // port but keeps A3.
  AfxGetAppPrinter().SetPrinterPaper(DMPAPER_A3, 0, 0, DMORIENT_LANDSCAPE);
  EXPECT_EQ(AfxGetPrinterList().GetCount(), 2);
  EXPECT_TRUE(SelectAppPrinter(1));
  EXPECT_EQ(AfxGetAppPrinter().GetSettings().device, "Plotter");
  EXPECT_EQ(AfxGetAppPrinter().GetSettings().port, "usb2");
  EXPECT_EQ(AfxGetAppPrinter().GetPaperSize(), DMPAPER_A3) << "the paper stays";
  EXPECT_FALSE(SelectAppPrinter(2));
  EXPECT_FALSE(SelectAppPrinter(-1));
  EXPECT_EQ(AfxGetAppPrinter().GetSettings().device, "Plotter");
  // List and printer are shared by the whole application, so the Plotter settings are cleared
  // before the list is swapped.
  AfxGetAppPrinter().Reset();
  SetAppPrinterList(CPrinterList([] { return std::vector<PrinterInfo>{}; }));
  EXPECT_TRUE(SelectAppPrinter(0));
  EXPECT_TRUE(AfxGetAppPrinter().GetSettings().pdf);
  AfxGetAppPrinter().Reset();
}

}  // namespace
