/*
 * Writes exact bytes to a temporary file, runs the text importer over it and compares the
 * resulting header, rows and import details with literals. Detection, line splitting and heading
 * cleaning are also called directly, so a failure there can be told from one in the whole import.
 * Expected texts are in code page 936, the form the table holds whatever the encoding of the file.
 * Inputs larger than 4 MiB are built on purpose, to put characters and lines across the boundary
 * between read blocks.
 */
#include "tabletools/ops/text_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "tabletools/ops/tests/engine_fixture.h"

namespace {

using engine_test::Header;
using engine_test::Lines;
using engine_test::Rows;

// A file holding exactly `bytes`, removed when the test ends.
class TempFile {
 public:
  // The process id separates test processes running at once and the counter separates files within
  // one process, so two live files do not share a name.
  explicit TempFile(const std::string& bytes) {
    static int counter = 0;
    m_path = (std::filesystem::path(::testing::TempDir()) /
              ("text_import_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".txt"))
                 .string();
    // Binary mode keeps "\r\n" and "\n" as given on every platform. The unnamed stream is closed
    // at the end of this statement, so the bytes are on disk before anything reads the path.
    std::ofstream(m_path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::filesystem::remove(m_path); }
  CString Path() const { return CString(m_path); }

 private:
  std::string m_path;
};

std::string Gbk(const std::string& utf8) { return cp936::FromUtf8(utf8); }

// The file is removed when this returns, so the table handed back has to hold all its data itself.
// A null result means the import failed. Encoding is left to detection, and the default `maxRows`
// is in effect no limit.
std::unique_ptr<COTableDef> Import(const std::string& bytes, const CString& separator = ",",
                                   TextImportInfo* info = nullptr, std::size_t maxRows = SIZE_MAX) {
  TempFile file(bytes);
  TextImportOptions options;
  options.separator = separator;
  options.maxRows = maxRows;
  return ImportTextTable(file.Path(), "t", options, info);
}

// Goes through code page 936 first, so the text may hold only characters that page has. After the
// mark each unit is written as two bytes: U+4E2D becomes 2D 4E in little-endian order and 4E 2D in
// big-endian.
std::string Utf16(const std::string& utf8, bool littleEndian) {
  std::u16string units = cp936::ToUtf16(cp936::FromUtf8(utf8));
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : units) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += littleEndian ? lo : hi;
    out += littleEndian ? hi : lo;
  }
  return out;
}

TEST(TextImport, EveryEncodingGivesTheSameTable) {
  // The lines end in "\r\n", so a carriage return left on a line would show up in the last column,
  // in 城市 or 北京. The final break must not add a third row either.
  const std::string text = "姓名,城市\r\n张三,北京\r\n李四,上海\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-8", text, TextEncoding::kUtf8},
      {"GB18030", Gbk(text), TextEncoding::kGb18030},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + text, TextEncoding::kUtf8Bom},
      {"UTF-16LE", Utf16(text, true), TextEncoding::kUtf16LeBom},
      {"UTF-16BE", Utf16(text, false), TextEncoding::kUtf16BeBom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextImportInfo info;
    auto table = Import(c.bytes, ",", &info);
    ASSERT_TRUE(table) << info.error.str();
    EXPECT_EQ(info.encoding, c.encoding);
    EXPECT_EQ(Header(*table), Gbk("姓名|城市"));
    EXPECT_EQ(Rows(*table), (Lines{Gbk("张三|北京"), Gbk("李四|上海")}));
    EXPECT_EQ(table->GetRowCount(FALSE), 2);
    EXPECT_EQ(table->GetField(0)->GetType(), kFieldText);
  }
}

