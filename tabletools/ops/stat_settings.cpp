#include "tabletools/ops/stat_settings.h"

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

CStatSettings ReadStatSettings(const CString& path) {
  CStatSettings settings;
  settings.range = GetPrivateProfileString("Settings", "StatRange", "", path, kValueBytes);
  const int rows = GetPrivateProfileInt("RowItem", "RowItemCount", 0, path);
  for (int i = 0; i < rows; ++i)
    settings.rowItems.push_back(
        ParseRowItem(GetPrivateProfileString("RowItem", ItemKey(i).GetString(), "", path, kValueBytes)));
  const int columns = GetPrivateProfileInt("ColItem", "ColItemCount", 0, path);
  for (int i = 0; i < columns; ++i) {
    settings.columnItems.push_back(
        ParseColumnItem(GetPrivateProfileString("ColItem", ItemKey(i).GetString(), "", path, kValueBytes)));
  }
  return settings;
}

BOOL WriteStatSettings(const CString& path, const CStatSettings& settings) {
  if (!WritePrivateProfileString("Settings", "StatRange", settings.range.GetString(), path)) return FALSE;
  int n = 0;
  for (const CStatRowItem& item : settings.rowItems) {
    if (item.name.IsEmpty()) continue;
    if (!WritePrivateProfileString("RowItem", ItemKey(n++).GetString(), RowItemText(item).GetString(), path))
      return FALSE;
  }
  if (!WritePrivateProfileString("RowItem", "RowItemCount", FormatString("%d", n).GetString(), path))
    return FALSE;
  n = 0;
  for (const CStatColumnItem& item : settings.columnItems) {
    if (item.name.IsEmpty() || item.condition.IsEmpty()) continue;
    if (!WritePrivateProfileString("ColItem", ItemKey(n++).GetString(), ColumnItemText(item).GetString(),
                                   path))
      return FALSE;
  }
  return WritePrivateProfileString("ColItem", "ColItemCount", FormatString("%d", n).GetString(), path);
}
