#include "platform/base/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace cp936 {
namespace {

bool IsAscii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Length of the input character that iconv refused, so that exactly one "?" replaces it.
std::size_t BadCharLength(const char* from, const char* in, std::size_t left) {
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  if (std::strcmp(from, "UTF-8") == 0) {
    std::size_t n = 1;
    if (p[0] >= 0xF0 && p[0] < 0xF8) n = 4;
    else if (p[0] >= 0xE0) n = 3;
    else if (p[0] >= 0xC0) n = 2;
    for (std::size_t i = 1; i < n && i < left; ++i) {
      if ((p[i] & 0xC0) != 0x80) return i;  // a broken sequence ends at the first non-continuation
    }
    return n < left ? n : left;
  }
  if (std::strcmp(from, "UTF-16LE") == 0) {
    if (left >= 4 && p[1] >= 0xD8 && p[1] < 0xDC) return 4;
    return left >= 2 ? 2 : left;
  }
  if (std::strcmp(from, "GB18030") == 0 && left >= 4 && IsLeadByte(p[0]) && p[1] >= 0x30 && p[1] <= 0x39) {
    return 4;
  }
  // Code page 936 and other double-byte sets.
  return (left >= 2 && IsLeadByte(p[0])) ? 2 : 1;
}

// One converter per direction and thread: iconv_open is slow and a handle is not
// thread-safe.
struct Converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

iconv_t GetConverter(const char* from, const char* to) {
  using Cache = std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>>;
  thread_local Cache cache;
  // Texts are converted one after another in the same direction (a table's column as it
  // loads): the last one found comes first.
  thread_local const Cache::value_type* last = nullptr;
  if (last != nullptr && last->first.first == from && last->first.second == to) return last->second->cd;
  auto found = cache.try_emplace({from, to}).first;
  if (!found->second) {
    found->second = std::make_unique<Converter>();
    found->second->cd = iconv_open(to, from);
  }
  last = &*found;
  return found->second->cd;
}

// `question` is the "?" in the target encoding; `replaced` (when given) counts the
// characters it stands for.
std::string Convert(std::string_view input, const char* from, const char* to,
                    std::string_view question, std::size_t* replaced = nullptr) {
  iconv_t cd = GetConverter(from, to);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);

  // Converted a piece at a time into a small buffer, so that a large text is not first
  // written over with zeros at twice its size.
  std::string out;
  out.reserve(input.size() + 16);
  char piece[16384];
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* dst = piece;
    std::size_t dstLeft = sizeof piece;
    std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    out.append(piece, static_cast<std::size_t>(dst - piece));
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    if (errno != EILSEQ && errno != EINVAL) break;
    std::size_t skip = errno == EINVAL ? inLeft : BadCharLength(from, in, inLeft);
    if (skip == 0) skip = 1;
    in += skip;
    inLeft -= skip;
    out.append(question);
    if (replaced) ++*replaced;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::string ToUtf8(std::string_view cp936Text) {
  if (IsAscii(cp936Text)) return std::string(cp936Text);
  return Convert(cp936Text, "CP936", "UTF-8", "?");
}

std::string FromUtf8(std::string_view utf8Text) { return FromUtf8(utf8Text, nullptr); }

std::string FromUtf8(std::string_view utf8Text, std::size_t* replaced) {
  if (IsAscii(utf8Text)) return std::string(utf8Text);
  return Convert(utf8Text, "UTF-8", "CP936", "?", replaced);
}

namespace {

// Code page 936 decoded by table: every single byte and every lead/trail pair, as iconv
// converts it, made once. Decoding by table is many times faster than iconv, which
// matters for the large texts the grids copy to the clipboard.
constexpr char16_t kInvalid = 0xFFFF;  // never the result of a code page 936 character

struct DecodeTable {
  char16_t single[256];
  std::unique_ptr<char16_t[]> pair;  // index lead << 8 | trail
  DecodeTable() : pair(std::make_unique<char16_t[]>(65536)) {
    const std::string_view question("?\0", 2);
    auto unit = [](const std::string& utf16, std::size_t i) {
      return static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                   (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    };
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      if (b < 0x80) {
        single[b] = static_cast<char16_t>(b);
        continue;
      }
      const std::string utf16 = Convert(std::string_view(&c, 1), "CP936", "UTF-16LE", question);
      single[b] = utf16.size() == 2 && unit(utf16, 0) != u'?' ? unit(utf16, 0) : kInvalid;
    }
    for (int i = 0; i < 65536; ++i) pair[i] = kInvalid;
    // One conversion per lead byte: each pair gives one unit, a "?" for an invalid pair
    // (no code page 936 character decodes to "?").
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      std::string bytes;
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        bytes += static_cast<char>(lead);
        bytes += static_cast<char>(trail);
      }
      const std::string utf16 = Convert(bytes, "CP936", "UTF-16LE", question);
      if (utf16.size() != bytes.size()) continue;  // not one unit per pair: leave them invalid
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const char16_t v = unit(utf16, static_cast<std::size_t>(trail - 0x40));
        if (v != u'?') pair[lead << 8 | trail] = v;
      }
    }
  }
};

const DecodeTable& Table() {
  static const DecodeTable table;
  return table;
}

}  // namespace

std::size_t ToUtf16(std::string_view cp936Text, char16_t* out) {
  const std::size_t n = cp936Text.size();
  std::size_t i = 0, used = 0;
  // ASCII needs no table.
  for (; i < n && static_cast<unsigned char>(cp936Text[i]) < 0x80; ++i) out[used++] = static_cast<char16_t>(cp936Text[i]);
  if (i == n) return used;
  const DecodeTable& table = Table();
  while (i < n) {
    const auto c = static_cast<unsigned char>(cp936Text[i]);
    if (c < 0x80) {
      out[used++] = static_cast<char16_t>(c);
      ++i;
    } else if (IsLeadByte(c) && i + 1 < n) {
      // A lead byte takes its trail byte with it, also when the pair is not valid.
      const char16_t v = table.pair[c << 8 | static_cast<unsigned char>(cp936Text[i + 1])];
      out[used++] = v == kInvalid ? u'?' : v;
      i += 2;
    } else {
      const char16_t v = table.single[c];
      out[used++] = v == kInvalid ? u'?' : v;
      ++i;
    }
  }
  return used;
}

std::u16string ToUtf16(std::string_view cp936Text) {
  std::u16string out(cp936Text.size(), u'\0');
  out.resize(ToUtf16(cp936Text, out.data()));
  return out;
}

std::string FromUtf16(std::u16string_view utf16Text) {
  std::string bytes(utf16Text.size() * 2, '\0');
  for (std::size_t i = 0; i < utf16Text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(utf16Text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(utf16Text[i] >> 8);
  }
  return Convert(bytes, "UTF-16LE", "CP936", "?");
}

std::string FromEncoding(std::string_view text, const char* encoding) { return FromEncoding(text, encoding, nullptr); }

std::string FromEncoding(std::string_view text, const char* encoding, std::size_t* replaced) {
  // Through UTF-8, so that a character without a code page 936 form is measured in a
  // known encoding and becomes exactly one "?".
  return FromUtf8(Convert(text, encoding, "UTF-8", "?", replaced), replaced);
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    std::size_t len;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c < 0xE0) len = 2;
    else if (c >= 0xE0 && c < 0xF0) len = 3;
    else if (c >= 0xF0 && c < 0xF5) len = 4;
    else return false;
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace cp936