TEST(TextImport, DetectionLooksAtTheWholeFile) {
  // Past the first block: one GBK character at the very end makes the file GB18030,
  // while a UTF-8 character cut by the block boundary keeps it UTF-8.
  const std::size_t block = std::size_t{1} << 22;
  std::string ascii(block + 100, 'a');
  TextEncoding encoding;
  {
    // Everything before the last two bytes is plain ASCII, which is valid in both encodings.
    // Judging by the first 4,194,304 bytes alone would therefore answer UTF-8.
    TempFile file(ascii + Gbk("中"));
    ASSERT_TRUE(DetectTextFileEncoding(file.Path(), &encoding));
    EXPECT_EQ(encoding, TextEncoding::kGb18030);
  }
  {
    // The three-byte character starts on the last byte of the first block and its other two bytes
    // open the next. The unfinished sequence has to be carried over, not taken for an error.
    TempFile file(std::string(block - 1, 'a') + "中" + "b");
    ASSERT_TRUE(DetectTextFileEncoding(file.Path(), &encoding));
    EXPECT_EQ(encoding, TextEncoding::kUtf8);
  }
  {
    // The same lead falls on the block's last byte, but here the file ends one byte short of a
    // whole character. What is pending at the end of the file counts against UTF-8.
    TempFile file(std::string(block - 1, 'a') + "\xE4\xB8");  // cut short at the end
    ASSERT_TRUE(DetectTextFileEncoding(file.Path(), &encoding));
    EXPECT_EQ(encoding, TextEncoding::kGb18030);
  }
  EXPECT_FALSE(DetectTextFileEncoding("/nonexistent/dir/x.txt", &encoding));
}

