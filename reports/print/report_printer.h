#pragma once
// CReportPrinter: a report canvas that prints. It holds a report (not owned) and the
// table whose records it prints, chooses the records (the print range), lays the pages
// out (CReportPagePlan) and draws each page band by band, the detail band once per
// record in one or more columns. It needs no window: the table view and business windows
// print through one made on the stack, and the designer's canvas window derives from it.
//
// Printing goes through the print core (platform/ui/print_source.h): PrintReport runs the
// page loop on the application's printer, and the preview drives the same steps.
//
// The range question: while the ask flag is set, ChoosePrintRows asks the installed
// PrintRangeAsker which records to print (the print range dialog of the program; tests
// install a script). Without an asker the current range is used as it stands.

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/print_source.h"
#include "reports/model/report_canvas.h"
#include "reports/model/report_page_plan.h"

class CDC;
class COTableDef;
class CPictureObject;
class CReporterData;
class QPrinter;
class QWidget;

// Print ranges.
constexpr int kPrintAll = 0;
constexpr int kPrintCurrent = 1;
constexpr int kPrintFromTo = 2;
constexpr int kPrintShown = 3;
constexpr int kPrintCondition = 4;

// What the print range question answers: the range, the first and last record (from 0)
// and the condition of range 4.
struct PrintRangeChoice {
  int range = kPrintAll;
  int first = 0;
  int last = 0;
  CString condition;
};

// Asks which records of `table` (records 0 to `highest`, counted among the rows the
// user may see) to print, starting from `choice`; false when the user cancelled.
using PrintRangeAsker = std::function<bool(COTableDef* table, int highest, PrintRangeChoice* choice)>;
// Installs the question every printer asks (null removes it).
void SetPrintRangeAsker(PrintRangeAsker asker);

class CReportPrinter : public CReportCanvas, public IPrintSource {
 public:
  CReportPrinter();
  ~CReportPrinter() override;

  // The report to print and design (not owned; null for none); its bands are laid out.
  virtual void SetReportData(CReporterData* report);
  CReporterData* GetReportData() const { return m_report; }
  void SetTableDef(COTableDef* table) { m_table = table; }
  COTableDef* GetTableDef() const { return m_table; }
  // The folder where picture files named by objects are looked for first.
  void SetFilesFolder(const CString& folder) { m_filesFolder = folder; }
  const CString& GetFilesFolder() const { return m_filesFolder; }

  // The caller's current record (range 1) and the records its grid shows in grid order
  // (range 3).
  void SetCurrentRecord(int record) { m_currentRecord = record; }
  int GetCurrentRecord() const { return m_currentRecord; }
  void SetShownRecords(std::vector<DWORD> records) { m_shownRecords = std::move(records); }
  void SetPrintRange(int range) { m_printRange = range; }
  int GetPrintRange() const { return m_printRange; }
  void SetCondition(const CString& condition) { m_condition = condition; }
  const CString& GetCondition() const { return m_condition; }
  // While set, ChoosePrintRows asks the range question; every choice sets it again.
  void SetAskFlag(bool ask) { m_ask = ask; }
  bool GetAskFlag() const { return m_ask; }
  // The records to print, in print order; a caller printing without the question may
  // fill it itself and print with PrintReport(.., FALSE).
  std::vector<DWORD>& GetPrintList() { return m_printList; }

  // Fills the print list from the range (asking first while the ask flag is set). FALSE
  // without a table or when the question was cancelled. Ranges 3 and 4 leave every row
  // outside the printed set filtered out in the table.
  BOOL ChoosePrintRows();
  // TRUE once a choice of records has filtered the table (ranges 3 and 4): a window
  // showing the table shows only those rows from then on.
  bool HasFilteredTable() const { return m_filteredTable; }
  // Prints the report on `printer`, or, when it is null, on the application's printer
  // after its print dialog (with the report's paper). With `check` the records are chosen
  // first. FALSE without a table, when a question was cancelled or the job failed.
  BOOL PrintReport(QPrinter* printer, BOOL check, QWidget* parent = nullptr);

  // The print core's steps.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void OnFilePrint() override;
  // Writes the report's paper into the application's printer.
  void ApplyPaperToPrinter() const;

  // The position in the print list where page info->m_nCurPage begins.
  int GetPageStartIndex(CDC* dc, CPrintInfo* info);
  const CReportPagePlan& GetPagePlan() const { return m_plan; }
  // The printed text of a box: a formula's value, a field's display text or the text
  // with its page placeholders filled in while a page prints.
  CString GetObjectText(const CString& text, int record, int expression);
  // The type of the field named by "[name]" (or "name"); 10 without a table or field.
  int GetReferencedFieldType(const CString& text) const;
  // -1 outside printing.
  int GetCurrentPage() const { return m_currentPage; }
  int GetPageCount() const { return m_pageCount; }
  int GetPageFirstRecord() const { return m_pageFirst; }
  int GetPageLastRecord() const { return m_pageLast; }

  // The picture of a file, loaded once while a job runs (and kept for the screen while
  // the file stays the same); null when the file holds no picture.
  CPictureObject* FindPicture(const CString& path);
  // The file a picture name stands for: the name in the files folder when that file
  // exists, else the name as given.
  CString ResolvePicturePath(const CString& name) const;

  // The detail columns a page prints: the report's column count within 1 to 30.
  int GetColumnCount() const;

 protected:
  // The parent window of the print dialog and messages; null without a window.
  virtual QWidget* GetDialogParent() { return nullptr; }

 private:
  class CPageSums;
  void DrawPage(CDC* dc, UINT page);

  CReporterData* m_report = nullptr;
  COTableDef* m_table = nullptr;
  CString m_filesFolder;
  std::vector<DWORD> m_printList;
  std::vector<DWORD> m_shownRecords;
  int m_currentRecord = 0;
  int m_printRange = kPrintAll;
  CString m_condition;
  bool m_ask = true;
  bool m_filteredTable = false;
  int m_currentPage = -1;
  int m_pageCount = -1;
  int m_pageFirst = -1;
  int m_pageLast = -1;
  bool m_printing = false;
  CReportPagePlan m_plan;
  std::unique_ptr<CPageSums> m_pageSums;
  std::map<CString, std::shared_ptr<CPictureObject>> m_pictures;
};

// Prints report `name` of `table` for one record without asking (range 1), as the
// business windows' PRINTCURINDEXREPORT does. Message 34077 when the table has no report
// of that name; FALSE then, or when printing failed.
BOOL PrintCurrentRecordReport(COTableDef* table, const CString& name, int record, const CString& filesFolder,
                              QWidget* parent = nullptr);
