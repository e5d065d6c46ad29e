#include "tabletools/ops/table_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/atomic_file.h"
#include "platform/base/codepage.h"
#include "platform/base/date_time.h"
#include "platform/base/exceptions.h"
#include "tabletools/ops/ops_progress.h"
#include "tabletools/ops/zip_watch.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Converts a whole piece of output into the file's encoding.
std::string Encode(const CString& text, ExportEncoding encoding) {
  return encoding == ExportEncoding::kUtf8 ? cp936::ToUtf8(text.str()) : text.str();
}

// One delimited-text cell, quoted when a reader would otherwise split it.
void AppendDelimited(CString& line, const CString& cell, const CString& separator) {
  const bool quote = cell.Find(separator) >= 0 || cell.Find('"') >= 0 || cell.Find('\n') >= 0 ||
                     cell.Find('\r') >= 0;
  if (!quote) {
    line += cell;
    return;
  }
  CString doubled = cell;
  doubled.Replace("\"", "\"\"");
  line += "\"" + doubled + "\"";
}

CString HtmlEscape(const CString& text) {
  std::string out;
  out.reserve(text.GetLength());
  const std::string& bytes = text.str();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The trail byte of a two-byte character is never one of the four.
    if (cp936::IsLeadByte(c) && i + 1 < bytes.size()) {
      out.append(bytes, i, 2);
      ++i;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += static_cast<char>(c);
    }
  }
  return CString(out);
}

// Runs `write` on a file committed over `path` when it returns true; a file error
// anywhere, or `write` answering false (stopped), drops the temporary file.
template <typename Write>
ExportStatus WriteThrough(const CString& path, CString* error, Write write) {
  std::unique_ptr<CAtomicFile> file;
  try {
    file = std::make_unique<CAtomicFile>(path);
  } catch (const CFileException& e) {
    if (error) *error = FileErrorText(e, path);
    return ExportStatus::kOpenFailed;
  }
  try {
    if (!write(*file)) return ExportStatus::kCancelled;
    file->Commit();
  } catch (const CFileException& e) {
    if (error) *error = FileErrorText(e, path);
    return ExportStatus::kWriteFailed;
  }
  return ExportStatus::kOk;
}

// The head of the page up to the table's body, and the tags of each cell.
constexpr char kHeadingTag[] =
    "<TH bgColor=\"#dbdbdb\" borderColor=\"#000000\" height=\"^HEIGHT^\" style=\"BORDER-BOTTOM: rgb(0,0,0) "
    "solid 1px; BORDER-LEFT: rgb(0,0,0) solid 1px; BORDER-RIGHT: rgb(0,0,0)  1px; BORDER-TOP: rgb(0,0,0) "
    "solid 1px\">";
constexpr char kLastHeadingTag[] =
    "<TH bgColor=\"#dbdbdb\" borderColor=\"#000000\" height=\"^HEIGHT^\" style=\"BORDER-BOTTOM: rgb(0,0,0) "
    "solid 1px; BORDER-LEFT: rgb(0,0,0) solid 1px; BORDER-RIGHT: rgb(0,0,0) solid 1px; BORDER-TOP: "
    "rgb(0,0,0) solid 1px\">";
constexpr char kCellTag[] = "<TD style=\"BORDER-BOTTOM: rgb(0,0,0) solid 1px; BORDER-LEFT: rgb(0,0,0) solid 1px\">";
constexpr char kLastCellTag[] =
    "<TD style=\"BORDER-BOTTOM: rgb(0,0,0) solid 1px; BORDER-LEFT: rgb(0,0,0) solid 1px; BORDER-RIGHT: "
    "rgb(0,0,0) solid 1px\">";

CString PageHead(const CString& title, IExportRows* rows, const char* charset) {
  const CString name = HtmlEscape(title);
  CString head = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
  head += charset;
  head += "\">\r\n<title>" + name + "</title>\r\n</head>\r\n";
  head +=
      "<body link=\"#FFFFFF\" vlink=\"#FFFFFF\" alink=\"#FFFFFF\" text=\"#000000\" topmargin=\"0\">\r\n"
      "</body>\r\n</html>\r\n";
  head += "<TABLE align=center frame=BOX cellpadding=5 border=0 cellspacing=0>\r\n";
  head += "<CAPTION>" + name + "</CAPTION>\r\n<THEAD>\r\n<TR>";
  const int columns = rows->GetColumnCount();
  for (int c = 0; c < columns; ++c)
    head += (c + 1 == columns ? kLastHeadingTag : kHeadingTag) + HtmlEscape(rows->GetHeading(c)) + "\r\n";
  head += "<TBODY>\r\n";
  return head;
}

