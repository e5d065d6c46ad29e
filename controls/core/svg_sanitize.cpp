#include "controls/core/svg_sanitize.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// What a converter writes to draw; anything else goes with everything inside it.
constexpr std::array<std::string_view, 13> kElements = {
    "svg", "g", "defs", "clipPath", "path", "rect", "ellipse", "circle", "line", "polygon", "polyline", "text",
    "image"};
// Elements whose text is drawn; text anywhere else is only the converter's line breaks.
constexpr std::array<std::string_view, 1> kTextElements = {"text"};
constexpr std::array<std::string_view, 44> kAttributes = {
    "version",       "width",          "height",          "viewBox",         "preserveAspectRatio",
    "x",             "y",              "x1",              "y1",              "x2",
    "y2",            "cx",             "cy",              "r",               "rx",
    "ry",            "d",              "points",          "transform",       "id",
    "fill",          "fill-opacity",   "fill-rule",       "stroke",          "stroke-width",
    "stroke-opacity", "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
    "stroke-miterlimit", "opacity",    "clip-path",       "clip-rule",       "clipPathUnits",
    "font-family",   "font-size",      "font-style",      "font-weight",     "text-anchor",
    "text-decoration", "writing-mode", "style",           "xml:space"};
// Elements nested deeper than this are dropped: the converter nests a few levels, and a
// bound keeps the renderer's recursion short.
constexpr std::size_t kMaxDepth = 128;
// Open elements followed at most, so that finding the one an end tag closes stays short;
// past kMaxDepth nothing is kept, so deeper ones need not be followed at all.
constexpr std::size_t kMaxFollowed = 1024;

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameEnd(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[i]) != prefix[i]) return false;
  return true;
}

// A code point XML may hold.
bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string* out, std::uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Text with the five predefined entities and character references replaced by what they
// stand for; any other '&' is taken as itself (an entity the document would define).
// Control characters XML cannot hold are dropped.
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '&') {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x20 || c == '\t' || c == '\n' || c == '\r') out.push_back(c);
      continue;
    }
    const std::size_t end = text.find(';', i);
    if (end == std::string_view::npos || end - i > 12) {
      out.push_back('&');
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    bool done = false;
    for (const auto& [entity, value] : kNamed) {
      if (name == entity) {
        out.push_back(value);
        done = true;
      }
    }
    if (!done && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      std::uint32_t code = 0;
      bool valid = name.size() > (hex ? 2u : 1u);
      for (std::size_t k = hex ? 2 : 1; k < name.size() && valid; ++k) {
        const char d = Lower(name[k]);
        int digit = -1;
        if (d >= '0' && d <= '9') digit = d - '0';
        else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
        valid = digit >= 0 && code <= 0x10FFFF;
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(std::max(digit, 0));
      }
      if (valid && IsXmlChar(code) && code >= 0x20) AppendUtf8(&out, code);
      done = valid;
    }
    if (done)
      i = end;
    else
      out.push_back('&');
  }
  return out;
}

void AppendEscaped(std::string* out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '&': *out += "&amp;"; break;
      case '"': *out += "&quot;"; break;
      case '\'': *out += "&apos;"; break;
      default: out->push_back(c);
    }
  }
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The media types an embedded picture may name, each a format the renderer decodes
// itself, and the first bytes a file of that format begins with.
struct PictureFormat {
  std::string_view type;
  std::string_view magic;
};
constexpr PictureFormat kPictureFormats[] = {
    {"png", "\x89PNG"}, {"jpeg", "\xFF\xD8\xFF"}, {"gif", "GIF8"}, {"bmp", "BM"}};

