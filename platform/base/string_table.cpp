/*
 * Splits an embedded UTF-8 text into lines of number, tab and text on first use, and keeps the
 * texts by number in one map that is not changed afterwards. Single lookups, the count and the
 * formatting functions all go through that map, so whichever is called first pays for the parsing.
 */
#include "platform/base/string_table.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/codepage.h"

extern const unsigned char kStringTableUtf8[];
extern const std::size_t kStringTableUtf8Size;

namespace {

// An escaped character other than n, t or r stands for itself, so two backslashes give one; a
// backslash that ends the text is kept.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

const std::unordered_map<UINT, CString>& Table() {
  static const std::unordered_map<UINT, CString> table = [] {
    std::unordered_map<UINT, CString> t;
    std::string_view all(reinterpret_cast<const char*>(kStringTableUtf8), kStringTableUtf8Size);
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find('\n', pos);
      if (end == std::string_view::npos) end = all.size();
      std::string_view line = all.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.empty() || line[0] == '#') continue;
      std::size_t tab = line.find('\t');
      if (tab == std::string_view::npos) continue;
      UINT id = 0;
      bool ok = tab > 0;
      for (std::size_t i = 0; i < tab; ++i) {
        if (line[i] < '0' || line[i] > '9') ok = false;
        else id = id * 10 + static_cast<UINT>(line[i] - '0');
      }
      // A line whose id is empty or holds anything but digits is dropped, and a repeated id keeps
      // its last text.
      if (ok) t[id] = CString::FromUtf8(Unescape(line.substr(tab + 1)));
    }
    return t;
  }();
  return table;
}

}  // namespace

const CString* StringTable::Find(UINT id) {
  const auto& t = Table();
  auto it = t.find(id);
  return it == t.end() ? nullptr : &it->second;
}

int StringTable::Count() { return static_cast<int>(Table().size()); }

CString LoadResString(UINT id) {
  const CString* s = StringTable::Find(id);
  return s ? *s : CString();
}
CString FormatResString(UINT id, const CString& arg) {
  CString text = LoadResString(id);
  // A text without the placeholder never goes through Format, so a lone percent sign in it stays
  // as written.
  if (text.Find("%s") < 0) return text;
  CString out;
  out.Format(text.GetString(), arg.GetString());
  return out;
}

CString FormatResString(UINT id, int arg) {
  CString out;
  out.Format(LoadResString(id).GetString(), arg);
  return out;
}

CString FormatResArguments(UINT id, std::initializer_list<CString> args) {
  const CString text = LoadResString(id);
  const std::string_view in = text.view();
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t step = cp936::CharLength(in, i);
    if (step == 1 && in[i] == '%' && i + 1 < in.size() && in[i + 1] >= '1' && in[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(in[i + 1] - '1');
      if (n < args.size()) {
        // The argument goes to the output and is not scanned again: "%2 of %1" with the arguments
        // "5" and "%1" gives "%1 of 5".
        out += std::data(args)[n].view();
        i += 2;
        continue;
      }
    }
    out.append(in.substr(i, step));
    i += step;
  }
  return CString(out);
}