CString PageRow(IExportRows* rows, int row, int columns) {
  CString line = "<TR>";
  for (int c = 0; c < columns; ++c)
    line += (c + 1 == columns ? kLastCellTag : kCellTag) + HtmlEscape(rows->GetCellText(row, c)) + "\r\n";
  line += "\r\n";
  return line;
}

constexpr char kPageTail[] = "</TABLE></body>\r\n</html>";

const char* CharsetOf(ExportEncoding encoding) { return encoding == ExportEncoding::kUtf8 ? "utf-8" : "GBK"; }

}  // namespace

ExportStatus WriteDelimitedText(const CString& path, IExportRows* rows, const CString& separator,
                                ExportEncoding encoding, CString* error, const OpsProgress& progress) {
  CString sep = separator;
  if (sep.IsEmpty() || sep == "\"" || sep == "\r" || sep == "\n") sep = ",";
  return WriteThrough(path, error, [&](CAtomicFile& file) {
    if (encoding == ExportEncoding::kUtf8) file.Write(kUtf8Mark, 3);
    const int columns = rows->GetColumnCount();
    CString line;
    for (int c = 0; c < columns; ++c) {
      if (c) line += sep;
      AppendDelimited(line, rows->GetHeading(c), sep);
    }
    line += "\r\n";
    file.Write(Encode(line, encoding));
    const int count = rows->GetRowCount();
    CProgressTicker ticker(progress, static_cast<std::uint64_t>(count));
    for (int r = 0; r < count; ++r) {
      if (!ticker.Tick(static_cast<std::uint64_t>(r))) return false;
      line.Empty();
      for (int c = 0; c < columns; ++c) {
        if (c) line += sep;
        AppendDelimited(line, rows->GetCellText(r, c), sep);
      }
      line += "\r\n";
      file.Write(Encode(line, encoding));
    }
    return true;
  });
}

CString BuildHtmlPage(const CString& title, IExportRows* rows, const char* charset) {
  const int columns = rows->GetColumnCount();
  const int count = rows->GetRowCount();
  if (columns <= 0 || count <= 0) return CString();
  CString page = PageHead(title, rows, charset);
  for (int r = 0; r < count; ++r) page += PageRow(rows, r, columns);
  return page + kPageTail;
}

ExportStatus WriteHtmlPage(const CString& path, const CString& title, IExportRows* rows, ExportEncoding encoding,
                           CString* error, const OpsProgress& progress) {
  return WriteThrough(path, error, [&](CAtomicFile& file) {
    const int columns = rows->GetColumnCount();
    const int count = rows->GetRowCount();
    // A grid without columns or rows has no page: the file stays empty.
    if (columns <= 0 || count <= 0) return true;
    file.Write(Encode(PageHead(title, rows, CharsetOf(encoding)), encoding));
    CProgressTicker ticker(progress, static_cast<std::uint64_t>(count));
    for (int r = 0; r < count; ++r) {
      if (!ticker.Tick(static_cast<std::uint64_t>(r))) return false;
      file.Write(Encode(PageRow(rows, r, columns), encoding));
    }
    file.Write(Encode(kPageTail, encoding));
    return true;
  });
}

// ---- workbook --------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxCellBytes = 32767;  // a cell's limit in characters, kept in bytes
// The packing's share of a workbook export's progress, in rows per row written.
constexpr std::uint64_t kPackingShare = 1;

