#include "platform/base/profile.h"

#include <cstdlib>
#include <string>

#include "platform/base/file.h"

namespace {

struct Line {
  std::string text;        // without the line ending
  std::string section;     // set on "[section]" lines
  std::string key, value;  // set on "key=value" lines
  bool isSection = false;
  bool isKey = false;
};

std::string TrimBlank(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

bool SameName(std::string_view a, std::string_view b) {
  return CString(a).CompareNoCase(CString(b).GetString()) == 0;
}

struct Ini {
  std::vector<Line> lines;
  std::string eol = "\n";
};

Ini Load(const CString& path) {
  Ini ini;
  std::vector<BYTE> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const CFileException&) {
    return ini;
  }
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (all.find("\r\n") != std::string_view::npos) ini.eol = "\r\n";
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    std::string_view raw = all.substr(pos, end - pos);
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line;
    line.text = std::string(raw);
    std::string trimmed = TrimBlank(raw);
    if (!trimmed.empty() && trimmed[0] == '[') {
      std::size_t close = trimmed.find(']');
      line.isSection = true;
      line.section = TrimBlank(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!trimmed.empty() && trimmed[0] != ';') {
      std::size_t eq = trimmed.find('=');
      if (eq != std::string::npos) {
        line.isKey = true;
        line.key = TrimBlank(std::string_view(trimmed).substr(0, eq));
        line.value = TrimBlank(std::string_view(trimmed).substr(eq + 1));
      }
    }
    ini.lines.push_back(std::move(line));
  }
  return ini;
}

// Index of the section's header line, or -1.
int FindSection(const Ini& ini, std::string_view section) {
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    if (ini.lines[i].isSection && SameName(ini.lines[i].section, section)) return static_cast<int>(i);
  }
  return -1;
}

// One past the last line of the section that starts at header.
std::size_t SectionEnd(const Ini& ini, int header) {
  std::size_t i = static_cast<std::size_t>(header) + 1;
  while (i < ini.lines.size() && !ini.lines[i].isSection) ++i;
  return i;
}

int FindKey(const Ini& ini, int header, std::string_view key) {
  std::size_t end = SectionEnd(ini, header);
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    if (ini.lines[i].isKey && SameName(ini.lines[i].key, key)) return static_cast<int>(i);
  }
  return -1;
}

std::string Unquote(std::string v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

bool Save(const Ini& ini, const CString& path) {
  std::string out;
  for (const Line& l : ini.lines) {
    out += l.text;
    out += ini.eol;
  }
  try {
    WriteFileAtomically(path, std::vector<BYTE>(out.begin(), out.end()));
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

}  // namespace

CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const CString& path, int bufferSize) {
  std::string result;
  bool found = false;
  if (section && key) {
    Ini ini = Load(path);
    int header = FindSection(ini, section);
    int line = header < 0 ? -1 : FindKey(ini, header, key);
    if (line >= 0) {
      result = Unquote(ini.lines[static_cast<std::size_t>(line)].value);
      found = true;
    }
  }
  if (!found) {
    result = defaultValue ? defaultValue : "";
    while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
  }
  if (bufferSize <= 0) return CString();
  if (result.size() > static_cast<std::size_t>(bufferSize - 1)) result.resize(static_cast<std::size_t>(bufferSize - 1));
  return CString(std::move(result));
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const CString& path) {
  CString text = GetPrivateProfileString(section, key, "", path);
  const char* s = text.GetString();
  const char* p = s;
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return defaultValue;
  return static_cast<int>(std::strtol(s, nullptr, 10));
}

std::vector<CString> GetPrivateProfileSectionNames(const CString& path) {
  std::vector<CString> out;
  for (const Line& l : Load(path).lines) {
    if (l.isSection) out.emplace_back(l.section);
  }
  return out;
}

std::vector<CString> GetPrivateProfileKeys(const char* section, const CString& path) {
  std::vector<CString> out;
  if (!section) return out;
  Ini ini = Load(path);
  int header = FindSection(ini, section);
  if (header < 0) return out;
  std::size_t end = SectionEnd(ini, header);
  for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
    if (ini.lines[i].isKey) out.emplace_back(ini.lines[i].key);
  }
  return out;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const CString& path) {
  if (!section) return FALSE;
  Ini ini = Load(path);
  int header = FindSection(ini, section);
  if (!key) {
    if (header < 0) return TRUE;
    std::size_t end = SectionEnd(ini, header);
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return Save(ini, path) ? TRUE : FALSE;
  }
  if (header < 0) {
    if (!value) return TRUE;
    if (!ini.lines.empty() && !TrimBlank(ini.lines.back().text).empty()) ini.lines.push_back(Line{});
    Line h;
    h.isSection = true;
    h.section = section;
    h.text = std::string("[") + section + "]";
    ini.lines.push_back(std::move(h));
    header = static_cast<int>(ini.lines.size()) - 1;
  }
  int line = FindKey(ini, header, key);
  if (!value) {
    if (line < 0) return TRUE;
    ini.lines.erase(ini.lines.begin() + line);
    return Save(ini, path) ? TRUE : FALSE;
  }
  Line kv;
  kv.isKey = true;
  kv.key = key;
  kv.value = value;
  kv.text = std::string(key) + "=" + value;
  if (line >= 0) {
    ini.lines[static_cast<std::size_t>(line)] = std::move(kv);
  } else {
    // After the section's last non-blank line, so blank separators stay between sections.
    std::size_t at = SectionEnd(ini, header);
    while (at > static_cast<std::size_t>(header) + 1 && TrimBlank(ini.lines[at - 1].text).empty()) --at;
    ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(kv));
  }
  return Save(ini, path) ? TRUE : FALSE;
}
