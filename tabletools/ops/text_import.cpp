#include "tabletools/ops/text_import.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "model/field.h"
#include "model/field_name_index.h"
#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "tabletools/ops/design_names.h"

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 22;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The encoding the byte-order mark at the start names; false without one.
bool EncodingOfMark(std::string_view head, TextEncoding* encoding) {
  if (StartsWith(head, kUtf8Bom))
    *encoding = TextEncoding::kUtf8Bom;
  else if (StartsWith(head, kUtf16LeBom))
    *encoding = TextEncoding::kUtf16LeBom;
  else if (StartsWith(head, kUtf16BeBom))
    *encoding = TextEncoding::kUtf16BeBom;
  else
    return false;
  return true;
}

std::size_t MarkBytes(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8Bom: return kUtf8Bom.size();
    case TextEncoding::kUtf16LeBom:
    case TextEncoding::kUtf16BeBom: return 2;
    default: return 0;
  }
}

// Where the incomplete UTF-8 character at the end of `s` starts (s.size() when the last
// character is whole), so that a block can be checked without cutting one in two.
std::size_t Utf8WholeEnd(std::string_view s) {
  const std::size_t n = s.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    const auto c = static_cast<unsigned char>(s[n - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
    std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    return len > back ? n - back : n;
  }
  return n;
}

// Reads a file a block at a time. Next() hands out the raw bytes up to the end of the
// last line break read so far (all that is left at the end of the file), so that no
// character and no line is ever cut between two blocks.
class CLineBlockReader {
 public:
  CLineBlockReader(CFile& file, TextEncoding encoding) : m_file(file), m_encoding(encoding) {}

  bool Next(std::string_view* bytes) {
    m_pending.erase(0, m_taken);
    m_taken = 0;
    while (true) {
      const std::size_t end = LastBreakEnd();
      if (end > 0 && (m_eof || m_pending.size() >= kBlockBytes)) {
        m_taken = end;
        break;
      }
      if (m_eof) {
        m_taken = m_pending.size();
        break;
      }
      // No more room than the rest of the file needs, and a byte to find its end: a
      // small file is not read into megabytes of zeroed block.
      const std::size_t old = m_pending.size();
      const std::uint64_t length = m_file.GetLength();
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, (length > m_read ? length - m_read : 0) + 1));
      m_pending.resize(old + want);
      const UINT got = m_file.Read(m_pending.data() + old, static_cast<UINT>(want));
      m_pending.resize(old + got);
      m_read += got;
      if (m_first) {
        m_pending.erase(0, std::min(m_pending.size(), MarkBytes(m_encoding)));
        m_first = false;
      }
      m_eof = got == 0;
    }
    *bytes = std::string_view(m_pending).substr(0, m_taken);
    return m_taken > 0;
  }
  std::uint64_t BytesRead() const { return m_read; }

 private:
  // One past the last line feed of the pending bytes; 0 when none.
  std::size_t LastBreakEnd() const {
    if (m_encoding == TextEncoding::kUtf16LeBom || m_encoding == TextEncoding::kUtf16BeBom) {
      const std::string_view unit =
          m_encoding == TextEncoding::kUtf16LeBom ? std::string_view("\n\0", 2) : std::string_view("\0\n", 2);
      for (std::size_t at = m_pending.size() & ~std::size_t{1}; at >= 2; at -= 2) {
        if (std::string_view(m_pending).substr(at - 2, 2) == unit) return at;
      }
      return 0;
    }
    // A line feed is never part of a longer character in UTF-8 or GB18030.
    const std::size_t at = m_pending.rfind('\n');
    return at == std::string::npos ? 0 : at + 1;
  }

  CFile& m_file;
  TextEncoding m_encoding;
  std::string m_pending;
  std::size_t m_taken = 0;
  std::uint64_t m_read = 0;
  bool m_first = true;
  bool m_eof = false;
};

// The bytes in code page 936; `replaced` counts the characters that became "?".
std::string ToCodePage(std::string_view bytes, TextEncoding encoding, std::size_t* replaced) {
  switch (encoding) {
    case TextEncoding::kUtf8Bom:
    case TextEncoding::kUtf8: return cp936::FromUtf8(bytes, replaced);
    case TextEncoding::kUtf16LeBom: return cp936::FromEncoding(bytes, "UTF-16LE", replaced);
    case TextEncoding::kUtf16BeBom: return cp936::FromEncoding(bytes, "UTF-16BE", replaced);
    case TextEncoding::kGb18030: return cp936::FromEncoding(bytes, "GB18030", replaced);
  }
  return std::string(bytes);
}

