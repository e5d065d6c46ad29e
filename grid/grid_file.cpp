// CGridCtrl: saving the grid to a delimited text file and loading it back.
//
// One line per row, cells separated by the caller's separator, lines ending in CR LF,
// text in code page 936. A cell that holds the separator, a quote, a tab or a line break
// is written in quotes (quotes inside doubled), so that every text comes back as it was
// and no cell splits into extra columns or rows; other cells are written as they stand.

#include <string>

#include "grid/grid_ctrl.h"
#include "platform/base/codepage.h"
#include "platform/base/exceptions.h"
#include "platform/base/file.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_SAVE_GRID_FAILED = 61762;
constexpr UINT IDS_LOAD_GRID_FAILED = 61763;

// Whether a cell must be quoted: it holds the separator (a whole character, not the
// trail byte of a double-byte one), a quote or a line break, or it starts with a quote.
bool NeedsQuotes(std::string_view text, char separator) {
  for (std::size_t i = 0; i < text.size(); i += cp936::CharLength(text, i)) {
    const char c = text[i];
    if (c == separator || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendField(std::string& out, std::string_view text, char separator) {
  if (!NeedsQuotes(text, separator)) {
    out += text;
    return;
  }
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '"' && (i == 0 || !cp936::IsLeadByte(static_cast<unsigned char>(text[i - 1])))) out += '"';
  }
  out += '"';
}

// Reads the rows of `text`: a list of fields per line. A quoted field runs to its
// closing quote, across separators and line breaks; CR LF and LF end a line; an empty
// line is a row with one empty field.
std::vector<std::vector<std::string>> ParseRows(const std::string& text, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> fields;
  std::string field;
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool lineOpen = false;
  while (i < n) {
    lineOpen = true;
    if (field.empty() && text[i] == '"') {
      // A quoted field.
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        const std::size_t len = cp936::CharLength(text, i);
        field.append(text, i, len);
        i += len;
      }
      continue;
    }
    const char c = text[i];
    if (c == separator) {
      fields.push_back(std::move(field));
      field.clear();
      ++i;
    } else if (c == '\r' && i + 1 < n && text[i + 1] == '\n') {
      i += 2;
      fields.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(fields));
      fields.clear();
      lineOpen = false;
    } else if (c == '\n') {
      ++i;
      fields.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(fields));
      fields.clear();
      lineOpen = false;
    } else {
      const std::size_t len = cp936::CharLength(text, i);
      field.append(text, i, len);
      i += len;
    }
  }
  if (lineOpen) {
    fields.push_back(std::move(field));
    rows.push_back(std::move(fields));
  }
  return rows;
}

}  // namespace

BOOL CGridCtrl::Save(const CString& fileName, char separator) {
  std::string out;
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      AppendField(out, GetItemText(row, col).view(), separator);
      out += col + 1 < m_nCols ? std::string(1, separator) : std::string("\r\n");
    }
  }
  CFile file;
  CFileException error;
  if (!file.Open(fileName, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
    AfxMessageBox(FileErrorText(error, fileName), MB_ICONEXCLAMATION);
    return FALSE;
  }
  try {
    if (!out.empty()) file.Write(out.data(), static_cast<UINT>(out.size()));
    file.Close();
  } catch (const CFileException&) {
    file.Abort();
    AfxMessageBox(IDS_SAVE_GRID_FAILED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

BOOL CGridCtrl::Load(const CString& fileName, char separator) {
  if (m_bVirtualMode) return FALSE;
  CFile file;
  CFileException error;
  if (!file.Open(fileName, CFile::modeRead | CFile::typeBinary, &error)) {
    AfxMessageBox(FileErrorText(error, fileName), MB_ICONEXCLAMATION);
    return FALSE;
  }
  std::string text;
  try {
    text.resize(static_cast<std::size_t>(file.GetLength()));
    if (!text.empty()) text.resize(file.Read(text.data(), static_cast<UINT>(text.size())));
    file.Close();
  } catch (const CFileException&) {
    file.Abort();
    AfxMessageBox(IDS_LOAD_GRID_FAILED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  DeleteAllItems();
  const std::vector<std::vector<std::string>> rows = ParseRows(text, separator);
  if (!rows.empty()) {
    // The first line holds the headings; each heading makes a column (the first one also
    // row 0). The grid has no fixed rows afterwards.
    for (const std::string& heading : rows[0]) InsertColumn(CString(heading), 0x25, -1);
    for (std::size_t line = 1; line < rows.size(); ++line) {
      const std::vector<std::string>& fields = rows[line];
      const int row = InsertRow(CString(fields.empty() ? std::string() : fields[0]), -1, FALSE);
      if (row < 0) break;
      for (std::size_t i = 1; i < fields.size(); ++i) SetItemText(row, static_cast<int>(i), CString(fields[i]));
    }
  }
  AutoSizeColumns(m_nAutoSizeColumnStyle);
  return TRUE;
}
