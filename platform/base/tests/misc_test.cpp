#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/base/file.h"
#include "platform/base/large_arrays.h"
#include "platform/base/logfont.h"
#include "platform/base/string_table.h"
#include "platform/base/tests/test_scratch.h"
#include "platform/base/ui_sink.h"

TEST(UiSink, RecorderAnswersFromItsScriptThenByDefault) {
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  sink.QueueAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("q?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox("q?", MB_YESNOCANCEL), IDYES);
  EXPECT_EQ(AfxMessageBox(34251u), IDOK);
  EXPECT_EQ(sink.Messages().back(), LoadResString(34251));
  CString text = "initial";
  sink.QueuePrompt(CString("typed"));
  EXPECT_TRUE(UiSink().PromptText("name", "", text));
  EXPECT_EQ(text, "typed");
  EXPECT_FALSE(UiSink().PromptText("name", "", text));
  {
    CWaitCursor wait;
    EXPECT_EQ(sink.m_waitDepth, 1);
  }
  EXPECT_EQ(sink.m_waitDepth, 0);
}

TEST(UiSink, ScopeRestoresThePreviousSink) {
  CRecordingUiSink outer, inner;
  CScopedUiSink a(&outer);
  {
    CScopedUiSink b(&inner);
    AfxMessageBox("inner");
  }
  AfxMessageBox("outer");
  EXPECT_EQ(inner.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages().size(), 1u);
}

TEST(LogFont, FaceNameIsCutWithoutSplittingACharacter) {
  LOGFONT lf;
  CString name = CString('a', 30) + "\xD6\xD0";  // 32 bytes: the last character does not fit
  lf.SetFaceName(name);
  EXPECT_EQ(lf.GetFaceName(), CString('a', 30));
  EXPECT_EQ(lf.lfFaceName[31], 0);
}

TEST(File, AtomicWriteReplacesWholeOrNothing) {
  CString path = CString(TestScratchPath("atomic.bin"));
  WriteFileAtomically(path, {1, 2, 3});
  EXPECT_EQ(ReadWholeFile(path), (std::vector<BYTE>{1, 2, 3}));
  WriteFileAtomically(path, {4});
  EXPECT_EQ(ReadWholeFile(path), (std::vector<BYTE>{4}));
  EXPECT_THROW(WriteFileAtomically("/no/such/dir/x.bin", {1}), CFileException);
  EXPECT_THROW(ReadWholeFile("/no/such/file"), CFileException);
}

TEST(File, ExclusiveShareRefusesASecondOpen) {
  CString path = CString(TestScratchPath("locked.bin"));
  WriteFileAtomically(path, {1});
  CFile first;
  ASSERT_TRUE(first.Open(path, CFile::modeRead | CFile::shareDenyWrite));
  CFile second;
  CFileException error;
  EXPECT_FALSE(second.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  first.Close();
  EXPECT_TRUE(second.Open(path, CFile::modeRead | CFile::shareDenyWrite));
}

TEST(File, MoveNeverReplacesAnExistingFile) {
  std::filesystem::path folder = std::filesystem::path(TestRunFolder()) / "move_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CString a = CString::FromUtf8((folder / "a.mdb").string());
  CString b = CString::FromUtf8((folder / "数据 b.mdb").string());
  WriteFileAtomically(a, {1});
  WriteFileAtomically(b, {2});
  int error = 0;
  EXPECT_FALSE(MoveFile(a, b, &error));
  EXPECT_EQ(error, EEXIST);
  EXPECT_EQ(ReadWholeFile(a), std::vector<BYTE>{1});
  EXPECT_EQ(ReadWholeFile(b), std::vector<BYTE>{2});
  std::filesystem::remove(folder / "数据 b.mdb");
  EXPECT_TRUE(MoveFile(a, b, &error));
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "a.mdb"));
  EXPECT_EQ(ReadWholeFile(b), std::vector<BYTE>{1});
  EXPECT_FALSE(MoveFile(a, b, &error));
  EXPECT_EQ(error, ENOENT);
  std::filesystem::remove_all(folder);
}

