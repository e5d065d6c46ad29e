/*
 * Checks reading and writing of ini files, both through the functions that take a path and through
 * CProfileFile, which holds its changes in memory until Save. The tests put known text in a
 * scratch file, change it, and compare the whole file byte for byte, so that lost comments, blank
 * lines or line ends show up. The last test applies one list of changes both ways and expects
 * equal lookups after each step and equal files at the end.
 */
#include "platform/base/profile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/tests/test_scratch.h"

namespace {
// Binary mode keeps \r\n and \n as given; a file left under the same name is overwritten.
CString TempIni(const char* name, const char* content) {
  std::string path = TestScratchPath(name);
  std::ofstream(path, std::ios::binary) << content;
  return CString(path);
}
std::string Read(const CString& path) {
  std::ifstream in(path.GetString(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(Profile, ReadsIgnoringCaseWithDefaultsAndLimits) {
  CString ini = TempIni("read.ini",
                        "; comment\r\n[SystemList]\r\nAutoOpen = d:\\a.odb \r\nCompany=\"\xC7\xE0 Co\"\r\n"
                        "Count=-12abc\r\n[Other]\r\nAutoOpen=no\r\n");
  // Blanks around the key and the value are dropped, including the one before \r\n.
  EXPECT_EQ(GetPrivateProfileString("systemlist", "autoopen", "", ini), "d:\\a.odb");
  EXPECT_EQ(GetPrivateProfileString("SystemList", "Company", "", ini), "\xC7\xE0 Co");
  // The default loses its trailing blanks too.
  EXPECT_EQ(GetPrivateProfileString("SystemList", "Missing", "def  ", ini), "def");
  EXPECT_EQ(GetPrivateProfileString("Nope", "AutoOpen", "x", ini), "x");
  // The limit counts the terminating null, so 4 leaves room for three characters.
  EXPECT_EQ(GetPrivateProfileString("SystemList", "AutoOpen", "", ini, 4), "d:\\");
  // Reading stops at the first character that is not part of the number; a value with no number at
  // all, as in the next check, gives the default.
  EXPECT_EQ(GetPrivateProfileInt("SystemList", "Count", 5, ini), -12);
  EXPECT_EQ(GetPrivateProfileInt("SystemList", "Company", 5, ini), 5);
  EXPECT_EQ(GetPrivateProfileSectionNames(ini), (std::vector<CString>{"SystemList", "Other"}));
  EXPECT_EQ(GetPrivateProfileKeys("SYSTEMLIST", ini), (std::vector<CString>{"AutoOpen", "Company", "Count"}));
  EXPECT_EQ(GetPrivateProfileString("A", "B", "none", CString(TestScratchPath("no-such.ini"))), "none");
}

TEST(Profile, WritingKeepsEveryOtherLine) {
  CString ini = TempIni("write.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  // The section is found ignoring case and its header stays [A], but the replaced line takes the
  // key as the caller spelled it, so x=1 becomes X=9.
  EXPECT_TRUE(WritePrivateProfileString("a", "X", "9", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\n\n[B]\ny=2\n");
  // A new key goes after the section's last entry and before the blank line that separates it from
  // [B].
  EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\nz=3\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\nz=3\n\n[B]\ny=2\n\n[C]\nk=v\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "X", nullptr, ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nz=3\n\n[B]\ny=2\n\n[C]\nk=v\n");
  // A null key removes the whole section, header included, and one blank line remains between its
  // neighbours.
  EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nz=3\n\n[C]\nk=v\n");
}

TEST(Profile, NewFileAndUnwritablePath) {
  CString ini = CString(TestScratchPath("fresh.ini"));
  // The file must be absent, so that the write has to create it; no blank line then precedes the
  // first header.
  std::remove(ini.GetString());
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", ini));
  EXPECT_EQ(Read(ini), "[S]\nk=v\n");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "/no/such/dir/x.ini"));
}

// Many changes made in memory and written once give the file the changes made one at a
// time would give it; looks-ups see every change made so far.
TEST(Profile, AFileChangedInMemoryIsWrittenAsChangesOneByOneWouldWriteIt) {
  // [A] and [a] are the same section when case is ignored: the first one takes the changes, and
  // the second must come through untouched.
  const char* start = "; keep\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=shadowed\r\n";
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } changes[] = {
      {"a", "Z", "3"},     {"B", "y", nullptr}, {"C", "k", "v"},         {"B", "w", "4"},
      {"A", "x", nullptr}, {"A", "n", "5"},     {"D", "q", nullptr},     {"c", nullptr, nullptr},
      {"E", "e", "6"},     {"A", "X", "7"},     {"B", nullptr, nullptr}, {"A", "x", "8"},
  };
  const CString oneByOne = TempIni("one_by_one.ini", start);
  const CString atOnce = TempIni("at_once.ini", start);
  CProfileFile file(atOnce);
  for (const auto& c : changes) {
    SCOPED_TRACE(std::string(c.section) + "/" + (c.key ? c.key : "-"));
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, oneByOne));
    file.WriteString(c.section, c.key, c.value);
    // Comparing after each change catches differences that later changes would hide, such as
    // section C, which is added and then removed again.
    for (const char* section : {"A", "B", "C", "E"}) {
      for (const char* key : {"x", "Z", "y", "w", "n", "k", "e"}) {
        EXPECT_EQ(file.GetString(section, key, "none"),
                  GetPrivateProfileString(section, key, "none", oneByOne))
            << section << "/" << key;
      }
      EXPECT_EQ(file.GetKeys(section), GetPrivateProfileKeys(section, oneByOne)) << section;
    }
  }
  EXPECT_TRUE(file.Save());
  EXPECT_EQ(Read(atOnce), Read(oneByOne));
  // The fixed text catches a mistake both ways share. In [A], x=1 is deleted, X=7 is added after
  // n=5, and writing x as 8 replaces that line in place, giving Z, n, x.
  EXPECT_EQ(Read(atOnce),
            "; keep\r\n[A]\r\nZ=3\r\nn=5\r\nx=8\r\n\r\n[a]\r\nx=shadowed\r\n\r\n[E]\r\ne=6\r\n");
}