// `text` cut to at most `limit` bytes of UTF-8 without splitting a character.
std::string CutUtf8(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// A sheet name Excel accepts: the table's name without []:*?/\ and at most 31
// characters, with " (n)" for the n-th sheet; "Sheet" for a name left empty.
std::string SheetName(const CString& table, int sheet) {
  std::u16string name = cp936::ToUtf16(table.str());
  std::u16string clean;
  for (char16_t c : name) {
    if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\') continue;
    clean += c;
  }
  while (!clean.empty() && clean.front() == u'\'') clean.erase(clean.begin());
  while (!clean.empty() && clean.back() == u'\'') clean.pop_back();
  if (clean.empty()) clean = u"Sheet";
  std::u16string suffix;
  if (sheet > 1) {
    for (char c : " (" + std::to_string(sheet) + ")") suffix += static_cast<char16_t>(c);
  }
  const std::size_t room = 31 - suffix.size();
  if (clean.size() > room) {
    clean.resize(room);
    // Never half of a surrogate pair.
    if (!clean.empty() && clean.back() >= 0xD800 && clean.back() <= 0xDBFF) clean.pop_back();
  }
  return cp936::ToUtf8(cp936::FromUtf16(clean + suffix));
}

enum class CellKind { kNumber, kText, kDate };

struct WorkbookColumn {
  COField* field;
  CellKind kind;
  lxw_format* format = nullptr;
};

struct WorkbookCloser {
  void operator()(lxw_workbook* workbook) const {
    if (workbook) workbook_close(workbook);
  }
};

// Why the workbook at `path` could not be written. The library's reasons are English and
// name none of the system's: the error its last failing write left (`closeErrno`), when
// it is a file system's, else what a write into `file` meets now; the read or write error
// when neither tells.
CFileException WorkbookFailure(int closeErrno, CAtomicFile& file, const CString& path) {
  int err = 0;
  switch (closeErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EIO: err = closeErrno; break;
    default: err = file.ProbeWriteError(); break;
  }
  return CFileException(err != 0 ? CFileException::CauseFromErrno(err) : CFileException::genericException,
                        err, path);
}

}  // namespace

