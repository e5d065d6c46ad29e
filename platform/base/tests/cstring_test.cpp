/*
 * Checks that CString handles its bytes as double-byte text: a lead byte and its trail byte count
 * as one character, so a trail byte that looks like "|", "\" or "a" is neither found, replaced nor
 * case-folded. The constants below supply such trail bytes to the scanning, case, trimming and
 * reversing tests. Positions are still counted in bytes. Each test builds its own strings and
 * needs no other to have run.
 */
#include <gtest/gtest.h>

#include "platform/base/cstring.h"

namespace {
// "亅" is 0x81 0x7C: its trail byte is "|". "昞" is 0x95 0x5C: its trail byte is "\".
// "乤" is 0x81 0x61: its trail byte is "a".
const char* const kBarTrail = "\x81\x7C";
const char* const kSlashTrail = "\x95\x5C";
const char* const kLetterTrail = "\x81\x61";
}  // namespace

TEST(CString, ScansStepOverDoubleByteCharacters) {
  CString s = CString(kBarTrail) + "|x" + kSlashTrail + "\\";
  // bytes: 81 7C | x 95 5C \  -> positions 0,1,2,3,4,5,6
  EXPECT_EQ(s.Find('|'), 2);
  EXPECT_EQ(s.ReverseFind('|'), 2);
  EXPECT_EQ(s.Find('\\'), 6);
  EXPECT_EQ(s.ReverseFind('\\'), 6);
  EXPECT_EQ(s.Find("|"), 2);
  EXPECT_EQ(s.FindOneOf("\\|"), 2);
  EXPECT_EQ(s.Find('|', 3), -1);
  EXPECT_EQ(s.Find('x', 99), -1);

  CString r = s;
  EXPECT_EQ(r.Replace('|', '/'), 1);
  EXPECT_EQ(r, CString(kBarTrail) + "/x" + kSlashTrail + "\\");
  r = s;
  EXPECT_EQ(r.Remove('\\'), 1);
  EXPECT_EQ(r, CString(kBarTrail) + "|x" + kSlashTrail);
  r = s;
  // One replacement only: the bar inside the trail byte is skipped, and the inserted bars are not
  // scanned again.
  EXPECT_EQ(r.Replace("|", "||"), 1);
}

TEST(CString, CaseChangesTouchAsciiLettersOnly) {
  CString s = CString("aB") + kLetterTrail + "z";
  CString upper = s;
  upper.MakeUpper();
  EXPECT_EQ(upper, CString("AB") + kLetterTrail + "Z");
  CString lower = s;
  lower.MakeLower();
  EXPECT_EQ(lower, CString("ab") + kLetterTrail + "z");
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  // Folding every byte would turn the trail 0x41 into 0x61 and make two different characters
  // equal.
  EXPECT_NE(CString("\x81\x61").CompareNoCase("\x81\x41"), 0);
  // "_" is 0x5F, below "a" (0x61) but above "A" (0x41), so folding to upper case would flip the
  // sign.
  EXPECT_LT(CString("_").CompareNoCase("a"), 0);  // folds to lower case, like the platform
  EXPECT_LT(CString("a").Compare("\xB0\xA1"), 0);  // bytes compare unsigned
  EXPECT_GT(CString("b").Compare("a"), 0);
}

TEST(CString, ExtractionClampsLikeTheFramework) {
  CString s = "abcdef";
  struct Case {
    CString got;
    const char* want;
  };
  // A negative start is taken as 0 with the count kept, so Mid(-1, 2) gives "ab".
  const Case cases[] = {
      {s.Mid(2), "cdef"},  {s.Mid(2, 2), "cd"},  {s.Mid(-1, 2), "ab"}, {s.Mid(4, 10), "ef"},
      {s.Mid(9), ""},      {s.Mid(1, -3), ""},   {s.Left(3), "abc"},   {s.Left(-1), ""},
      {s.Left(99), "abcdef"}, {s.Right(2), "ef"}, {s.Right(0), ""},    {s.Right(99), "abcdef"},
      {CString("1234abc").SpanIncluding("0123456789"), "1234"},
      {CString("ab;cd").SpanExcluding(";"), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CString, EditingOperations) {
  CString s = "  \t text \r\n";
  s.Trim();
  EXPECT_EQ(s, "text");
  CString t = CString("xx") + kBarTrail + "xx";
  t.Trim('x');
  EXPECT_EQ(t, kBarTrail);
  CString u = "abc";
  EXPECT_EQ(u.Insert(1, "XY"), 5);
  EXPECT_EQ(u, "aXYbc");
  EXPECT_EQ(u.Insert(99, '!'), 6);
  EXPECT_EQ(u, "aXYbc!");
  EXPECT_EQ(u.Delete(1, 2), 4);
  EXPECT_EQ(u, "abc!");
  EXPECT_EQ(u.Delete(2, 99), 2);
  EXPECT_EQ(u.Delete(5, 1), 2);
  EXPECT_EQ(u, "ab");
  CString rev = CString("a") + kBarTrail + "b";
  // Reversing byte by byte would give 62 7C 81 61; the pair 81 7C has to keep its order.
  rev.MakeReverse();
  EXPECT_EQ(rev, CString("b") + kBarTrail + "a");
  CString rep = "aaa";
  EXPECT_EQ(rep.Replace("a", "bb"), 3);
  EXPECT_EQ(rep, "bbbbbb");
  EXPECT_EQ(rep.Replace("", "x"), 0);
}

TEST(CString, FormatAndConversions) {
  CString s;
  s.Format("%s=%d;%.2f", "n", 42, 1.5);
  EXPECT_EQ(s, "n=42;1.50");
  CString longText;
  longText.Format("%0300d", 7);
  EXPECT_EQ(longText.GetLength(), 300);
  s.AppendFormat("|%c", 'z');
  EXPECT_EQ(s, "n=42;1.50|z");
  EXPECT_EQ(CString::FromUtf8("\xE5\xAE\x8B\xE4\xBD\x93"), "\xCB\xCE\xCC\xE5");  // 宋体
  EXPECT_EQ(CString("\xCB\xCE\xCC\xE5").ToUtf16(), u"\u5B8B\u4F53");
}

TEST(CString, StringTableTexts) {
  CString s;
  EXPECT_TRUE(s.LoadString(34122));
  EXPECT_EQ(s, "\xCB\xCE\xCC\xE5");  // 宋体, converted from the UTF-8 source
  // s still holds the loaded text here, so the next check shows that a failed load empties it.
  EXPECT_FALSE(s.LoadString(1));
  EXPECT_TRUE(s.IsEmpty());
}
