#pragma once
// Compares string-table entries with the texts the program must show, character for
// character; a test lists the texts of one string file as a table.

#include <gtest/gtest.h>

#include <initializer_list>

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
