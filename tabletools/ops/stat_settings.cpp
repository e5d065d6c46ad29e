#include "tabletools/ops/stat_settings.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/text_utils.h"
#include "platform/base/codepage.h"
#include "platform/base/profile.h"

namespace {

// Values are read whole: an item longer than a small buffer would lose the end of its
// condition.
constexpr int kValueBytes = 1 << 16;

CString ItemKey(int i) { return FormatString("Item%d", i); }

}  // namespace

CString ListRestAfter(const CString& list, int leading) {
  std::string_view s = list.view();
  std::size_t i = !s.empty() && s[0] == '|' ? 1 : 0;
  for (int seen = 0; seen < leading; ++seen) {
    for (; i < s.size() && s[i] != '|'; i += cp936::CharLength(s, i)) {
    }
    if (i >= s.size()) return CString();
    ++i;  // past the separator that ends the item
  }
  std::string_view rest = s.substr(i);
  std::size_t last = 0;  // where the last character starts
  for (std::size_t k = 0; k < rest.size(); k += cp936::CharLength(rest, k)) last = k;
  if (!rest.empty() && last == rest.size() - 1 && rest[last] == '|') rest.remove_suffix(1);
  return CString(rest);
}

CString RowItemText(const CStatRowItem& item) { return "|" + item.name + "|" + item.condition + "|"; }

CString ColumnItemText(const CStatColumnItem& item) {
  return "|" + item.name + "|" + item.kind + "|" + item.sumField + "|" + item.condition + "|";
}

CStatRowItem ParseRowItem(const CString& text) { return {GetListItem(text, 1), ListRestAfter(text, 1)}; }

CStatColumnItem ParseColumnItem(const CString& text) {
  return {GetListItem(text, 1), GetListItem(text, 2), GetListItem(text, 3), ListRestAfter(text, 3)};
}

namespace {

// The indices of the items `section` holds below its count, in order. Only keys the file
// has are walked: a count of two thousand million in a file of a few bytes reads the few
// items there are, and nothing is reserved or looped over from the count itself.
std::vector<int> HeldItems(const CProfileFile& file, const char* section, const char* countKey) {
  const int count = file.GetInt(section, countKey, 0);
  std::vector<int> held;
  if (count <= 0) return held;
  for (const CString& key : file.GetKeys(section)) {
    const std::string_view name = key.view();
    if (name.size() < 5 || name.size() > 14 || CString(name.substr(0, 4)).CompareNoCase("Item") != 0)
      continue;
    const std::string_view digits = name.substr(4);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0'))
      continue;
    const long long i = std::strtoll(std::string(digits).c_str(), nullptr, 10);
    if (i < count) held.push_back(static_cast<int>(i));
  }
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());  // keys differing in case
  return held;
}

}  // namespace

CStatSettings ReadStatSettings(const CString& path) {
  // The file is read once, however many items it holds.
  const CProfileFile file(path);
  CStatSettings settings;
  settings.range = file.GetString("Settings", "StatRange", "", kValueBytes);
  for (const int i : HeldItems(file, "RowItem", "RowItemCount"))
    settings.rowItems.push_back(
        ParseRowItem(file.GetString("RowItem", ItemKey(i).GetString(), "", kValueBytes)));
  for (const int i : HeldItems(file, "ColItem", "ColItemCount")) {
    settings.columnItems.push_back(
        ParseColumnItem(file.GetString("ColItem", ItemKey(i).GetString(), "", kValueBytes)));
  }
  return settings;
}

BOOL WriteStatSettings(const CString& path, const CStatSettings& settings) {
  // Changed in memory and written once: all of it or, when the file cannot be written,
  // none of it.
  CProfileFile file(path);
  file.WriteString("Settings", "StatRange", settings.range.GetString());
  int n = 0;
  for (const CStatRowItem& item : settings.rowItems) {
    if (item.name.IsEmpty()) continue;
    file.WriteString("RowItem", ItemKey(n++).GetString(), RowItemText(item).GetString());
  }
  file.WriteString("RowItem", "RowItemCount", FormatString("%d", n).GetString());
  n = 0;
  for (const CStatColumnItem& item : settings.columnItems) {
    if (item.name.IsEmpty() || item.condition.IsEmpty()) continue;
    file.WriteString("ColItem", ItemKey(n++).GetString(), ColumnItemText(item).GetString());
  }
  file.WriteString("ColItem", "ColItemCount", FormatString("%d", n).GetString());
  return file.Save();
}
