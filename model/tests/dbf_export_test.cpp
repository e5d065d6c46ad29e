// The dBASE writer's bytes, its refusals, and exported tables read back by independent
// readers (Debian's python3-dbfread and shapelib's dbfdump), Chinese text included.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/dbf_file.h"
#include "model/number_text.h"
#include "model/table_def.h"
#include "platform/base/date_time.h"
#include "platform/base/file.h"
#include "platform/base/string_table.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for one test, removed with all it holds. Tests declare it first, so it is
// destroyed last, after the table objects that worked on files in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place with a unique ending, so the pattern has to be a
    // writable string.
    std::string pattern = (fs::temp_directory_path() / "dbf-test-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(m_path); }
  CString File(const char* name) const { return CString((fs::path(m_path) / name).string()); }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

// The standard output of a command (its stderr discarded).
std::string RunCommand(const std::string& command) {
  std::string out;
  // The exit status is not looked at: a reader that is not installed just gives empty output, and
  // the caller's comparison has to catch that.
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

// The path leaves the program's code page here, since the shell and Python get it as UTF-8. It
// stands between single quotes, so it must hold none itself.
std::string ReadWithDbfread(const CString& path) {
  return RunCommand("/usr/bin/python3 " TV_SOURCE_DIR "/model/tests/dbf_reader.py '" + path.ToUtf8() + "'");
}

// Builds a column description with everything not named here zero. A name too long for its array
// is cut to leave room for the ending zero, and length and decimals must lie in 0 to 255 because
// each is narrowed to a byte.
FIELD_REC Descriptor(const char* name, char type, int length, int decimals) {
  FIELD_REC d{};
  std::snprintf(d.name, sizeof d.name, "%s", name);
  d.type = type;
  d.length = static_cast<BYTE>(length);
  d.decimals = static_cast<BYTE>(decimals);
  return d;
}

std::vector<BYTE> Bytes(const CString& path) { return ReadWholeFile(path); }

// Turns a UTF-8 literal of this source into the program's own code page 936, where a Chinese
// character takes two bytes: "中" becomes D6 D0.
CString Cp936(const char* utf8) { return CString::FromUtf8(utf8); }

// The field must exist, as the found pointer is used unchecked. Values of every type go in as
// text.
void Put(COTableDef* table, const char* field, int row, const CString& text) {
  table->FindField(Cp936(field))->SetCellText(row, text);
}

}  // namespace

TEST(DbfWriter, WritesADbaseThreeTableByteForByte) {
  TempDir dir;
  const CString path = dir.File("plain.dbf");
  // The order matters: create the file, add the columns, let UpdateTable write the header, close,
  // and only then open the file to append records.
  CDBFTableDef definition;
  ASSERT_EQ(definition.CreateTable(path), 1);
  FIELD_REC name = Descriptor("NAME", 'C', 4, 0), amount = Descriptor("AMOUNT", 'N', 6, 2),
            done = Descriptor("DONE", 'L', 9, 0);
  ASSERT_TRUE(definition.AddField(&name));
  ASSERT_TRUE(definition.AddField(&amount));
  ASSERT_TRUE(definition.AddField(&done));
  ASSERT_TRUE(definition.UpdateTable());
  definition.Close();

  CDBFRecordset records(nullptr);
  ASSERT_TRUE(records.Open(path, 66));
  ASSERT_TRUE(records.AddNew());
  EXPECT_TRUE(records.SetFieldValue(0, CDBFValue::Text("ab")));
  EXPECT_TRUE(records.SetFieldValue(1, CDBFValue::Number(-1.5)));
  EXPECT_TRUE(records.SetFieldValue(2, CDBFValue::Boolean(true)));
  ASSERT_TRUE(records.Update());
  ASSERT_TRUE(records.AddNew());  // left empty
  ASSERT_TRUE(records.Update());
  ASSERT_TRUE(records.Close());

  const std::vector<BYTE> bytes = Bytes(path);
  // 32 bytes of file header, 32 for each of three columns and one terminator make 129. A record is
  // one deletion flag and the column widths, 12 bytes, so the file has 129 + 24 + 1 = 154 bytes,
  // the last being the end mark.
  const int headerLength = 32 + 3 * 32 + 1;
  const int recordLength = 1 + 4 + 6 + 1;
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(headerLength + 2 * recordLength + 1));
  EXPECT_EQ(bytes[0], 0x03) << "no date-time column: plain dBASE III";
  EXPECT_EQ(bytes[4], 2) << "record count";
  // Both lengths are stored low byte first.
  EXPECT_EQ(bytes[8] | (bytes[9] << 8), headerLength);
  EXPECT_EQ(bytes[10] | (bytes[11] << 8), recordLength);
  EXPECT_EQ(bytes[29], 0x7A) << "language driver of code page 936";
  // The length is given because the literal holds zeros: the name takes 11 bytes, padded with
  // zeros to its end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32]), 11),
            std::string("NAME\0\0\0\0\0\0\0", 11));
  // Column k is described from byte 32 + 32k on: type at offset 11, width at 16, decimals at 17,
  // flags at 18.
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(bytes[32 + 16], 4);
  EXPECT_EQ(bytes[64 + 11], 'N');
  EXPECT_EQ(bytes[64 + 16], 6);
  EXPECT_EQ(bytes[64 + 17], 2);
  EXPECT_EQ(bytes[96 + 16], 1) << "a logical column is one byte whatever it was described as";
  EXPECT_EQ(bytes[32 + 18], 0) << "no column flags in the file";
  EXPECT_EQ(bytes[headerLength - 1], 0x0D);
  // In each record the first blank is the flag of a record not deleted. Text is padded on the
  // right, numbers on the left: "ab" and two blanks, then " -1.50", then T. The record left empty
  // is all blanks but for the "?" of a logical value never set.
  const std::string records2(reinterpret_cast<const char*>(&bytes[headerLength]), 2 * recordLength);
  EXPECT_EQ(records2,
            " ab   -1.50T"
            "           ?");
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(DbfWriter, DateTimeColumnsMakeAFoxProTable) {
  TempDir dir;
  const CString path = dir.File("stamp.dbf");
  CDBFTableDef definition;
  ASSERT_EQ(definition.CreateTable(path), 1);
  FIELD_REC when = Descriptor("WHEN", 'T', 0, 0);
  ASSERT_TRUE(definition.AddField(&when));
  ASSERT_TRUE(definition.UpdateTable());
  definition.Close();
  CDBFRecordset records;
  ASSERT_TRUE(records.Open(path, 66));
  records.AddNew();
  records.SetFieldValue(0, CDBFValue::Date(COleDateTime(2024, 3, 5, 13, 4, 5)));
  records.Update();
  records.AddNew();
  // In a serial before day 0 the fraction still counts forward from midnight: this one is -1.25,
  // meaning day -1 at 06:00. Plain rounding down would give day -2 at 18:00.
  records.SetFieldValue(0, CDBFValue::Date(COleDateTime(1899, 12, 29, 6, 0, 0)));  // a negative serial
  records.Update();
  ASSERT_TRUE(records.Close());

  const std::vector<BYTE> bytes = Bytes(path);
  // The FoxPro form keeps 263 more bytes after the terminator, so the records start at byte 328.
  const int headerLength = 32 + 32 + 1 + 263;
  EXPECT_EQ(bytes[0], 0x30);
  EXPECT_EQ(bytes[8] | (bytes[9] << 8), headerLength);
  EXPECT_EQ(bytes[32 + 12], 1) << "the column's place in the record";
  // Reads four bytes, lowest first.
  auto dword = [&](std::size_t at) {
    return static_cast<long>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                             (bytes[at + 3] << 24));
  };
  // Skips the deletion flag. A value is a day number and the milliseconds since midnight, four
  // bytes each, so with the flag a record takes 9 bytes and the second date stands at first + 9.
  const std::size_t first = static_cast<std::size_t>(headerLength) + 1;
  EXPECT_EQ(dword(first), 2460375) << "Julian day of 2024-03-05";
  EXPECT_EQ(dword(first + 4), (13 * 3600 + 4 * 60 + 5) * 1000);
  EXPECT_EQ(dword(first + 9), 2415018) << "1899-12-29";
  EXPECT_EQ(dword(first + 13), 6 * 3600 * 1000) << "the time of day of a date before day 0";
}

