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

// The bytes of a golden text read from `in`.
inline std::vector<BYTE> ParseGolden(std::istream& in) {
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

// A golden file by its path.
inline std::vector<BYTE> LoadGoldenFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("missing golden file " + path);
  return ParseGolden(in);
}

// A golden file of platform/base/tests/golden.
inline std::vector<BYTE> LoadGolden(const std::string& name) {
  return LoadGoldenFile(std::string(TV_SOURCE_DIR) + "/platform/base/tests/golden/" + name);
}
