#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "platform/base/cstring.h"

// Every double-byte character of code page 936 that decodes must encode back to the
// same two bytes; the user-defined areas without a Unicode mapping decode to "?".
TEST(Codepage, EveryDoubleByteCharacterRoundTrips) {
  int decoded = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      std::string utf8 = cp936::ToUtf8(bytes);
      if (utf8 == "?") continue;
      ++decoded;
      ASSERT_EQ(cp936::FromUtf8(utf8), bytes) << std::hex << lead << " " << trail;
      std::u16string utf16 = cp936::ToUtf16(bytes);
      ASSERT_EQ(cp936::FromUtf16(utf16), bytes) << std::hex << lead << " " << trail;
    }
  }
  EXPECT_GT(decoded, 21000);  // GBK assigns 21886 characters
}

TEST(Codepage, UnrepresentableAndInvalidBecomeQuestionMarks) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case toCp936[] = {
      {"ASCII unchanged", "abc|\\", "abc|\\"},
      {"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", "\xD6\xD0\xCE\xC4"},
      {"emoji has no GBK form", "a\xF0\x9F\x98\x80" "b", "a?b"},
      {"broken UTF-8 lead", "a\xE4" "b", "a?b"},
  };
  for (const Case& c : toCp936) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cp936::FromUtf8(c.in), c.out);
  }
  EXPECT_EQ(cp936::ToUtf8("a\xAA\xA1" "b"), "a?b");  // user-defined area, no mapping
  EXPECT_EQ(cp936::ToUtf8("a\x81"), "a?");           // lead byte at the end
  EXPECT_EQ(cp936::ToUtf8("\x80"), "\xE2\x82\xAC");  // the euro sign of code page 936
}

TEST(Codepage, Utf8Validation) {
  EXPECT_TRUE(cp936::IsValidUtf8("abc \xE4\xB8\xAD"));
  EXPECT_FALSE(cp936::IsValidUtf8("\xD6\xD0\xCE\xC4"));
  EXPECT_FALSE(cp936::IsValidUtf8("\xC0\x80"));
}

TEST(Codepage, FromOtherEncodings) {
  // GB18030 four-byte sequences have no code page 936 form.
  EXPECT_EQ(cp936::FromEncoding("\xD6\xD0\x81\x30\x81\x30", "GB18030"), "\xD6\xD0?");
  EXPECT_EQ(CString::FromUtf8("\xE4\xB8\xAD").ToUtf8(), "\xE4\xB8\xAD");
}

namespace {
std::string Utf8Of(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
}  // namespace

// UTF-16 is decoded by table; it must read every byte and pair (valid or not, with a
// trail byte in the ASCII range or not) exactly as the converter does.
TEST(Codepage, Utf16DecodingAgreesWithTheConverter) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string bytes{'a', static_cast<char>(b), 'z'};
    ASSERT_EQ(Utf8Of(cp936::ToUtf16(bytes)), cp936::ToUtf8(bytes)) << std::hex << b;
  }
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail), 'x'};
      ASSERT_EQ(Utf8Of(cp936::ToUtf16(bytes)), cp936::ToUtf8(bytes)) << std::hex << lead << " " << trail;
    }
  }
}