TEST(DbfWriter, RefusesWhatItCannotWrite) {
  TempDir dir;
  CDBFTableDef definition;
  FIELD_REC text = Descriptor("T", 'C', 10, 0);
  EXPECT_FALSE(definition.AddField(&text)) << "nothing created";
  EXPECT_EQ(definition.CreateTable(dir.File("missing/x.dbf")), 0);
  ASSERT_EQ(definition.CreateTable(dir.File("x.dbf")), 1);
  // A width of 0 and an unknown type are refused for text. A number needs room for a digit and the
  // point besides its decimals: width 5 with 4 decimals leaves one place, with 3 it leaves two. A
  // date-time column has a fixed width, so the 0 given for it does no harm.
  const struct {
    FIELD_REC field;
    bool accepted;
  } cases[] = {
      {Descriptor("A", 'C', 0, 0), false},   {Descriptor("A", 'X', 5, 0), false},
      {Descriptor("A", 'N', 255, 0), false}, {Descriptor("A", 'N', 5, 4), false},
      {Descriptor("A", 'N', 5, 3), true},    {Descriptor("A", 'T', 0, 0), true},
  };
  // The two accepted columns, a number and a date-time, become columns 0 and 1 of the file, which
  // the record checks below rely on.
  for (const auto& c : cases)
    EXPECT_EQ(definition.AddField(&c.field), c.accepted ? TRUE : FALSE) << c.field.type;
  EXPECT_FALSE(definition.AddField(nullptr));
  ASSERT_TRUE(definition.UpdateTable());
  EXPECT_FALSE(definition.AddField(&text)) << "the header is written";
  definition.Close();

  CDBFRecordset records;
  EXPECT_FALSE(records.AddNew()) << "nothing open";
  ASSERT_TRUE(records.Open(dir.File("x.dbf"), 66));
  EXPECT_FALSE(records.SetFieldValue(0, CDBFValue::Number(1))) << "no record started";
  ASSERT_TRUE(records.AddNew());
  EXPECT_FALSE(records.SetFieldValue(0, CDBFValue::Text("1"))) << "a text into a number column";
  EXPECT_FALSE(records.SetFieldValue(1, CDBFValue::Number(1))) << "a number into a date-time column";
  EXPECT_FALSE(records.SetFieldValue(2, CDBFValue::Number(1))) << "no such column";
  EXPECT_TRUE(records.SetFieldValue(1, CDBFValue::Empty()));
  // Closing succeeds although the started record was never passed to Update.
  EXPECT_TRUE(records.Close());
}

