#pragma once
// Writing a table into files that other programs read: delimited text (CSV and other
// separators), an HTML page and an Excel workbook (.xlsx). Every writer streams row by
// row into a temporary file beside the target and renames it over the target only when
// the whole file was written, so a failed or stopped export leaves no file, or the old
// one, behind. Each writer takes a progress function (may be empty), asked with the rows
// written every CProgressTicker::kStep rows; answering false stops the export.

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/progress.h"
#include "platform/base/types.h"

class COTableDef;

// The texts a text or page export writes: heading texts and rows of cell texts, read
// once each, in order. The table grid gives what it shows; CVisibleTableRows below gives
// what a table shows its current user.
class IExportRows {
 public:
  virtual ~IExportRows() = default;
  virtual int GetColumnCount() = 0;
  virtual CString GetHeading(int column) = 0;
  virtual int GetRowCount() = 0;
  virtual CString GetCellText(int row, int column) = 0;
};

// How text files are encoded. UTF-8 files begin with a byte-order mark, so that readers
// see the encoding; GBK files are code page 936 as the program holds its texts.
enum class ExportEncoding { kUtf8, kGbk };

enum class ExportStatus {
  kOk,
  kOpenFailed,   // the temporary file could not be made beside the target
  kWriteFailed,  // writing, or renaming over the target, failed
  kCancelled,    // the progress function stopped it
};

// Delimited text: the heading line and one line per row, each ended by CR LF, cells
// separated by `separator` (one character; the quotation mark and line breaks cannot
// separate and count as ","). A cell holding the separator, a quotation mark or a line
// break is quoted, its quotation marks doubled, so readers of comma-separated text get
// the same columns back. `error` (when given) receives the system's reason on failure.
ExportStatus WriteDelimitedText(const CString& path, IExportRows* rows, const CString& separator,
                                ExportEncoding encoding, CString* error = nullptr, const OpsProgress& progress = {});

// The HTML page of the rows: a bordered table captioned with `title`, headings on grey.
// Texts are escaped (& < > "), so a cell shows exactly its text; the page declares the
// charset it is written in.
ExportStatus WriteHtmlPage(const CString& path, const CString& title, IExportRows* rows,
                           ExportEncoding encoding, CString* error = nullptr, const OpsProgress& progress = {});
// The page's text in code page 936 (for a charset declaration of GBK), as written.
CString BuildHtmlPage(const CString& title, IExportRows* rows, const char* charset);

// An Excel workbook of every row of `table` the current user may see (rows that the
// table's row-right formula hides from a user who is not the administrator are left
// out; rows hidden by a filter are written), one sheet named after the table and, past
// a sheet's last row, further sheets, each beginning with the heading row. One column per
// field, in field order, except byte, binary and sub-table fields and the columns the
// current user may not see. Numbers and logicals are written as numbers (an empty cell
// as 0), texts as texts, dates as dates. A database-backed table loads its rows first.
// `sheetRows` data rows go on each sheet; 0 means as many as a sheet holds (1,048,575).
ExportStatus WriteWorkbook(const CString& path, COTableDef* table, CString* error = nullptr, int sheetRows = 0,
                           const OpsProgress& progress = {});

// The rows and columns a table shows its current user: the rows no filter hides and the
// row-rights formula does not bar, the
// fields not hidden (by the view or by a column right), the display texts. The headings
// are the field names.
class CVisibleTableRows : public IExportRows {
 public:
  explicit CVisibleTableRows(COTableDef* table);
  int GetColumnCount() override;
  CString GetHeading(int column) override;
  int GetRowCount() override;
  CString GetCellText(int row, int column) override;

 private:
  COTableDef* m_table;
  std::vector<int> m_fields;
  std::vector<int> m_rows;
};
