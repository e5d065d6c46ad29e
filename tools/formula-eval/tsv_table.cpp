#include "tools/formula-eval/tsv_table.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "model/table_def.h"

namespace {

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

}  // namespace

std::unique_ptr<COTableDef> ReadTsvTable(const std::string& path, const CString& name, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return nullptr;
  }
  std::stringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) {
    error = path + ": no heading line";
    return nullptr;
  }

  auto table = std::make_unique<COTableDef>(name);
  std::vector<CString> fields;
  for (const std::string& heading : SplitTabs(lines[0])) {
    std::size_t colon = heading.rfind(':');
    int code = 0;
    try {
      code = colon == std::string::npos ? 0 : std::stoi(heading.substr(colon + 1));
    } catch (const std::exception&) {
      code = 0;
    }
    CString field = CString::FromUtf8(heading.substr(0, colon == std::string::npos ? 0 : colon));
    if (field.IsEmpty() || !IsKnownType(code) || table->FindField(field)) {
      error = path + ": heading \"" + heading + "\" is not a new field:typecode";
      return nullptr;
    }
    table->AddField(field, static_cast<FieldType>(code), FALSE);
    fields.push_back(field);
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int row = static_cast<int>(i - 1);
    table->AppendRow(-1);
    std::vector<std::string> cells = SplitTabs(lines[i]);
    for (std::size_t f = 0; f < fields.size() && f < cells.size(); ++f) {
      table->FindField(fields[f])->SetCellText(row, CString::FromUtf8(cells[f]));
    }
  }
  return table;
}