// A picture embedded whole, by the renderer's own rule: Qt SVG takes an href as embedded
// data only when it begins with "data" exactly as written (in lower case) and reads any
// other href as a file name, relative to the working directory; and it falls back on
// that file name when the data does not decode as a picture. So the href must begin with
// exactly "data:image/" (no space, no capital), name one of the formats above, be
// base64 of nothing but the alphabet, and its bytes must be that picture (`isPicture`
// judges them whole; the first bytes are checked here in any case). An SVG, which could
// name files again, is no picture here.
bool IsEmbeddedPicture(std::string_view href, const EmbeddedPictureCheck& isPicture) {
  constexpr std::string_view kPrefix = "data:image/";
  if (!href.starts_with(kPrefix)) return false;
  const std::size_t comma = href.find(',');
  if (comma == std::string_view::npos) return false;
  const std::string_view type = href.substr(kPrefix.size(), comma - kPrefix.size());
  const PictureFormat* format = nullptr;
  for (const PictureFormat& f : kPictureFormats)
    if (type.size() == f.type.size() + 7 && type.starts_with(f.type) && type.ends_with(";base64"))
      format = &f;
  if (format == nullptr) return false;
  std::string bytes;
  bytes.reserve((href.size() - comma) / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (const char c : href.substr(comma + 1)) {
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = Base64Value(c);
    if (value < 0 || padding > 0) return false;  // only the alphabet, padding only at the end
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  if (padding > 2 || !std::string_view(bytes).starts_with(format->magic)) return false;
  return !isPicture || isPicture(std::string_view(bytes), format->type);
}

// A value naming nothing outside the document: every url( names a fragment (#id), and a
// style holds no escapes or at-rules that could spell one.
bool IsInsideReference(std::string_view name, std::string_view value) {
  if (name == "style" && (value.find('\\') != std::string_view::npos || value.find('@') != std::string_view::npos))
    return false;
  for (std::size_t i = 0; i + 4 <= value.size(); ++i) {
    if (!StartsWithNoCase(value.substr(i), "url(")) continue;
    std::size_t k = i + 4;
    while (k < value.size() && (IsSpace(value[k]) || value[k] == '"' || value[k] == '\'')) ++k;
    if (k >= value.size() || value[k] != '#') return false;
  }
  return true;
}

struct Attribute {
  std::string name;
  std::string value;  // decoded
};

class Sanitizer {
 public:
  Sanitizer(std::string_view in, const EmbeddedPictureCheck& isPicture) : m_in(in), m_isPicture(isPicture) {}

  std::string Run() {
    while (m_at < m_in.size() && !m_done) {
      if (m_in[m_at] == '<')
        Markup();
      else
        Text();
    }
    if (!m_rootSeen) return {};
    while (!m_open.empty()) Close();
    return m_out;
  }

 private:
  struct Open {
    std::string name;
    bool kept;
  };

  bool Kept() const { return !m_open.empty() && m_open.back().kept; }

  void Text() {
    const std::size_t end = std::min(m_in.find('<', m_at), m_in.size());
    EmitText(m_in.substr(m_at, end - m_at), true);
    m_at = end;
  }

  void EmitText(std::string_view raw, bool encoded) {
    if (!Kept() || !OneOf(kTextElements, m_open.back().name)) return;
    AppendEscaped(&m_out, encoded ? Decode(raw) : Decode(EscapeAmpersands(raw)));
  }

  // CDATA holds no references: its '&' are text.
  static std::string EscapeAmpersands(std::string_view raw) {
    std::string out;
    for (const char c : raw) out += c == '&' ? std::string_view("&amp;") : std::string_view(&c, 1);
    return out;
  }

  // Skips to just past `terminator`, or to the end.
  void SkipPast(std::string_view terminator) {
    const std::size_t end = m_in.find(terminator, m_at);
    m_at = end == std::string_view::npos ? m_in.size() : end + terminator.size();
  }

  void Markup() {
    const std::string_view rest = m_in.substr(m_at);
    if (rest.starts_with("<!--")) {
      m_at += 4;
      SkipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      m_at += 9;
      const std::size_t end = std::min(m_in.find("]]>", m_at), m_in.size());
      EmitText(m_in.substr(m_at, end - m_at), false);
      m_at = std::min(end + 3, m_in.size());
    } else if (rest.starts_with("<!")) {
      SkipDeclaration();
    } else if (rest.starts_with("<?")) {
      m_at += 2;
      SkipPast("?>");
    } else if (rest.starts_with("</")) {
      EndTag();
    } else if (rest.size() > 1 && !IsNameEnd(rest[1])) {
      StartTag();
    } else {
      EmitText("&lt;", true);
      ++m_at;
    }
  }

  // A document type or other declaration, with its internal subset and quoted strings.
  void SkipDeclaration() {
    int brackets = 0;
    char quote = 0;
    for (m_at += 2; m_at < m_in.size(); ++m_at) {
      const char c = m_in[m_at];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        brackets = std::max(0, brackets - 1);
      } else if (c == '>' && brackets == 0) {
        ++m_at;
        return;
      }
    }
  }

  std::string_view Name() {
    const std::size_t start = m_at;
    while (m_at < m_in.size() && !IsNameEnd(m_in[m_at])) ++m_at;
    return m_in.substr(start, m_at - start);
  }

  void SkipSpaces() {
    while (m_at < m_in.size() && IsSpace(m_in[m_at])) ++m_at;
  }

  void EndTag() {
    m_at += 2;
    const std::string_view name = Name();
    SkipPast(">");
    // The nearest open element of that name ends, with whatever was left open inside it;
    // an end tag nothing matches is dropped.
    for (std::size_t i = m_open.size(); i-- > 0;) {
      if (m_open[i].name == name) {
        while (m_open.size() > i) Close();
        if (m_open.empty()) m_done = true;  // the root ended: nothing after it is drawn
        return;
      }
    }
  }

  void Close() {
    if (m_open.back().kept) {
      m_out += "</";
      m_out += m_open.back().name;
      m_out += '>';
    }
    m_open.pop_back();
  }

  // Reads the attributes up to the tag's end; false when the input ends inside the tag.
  bool Attributes(std::vector<Attribute>* attributes, bool* selfClosing) {
    for (;;) {
      SkipSpaces();
      if (m_at >= m_in.size()) return false;
      const char c = m_in[m_at];
      if (c == '>') {
        ++m_at;
        return true;
      }
      if (c == '/') {
        ++m_at;
        if (m_at < m_in.size() && m_in[m_at] == '>') {
          *selfClosing = true;
          ++m_at;
          return true;
        }
        continue;
      }
      if (c == '<') return true;  // a tag cut short: the next one starts here
      const std::string_view name = Name();
      if (name.empty()) {
        ++m_at;  // a stray '='
        continue;
      }
      SkipSpaces();
      std::string_view value;
      if (m_at < m_in.size() && m_in[m_at] == '=') {
        ++m_at;
        SkipSpaces();
        if (m_at >= m_in.size()) return false;
        const char quote = m_in[m_at];
        if (quote == '"' || quote == '\'') {
          const std::size_t end = m_in.find(quote, m_at + 1);
          if (end == std::string_view::npos) return false;
          value = m_in.substr(m_at + 1, end - m_at - 1);
          m_at = end + 1;
        } else {
          const std::size_t start = m_at;
          while (m_at < m_in.size() && !IsSpace(m_in[m_at]) && m_in[m_at] != '>') ++m_at;
          value = m_in.substr(start, m_at - start);
        }
      }
      attributes->push_back(Attribute{std::string(name), Decode(value)});
    }
  }

  void StartTag() {
    ++m_at;
    const std::string name(Name());
    std::vector<Attribute> attributes;
    bool selfClosing = false;
    if (!Attributes(&attributes, &selfClosing)) {
      m_at = m_in.size();
      return;
    }
    if (!m_rootSeen) {
      if (name != "svg") {
        m_done = true;  // the first element is no SVG: nothing to draw
        return;
      }
      m_rootSeen = true;
    }
    bool kept = (m_open.empty() || Kept()) && m_open.size() < kMaxDepth && OneOf(kElements, name);
    std::string tag;
    if (kept) {
      tag = '<' + name;
      if (m_open.empty()) tag += " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
      bool picture = false;
      std::vector<std::string_view> seen;
      for (const Attribute& a : attributes) {
        if (std::find(seen.begin(), seen.end(), a.name) != seen.end()) continue;  // a repeat is no XML
        const bool href = a.name == "xlink:href" || a.name == "href";
        if (href) {
          if (name != "image" || picture || !IsEmbeddedPicture(a.value, m_isPicture)) continue;
          picture = true;
        } else if (!OneOf(kAttributes, a.name) || !IsInsideReference(a.name, a.value)) {
          continue;
        }
        seen.push_back(a.name);
        tag += ' ';
        tag += href ? std::string_view("xlink:href") : std::string_view(a.name);
        tag += "=\"";
        AppendEscaped(&tag, a.value);
        tag += '"';
      }
      // An image that names no picture of its own draws nothing worth a node.
      kept = name != "image" || picture;
    }
    if (kept) {
      m_out += tag;
      m_out += selfClosing ? "/>" : ">";
    }
    if (!selfClosing && m_open.size() < kMaxFollowed) m_open.push_back(Open{name, kept});
    if (m_open.empty()) m_done = true;  // a root closed at once
  }

  std::string_view m_in;
  const EmbeddedPictureCheck& m_isPicture;
  std::size_t m_at = 0;
  std::string m_out;
  std::vector<Open> m_open;
  bool m_rootSeen = false;
  bool m_done = false;
};

}  // namespace

std::string SanitizeSvg(std::string_view svg, const EmbeddedPictureCheck& isPicture) {
  return Sanitizer(svg, isPicture).Run();
}
