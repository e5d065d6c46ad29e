/*
 * Reads menus, tool bars and accelerator tables from their text form. Lines cuts the text into
 * numbered entries of a head and a rest, and each parser walks these, checks ids with ParseId and
 * builds a local result. That result moves to `out` only after the last entry was accepted, so a
 * failure, reported through Fail with its line number, leaves `out` empty.
 */
#include "platform/ui/resource_data.h"

#include <QKeySequence>
#include <QString>

namespace {

// Both views point into the text given to the parser, so a Line must not outlive that text.
struct Line {
  int number;
  std::string_view head;  // the first field
  std::string_view rest;  // what follows the tabs after it; empty when nothing does
};

// Splits the text into its meaningful lines (comments and blank lines dropped).
std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> out;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank lines and comments are skipped, so that the numbers in error messages
    // match the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    std::size_t tab = line.find('\t');
    Line l{number, line.substr(0, tab), {}};
    if (tab != std::string_view::npos) {
      std::string_view rest = line.substr(tab);
      // A run of tabs counts as one separator, so columns may be lined up with several.
      std::size_t start = rest.find_first_not_of('\t');
      if (start != std::string_view::npos) l.rest = rest.substr(start);
    }
    // Trailing blanks after a keyword or an id are not part of it.
    while (!l.head.empty() && l.head.back() == ' ') l.head.remove_suffix(1);
    out.push_back(l);
  }
  return out;
}

// Knows just the two escapes; any other backslash stays as written. Each pair is consumed whole,
// so two backslashes followed by a t give one backslash and a t, not a tab.
std::string Unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 't' || s[i + 1] == '\\')) {
      out += s[i + 1] == 't' ? '\t' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A command id: decimal, 1 to 65535.
bool ParseId(std::string_view s, UINT& id) {
  // Five digits at most keep v at 99999 or less, so the sum cannot overflow. Leading zeros count
  // as digits: 00007 is 7, but 000007 is refused.
  if (s.empty() || s.size() > 5) return false;
  UINT v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<UINT>(c - '0');
  }
  if (v == 0 || v > 0xFFFF) return false;
  id = v;
  return true;
}

bool Fail(int line, const std::string& what, std::string& error) {
  error = "line " + std::to_string(line) + ": " + what;
  return false;
}

}  // namespace

bool ParseMenuData(std::string_view utf8, MenuData& out, std::string& error) {
  out.clear();
  MenuData result;
  // The open pop-ups, innermost last; each points at the item list being filled.
  std::vector<std::pair<std::vector<MenuItemData>*, int>> open{{&result, 0}};
  for (const Line& l : Lines(utf8)) {
    std::vector<MenuItemData>& items = *open.back().first;
    if (l.head == "popup") {
      if (l.rest.empty()) return Fail(l.number, "a popup needs a caption", error);
      items.push_back(MenuItemData::Popup(CString::FromUtf8(Unescape(l.rest)), {}));
      open.emplace_back(&items.back().items, l.number);
    } else if (l.head == "end") {
      if (open.size() == 1) return Fail(l.number, "\"end\" without a popup", error);
      open.pop_back();
    } else if (l.head == "separator") {
      items.push_back(MenuItemData::Separator());
    } else {
      UINT id = 0;
      if (!ParseId(l.head, id))
        return Fail(l.number, "expected popup, end, separator or a command id 1-65535", error);
      if (l.rest.empty()) return Fail(l.number, "command " + std::to_string(id) + " needs a caption", error);
      items.push_back(MenuItemData::Command(id, CString::FromUtf8(Unescape(l.rest))));
    }
  }
  if (open.size() > 1) return Fail(open.back().second, "popup without \"end\"", error);
  out = std::move(result);
  return true;
}

bool ParseToolBarData(std::string_view utf8, ToolBarData& out, std::string& error) {
  out.clear();
  ToolBarData result;
  for (const Line& l : Lines(utf8)) {
    if (l.head == "separator") {
      // The default id 0 marks a separator; it cannot clash with a command, since ParseId refuses
      // 0.
      result.push_back(ToolBarButtonData{});
      continue;
    }
    UINT id = 0;
    if (!ParseId(l.head, id)) return Fail(l.number, "expected separator or a command id 1-65535", error);
    result.push_back(ToolBarButtonData{id, std::string(l.rest)});
  }
  out = std::move(result);
  return true;
}

bool ParseAcceleratorTable(std::string_view utf8, AcceleratorTable& out, std::string& error) {
  out.clear();
  AcceleratorTable result;
  for (const Line& l : Lines(utf8)) {
    UINT id = 0;
    if (!ParseId(l.head, id)) return Fail(l.number, "expected a command id 1-65535", error);
    std::string keys(l.rest);
    while (!keys.empty() && keys.back() == ' ') keys.pop_back();
    QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    // The count is checked before seq[0] is read. It also refuses key sequences of several
    // strokes: "Ctrl+K, Ctrl+C" counts 2.
    if (keys.empty() || seq.count() != 1 || seq[0].key() == Qt::Key_unknown)
      return Fail(l.number, "\"" + keys + "\" is not a key", error);
    result.push_back(AcceleratorData{id, keys});
  }
  out = std::move(result);
  return true;
}
