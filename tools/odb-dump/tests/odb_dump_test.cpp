#include "tools/odb-dump/odb_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "document/document_file.h"
#include "document/login_prompt.h"
#include "document/tests/sample_document.h"

namespace {

std::string Dump(const CDocumentData& doc) {
  std::ostringstream out;
  DumpDocument(doc, out);
  return out.str();
}

TEST(OdbDump, TextsStayOnOneLine) {
  struct Case {
    const char* text;
    const char* dumped;
  } cases[] = {
      {"plain", "plain"}, {"a\tb", "a\\tb"}, {"a\nb", "a\\nb"},
      {"a\\b", "a\\\\b"}, {"\\n", "\\\\n"},  // a backslash before an n stays told apart from a line feed
      {"a\rb", "a\rb"},                      // only tabs, line feeds and backslashes are written as escapes
  };
  for (const Case& c : cases) EXPECT_EQ(DumpText(c.text), c.dumped) << c.text;
  // 表 (B1 ED) and 乗 with a backslash as its trail byte (81 5C) come out as UTF-8.
  EXPECT_EQ(DumpText("\xB1\xED\x81\x5C"), "\xe8\xa1\xa8\xe4\xb9\x97");
}

TEST(OdbDump, SampleDumpsAsExpectedBeforeAndAfterARoundTrip) {
  std::unique_ptr<CDocumentData> sample = MakeSampleDocument();
  std::ifstream in(std::string(TV_SOURCE_DIR) + "/tools/odb-dump/tests/sample_odb.dump", std::ios::binary);
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(Dump(*sample), expected.str());

  CScriptedLoginPrompt prompt;
  CScopedLoginPrompt scope(&prompt);
  prompt.QueueAttempt("Li", kSamplePassword);
  CDocumentData read;
  ASSERT_EQ(LoadDocumentBytes(StoreDocumentBytes(*sample), "sample.odb", read), DocumentLoadResult::loaded);
  EXPECT_EQ(Dump(read), expected.str());
}

}  // namespace
