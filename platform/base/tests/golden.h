#pragma once
// Golden files: hand-checked archive bytes kept as commented hex text.
//   "61 62"  two bytes;  "61*254"  a byte repeated;  "# ..."  a comment to the line's end;
//   "'text'" the ASCII bytes of text.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/types.h"

inline std::vector<BYTE> LoadGolden(const std::string& name) {
  std::ifstream in(std::string(TV_SOURCE_DIR) + "/platform/base/tests/golden/" + name);
  if (!in) throw std::runtime_error("missing golden file " + name);
  std::vector<BYTE> out;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t i = 0;
    while (i < line.size()) {
      char c = line[i];
      if (c == '#') break;
      if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
      if (c == '\'') {
        std::size_t end = line.find('\'', i + 1);
        for (std::size_t k = i + 1; k < end; ++k) out.push_back(static_cast<BYTE>(line[k]));
        i = end + 1;
        continue;
      }
      std::size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '#') ++end;
      std::string token = line.substr(i, end - i);
      std::size_t star = token.find('*');
      BYTE b = static_cast<BYTE>(std::stoul(token.substr(0, star), nullptr, 16));
      std::size_t count = star == std::string::npos ? 1 : std::stoul(token.substr(star + 1));
      out.insert(out.end(), count, b);
      i = end;
    }
  }
  return out;
}
