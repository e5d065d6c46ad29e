// Exports of a table read back by independent readers: Python's csv module, its HTML
// parser and openpyxl for workbooks.

#include "tabletools/ops/table_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "model/database.h"
#include "model/table_def.h"
#include "model/user.h"
#include "platform/base/codepage.h"
#include "platform/base/date_time.h"
#include "platform/base/fs_path.h"
#include "tabletools/ops/tests/engine_fixture.h"

using engine_test::MakeTable;

namespace {

// The lambda runs on the first call only, so the tests in one process get the same folder and have
// to pick file names that do not clash.
std::string TempDir() {
  static const std::string dir = [] {
    // A folder with a Chinese name, one of whose characters ends in "\\" in code page 936.
    std::string d = ::testing::TempDir() + "/导出 昞_XXXXXX";
    // mkdtemp puts the unique ending over the X's in place, hence a writable buffer and not a
    // literal.
    return std::string(::mkdtemp(d.data()));
  }();
  return dir;
}

std::string ReadFile(const std::string& path) {
  // Binary mode, so that CR LF and the leading bytes arrive as they were written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// What a Python snippet prints about the file at `path` (given as sys.argv[1]).
std::string Python(const std::string& script, const std::string& path) {
  const std::string scriptPath = TempDir() + "/reader.py";
  // One script file serves all calls and is overwritten each time. The stream is a temporary that
  // closes with its statement, so Python finds the whole script.
  std::ofstream(scriptPath) << script;
  std::string out;
  // The quotes hold a path with a space together as one argument. Errors go to the same pipe, so a
  // script that fails puts its traceback in the result, where the comparison shows it.
  FILE* pipe = ::popen(("/usr/bin/python3 '" + scriptPath + "' '" + path + "' 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

CString U(const char* utf8) { return CString::FromUtf8(utf8); }

// A fixed grid of texts, as the table grid hands its shown cells.
class Texts : public IExportRows {
 public:
  // Keeps the pointers, not the characters, so the texts must outlive the object, as string
  // literals do.
  Texts(std::vector<const char*> headings, std::vector<std::vector<const char*>> rows)
      : m_headings(std::move(headings)), m_rows(std::move(rows)) {}
  // The headings alone set the column count, so each row needs at least as many cells as there are
  // headings.
  int GetColumnCount() override { return static_cast<int>(m_headings.size()); }
  CString GetHeading(int c) override { return U(m_headings[c]); }
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }
  CString GetCellText(int r, int c) override { return U(m_rows[r][c]); }

 private:
  std::vector<const char*> m_headings;
  std::vector<std::vector<const char*>> m_rows;
};

}  // namespace

TEST(DelimitedExport, QuotedCellsReadBackAsTheSameColumns) {
  // Between them the cells hold a comma, a quote, a line break and an empty text, the ones a
  // reader could split or lose.
  Texts rows({"名称", "note"}, {{"a,b", "say \"hi\""}, {"line\nbreak", "plain"}, {"", "中文"}});
  const std::string path = TempDir() + "/round.csv";
  ASSERT_EQ(WriteDelimitedText(FromFsName(path), &rows, ",", ExportEncoding::kUtf8), ExportStatus::kOk);
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // Only the cell with the line break is quoted in this row. Its break stays a bare LF, while rows
  // end in CR LF.
  EXPECT_NE(bytes.find("\r\n\"line\nbreak\",plain\r\n"), std::string::npos);
  // utf-8-sig takes the byte order mark off, which would otherwise cling to the first heading. The
  // empty newline argument hands line ends to the csv module untouched, so the LF inside the
  // quoted cell survives.
  const char* reader =
      "import csv, sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "    for row in csv.reader(f): print(repr(row))\n";
  EXPECT_EQ(Python(reader, path),
            "['名称', 'note']\n['a,b', 'say \"hi\"']\n['line\\nbreak', 'plain']\n['', '中文']\n");
}

TEST(DelimitedExport, SeparatorsAndEncodings) {
  // Whether a cell is quoted depends on the separator in use: the tab case quotes the cell with
  // the tab, the semicolon case the one with ";", and the comma cases neither.
  Texts rows({"a", "b"}, {{"x;y", "1\t2"}, {"中", "z"}});
  const struct {
    const char* separator;
    ExportEncoding encoding;
    // The expected UTF-8 bytes are two adjacent literals because a hex escape takes in every hex
    // digit after it, and the "a" of the heading is one. GBK files carry no mark in front.
    std::string bytes;
  } cases[] = {
      {"\t", ExportEncoding::kGbk, "a\tb\r\nx;y\t\"1\t2\"\r\n\xD6\xD0\tz\r\n"},
      {";", ExportEncoding::kGbk, "a;b\r\n\"x;y\";1\t2\r\n\xD6\xD0;z\r\n"},
      {"", ExportEncoding::kGbk, "a,b\r\nx;y,1\t2\r\n\xD6\xD0,z\r\n"},    // no separator: a comma
      {"\"", ExportEncoding::kGbk, "a,b\r\nx;y,1\t2\r\n\xD6\xD0,z\r\n"},  // quotes cannot separate
      {",", ExportEncoding::kUtf8, "\xEF\xBB\xBF" "a,b\r\nx;y,1\t2\r\n\xE4\xB8\xAD,z\r\n"},
  };
  for (const auto& c : cases) {
    // Each case writes over the file of the one before, so a left-over tail would fail the
    // comparison.
    const std::string path = TempDir() + "/sep.txt";
    ASSERT_EQ(WriteDelimitedText(FromFsName(path), &rows, c.separator, c.encoding), ExportStatus::kOk);
    EXPECT_EQ(ReadFile(path), c.bytes) << c.separator;
  }
}

TEST(DelimitedExport, AFailedExportLeavesNoFile) {
  Texts rows({"a"}, {{"x"}});
  const std::string missing = TempDir() + "/no/such/folder/t.csv";
  CString error;
  EXPECT_EQ(WriteDelimitedText(FromFsName(missing), &rows, ",", ExportEncoding::kUtf8, &error),
            ExportStatus::kOpenFailed);
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(WriteHtmlPage(FromFsName(missing), "t", &rows, ExportEncoding::kUtf8), ExportStatus::kOpenFailed);
  auto table = MakeTable("T", {{"s", kFieldText}}, {{"x"}});
  EXPECT_EQ(WriteWorkbook(FromFsName(TempDir() + "/no/t.xlsx"), table.get()), ExportStatus::kOpenFailed);
  // Nothing of the writes is left beside an existing target either.
  const std::string kept = TempDir() + "/kept.csv";
  ASSERT_EQ(WriteDelimitedText(FromFsName(kept), &rows, ",", ExportEncoding::kGbk), ExportStatus::kOk);
  // Lists by prefix, so a temporary file named after the target would appear next to it.
  EXPECT_EQ(Python("import os,sys\nprint(sorted(f for f in os.listdir(os.path.dirname(sys.argv[1])) if "
                   "f.startswith('kept')))\n",
                   kept),
            "['kept.csv']\n");
}

TEST(HtmlExport, TextsShowAsTheyAreAndTheCharsetIsDeclared) {
  Texts rows({"<h>", "名"}, {{"<b>", "a & \"q\""}, {"中文", ""}});
  const std::string path = TempDir() + "/page.htm";
  ASSERT_EQ(WriteHtmlPage(FromFsName(path), U("表<1>"), &rows, ExportEncoding::kUtf8), ExportStatus::kOk);
  const std::string page = ReadFile(path);
  EXPECT_NE(page.find("charset=utf-8"), std::string::npos);
  // Only the cell text holds "<b>", and "<body" does not match it, so a hit would mean that the
  // cell went in as markup.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_NE(page.find("<CAPTION>表&lt;1&gt;</CAPTION>"), std::string::npos);
  // Every line ends CR LF.
  EXPECT_EQ(page.find("\n"), page.find("\r\n") + 1);
  // A caption, th or td tag opens a new entry, and the text after it is added there with its
  // entities already decoded by the parser. A tr tag stops the collecting until the next cell. An
  // empty cell still counts, as ''.
  const char* reader =
      "import sys\n"
      "from html.parser import HTMLParser\n"
      "class P(HTMLParser):\n"
      "    def __init__(s):\n"
      "        super().__init__(); s.cells = []; s.on = False\n"
      "    def handle_starttag(s, tag, attrs):\n"
      "        if tag in ('td', 'th', 'caption'): s.cells.append(''); s.on = True\n"
      "        elif tag == 'tr': s.on = False\n"
      "    def handle_data(s, data):\n"
      "        if s.on: s.cells[-1] += data.strip()\n"
      "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); print(p.cells)\n";
  EXPECT_EQ(Python(reader, path), "['表<1>', '<h>', '名', '<b>', 'a & \"q\"', '中文', '']\n");

  const std::string gbk = TempDir() + "/page_gbk.htm";
  ASSERT_EQ(WriteHtmlPage(FromFsName(gbk), "t", &rows, ExportEncoding::kGbk), ExportStatus::kOk);
  const std::string gbkPage = ReadFile(gbk);
  EXPECT_NE(gbkPage.find("charset=GBK"), std::string::npos);
  EXPECT_NE(gbkPage.find("\xD6\xD0\xCE\xC4"), std::string::npos);
}

TEST(HtmlExport, NoPageWithoutRowsOrColumns) {
  Texts noRows({"a"}, {});
  EXPECT_TRUE(BuildHtmlPage("t", &noRows, "utf-8").IsEmpty());
  Texts rows({"a"}, {{"x"}});
  EXPECT_EQ(BuildHtmlPage("t", &rows, "utf-8").Right(24), "</TABLE></body>\r\n</html>");
}

namespace {

// The workbook's sheets as openpyxl reads them: name, then each row's values with their
// Python types.
const char* kWorkbookReader =
    "import sys, openpyxl\n"
    "wb = openpyxl.load_workbook(sys.argv[1])\n"
    "for ws in wb.worksheets:\n"
    "    print(ws.title)\n"
    "    for row in ws.iter_rows(values_only=True):\n"
    "        print([(type(v).__name__, str(v)) for v in row])\n";

}  // namespace

TEST(WorkbookExport, ValuesAndTypesAsAReaderSeesThem) {
  auto t = MakeTable(U("库存").GetString(),
                     {{"名称", kFieldText},
                      {"n", kFieldDouble},
                      {"i", kFieldInteger},
                      {"ok", kFieldLogical},
                      {"pic", kFieldBinary},
                      {"d", kFieldDateTime},
                      {"b", kFieldByte}},
                     {{"<b>", "1.5", "", "1", "", "", "7"}, {"a\"b", "", "-3", "0", "", "", "8"}});
  // Set through U, as the table's name is, so that the heading is converted like the other texts
  // and reads back as 名称.
  t->GetField(0)->m_name = U("名称");
  // A time of day to the second: the cell keeps six decimals of its serial, the workbook
  // holds the second it shows.
  t->SetCellDouble("d", 0, COleDateTime(2024, 1, 5, 10, 11, 12).m_dt, 0);
  t->GetRowInfo(1)->m_filteredOut = 1;  // a filter hides it; the workbook holds every row
  const std::string path = TempDir() + "/book.xlsx";
  ASSERT_EQ(WriteWorkbook(FromFsName(path), t.get()), ExportStatus::kOk);
  // The picture and byte columns are left out, so five of the seven fields appear. An empty number
  // is written as 0 and an empty date as an empty cell. openpyxl gives the 0 as an int even in the
  // double column.
  EXPECT_EQ(Python(kWorkbookReader, path),
            "库存\n"
            "[('str', '名称'), ('str', 'n'), ('str', 'i'), ('str', 'ok'), ('str', 'd')]\n"
            "[('str', '<b>'), ('float', '1.5'), ('int', '0'), ('int', '1'), ('datetime', '2024-01-05 10:11:12')]\n"
            "[('str', 'a\"b'), ('int', '0'), ('int', '-3'), ('int', '0'), ('NoneType', 'None')]\n");
}

TEST(WorkbookExport, RowAndColumnRightsHoldForUsersButNotTheAdministrator) {
  engine_test::Database db;
  db.database.AddUser("Admin", "");
  db.database.AddUser("Li", "");
  COTableDef* t = db.Add(MakeTable("T", {{"k", kFieldText}, {"secret", kFieldText}}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  // Hides row b from a user bound by the filter. The quotes are escaped twice, once for C++ and
  // once for the string inside SHOWROW.
  t->m_userFilter = "SHOWROW(\"[k]!=\\\"b\\\"\")";
  t->m_allowedUsers = {"Li"};
  t->GetRowInfo(2)->m_filteredOut = 1;  // an ordinary filter: written anyway
  // Li may not see the column "secret".
  db.database.FindUser("Li")->SetColumnRight("T@secret", "StarHide");
  const struct {
    const char* user;
    const char* sheet;
  } cases[] = {
      {"Li", "T\n[('str', 'k')]\n[('str', 'a')]\n[('str', 'c')]\n"},
      {"Admin",
       "T\n[('str', 'k'), ('str', 'secret')]\n[('str', 'a'), ('str', '1')]\n[('str', 'b'), ('str', '2')]\n"
       "[('str', 'c'), ('str', '3')]\n"},
  };
  for (const auto& c : cases) {
    // The writer is handed only the table, so who is asking comes from the database that the table
    // was added to.
    db.database.m_currentUser = c.user;
    const std::string path = TempDir() + "/rights.xlsx";
    ASSERT_EQ(WriteWorkbook(FromFsName(path), t), ExportStatus::kOk);
    EXPECT_EQ(Python(kWorkbookReader, path), c.sheet) << c.user;
    // The filter flags are as they were.
    EXPECT_EQ(t->IsRowFiltered(1), 0);
    EXPECT_EQ(t->IsRowFiltered(2), 1);
  }
}

TEST(WorkbookExport, RowsPastASheetContinueOnTheNextSheet) {
  auto t = MakeTable("T", {{"n", kFieldInteger}}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}});
  const std::string path = TempDir() + "/sheets.xlsx";
  // The last argument allows two rows a sheet, the heading not counted, so five rows make sheets
  // of 2, 2 and 1. Each sheet repeats the heading, and those after the first add their number to
  // the name.
  ASSERT_EQ(WriteWorkbook(FromFsName(path), t.get(), nullptr, 2), ExportStatus::kOk);
  EXPECT_EQ(Python(kWorkbookReader, path),
            "T\n[('str', 'n')]\n[('int', '1')]\n[('int', '2')]\n"
            "T (2)\n[('str', 'n')]\n[('int', '3')]\n[('int', '4')]\n"
            "T (3)\n[('str', 'n')]\n[('int', '5')]\n");
}

TEST(VisibleTableRows, ShowsWhatTheUserSees) {
  auto t = MakeTable("T", {{"a", kFieldText}, {"h", kFieldText}, {"b", kFieldText}}, {{"1", "x", "2"}, {"3", "y", "4"}, {"5", "z", "6"}});
  t->GetField(1)->m_hidden = 1;
  t->GetRowInfo(1)->m_filteredOut = 1;
  CVisibleTableRows rows(t.get());
  ASSERT_EQ(rows.GetColumnCount(), 2);
  ASSERT_EQ(rows.GetRowCount(), 2);
  // Positions count only what is shown: column 1 is the table's field 2, since h is hidden, and
  // row 1 below is its row 2, since the filter takes out row 1.
  EXPECT_EQ(rows.GetHeading(1), "b");
  EXPECT_EQ(rows.GetCellText(1, 0), "5");
  EXPECT_EQ(rows.GetCellText(1, 1), "6");
}

namespace {

// A table of `rows` rows: its number as text, and 7.
std::unique_ptr<COTableDef> NumberedRows(int rows) {
  auto t = std::make_unique<COTableDef>("T");
  t->AddField("k", kFieldText, FALSE);
  t->AddField("n", kFieldInteger, FALSE);
  for (int r = 0; r < rows; ++r) {
    t->AppendRow(-1);
    t->GetField(0)->SetCellText(r, CString(std::to_string(r)));
    t->GetField(1)->SetCellText(r, "7");
  }
  return t;
}

}  // namespace

// Every writer asked by a progress function that stops it part way: it says so, and the
// target is as it was before (absent, or the old file), with no temporary file beside it.
TEST(ExportProgress, AStoppedExportLeavesNoFileOrTheOldOne) {
  // Two full blocks and five rows over, so a writer that asks once per block asks at 0, kStep and
  // 2 * kStep.
  const int rowCount = static_cast<int>(CProgressTicker::kStep) * 2 + 5;
  auto t = NumberedRows(rowCount);
  CVisibleTableRows shown(t.get());
  using Writer = std::function<ExportStatus(const CString&, const OpsProgress&)>;
  // Puts the four writers behind one signature, so the loop below treats them alike. The lambdas
  // hold references to t and shown, which must outlive the array.
  const struct {
    const char* name;
    Writer write;
  } writers[] = {
      {"csv", [&](const CString& p, const OpsProgress& g) {
         return WriteDelimitedText(p, &shown, ",", ExportEncoding::kUtf8, nullptr, g);
       }},
      {"htm", [&](const CString& p, const OpsProgress& g) {
         return WriteHtmlPage(p, "T", &shown, ExportEncoding::kUtf8, nullptr, g);
       }},
      {"xlsx", [&](const CString& p, const OpsProgress& g) { return WriteWorkbook(p, t.get(), nullptr, 0, g); }},
      {"dbf", [&](const CString& p, const OpsProgress& g) {
         return t->ExportToDbf(p, g) ? ExportStatus::kOk : ExportStatus::kCancelled;
       }},
  };
  for (const auto& w : writers) {
    for (const bool old : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (old ? " over an old file" : ""));
      // A folder for each writer and case lets the count below find stray files by listing it.
      const std::string folder = TempDir() + "/stop_" + w.name + (old ? "_old" : "");
      ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
      const std::string path = folder + "/out." + w.name;
      if (old) std::ofstream(path) << "old";
      std::vector<std::uint64_t> asked;
      // A workbook's progress counts its packing after its rows, as much again.
      const std::uint64_t expectedTotal =
          static_cast<std::uint64_t>(rowCount) * (w.name == std::string("xlsx") ? 2 : 1);
      // The first call, at 0, gets true; the second, at kStep, finds two entries and gets false.
      const OpsProgress stopSecond = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_EQ(total, expectedTotal);
        asked.push_back(done);
        return asked.size() < 2;
      };
      EXPECT_EQ(w.write(FromFsName(path), stopSecond), ExportStatus::kCancelled);
      // Exactly two entries also means that no writer asks again after the refusal.
      EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, CProgressTicker::kStep})) << "stopped where it said";
      EXPECT_EQ(Exists(path), old);
      if (old) EXPECT_EQ(ReadFile(path), "old");
      int entries = 0;
      // Adds 1 for each entry but the target itself, which may be there as the old file.
      for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.path() != path;
      EXPECT_EQ(entries, 0) << "no temporary file is left";
      // Asked all the way, the same writer writes the file.
      asked.clear();
      const OpsProgress goOn = [&](std::uint64_t done, std::uint64_t) {
        asked.push_back(done);
        return true;
      };
      EXPECT_EQ(w.write(FromFsName(path), goOn), ExportStatus::kOk);
      // Leaves out calls at the full row count, and the workbook's second half, which runs from
      // rowCount to twice that. What remains is 0, kStep and 2 * kStep.
      EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                              [&](std::uint64_t d) { return d < static_cast<std::uint64_t>(rowCount); }),
                3)
          << "once per block of rows";
      EXPECT_NE(ReadFile(path), "old");
    }
  }
}

