// Quoted cells of comma-separated text: split as CSV readers split them, and a file the
// CSV export wrote read back by the text import with the same columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/table_def.h"
#include "tabletools/ops/table_export.h"
#include "tabletools/ops/text_import.h"

namespace {

// The split hands out string_views, so each piece is copied into a std::string and the result does
// not depend on how long the views stay valid.
std::vector<std::string> Pieces(std::string_view line, const char* separator, bool dropEmptyLast) {
  std::vector<std::string> out;
  SplitQuotedLine(line, separator, dropEmptyLast, [&](std::string_view piece) { out.emplace_back(piece); });
  return out;
}

// A fixed three-by-three source for the export. The heading "a,b" holds the separator itself, so
// the heading line needs quoting just as the cells do.
class Cells : public IExportRows {
 public:
  int GetColumnCount() override { return 3; }
  CString GetHeading(int c) override { return c == 0 ? "a,b" : c == 1 ? "q" : "n"; }
  int GetRowCount() override { return static_cast<int>(kRows.size()); }
  CString GetCellText(int r, int c) override { return CString(kRows[r][c]); }
  // Each row must hold exactly three cells, since GetCellText indexes them unchecked up to
  // GetColumnCount.
  const std::vector<std::vector<const char*>> kRows = {
      {"x,y", "say \"hi\"", "line\nbreak"}, {"", "\"", "\xD6\xD0\xCE\xC4"}, {"plain", "a\"\"b", ","}};
};

}  // namespace

TEST(SplitQuotedLine, QuotedCellsKeepSeparatorsAndQuotes) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* line;
    bool dropEmptyLast;
    Lines pieces;
  } cases[] = {
      {"\"a,b\",c", false, {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", false, {"say \"hi\"", "x"}},
      {"\"\",", false, {"", ""}},
      {"a,", true, {"a"}},
      {"a,\"\"", true, {"a", ""}},  // a quoted empty last cell is a cell
      {"", true, {""}},
      {"\"a\"b,c", false, {"ab", "c"}},  // text after the closing mark joins the cell
      {"\"open", false, {"open"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pieces(c.line, ",", c.dropEmptyLast), c.pieces) << c.line;
  // Four marks pair up, so the text ends outside quotes. The single mark in the next line stays
  // open, as in a record whose quoted cell goes on after a line break.
  EXPECT_FALSE(EndsInsideQuotes("\"a\"\"b\",c"));
  EXPECT_TRUE(EndsInsideQuotes("x,\"line"));
}

TEST(SplitQuotedLine, ExportedCsvReadsBackWithTheSameColumns) {
  Cells cells;
  const std::string path = ::testing::TempDir() + "/quoted_round_trip.csv";
  // Both rounds write the same path and import with the same options, so nothing set here tells
  // the import which encoding was used.
  for (ExportEncoding encoding : {ExportEncoding::kUtf8, ExportEncoding::kGbk}) {
    ASSERT_EQ(WriteDelimitedText(CString(path), &cells, ",", encoding), ExportStatus::kOk);
    TextImportOptions options;
    options.quotedCells = true;
    TextImportInfo info;
    auto table = ImportTextTable(CString(path), "T", options, &info);
    ASSERT_TRUE(table) << info.error.GetString();
    // These asserts guard the indexing below: a heading split at its comma would give a fourth
    // field, and a cell split at its line break an extra row.
    ASSERT_EQ(table->GetFieldCount(), 3);
    ASSERT_EQ(table->GetRowCount(FALSE), 3);
    EXPECT_EQ(table->GetField(1)->GetName(), "q");
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table->GetField(c)->GetCellText(r, 0), CString(cells.kRows[r][c])) << r << "," << c;
    }
  }
}
