/*
 * Parses an INI file into blocks of lines, answers look-ups through two hash indexes, and joins
 * the lines again to save. Each line keeps its raw text beside the parsed key and value: look-ups
 * use the parsed parts, while Save writes the raw text, so comments and spacing survive. The
 * indexes hold positions in vectors, so a change that shifts blocks or lines must rebuild the
 * index concerned. The free functions at the end build a CProfileFile for one call and discard it.
 */
#include "platform/base/profile.h"

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace {

struct Line {
  std::string text;        // without the line ending
  std::string key, value;  // set on "key=value" lines
  bool isKey = false;
};

// One section: its header line and the lines up to the next header. The lines before
// the first header form a block without a header.
struct Block {
  bool hasHeader = false;
  std::string name;        // the section's name, from the header
  std::string headerText;  // the header line as it stands
  std::vector<Line> lines;
  std::unordered_map<std::string, std::size_t> keys;  // folded key -> its first line
};

std::string TrimBlank(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

// A name with its ASCII letters in lower case, double-byte characters as they are, up to
// a zero byte: two names that CString::CompareNoCase finds equal fold to one text.
std::string Folded(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size() && name[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The second byte of a double-byte character can have the value of an ASCII capital, so the
    // pair is copied whole; folding that byte would turn it into another character.
    if (cp936::IsLeadByte(c) && i + 1 < name.size() && name[i + 1] != '\0') {
      out += name[i];
      out += name[++i];
    } else {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

std::string Unquote(std::string v) {
  // Takes off one pair, and only when both ends match: "a" in double quotes gives a, while a lone
  // quotation mark or a mixed pair stays as it is.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
  return v;
}

Line ParseLine(std::string_view raw) {
  Line line;
  line.text = std::string(raw);
  const std::string trimmed = TrimBlank(raw);
  // Blank lines, lines starting with ';' and lines without '=' keep only their text, so look-ups
  // pass over them and Save still writes them.
  if (!trimmed.empty() && trimmed[0] != ';') {
    // The first '=' divides the line: "a = b=c" gives key "a" and value "b=c".
    const std::size_t eq = trimmed.find('=');
    if (eq != std::string::npos) {
      line.isKey = true;
      line.key = TrimBlank(std::string_view(trimmed).substr(0, eq));
      line.value = TrimBlank(std::string_view(trimmed).substr(eq + 1));
    }
  }
  return line;
}

// Must run again after a line is erased, since the positions after it shift. emplace keeps the
// entry already there, so of two lines with the same key the first one answers.
void IndexKeys(Block& block) {
  block.keys.clear();
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    if (block.lines[i].isKey) block.keys.emplace(Folded(block.lines[i].key), i);
  }
}

}  // namespace

struct CProfileFile::Contents {
  std::vector<Block> blocks;                              // never empty: the first has no header
  std::unordered_map<std::string, std::size_t> sections;  // folded name -> its first block
  std::string eol = "\n";

  // Needed after a block is erased, for the same reason as IndexKeys. The block without a header
  // is left out, so no section name can reach or delete it.
  void IndexSections() {
    sections.clear();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (blocks[i].hasHeader) sections.emplace(Folded(blocks[i].name), i);
    }
  }
  // The pointer leads into `blocks` and holds only until the blocks next change.
  const Block* Find(std::string_view section) const {
    const auto it = sections.find(Folded(section));
    return it == sections.end() ? nullptr : &blocks[it->second];
  }
  const Line* Find(std::string_view section, std::string_view key) const {
    const Block* block = Find(section);
    if (!block) return nullptr;
    const auto it = block->keys.find(Folded(key));
    return it == block->keys.end() ? nullptr : &block->lines[it->second];
  }
};

CProfileFile::CProfileFile(const CString& path) : m_path(path), m_contents(std::make_unique<Contents>()) {
  Contents& c = *m_contents;
  // Added before the read, so a file that cannot be read still leaves the one block that
  // WriteString relies on when it looks at the last block.
  c.blocks.emplace_back();
  std::vector<BYTE> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const CFileException&) {
    return;
  }
  std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // One CRLF anywhere makes Save end every line with CRLF.
  if (all.find("\r\n") != std::string_view::npos) c.eol = "\r\n";
  std::size_t pos = 0;
  while (pos < all.size()) {
    std::size_t end = all.find('\n', pos);
    // A last line without a newline is still taken; pos then passes the end and the loop stops. A
    // newline at the very end adds no empty line.
    if (end == std::string_view::npos) end = all.size();
    std::string_view raw = all.substr(pos, end - pos);
    pos = end + 1;
    // Left in place, the carriage return would end up in the value and be written again in front
    // of the line ending.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string trimmed = TrimBlank(raw);
    if (!trimmed.empty() && trimmed[0] == '[') {
      const std::size_t close = trimmed.find(']');
      Block block;
      block.hasHeader = true;
      // For "[ab] x" the bracket closes at 3, so two characters from position 1 give "ab". Without
      // a closing bracket the rest of the line is the name.
      block.name = TrimBlank(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      block.headerText = std::string(raw);
      c.blocks.push_back(std::move(block));
    } else {
      c.blocks.back().lines.push_back(ParseLine(raw));
    }
  }
  for (Block& block : c.blocks) IndexKeys(block);
  c.IndexSections();
}

CProfileFile::~CProfileFile() = default;

CString CProfileFile::GetString(const char* section, const char* key, const char* defaultValue,
                                int bufferSize) const {
  std::string result;
  // A null section or key is treated as a missing one and gives the default, which keeps any
  // quotation marks it has; only stored values are unquoted.
  const Line* line = section && key ? m_contents->Find(section, key) : nullptr;
  if (line) {
    result = Unquote(line->value);
  } else {
    result = defaultValue ? defaultValue : "";
    while (!result.empty() && (result.back() == ' ' || result.back() == '\t')) result.pop_back();
  }
  // Checked before the subtraction below, where a size of 0 would become -1 and convert to a huge
  // unsigned limit.
  if (bufferSize <= 0) return CString();
  if (result.size() > static_cast<std::size_t>(bufferSize - 1))
    result.resize(static_cast<std::size_t>(bufferSize - 1));
  return CString(std::move(result));
}

// An empty default stands for a missing key and fails the digit test, as does a sign with no digit
// after it. "-12px" gives -12; "+x" gives the default.
int CProfileFile::GetInt(const char* section, const char* key, int defaultValue) const {
  CString text = GetString(section, key, "");
  const char* s = text.GetString();
  const char* p = s;
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return defaultValue;
  return static_cast<int>(std::strtol(s, nullptr, 10));
}

std::vector<CString> CProfileFile::GetSectionNames() const {
  std::vector<CString> out;
  for (const Block& block : m_contents->blocks) {
    if (block.hasHeader) out.emplace_back(block.name);
  }
  return out;
}

// Lists the keys of the first section of that name only, a repeated key as often as it occurs.
std::vector<CString> CProfileFile::GetKeys(const char* section) const {
  std::vector<CString> out;
  const Block* block = section ? m_contents->Find(section) : nullptr;
  if (!block) return out;
  for (const Line& line : block->lines) {
    if (line.isKey) out.emplace_back(line.key);
  }
  return out;
}

bool CProfileFile::WriteString(const char* section, const char* key, const char* value) {
  if (!section) return false;
  Contents& c = *m_contents;
  const auto found = c.sections.find(Folded(section));
  if (!key) {
    if (found == c.sections.end()) return false;
    c.blocks.erase(c.blocks.begin() + static_cast<std::ptrdiff_t>(found->second));
    // The blocks after the erased one have moved down by one, so their stored positions are stale.
    c.IndexSections();
    return true;
  }
  std::size_t index = 0;
  if (found != c.sections.end()) {
    index = found->second;
  } else {
    if (!value) return false;
    // A blank line before the new section, unless the file ends in one (or is empty).
    Block& last = c.blocks.back();
    // A block with no lines counts as blank only if it has no header, which is the case of an
    // empty file; a bare header still gets a separator after it.
    const bool endsBlank = last.lines.empty() ? !last.hasHeader : TrimBlank(last.lines.back().text).empty();
    if (!endsBlank) last.lines.push_back(Line{});
    Block block;
    block.hasHeader = true;
    block.name = section;
    block.headerText = std::string("[") + section + "]";
    c.blocks.push_back(std::move(block));
    index = c.blocks.size() - 1;
    c.sections.emplace(Folded(section), index);
  }
  // Bound only here, because adding a section may have moved the blocks to new memory and left
  // `last` dangling.
  Block& block = c.blocks[index];
  const auto at = block.keys.find(Folded(key));
  if (!value) {
    if (at == block.keys.end()) return false;
    block.lines.erase(block.lines.begin() + static_cast<std::ptrdiff_t>(at->second));
    IndexKeys(block);
    return true;
  }
  Line line;
  line.isKey = true;
  line.key = key;
  line.value = value;
  line.text = std::string(key) + "=" + value;
  if (at != block.keys.end()) {
    // The line keeps its position and its folded key, so the index stays right; the key takes on
    // the caller's spelling.
    block.lines[at->second] = std::move(line);
    return true;
  }
  // After the section's last non-blank line, so blank separators stay between sections;
  // only blank lines follow it, so no key's line moves.
  std::size_t where = block.lines.size();
  while (where > 0 && TrimBlank(block.lines[where - 1].text).empty()) --where;
  // With the lines "a=1", "", "" the search stops at 1, and the new key lands directly under "a=1"
  // with both blanks after it.
  block.lines.insert(block.lines.begin() + static_cast<std::ptrdiff_t>(where), std::move(line));
  block.keys.emplace(Folded(key), where);
  return true;
}

// Puts a line ending after every line, the last one included, even if the file was read without
// one there.
BOOL CProfileFile::Save() const {
  std::string out;
  for (const Block& block : m_contents->blocks) {
    if (block.hasHeader) {
      out += block.headerText;
      out += m_contents->eol;
    }
    for (const Line& line : block.lines) {
      out += line.text;
      out += m_contents->eol;
    }
  }
  try {
    // A settings file the user keeps elsewhere through a link stays linked.
    WriteFileAtomically(m_path, std::vector<BYTE>(out.begin(), out.end()), -1, AtomicPlacing::kThroughLink);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

CString GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                const CString& path, int bufferSize) {
  return CProfileFile(path).GetString(section, key, defaultValue, bufferSize);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const CString& path) {
  return CProfileFile(path).GetInt(section, key, defaultValue);
}

std::vector<CString> GetPrivateProfileSectionNames(const CString& path) {
  return CProfileFile(path).GetSectionNames();
}

std::vector<CString> GetPrivateProfileKeys(const char* section, const CString& path) {
  if (!section) return {};
  return CProfileFile(path).GetKeys(section);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const CString& path) {
  if (!section) return FALSE;
  CProfileFile file(path);
  // Nothing to delete leaves the file as it is, even an unwritable one.
  if (!file.WriteString(section, key, value)) return TRUE;
  // Reached only when something changed, so FALSE from here means that the write failed.
  return file.Save();
}