ExportStatus WriteWorkbook(const CString& path, COTableDef* table, CString* error, int sheetRows,
                           const OpsProgress& progress) {
  if (!table) return ExportStatus::kWriteFailed;
  const lxw_row_t lastRow =
      sheetRows > 0 && static_cast<lxw_row_t>(sheetRows) < LXW_ROW_MAX ? static_cast<lxw_row_t>(sheetRows) + 1 : LXW_ROW_MAX;
  const int rows = table->GetRowCount(TRUE);
  std::vector<WorkbookColumn> columns;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    COField* field = table->GetField(i);
    if (!table->CanUserReadField(field)) continue;
    switch (field->GetType()) {
      case kFieldLogical:
      case kFieldInteger:
      case kFieldLong:
      case kFieldDouble:
      case kFieldFloat: columns.push_back({field, CellKind::kNumber}); break;
      case kFieldDateTime: columns.push_back({field, CellKind::kDate}); break;
      default:
        if (IsTextFieldType(field->GetType())) columns.push_back({field, CellKind::kText});
        break;
    }
  }
  table->UpdateBarredRows();

  std::unique_ptr<CAtomicFile> file;
  try {
    file = std::make_unique<CAtomicFile>(path);
  } catch (const CFileException& e) {
    if (error) *error = FileErrorText(e, path);
    return ExportStatus::kOpenFailed;
  }
  // Rows are written in order and leave memory at once; the library's own scratch files
  // go beside the target.
  std::string folder = file->TemporaryPath();
  folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = folder.empty() ? nullptr : folder.data();
  lxw_workbook* workbook = workbook_new_opt(file->TemporaryPath().c_str(), &options);
  if (!workbook) {
    if (error) *error = path;
    return ExportStatus::kWriteFailed;
  }
  for (WorkbookColumn& column : columns) {
    if (column.kind != CellKind::kDate) continue;
    column.format = workbook_add_format(workbook);
    format_set_num_format(column.format, column.field->m_dateStyle == 9 ? "hh:mm:ss" : "yyyy-mm-dd");
  }

  bool ok = true;
  int sheetCount = 0;
  lxw_worksheet* sheet = nullptr;
  std::vector<lxw_worksheet*> sheets;
  lxw_row_t sheetRow = lastRow;
  auto startSheet = [&]() {
    sheet = workbook_add_worksheet(workbook, SheetName(table->GetTableName(), ++sheetCount).c_str());
    if (!sheet) return false;
    sheets.push_back(sheet);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const std::string name = CutUtf8(cp936::ToUtf8(columns[c].field->GetName().str()), kMaxCellBytes);
      if (worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), name.c_str(), nullptr) != LXW_NO_ERROR)
        return false;
    }
    sheetRow = 1;
    return true;
  };
  ok = startSheet();
  // The rows are written first; packing the sheets into the zip container, which
  // compresses them, takes about as long again as writing them (bench/export_bench.cpp).
  const auto rowUnits = static_cast<std::uint64_t>(rows);
  const std::uint64_t packUnits = std::max<std::uint64_t>(rowUnits * kPackingShare, 1);
  const OpsProgress rowsProgress = ProgressStep(progress, 0, rowUnits, rowUnits + packUnits);
  CProgressTicker ticker(rowsProgress, rowUnits);
  bool stopped = false;
  for (int r = 0; ok && r < rows; ++r) {
    if (!ticker.Tick(static_cast<std::uint64_t>(r))) {
      stopped = true;
      break;
    }
    if (table->IsRowBarred(r)) continue;
    if (sheetRow >= lastRow && !(ok = startSheet())) break;
    for (std::size_t c = 0; ok && c < columns.size(); ++c) {
      const WorkbookColumn& column = columns[c];
      const auto col = static_cast<lxw_col_t>(c);
      lxw_error rc = LXW_NO_ERROR;
      switch (column.kind) {
        case CellKind::kNumber: {
          const double number = column.field->GetRoundedNumber(r);
          rc = worksheet_write_number(sheet, sheetRow, col, std::isfinite(number) ? number : 0, nullptr);
          break;
        }
        case CellKind::kDate: {
          if (column.field->GetCellText(r, 0).IsEmpty()) break;
          const double serial = column.field->GetCellNumber(r, 0);
          // The second the cell shows: its serial is kept to six decimals.
          if (std::isfinite(serial))
            rc = worksheet_write_number(sheet, sheetRow, col, RoundDateToSecond(serial), column.format);
          break;
        }
        case CellKind::kText: {
          const std::string text = CutUtf8(cp936::ToUtf8(column.field->GetCellText(r, 0).str()), kMaxCellBytes);
          if (!text.empty()) rc = worksheet_write_string(sheet, sheetRow, col, text.c_str(), nullptr);
          break;
        }
      }
      ok = rc == LXW_NO_ERROR;
    }
    ++sheetRow;
  }
  // What the sheets hold now is what the close packs.
  std::uint64_t sheetBytes = 0;
  for (lxw_worksheet* written : sheets) {
    if (written->optimize_tmpfile == nullptr) continue;
    const long at = std::ftell(written->optimize_tmpfile);
    if (at > 0) sheetBytes += static_cast<std::uint64_t>(at);
  }
  lxw_error closed = LXW_NO_ERROR;
  int closeErrno = 0;
  {
    // The close can take seconds: it shows its progress and stops, and a stopped export
    // packs nothing. Closing also drops the library's scratch files; the temporary file
    // goes with `file`.
    const OpsProgress packProgress = ProgressStep(progress, rowUnits, packUnits, rowUnits + packUnits);
    CZipWriteWatch watch(packProgress, sheetBytes, stopped);
    errno = 0;
    closed = workbook_close(workbook);
    closeErrno = errno;
    stopped = watch.Stopped();
  }
  if (stopped) return ExportStatus::kCancelled;
  if (!ok || closed != LXW_NO_ERROR) {
    if (error) *error = FileErrorText(WorkbookFailure(closeErrno, *file, path), path);
    return ExportStatus::kWriteFailed;
  }
  try {
    file->Commit();
  } catch (const CFileException& e) {
    if (error) *error = FileErrorText(e, path);
    return ExportStatus::kWriteFailed;
  }
  return ExportStatus::kOk;
}

// ---- the rows a table shows ------------------------------------------------------------

CVisibleTableRows::CVisibleTableRows(COTableDef* table) : m_table(table) {
  if (!table) return;
  for (int i = 0; i < table->GetFieldCount(); ++i) {
    if (!table->GetField(i)->IsHidden()) m_fields.push_back(i);
  }
  const int rows = table->GetRowCount(TRUE);
  table->UpdateBarredRows();
  for (int r = 0; r < rows; ++r) {
    if (table->IsRowInScope(r, FALSE)) m_rows.push_back(r);
  }
}

int CVisibleTableRows::GetColumnCount() { return static_cast<int>(m_fields.size()); }

CString CVisibleTableRows::GetHeading(int column) { return m_table->GetFieldName(m_fields[column]); }

int CVisibleTableRows::GetRowCount() { return static_cast<int>(m_rows.size()); }

CString CVisibleTableRows::GetCellText(int row, int column) {
  return m_table->GetField(m_fields[column])->FormatCellText(m_rows[row], 0);
}
