#pragma once
// Compares string-table entries with the texts the program must show, character for
// character; a test lists the texts of one string file as a table.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/string_table.h"

struct ExpectedText {
  UINT id;
  const char* utf8;
};

// Adds a failure, naming the id, for every entry whose loaded text differs.
inline void ExpectTexts(std::initializer_list<ExpectedText> texts) {
  for (const ExpectedText& text : texts)
    EXPECT_EQ(LoadResString(text.id), CString::FromUtf8(text.utf8)) << text.id;
}

// The texts of one string file, listed under the file's name.
struct ExpectedStringFile {
  const char* name;
  std::vector<ExpectedText> texts;
};

// Adds a failure, naming the file and the id, for every entry missing from the string
// table or loaded with another text.
template <std::size_t N>
void ExpectStringFiles(const ExpectedStringFile (&files)[N]) {
  for (const ExpectedStringFile& file : files) {
    for (const ExpectedText& text : file.texts) {
      const CString* loaded = StringTable::Find(text.id);
      if (loaded == nullptr) {
        ADD_FAILURE() << file.name << ": " << text.id << " is missing";
        continue;
      }
      EXPECT_EQ(*loaded, CString::FromUtf8(text.utf8)) << file.name << ": " << text.id;
    }
  }
}
