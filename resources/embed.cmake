# Writes the files of the list IN, joined, as a byte array named SYMBOL into the C++
# source OUT.
set(hex "")
foreach(f IN LISTS IN)
  file(READ ${f} part HEX)
  string(APPEND hex "${part}0a")  # a line break between files
endforeach()
string(LENGTH "${hex}" n)
math(EXPR count "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from the string files; do not edit.\n#include <cstddef>\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}Size;\n"
  "const unsigned char ${SYMBOL}[] = {\n${bytes}0};\n"
  "const std::size_t ${SYMBOL}Size = ${count};\n")
