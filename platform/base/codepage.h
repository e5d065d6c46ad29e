#pragma once
// Code page 936 (GBK) helpers: the one place where text changes encoding.
//
// Inside the program all text is code page 936 bytes. A lead byte 0x81..0xFE starts a
// double-byte character whose trail byte may be any of 0x40..0xFE, including "|" (0x7C)
// and "\" (0x5C), so every scan for a single-byte character must step over pairs.

#include <cstddef>
#include <string>
#include <string_view>

namespace cp936 {

// True for the first byte of a double-byte character.
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Bytes taken by the character that starts at `pos` (1 or 2). A lead byte at the very
// end of the text stands alone and counts as one byte.
inline std::size_t CharLength(std::string_view s, std::size_t pos) {
  return (pos + 1 < s.size() && IsLeadByte(static_cast<unsigned char>(s[pos]))) ? 2 : 1;
}

// Conversions. They never fail: a character the target cannot hold, and input bytes that
// are not valid in the source encoding, become "?".
std::string ToUtf8(std::string_view cp936Text);
std::string FromUtf8(std::string_view utf8Text);
std::u16string ToUtf16(std::string_view cp936Text);
// Decodes into `out`, which must hold cp936Text.size() units (no character takes more);
// returns the units written.
std::size_t ToUtf16(std::string_view cp936Text, char16_t* out);
std::string FromUtf16(std::u16string_view utf16Text);

// Converts from any encoding iconv knows (e.g. "GB18030") into code page 936, with the
// same "?" rule. An unknown encoding name gives the input unchanged.
std::string FromEncoding(std::string_view text, const char* encoding);

// FromUtf8 and FromEncoding that also add to `replaced` the number of "?" they put in
// for characters code page 936 cannot hold or bytes invalid in the source encoding.
std::string FromUtf8(std::string_view utf8Text, std::size_t* replaced);
std::string FromEncoding(std::string_view text, const char* encoding, std::size_t* replaced);

// True when the bytes are valid UTF-8 (used when guessing the encoding of imported files).
bool IsValidUtf8(std::string_view text);

}  // namespace cp936