// The number (from 1) of the first line of `bytes` (raw, in `encoding`) in which a
// character becomes "?"; 0 when none does. Only a block known to hold one is searched.
std::size_t FirstReplacedLine(std::string_view bytes, TextEncoding encoding) {
  const bool wide = encoding == TextEncoding::kUtf16LeBom || encoding == TextEncoding::kUtf16BeBom;
  const std::string_view feed = !wide ? std::string_view("\n")
                                : encoding == TextEncoding::kUtf16LeBom ? std::string_view("\n\0", 2)
                                                                        : std::string_view("\0\n", 2);
  std::size_t start = 0;
  for (std::size_t line = 1; start < bytes.size(); ++line) {
    std::size_t end = start;
    while (end + feed.size() <= bytes.size() && bytes.substr(end, feed.size()) != feed) end += feed.size();
    end = std::min(bytes.size(), end + feed.size());
    std::size_t replaced = 0;
    ToCodePage(bytes.substr(start, end - start), encoding, &replaced);
    if (replaced > 0) return line;
    start = end;
  }
  return 0;
}

// Hands out the lines of decoded text (without their breaks), each with whether it ended
// without a line break: only the last line of a file can, and only there a trailing
// separator gives no empty piece. Stops when visit answers false.
template <class Visit>
void SplitLines(std::string_view text, Visit visit) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool broken = end != std::string_view::npos;
    if (!broken) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = broken ? end + 1 : end;
    if (!visit(line, !broken)) return;
  }
}

CString Numbered(const char* prefix, std::size_t n) { return FormatString("%s%zu", prefix, n); }

}  // namespace

const char* TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8Bom: return "UTF-8 (BOM)";
    case TextEncoding::kUtf16LeBom: return "UTF-16LE (BOM)";
    case TextEncoding::kUtf16BeBom: return "UTF-16BE (BOM)";
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kGb18030: return "GB18030";
  }
  return "";
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
  TextEncoding encoding;
  if (EncodingOfMark(bytes, &encoding)) return encoding;
  return cp936::IsValidUtf8(bytes) ? TextEncoding::kUtf8 : TextEncoding::kGb18030;
}

BOOL DetectTextFileEncoding(const CString& path, TextEncoding* encoding) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return FALSE;
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, file.GetLength() + 1)), '\0');
  std::string carry;  // an incomplete UTF-8 character left at the end of the last block
  bool first = true;
  try {
    while (true) {
      const UINT got = file.Read(block.data(), static_cast<UINT>(block.size()));
      if (first) {
        first = false;
        if (EncodingOfMark(std::string_view(block.data(), got), encoding)) return TRUE;
      }
      if (got == 0) break;
      carry.append(block.data(), got);
      const std::size_t whole = Utf8WholeEnd(carry);
      if (!cp936::IsValidUtf8(std::string_view(carry).substr(0, whole))) {
        *encoding = TextEncoding::kGb18030;
        return TRUE;
      }
      carry.erase(0, whole);
    }
  } catch (const CFileException&) {
    return FALSE;
  }
  *encoding = carry.empty() ? TextEncoding::kUtf8 : TextEncoding::kGb18030;
  return TRUE;
}

void SplitTextLine(std::string_view line, std::string_view separator, bool dropEmptyLast,
                   const std::function<void(std::string_view)>& visit) {
  if (separator.empty()) separator = ",";
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t len = cp936::CharLength(line, i);
    if (line.substr(i, len) == separator) {
      visit(line.substr(start, i - start));
      start = i + len;
    }
    i += len;
  }
  if (start < line.size() || !dropEmptyLast || line.empty()) visit(line.substr(start));
}

void SplitQuotedLine(std::string_view line, std::string_view separator, bool dropEmptyLast,
                     const std::function<void(std::string_view)>& visit) {
  if (separator.empty()) separator = ",";
  std::string piece;
  std::size_t i = 0;
  bool any = false;
  while (true) {
    piece.clear();
    bool quoted = false;
    if (i < line.size() && line[i] == '"') {
      quoted = true;
      ++i;
      while (i < line.size()) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            piece += '"';
            i += 2;
            continue;
          }
          ++i;  // the closing mark
          break;
        }
        const std::size_t len = cp936::CharLength(line, i);
        piece.append(line.substr(i, len));
        i += len;
      }
    }
    bool separated = false;
    while (i < line.size()) {
      const std::size_t len = cp936::CharLength(line, i);
      if (line.substr(i, len) == separator) {
        i += len;
        separated = true;
        break;
      }
      piece.append(line.substr(i, len));
      i += len;
    }
    if (!separated) {
      if (!piece.empty() || quoted || !dropEmptyLast || !any) visit(piece);
      return;
    }
    visit(piece);
    any = true;
  }
}

bool EndsInsideQuotes(std::string_view text) {
  bool inside = false;
  for (std::size_t i = 0; i < text.size(); i += cp936::CharLength(text, i)) {
    if (text[i] == '"') inside = !inside;
  }
  return inside;
}

