#include "tools/formula-eval/tsv_table.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

#include "model/field_name_index.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/large_arrays.h"

namespace {

// The file is read a block at a time, so that a large table never lies in memory twice.
constexpr std::size_t kBlockBytes = std::size_t{1} << 22;
// Line feeds are counted in smaller blocks: fresh memory costs more to touch than the
// file costs to read.
constexpr std::size_t kCountBlockBytes = std::size_t{1} << 18;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts(1);
  for (char c : line) {
    if (c == '\t')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool IsKnownType(int code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 10:
    case 12:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27: return true;
    default: return false;
  }
}

// Splits text into lines at line feeds, dropping a carriage return before one; empty
// lines are handed on only once a later line shows that they are not at the end.
class CLineSplitter {
 public:
  // Calls visit(line) for each line of `text`, which ends where a line ends (or the file).
  template <class Visit>
  void Split(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      start = next;
      if (line.empty()) {
        ++m_emptyRun;
        continue;
      }
      for (; m_emptyRun > 0; --m_emptyRun, ++m_lines) visit(std::string_view());
      visit(line);
      ++m_lines;
    }
  }
  std::size_t Lines() const { return m_lines; }

 private:
  std::size_t m_lines = 0;
  std::size_t m_emptyRun = 0;
};

// Reads the file a block at a time; Next() hands out the text up to the last line feed
// read so far (or the rest, at the end of the file).
class CBlockReader {
 public:
  explicit CBlockReader(std::ifstream& file) : m_file(file) {}

  bool Next(std::string_view* text) {
    m_pending.erase(0, m_taken);
    m_taken = 0;
    while (true) {
      const std::size_t end = m_pending.rfind('\n');
      if (end != std::string::npos && (m_eof || m_pending.size() >= kBlockBytes)) {
        m_taken = end + 1;
        break;
      }
      if (m_eof) {
        m_taken = m_pending.size();
        break;
      }
      const std::size_t old = m_pending.size();
      m_pending.resize(old + kBlockBytes);
      m_file.read(m_pending.data() + old, static_cast<std::streamsize>(kBlockBytes));
      m_pending.resize(old + static_cast<std::size_t>(m_file.gcount()));
      if (m_first && m_pending.compare(0, 3, "\xEF\xBB\xBF") == 0) m_pending.erase(0, 3);
      m_first = false;
      m_eof = m_file.gcount() == 0 || !m_file;
    }
    *text = std::string_view(m_pending).substr(0, m_taken);
    return m_taken > 0;
  }

 private:
  std::ifstream& m_file;
  std::string m_pending;
  std::size_t m_taken = 0;
  bool m_first = true;
  bool m_eof = false;
};

}  // namespace

std::unique_ptr<COTableDef> ReadTsvTable(const std::string& path, const CString& name, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return nullptr;
  }
  // The lines the file holds at most, so that every column is made once at its size.
  std::size_t lineFeeds = 0;
  {
    std::vector<char> block(kCountBlockBytes);
    while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
      lineFeeds += static_cast<std::size_t>(std::count(block.data(), block.data() + file.gcount(), '\n'));
    file.clear();
    file.seekg(0);
  }

  CBlockReader reader(file);
  std::string_view text;
  reader.Next(&text);
  const std::size_t headingEnd = std::min(text.find('\n'), text.size());
  std::string heading;
  CLineSplitter headingLines;
  headingLines.Split(text.substr(0, headingEnd), [&](std::string_view line) { heading = line; });
  text.remove_prefix(std::min(headingEnd + 1, text.size()));
  if (headingLines.Lines() == 0) {
    // An empty first line: the file holds no heading when nothing follows either.
    CLineSplitter rest;
    do rest.Split(text, [](std::string_view) {});
    while (rest.Lines() == 0 && reader.Next(&text));
    if (rest.Lines() == 0) {
      error = path + ": no heading line";
      return nullptr;
    }
  }
  auto table = std::make_unique<COTableDef>(name);
  CFieldNameIndex fieldIndex(table.get());
  for (const std::string& part : SplitTabs(heading)) {
    std::size_t colon = part.rfind(':');
    int code = 0;
    try {
      code = colon == std::string::npos ? 0 : std::stoi(part.substr(colon + 1));
    } catch (const std::exception&) {
      code = 0;
    }
    CString field = CString::FromUtf8(part.substr(0, colon == std::string::npos ? 0 : colon));
    if (field.IsEmpty() || !IsKnownType(code) || fieldIndex.Find(field)) {
      error = path + ": heading \"" + part + "\" is not a new field:typecode";
      return nullptr;
    }
    fieldIndex.Add(field, static_cast<FieldType>(code));
  }

  std::vector<COField*> fields;
  for (auto& field : table->m_fields) {
    fields.push_back(field.get());
    field->m_cellTexts.reserve(lineFeeds + 1);
  }
  CLineSplitter rows;
  std::string cell, converted;
  auto addRow = [&](std::string_view line, bool whole) {
    std::size_t start = 0;
    for (COField* field : fields) {
      std::string_view value;
      if (start <= line.size()) {
        std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) tab = line.size();
        value = line.substr(start, tab - start);
        start = tab + 1;
      }
      if (!whole) {
        cell = cp936::FromUtf8(value);
        value = cell;
      }
      if (field->GetType() == kFieldSubTable) {
        field->AppendCell(CString(value));
      } else {
        field->m_cellTexts.push_back(value);
      }
    }
  };
  bool sized = false;
  do {
    // Valid UTF-8 converts at once (each character converts alike wherever it stands);
    // any other block cell by cell, as each cell's bytes allow.
    const bool whole = cp936::IsValidUtf8(text);
    if (whole) {
      converted = cp936::FromUtf8(text);
      text = converted;
    }
    rows.Split(text, [&](std::string_view line) { addRow(line, whole); });
    if (!sized && rows.Lines() > 0) {
      // The long texts of the first rows tell how much room the others will take; a
      // little to spare, but less than ShrinkToFit would give back with a copy.
      const std::size_t others = lineFeeds + 1 > rows.Lines() ? lineFeeds + 1 - rows.Lines() : 0;
      for (COField* field : fields)
        field->m_cellTexts.ReserveTextBytes(field->m_cellTexts.TextBytes() * others / rows.Lines() / 16 * 17);
      sized = true;
    }
  } while (reader.Next(&text));
  for (COField* field : fields) field->m_cellTexts.ShrinkToFit();
  ReserveLargeArray(table->m_rowInfos, fields.empty() ? 0 : rows.Lines());
  table->m_rowInfos.resize(fields.empty() ? 0 : rows.Lines());
  return table;
}
