#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/base/profile.h"

namespace {
CString TempIni(const char* name, const char* content) {
  std::string path = std::string(TV_BINARY_DIR) + "/" + name;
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
  EXPECT_EQ(GetPrivateProfileString("systemlist", "autoopen", "", ini), "d:\\a.odb");
  EXPECT_EQ(GetPrivateProfileString("SystemList", "Company", "", ini), "\xC7\xE0 Co");
  EXPECT_EQ(GetPrivateProfileString("SystemList", "Missing", "def  ", ini), "def");
  EXPECT_EQ(GetPrivateProfileString("Nope", "AutoOpen", "x", ini), "x");
  EXPECT_EQ(GetPrivateProfileString("SystemList", "AutoOpen", "", ini, 4), "d:\\");
  EXPECT_EQ(GetPrivateProfileInt("SystemList", "Count", 5, ini), -12);
  EXPECT_EQ(GetPrivateProfileInt("SystemList", "Company", 5, ini), 5);
  EXPECT_EQ(GetPrivateProfileSectionNames(ini), (std::vector<CString>{"SystemList", "Other"}));
  EXPECT_EQ(GetPrivateProfileKeys("SYSTEMLIST", ini), (std::vector<CString>{"AutoOpen", "Company", "Count"}));
  EXPECT_EQ(GetPrivateProfileString("A", "B", "none", CString(TV_BINARY_DIR) + "/no-such.ini"), "none");
}

TEST(Profile, WritingKeepsEveryOtherLine) {
  CString ini = TempIni("write.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileString("a", "X", "9", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\nz=3\n\n[B]\ny=2\n");
  EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nX=9\nz=3\n\n[B]\ny=2\n\n[C]\nk=v\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "X", nullptr, ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nz=3\n\n[B]\ny=2\n\n[C]\nk=v\n");
  EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, ini));
  EXPECT_EQ(Read(ini), "; keep me\n[A]\nz=3\n\n[C]\nk=v\n");
}

TEST(Profile, NewFileAndUnwritablePath) {
  CString ini = CString(TV_BINARY_DIR) + "/fresh.ini";
  std::remove(ini.GetString());
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", ini));
  EXPECT_EQ(Read(ini), "[S]\nk=v\n");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", "/no/such/dir/x.ini"));
}
