// odb-dump FILE: prints a document, a .inw or a .orp file as tab-separated UTF-8 lines.
// See README.md.

#include <iostream>

#include "tools/odb-dump/odb_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: odb-dump FILE\n";
    return 2;
  }
  return DumpFile(argv[1], std::cout, std::cerr);
}