std::vector<CString> CleanHeadingNames(const std::vector<CString>& headings) {
  std::vector<CString> names;
  names.reserve(headings.size());
  // The names given so far in one case, and for each name met again the number to try
  // next: thousands of repeated headings are numbered in linear time, not cubic.
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, std::size_t> nextNumber;
  auto folded = [](CString name) { return name.MakeLower().str(); };
  for (std::size_t i = 0; i < headings.size(); ++i) {
    // Control bytes (a NUL among them) belong to no name; a NUL would also end the name
    // early for every text compare.
    std::string text = headings[i].str();
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
               text.end());
    CString name = StripFieldNameChars(CString(text));
    name.Trim();
    if (name.IsEmpty() || CheckFieldName(nullptr, nullptr, name) != 0) name = Numbered("Col", i + 1);
    std::string key = folded(name);
    if (taken.count(key) != 0) {
      const CString base = name;
      std::size_t& n = nextNumber.try_emplace(key, 2).first->second;
      for (;; ++n) {
        name = base + Numbered("", n);
        key = folded(name);
        if (taken.count(key) == 0) break;
      }
      ++n;
    }
    taken.insert(key);
    names.push_back(name);
  }
  return names;
}

std::unique_ptr<COTableDef> ImportTextTable(const CString& path, const CString& tableName,
                                            const TextImportOptions& options, TextImportInfo* info) {
  TextImportInfo local;
  TextImportInfo& out = info != nullptr ? *info : local;
  out = TextImportInfo();
  TextEncoding encoding = options.encoding;
  if (options.autoEncoding && !DetectTextFileEncoding(path, &encoding)) {
    out.error = CString("cannot read ") + path;
    return nullptr;
  }
  out.encoding = encoding;

  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
    out.error = CString("cannot read ") + path;
    return nullptr;
  }
  const std::uint64_t total = file.GetLength();
  const std::string separator = options.separator.IsEmpty() ? std::string(",") : options.separator.str();

  std::unique_ptr<COTableDef> table;
  std::vector<COField*> fields;
  std::size_t rows = 0;
  bool stopped = false;
  const auto split = options.quotedCells ? &SplitQuotedLine : &SplitTextLine;
  // A record whose quoted cell runs on over the next line, while it is open.
  std::string record;
  bool open = false;
  auto addLine = [&](std::string_view line, bool last) {
    if (options.quotedCells) {
      if (open) {
        record += '\n';
        record.append(line);
      } else {
        record.assign(line);
      }
      open = EndsInsideQuotes(record);
      if (open && !last) return true;
      open = false;
      line = record;
    }
    if (!table) {
      std::vector<CString> headings;
      split(line, separator, last, [&](std::string_view piece) { headings.emplace_back(piece); });
      table = std::make_unique<COTableDef>(tableName);
      CFieldNameIndex fieldIndex(table.get());
      for (const CString& name : CleanHeadingNames(headings)) fieldIndex.Add(name, kFieldText);
      for (auto& field : table->m_fields) fields.push_back(field.get());
      return true;
    }
    if (rows >= options.maxRows) {
      out.truncated = true;
      return false;
    }
    std::size_t column = 0;
    split(line, separator, last, [&](std::string_view piece) {
      if (column < fields.size()) fields[column++]->m_cellTexts.push_back(piece);
    });
    for (; column < fields.size(); ++column)
      fields[column]->m_cellTexts.push_back(std::string_view(""));  // never a null pointer, even empty
    ++rows;
    return true;
  };

  try {
    CLineBlockReader reader(file, encoding);
    std::string_view bytes;
    std::string text;
    std::size_t linesBefore = 0;  // the lines of the blocks read before this one
    while (!stopped && !out.truncated && reader.Next(&bytes)) {
      std::size_t replaced = 0;
      text = ToCodePage(bytes, encoding, &replaced);
      if (replaced > 0 && out.replaced == 0) out.firstReplacedLine = linesBefore + FirstReplacedLine(bytes, encoding);
      out.replaced += replaced;
      linesBefore += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
      SplitLines(text, addLine);
      if (options.progress && !options.progress(reader.BytesRead(), total)) stopped = true;
    }
  } catch (const CFileException&) {
    out.error = CString("cannot read ") + path;
    return nullptr;
  }
  if (stopped) {
    out.error = "stopped";
    return nullptr;
  }
  if (!table) {
    out.noLine = true;
    out.error = CString("no line in ") + path;
    return nullptr;
  }
  for (COField* field : fields) field->m_cellTexts.ShrinkToFit();
  table->m_rowInfos.resize(fields.empty() ? 0 : rows);
  out.rows = rows;
  return table;
}
