#pragma once
// Archive bytes for the tests: hand-written hex ("FF FF D2 07", "'text'" for the ASCII
// bytes of a text, "# ..." to the end of a line is a comment), with the object helpers of
// platform/base/tests/object_bytes.h.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/tests/object_bytes.h"

inline std::vector<BYTE> Hex(std::string_view text) {
  std::vector<BYTE> out;
  std::size_t i = 0;
  auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  while (i < text.size()) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '\'') {
      std::size_t end = text.find('\'', i + 1);
      for (std::size_t k = i + 1; k < end; ++k) out.push_back(static_cast<BYTE>(text[k]));
      i = end + 1;
    } else if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
    } else {
      out.push_back(static_cast<BYTE>(nibble(text[i]) * 16 + nibble(text[i + 1])));
      i += 2;
    }
  }
  return out;
}