// The workbook's last step packs its sheets into the zip container, seconds on a large
// table: it reports its progress as it compresses, and a stop there leaves no file (or the
// old one) and no workbook said to be written.
TEST(ExportProgress, AWorkbookStoppedWhilePackedLeavesNoFile) {
  // About three megabytes of sheet: the packing is asked more than once.
  const int rowCount = static_cast<int>(CProgressTicker::kStep) * 2 + 5;
  auto t = NumberedRows(rowCount);
  const auto rows = static_cast<std::uint64_t>(rowCount);
  const std::string folder = TempDir() + "/packing";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/out.xlsx";

  std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;
  const OpsProgress goOn = [&](std::uint64_t done, std::uint64_t total) {
    asked.emplace_back(done, total);
    return true;
  };
  ASSERT_EQ(WriteWorkbook(FromFsName(path), t.get(), nullptr, 0, goOn), ExportStatus::kOk);
  // A value of rowCount or more belongs to the packing, the rows having taken the first half of
  // the total.
  const auto packing =
      std::count_if(asked.begin(), asked.end(), [&](const auto& a) { return a.first >= rows; });
  EXPECT_GE(packing, 2) << "the packing is heard as it goes";
  for (std::size_t i = 1; i < asked.size(); ++i) {
    EXPECT_GE(asked[i].first, asked[i - 1].first) << "never backwards";
    EXPECT_EQ(asked[i].second, 2 * rows);
    EXPECT_LE(asked[i].first, asked[i].second);
  }
  // One row more than the table has, for the heading. The search allows for the line end that
  // Python prints.
  EXPECT_NE(Python("import openpyxl,sys\nprint(openpyxl.load_workbook(sys.argv[1]).active.max_row)\n", path)
                .find(std::to_string(rowCount + 1)),
            std::string::npos);

  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "over an old file" : "a new file");
    // The first pass also has to clear away the workbook that the full run above wrote to this
    // path.
    if (old)
      std::ofstream(path) << "old";
    else
      std::filesystem::remove(path);
    // Stopped at its second look at the packing, the sheet half compressed.
    int packed = 0;
    const OpsProgress stopPacking = [&](std::uint64_t done, std::uint64_t) {
      // Rows pass without being counted, since the left side is then true and ++packed is not
      // evaluated. The first look at the packing makes packed 1 and goes on, the second makes it 2
      // and stops.
      return done < rows || ++packed < 2;
    };
    EXPECT_EQ(WriteWorkbook(FromFsName(path), t.get(), nullptr, 0, stopPacking), ExportStatus::kCancelled);
    EXPECT_EQ(packed, 2);
    EXPECT_EQ(Exists(path), old);
    if (old) EXPECT_EQ(ReadFile(path), "old");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries += entry.path() != path;
    EXPECT_EQ(entries, 0) << "no temporary file is left";
  }
}