TEST(TextImport, SeparatorsSplitAtWholeCharacters) {
  struct Case {
    const char* what;
    std::string line;
    std::string separator;
    // Drops one empty piece at the end, so "1,2," gives two pieces instead of three. An empty line
    // still gives its single empty piece, since a line has at least one.
    bool dropEmptyLast;
    Lines pieces;
  } cases[] = {
      {"comma", "a,b,c", ",", false, {"a", "b", "c"}},
      {"semicolon, not the apostrophe", "it's;x", ";", false, {"it's", "x"}},
      {"tab", "a\tb", "\t", false, {"a", "b"}},
      {"empty pieces", "1,,3,", ",", false, {"1", "", "3", ""}},
      {"empty last piece dropped at the end of the file", "1,2,", ",", true, {"1", "2"}},
      {"empty line", "", ",", true, {""}},
      {"double-byte separator never splits at its lead byte",
       Gbk("甲。乙、丙"),
       Gbk("、"),
       false,
       {Gbk("甲。乙"), Gbk("丙")}},
      {"trail byte equal to the separator", Gbk("皘|x"), "|", false, {Gbk("皘"), "x"}},
      {"quotes stay part of the text", "\"a,b\",c", ",", false, {"\"a", "b\"", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines pieces;
    SplitTextLine(c.line, c.separator, c.dropEmptyLast, [&](std::string_view p) { pieces.emplace_back(p); });
    EXPECT_EQ(pieces, c.pieces);
  }
}

// A name left empty after cleaning becomes Col plus its 1-based position. A name already taken,
// ignoring case, gets the first free number from 2 up: in a, A, a, a2 the second becomes A2 and
// the third a3, and the last, now clashing with A2, becomes a22. Cleaning comes before the
// comparison, so two names differing only in a control byte are duplicates.
TEST(TextImport, HeadingNamesAreCleanedAndUnique) {
  struct Case {
    const char* what;
    std::vector<CString> headings;
    std::string names;
  } cases[] = {
      {"empty names", {"", "x", ""}, "Col1|x|Col3"},
      {"trimmed", {"  a ", "b"}, "a|b"},
      {"duplicates, ignoring case", {"a", "A", "a", "a2"}, "a|A2|a3|a22"},
      {"refused characters", {"n.a'm,e", "[id]"}, "name|id"},
      {"nothing left", {"...", "osysID", "xORowInfo"}, "Col1|Col2|Col3"},
      {"numbered name met later", {"", "Col1"}, "Col1|Col12"},
      {"a number taken before its turn", {"a2", "a", "a", "a"}, "a2|a|a3|a4"},
      {"control bytes dropped", {std::string_view("x\0", 2), std::string_view("x\0", 2), "\ty\x7F", "\x01"},
       "x|x2|y|Col4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string joined;
    for (const CString& n : CleanHeadingNames(c.headings)) joined += (joined.empty() ? "" : "|") + n.str();
    EXPECT_EQ(joined, c.names);
  }
}

// The first input is built with its length, 10, because a string made from the bare literal would
// stop at the first NUL.
TEST(TextImport, HeadingsWithANulOrRepeatedThousandsOfTimes) {
  // A NUL once ended every compare of the names early, so numbering the repeat never
  // found a free name; and each repeat tried every number before it against every name.
  auto nul = Import(std::string("x\0,x\0\n1,2\n", 10));
  ASSERT_TRUE(nul);
  EXPECT_EQ(Header(*nul), "x|x2");
  EXPECT_EQ(Rows(*nul), (Lines{"1|2"}));

  std::string heading = "a";
  for (int i = 1; i < 4000; ++i) heading += ",a";
  const std::vector<CString> names = CleanHeadingNames(std::vector<CString>(4000, CString("a")));
  ASSERT_EQ(names.size(), 4000u);
  EXPECT_EQ(names[1], "a2");
  // The name at index i takes the number i + 1, so the last of 4000 gets a4000 and no number is
  // skipped.
  EXPECT_EQ(names[3999], "a4000");
  // The only data line has one piece for 4000 columns, and the others are filled with empty cells.
  auto wide = Import(heading + "\n1\n");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetFieldCount(), 4000);
}

// The heading fixes the number of columns and each later line is cut or padded to it. A break ends
// a line and does not start another, so "a,b\n" has no rows, while an empty line between two
// others is a row of empty cells.
TEST(TextImport, LinesBecomeRows) {
  struct Case {
    const char* what;
    std::string text;
    std::string header;
    Lines rows;
  } cases[] = {
      {"csv", "a,b,c\n1,2,3\n4,5,6\n", "a|b|c", {"1|2|3", "4|5|6"}},
      {"heading with an empty piece", ",x\n1,2", "Col1|x", {"1|2"}},
      {"trailing comma in the heading", "a,b,\n1,2,\n1,,3\n", "a|b|Col3", {"1|2|", "1||3"}},
      {"pieces beyond the last column dropped, missing ones empty", "a,b\n1,2,3\n4\n", "a|b", {"1|2", "4|"}},
      {"empty line in the middle", "a,b\n1,2\n\n3,4\n", "a|b", {"1|2", "|", "3|4"}},
      {"last line without a break", "a,b\n1,2", "a|b", {"1|2"}},
      {"heading only", "a,b\n", "a|b", {}},
      {"duplicate heading keeps both columns", "a,a\n1,2\n", "a|a2", {"1|2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = Import(c.text);
    ASSERT_TRUE(table);
    EXPECT_EQ(Header(*table), c.header);
    EXPECT_EQ(Rows(*table), c.rows);
    EXPECT_EQ(table->GetRowCount(FALSE), static_cast<int>(c.rows.size()));
  }
}

TEST(TextImport, LongLinesStayWhole) {
  const std::string longValue(5000, 'x');
  auto table = Import("a,b\n" + longValue + ",y\nz,w\n");
  ASSERT_TRUE(table);
  EXPECT_EQ(Rows(*table), (Lines{longValue + "|y", "z|w"}));
}

TEST(TextImport, LinesAcrossBlocksAndManyRows) {
  // Enough rows to span several read blocks, in GB18030 so each block is decoded apart.
  std::string text = Gbk("号,名\n");
  const int rows = 400000;
  // The rows come to about 4.69 million bytes, past the 4,194,304 of one block, so some line or
  // character meets the boundary.
  for (int i = 0; i < rows; ++i) text += std::to_string(i) + Gbk(",名字") + "\n";
  TextImportInfo info;
  auto table = Import(text, ",", &info);
  ASSERT_TRUE(table);
  EXPECT_EQ(info.encoding, TextEncoding::kGb18030);
  ASSERT_EQ(table->GetRowCount(FALSE), rows);
  // The last row would hold another number if a line had been lost, split or read twice at the
  // boundary. The row count asserted above keeps the index in range.
  EXPECT_EQ(table->GetField(0)->m_cellTexts[rows - 1].str(), std::to_string(rows - 1));
  EXPECT_EQ(table->GetField(1)->m_cellTexts[rows / 2].str(), Gbk("名字"));
}

TEST(TextImport, CharactersOutsideTheCodePageAreCountedWithTheirFirstLine) {
  const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600, no code page 936 form
  std::string wide = "\xFF\xFE";
  for (const char* line : {"a", "b"}) wide += std::string(line) + std::string(1, '\0') + std::string("\n\0", 2);
  // A surrogate pair, D83D DE00, takes two units but must count as one character.
  wide += std::string("\x3D\xD8\x00\xDE\n\0", 6);  // the same character in UTF-16LE
  std::string far = "n,v\n";
  const std::string filler(200, 'x');
  // Line i of the file begins with the number i. These lines come to about 4.54 million bytes,
  // which puts the last line in the second block, so line counting must go on from block to block.
  for (int i = 2; i < 22000; ++i) far += std::to_string(i) + "," + filler + "\n";
  far += grin + ",late\n";  // line 22,000, past the first read block of 4 MiB
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t replaced;
    std::size_t line;
  } cases[] = {
      {"none", "a,b\n1,2\n", 0, 0},
      {"UTF-8", "a,b\nok,x\n" + grin + ",y\n" + grin + grin + ",z\n", 3, 3},
      {"in the heading", grin + ",b\n1,2\n", 1, 1},
      {"UTF-16LE", wide, 1, 3},
      {"a later block", far, 1, 22000},
  };
  for (const Case& c : cases) {
    TextImportInfo info;
    auto table = Import(c.bytes, ",", &info);
    ASSERT_TRUE(table) << c.what;
    EXPECT_EQ(info.replaced, c.replaced) << c.what;
    EXPECT_EQ(info.firstReplacedLine, c.line) << c.what;
  }
  auto table = Import("a,b\nok,x\n" + grin + ",y\n");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetField(0)->m_cellTexts[1].str(), "?") << "the character is stored as a question mark";
}

TEST(TextImport, PreviewProgressAndFailures) {
  TextImportInfo info;
  // The limit of 2 counts data rows and leaves out the heading. `truncated` is set because a third
  // row was there.
  auto preview = Import("a\n1\n2\n3\n", ",", &info, 2);
  ASSERT_TRUE(preview);
  EXPECT_EQ(Rows(*preview), (Lines{"1", "2"}));
  EXPECT_TRUE(info.truncated);

  // Exactly as many rows as the limit is not a truncation. `info` still holds true from the
  // preview, so the import has to clear it.
  auto whole = Import("a\n1\n2\n", ",", &info, 2);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(info.truncated);

  EXPECT_FALSE(Import("", ",", &info));
  EXPECT_FALSE(info.error.IsEmpty());

  TextImportOptions options;
  EXPECT_FALSE(ImportTextTable("/nonexistent/dir/x.txt", "t", options, &info));
  EXPECT_FALSE(info.error.IsEmpty());

  TempFile file("a\n1\n");
  std::uint64_t seenTotal = 0;
  // Returning false cancels the import, which then gives no table. The total is the file size in
  // bytes, 4 for "a\n1\n".
  options.progress = [&](std::uint64_t done, std::uint64_t total) {
    seenTotal = total;
    EXPECT_LE(done, total);
    return false;
  };
  EXPECT_FALSE(ImportTextTable(file.Path(), "t", options, &info));
  EXPECT_EQ(seenTotal, 4u);
}

TEST(TextImport, ChosenEncodingOverridesTheGuess) {
  // Valid UTF-8 that the user says is GB18030 reads as GB18030's characters.
  const std::string utf8 = "\xC3\xA4\xC3\xB6";  // "äö" in UTF-8, two characters in GBK
  // There is no line break, so the whole content is the heading line and the table has a header to
  // compare but no rows.
  TempFile file(utf8);
  TextImportOptions options;
  options.autoEncoding = false;
  options.encoding = TextEncoding::kGb18030;
  TextImportInfo info;
  auto table = ImportTextTable(file.Path(), "t", options, &info);
  ASSERT_TRUE(table);
  EXPECT_EQ(info.encoding, TextEncoding::kGb18030);
  EXPECT_EQ(Header(*table), cp936::FromEncoding(utf8, "GB18030"));
}

}  // namespace