TEST(DbfWriter, FitsValuesIntoTheirColumns) {
  TempDir dir;
  const CString path = dir.File("fit.dbf");
  CDBFTableDef definition;
  ASSERT_EQ(definition.CreateTable(path), 1);
  FIELD_REC text = Descriptor("T", 'C', 5, 0), number = Descriptor("N", 'F', 8, 2);
  definition.AddField(&text);
  definition.AddField(&number);
  definition.UpdateTable();
  definition.Close();
  // "ab" then three Chinese characters (two bytes each): the second one would end at
  // byte 6, so only one fits; a number too wide for fixed point goes to exponent form,
  // one too wide even for that to "*".
  const struct {
    // The expected record is 14 bytes: flag, 5 of text, 8 of number. 123.456 is rounded to two
    // decimals, 1e300 just fits as "1.0e+300", and the minus sign of -1e300 costs the mantissa its
    // decimal, since "-1.0e+300" would need 9 places.
    CString text;
    double number;
    const char* record;
  } cases[] = {
      {"ab" + Cp936("中文字"), 123.456,
       " ab\xD6\xD0 "
       "  123.46"},
      {"abcdefg", 1e300, " abcde1.0e+300"},
      {"", -1e300, "       -1e+300"},
  };
  CDBFRecordset records;
  ASSERT_TRUE(records.Open(path, 66));
  for (const auto& c : cases) {
    records.AddNew();
    records.SetFieldValue(0, CDBFValue::Text(c.text));
    records.SetFieldValue(1, CDBFValue::Number(c.number));
    records.Update();
  }
  ASSERT_TRUE(records.Close());
  const std::vector<BYTE> bytes = Bytes(path);
  // Two columns give a header of 97 bytes, so record i starts at 97 + 14i.
  const std::size_t header = 32 + 64 + 1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[header + i * 14]), 14), cases[i].record) << i;
  }
}