TEST(File, MemFileReadsWritesAndSeeks) {
  CMemFile f;
  f.Write("abcdef", 6);
  f.Seek(2, CFile::begin);
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4u);
  EXPECT_STREQ(buf, "cdef");
  EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
}

// Each component keeps its texts in a file of its own; an id standing in two files would
// silently take one of the two texts.
TEST(StringTable, EveryIdStandsInOneFileOnly) {
  std::map<unsigned long, std::string> seen;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TV_SOURCE_DIR) + "/resources/strings")) {
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#' || line.find('\t') == std::string::npos) continue;
      unsigned long id = std::stoul(line.substr(0, line.find('\t')));
      auto [it, fresh] = seen.emplace(id, entry.path().filename().string());
      EXPECT_TRUE(fresh) << "id " << id << " in " << it->second << " and " << entry.path().filename();
    }
  }
  EXPECT_EQ(StringTable::Count(), static_cast<int>(seen.size()));
}

// The texts came from escaped sources: an escape left in a text (a backslash before a
// quotation mark, a doubled quotation mark) shows in a message as it stands. The formula
// engine's bracket messages and its date message are shown with theirs: they are texts
// of the program as they stand (TheFrameworkAndFormulaTextsReadAsTheProgramShowsThem).
TEST(StringTable, NoTextKeepsASourceEscape) {
  const std::set<UINT> shownWithTheirMarks = {33939, 59396, 59397, 59398, 59399};
  for (UINT id = 0; id <= 0xFFFF; ++id) {
    const CString* text = StringTable::Find(id);
    if (text == nullptr || shownWithTheirMarks.count(id) != 0) continue;
    EXPECT_EQ(text->Find("\\\""), -1) << id << ": " << text->GetString();
    EXPECT_EQ(text->Find("\"\""), -1) << id << ": " << text->GetString();
  }
}

// Texts the program shows as they stand, each against the words it is to show.
TEST(StringTable, TheFrameworkAndFormulaTextsReadAsTheProgramShowsThem) {
  const std::pair<UINT, const char*> texts[] = {
      {59396, R"t(缺少一个小括号"")""！)t"},
      {59397, R"t(缺少一个绝对值符号""|""！)t"},
      {59398, R"t(找不到""]""！)t"},
      {59399, R"t(在两个中括号之间不能有区域运算符("":"")！)t"},
      {33939,
       "日期时间字符串格式有误。\n\r"
       R"t(日期时间要用引号括起来，并且必须以符号\"$\"开始。)t"
       "\n\r"
       R"t(例：&\"2001-08-13\"、&\"10:32:12\"或&\"2001-08-13 10:32:12\"。)t"},
      {61712, "请键入一个整数。"},
      {61713, "“请填入一个在%1和%2之间的整数。”"},
      {61718, "“请填入不多于%1个的字符。”"},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(LoadResString(id).ToUtf8(), std::string(text)) << id;
  EXPECT_EQ(FormatResArguments(61713, {"1", "1000"}).ToUtf8(), "“请填入一个在1和1000之间的整数。”");
  EXPECT_EQ(FormatResArguments(61718, {"50"}).ToUtf8(), "“请填入不多于50个的字符。”");
}

// Growing and shrinking through a fresh array must move every item, in order, once;
// large enough (8 MB) that the new array is advised.
TEST(LargeArrays, ReserveAndShrinkMoveEveryItemInOrder) {
  std::vector<std::unique_ptr<int>> items;
  for (int i = 0; i < 1000000; ++i) items.push_back(std::make_unique<int>(i));
  const int* first = items.front().get();
  ReserveLargeArray(items, 3000000);
  EXPECT_GE(items.capacity(), 3000000u);
  ASSERT_EQ(items.size(), 1000000u);
  EXPECT_EQ(items.front().get(), first) << "moved, not copied";
  ReserveLargeArray(items, 10);  // room enough already: nothing moves
  EXPECT_GE(items.capacity(), 3000000u);
  items.push_back(std::make_unique<int>(1000000));
  ShrinkLargeArray(items);
  EXPECT_EQ(items.capacity(), items.size());
  for (int i = 0; i <= 1000000; ++i) ASSERT_EQ(*items[static_cast<std::size_t>(i)], i);
}