TEST(DbfWriter, RejectsFilesThatAreNoTables) {
  TempDir dir;
  const CString good = dir.File("good.dbf");
  {
    // The block destroys the definition before the file is read back, as Close is not called here.
    CDBFTableDef definition;
    definition.CreateTable(good);
    FIELD_REC text = Descriptor("T", 'C', 5, 0);
    definition.AddField(&text);
    definition.UpdateTable();
  }
  // The loop keeps from 0 up to size - 2 bytes; a file short of only its last byte is not among
  // the cases.
  const std::vector<BYTE> bytes = Bytes(good);
  // Every cut of the header, and a header whose record length disagrees with its columns.
  for (std::size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
    const CString path = dir.File("cut.dbf");
    WriteFileAtomically(path, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    CDBFRecordset records;
    EXPECT_FALSE(records.Open(path, 66)) << cut;
  }
  std::vector<BYTE> wrong = bytes;
  // Byte 10 is the low byte of the record length. The true value is 6, the flag and 5 of text, so
  // 9 contradicts the column while the rest of the header stays sound.
  wrong[10] = 9;
  const CString path = dir.File("wrong.dbf");
  WriteFileAtomically(path, wrong);
  CDBFRecordset records;
  EXPECT_FALSE(records.Open(path, 66));
}

namespace {

// Every field type, with Chinese names and texts; row 1 holds empty cells.
std::unique_ptr<COTableDef> SampleTable() {
  auto table = std::make_unique<COTableDef>(Cp936("货物"));
  const struct {
    const char* name;
    FieldType type;
  } fields[] = {
      {"名称", kFieldText},
      {"备注说明", kFieldMemo},
      {"单价", kFieldDouble},
      {"折扣", kFieldFloat},
      {"数量", kFieldLong},
      {"箱数", kFieldInteger},
      {"等级", kFieldByte},
      {"在库", kFieldLogical},
      {"已付", kFieldLogical},
      {"入库时间", kFieldDateTime},
      {"班次", kFieldDateTime},
      {"图片", kFieldBinary},
      {"供应商的完整名称", kFieldText},
  };
  for (const auto& f : fields) table->AddField(Cp936(f.name), f.type, FALSE);
  COField* paid = table->FindField(Cp936("已付"));
  // With a value list the logical column is exported as text: the set cell gives "是", and the
  // empty one "否".
  paid->m_valueList = {Cp936("是"), Cp936("否")};
  // The style sets this column apart from "入库时间", which has the same type: it is exported as an
  // eight-character time text, not as a date-time column.
  table->FindField(Cp936("班次"))->m_dateStyle = 9;
  table->AppendRow(-1);
  table->AppendRow(-1);
  // The quote, bar and backslash must come through the export and both readers unchanged.
  Put(table.get(), "名称", 0, Cp936("苹果\"|\\"));
  Put(table.get(), "备注说明", 0, Cp936("红富士"));
  Put(table.get(), "单价", 0, "1234.5");
  Put(table.get(), "折扣", 0, "0.25");
  Put(table.get(), "数量", 0, "-123456");
  Put(table.get(), "箱数", 0, "12");
  Put(table.get(), "等级", 0, "200");
  Put(table.get(), "在库", 0, "1");
  Put(table.get(), "已付", 0, "1");
  Put(table.get(), "入库时间", 0, FormatNumber(COleDateTime(2024, 3, 5, 13, 4, 5), -1));
  // 1899-12-30 is day 0, so the serial is only the time of day, about 0.354 for 08:30.
  Put(table.get(), "班次", 0, FormatNumber(COleDateTime(1899, 12, 30, 8, 30, 0), -1));
  Put(table.get(), "供应商的完整名称", 0, "ACME");
  return table;
}

}  // namespace

TEST(DbfExport, AnIndependentReaderReadsEveryType) {
  TempDir dir;
  auto table = SampleTable();
  // A Chinese file name: the path is code page 936 inside the program.
  const CString path = CString(dir.Path().string() + "/") + Cp936("货物.dbf");
  ASSERT_TRUE(table->ExportToDbf(path));
  // Version 48 is 0x30, the FoxPro form, brought about by "入库时间". In the empty row, numbers and
  // the date-time read as null and texts as "", but the plain logical column reads false: the
  // export writes a real F there, not the "?" of an unset value.
  const std::string json = ReadWithDbfread(path);
  // The binary field gets no column; "供应商的完整名称" (8 characters, 16 bytes) is cut to
  // 5 characters: 11 bytes would split the sixth.
  EXPECT_EQ(
      json,
      R"({"version": 48, "encoding": "cp936", "fields": [)"
      R"(["名称", "C", 100, 0], ["备注说明", "C", 200, 0], ["单价", "F", 20, 6], ["折扣", "F", 20, 6], )"
      R"(["数量", "N", 11, 0], ["箱数", "N", 6, 0], ["等级", "N", 3, 0], ["在库", "L", 1, 0], )"
      R"(["已付", "C", 8, 0], ["入库时间", "T", 8, 0], ["班次", "C", 8, 0], ["供应商的完", "C", 100, 0]], )"
      R"("records": [)"
      R"(["苹果\"|\\", "红富士", 1234.5, 0.25, -123456, 12, 200, true, "是", "2024-03-05 13:04:05", )"
      R"("08:30:00", "ACME"], )"
      R"(["", "", null, null, null, null, null, false, "否", null, "", ""]]})");
}

TEST(DbfExport, PlainTablesOpenInShapelib) {
  TempDir dir;
  auto table = SampleTable();
  // Without the date-time column the file is plain dBASE III.
  table->m_fields.erase(table->m_fields.begin() + table->GetFieldIndex(Cp936("入库时间")));
  const CString path = dir.File("plain.dbf");
  ASSERT_TRUE(table->ExportToDbf(path));
  EXPECT_EQ(Bytes(path)[0], 0x03);
  // Raw values (-r): shapelib's formatted output leaves logical columns blank.
  const std::string dump = CString(RunCommand("dbfdump -r -m '" + path.str() + "'")).ToUtf8();
  // "name: value" lines of the first record, values trimmed.
  std::vector<std::string> first;
  // This has to stop the test, since substr would throw on a position that was not found.
  ASSERT_NE(dump.find("Record: 0"), std::string::npos) << dump;
  std::istringstream lines(dump.substr(dump.find("Record: 0")));
  std::string line;
  // Drops the "Record: 0" line itself; the loop then runs to the blank line that ends the record.
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty()) {
    std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 2);
    // A value of blanks only is handled too: the first erase removes everything, then
    // find_last_not_of gives npos, and npos + 1 wraps to 0, which is a valid position in the empty
    // string.
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    first.push_back(line.substr(0, colon) + "=" + value);
  }
  // Eleven of the thirteen fields remain: the date-time was taken out above and the binary field
  // gets no column. Floating values show all six decimals of their columns.
  const std::vector<std::string> expected = {
      "名称=苹果\"|\\", "备注说明=红富士", "单价=1234.500000", "折扣=0.250000", "数量=-123456",   "箱数=12",
      "等级=200",       "在库=T",          "已付=是",          "班次=08:30:00", "供应商的完=ACME"};
  EXPECT_EQ(first, expected) << dump;
}

TEST(DbfExport, FailsWithoutTouchingTheTargetAndSaysWhy) {
  TempDir dir;
  auto table = SampleTable();
  EXPECT_FALSE(table->ExportToDbf(""));
  const CString missing = dir.File("no/such/folder/x.dbf");
  // A target that cannot be replaced (a folder) stays, and so does a link, never followed.
  const CString folder = dir.File("taken.dbf");
  fs::create_directory(folder.str());
  const CString link = dir.File("link.dbf");
  // The link points at a file that does not exist, so a writer that followed it would create that
  // file, which the check after the loop would find.
  fs::create_symlink(dir.Path() / "elsewhere.dbf", link.str());
  const struct {
    // The references are to the three paths above, which outlive this array.
    const CString& path;
    UINT said;  // the text that tells why, naming the path
  } cases[] = {{missing, 40311}, {folder, 40312}, {link, 40316}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.str());
    CString error;
    EXPECT_FALSE(table->ExportToDbf(c.path, {}, &error));
    EXPECT_EQ(error, FormatString(LoadResString(c.said).GetString(), c.path.GetString()));
  }
  EXPECT_TRUE(fs::is_directory(folder.str()));
  EXPECT_TRUE(fs::is_symlink(link.str()));
  EXPECT_FALSE(fs::exists(dir.Path() / "elsewhere.dbf")) << "nothing where the link points";
  // Only regular files directly in the folder count, so the taken folder and the dangling link do
  // not, and a temporary file left behind by one of the failed exports would.
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.Path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 0u) << "no temporary file is left";
}
