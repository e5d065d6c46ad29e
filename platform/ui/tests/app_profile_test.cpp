/*
 * Tests the settings store through real files: values are written with one CAppProfile and read
 * back through the same object, a second one or the raw bytes on disk. The last tests go through
 * CWinApp, which picks the file's place and resets state that outlives a single application
 * object. Each direct test takes its own file name, so the tests do not depend on their order.
 */
#include "platform/ui/app_profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/ui/win_app.h"

namespace {

// A settings file in the test program's own configuration folder.
QString TestIni(const char* name) {
  // The folder comes from the environment, so XDG_CONFIG_HOME must be set before the tests run.
  // Removing the old file keeps values of an earlier run from satisfying a test.
  QString path = QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")) + "/profile_" + name + ".ini";
  QFile::remove(path);
  return path;
}

TEST(AppProfile, ValuesSurviveAFreshReader) {
  QString path = TestIni("roundtrip");
  const char* song = "\xCB\xCE\xCC\xE5";  // 宋体
  // Spaces at both ends, a comma, a semicolon, an equals sign, quotes and a backslash are what an
  // INI reader could trim, split or unescape.
  const char* tricky = " a, b; c = \"d\" \\ e ";
  {
    CAppProfile p(path);
    EXPECT_TRUE(p.WriteProfileInt("Settings", "IsFirstRun", 0));
    EXPECT_TRUE(p.WriteProfileInt("AutoSave", "Interval", -5));
    EXPECT_TRUE(p.WriteProfileString("Settings", "Face", song));
    EXPECT_TRUE(p.WriteProfileString("Recent File List", "File1", tricky));
    EXPECT_TRUE(p.WriteProfileString("Recent File List", "File2", ""));
  }
  // The first object is gone by now, so these values can only come from the file.
  CAppProfile p(path);
  EXPECT_EQ(p.GetProfileInt("Settings", "IsFirstRun", 1), 0);
  EXPECT_EQ(p.GetProfileInt("AutoSave", "Interval", 5), -5);
  EXPECT_EQ(p.GetProfileString("Settings", "Face"), song);
  EXPECT_EQ(p.GetProfileString("Recent File List", "File1"), tricky);
  // An entry stored as empty is not a missing one: the default must not replace it.
  EXPECT_EQ(p.GetProfileString("Recent File List", "File2", "default"), "");

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The same two characters take six bytes here against the four of `song`, so the text was
  // converted on its way to the file.
  EXPECT_TRUE(file.readAll().contains("\xE5\xAE\x8B\xE4\xBD\x93")) << "UTF-8 in the file";
}

TEST(AppProfile, MissingAndMalformedValuesGiveTheDefault) {
  CAppProfile p(TestIni("defaults"));
  EXPECT_EQ(p.GetProfileInt("Settings", "ShowWelcomeDlg", 1), 1);
  EXPECT_EQ(p.GetProfileString("Settings", "Face", "C:\\Face.bmp"), "C:\\Face.bmp");
  EXPECT_EQ(p.GetProfileString("Settings", "Face"), "");
  struct Case {
    const char* stored;
    int expected;
  };
  // Leading blanks and a sign are accepted and reading stops at the first character that is no
  // digit, so "7 minutes" gives 7. Without a digit the default 99 comes back, which no valid case
  // here yields.
  const Case cases[] = {{"12", 12},  {" -3", -3}, {"+4", 4}, {"7 minutes", 7},
                        {"abc", 99}, {"", 99},    {"-", 99}};
  for (const Case& c : cases) {
    p.WriteProfileString("AutoSave", "Interval", c.stored);
    EXPECT_EQ(p.GetProfileInt("AutoSave", "Interval", 99), c.expected) << c.stored;
  }
}

TEST(AppProfile, SectionsAndEntriesIgnoreCase) {
  QString path = TestIni("case");
  CAppProfile p(path);
  p.WriteProfileInt("Settings", "ShowToolBar", 0);
  EXPECT_EQ(p.GetProfileInt("SETTINGS", "showtoolbar", 1), 0);
  p.WriteProfileInt("settings", "SHOWTOOLBAR", 1);
  EXPECT_EQ(p.GetProfileInt("Settings", "ShowToolBar", 0), 1);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray text = file.readAll();
  // The second write must replace the value in place under the spelling first used, not add a
  // second entry that differs only in case.
  EXPECT_EQ(text.count("ShowToolBar"), 1) << text.constData();
  EXPECT_FALSE(text.contains("SHOWTOOLBAR"));
  EXPECT_FALSE(text.contains("[settings]"));
}

TEST(AppProfile, NullValueDeletesTheEntryAndNullEntryTheSection) {
  CAppProfile p(TestIni("delete"));
  p.WriteProfileString("AutoSave", "AutoSave0", "a.adb");
  p.WriteProfileString("AutoSave", "AutoSave1", "b.adb");
  p.WriteProfileInt("Settings", "XP_MENU", 0);
  EXPECT_TRUE(p.WriteProfileString("autosave", "autosave0", nullptr));
  EXPECT_EQ(p.GetProfileString("AutoSave", "AutoSave0", "gone"), "gone");
  EXPECT_EQ(p.GetProfileString("AutoSave", "AutoSave1"), "b.adb");
  // With a null entry the whole section goes, again found regardless of case. The check on
  // Settings below shows that other sections stay.
  EXPECT_TRUE(p.WriteProfileString("AUTOSAVE", nullptr, nullptr));
  EXPECT_EQ(p.GetProfileString("AutoSave", "AutoSave1", "gone"), "gone");
  EXPECT_EQ(p.GetProfileInt("Settings", "XP_MENU", 1), 0);
}

TEST(AppProfile, AFileThatCannotBeWrittenReportsFailure) {
  // Directories cannot be created under /proc, not even by root, so the write fails whoever runs
  // the tests.
  CAppProfile p(QStringLiteral("/proc/no-such-dir/settings.ini"));
  EXPECT_FALSE(p.WriteProfileInt("Settings", "IsFirstRun", 0));
}

TEST(AppProfile, TheApplicationKeepsItsRegistryUnderItsKeyInTheConfigFolder) {
  CWinApp app("platform_ui_tests");
  app.SetRegistryKey("Kestrune");
  QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     "/Kestrune/platform_ui_tests.ini";
  EXPECT_EQ(app.Profile().FileName(), expected);
  EXPECT_TRUE(app.WriteProfileInt("Settings", "IsFirstRun", 0));
  EXPECT_TRUE(QFile::exists(expected));
  // Guards the user's real settings: the file must lie in the folder the test run was given.
  EXPECT_TRUE(expected.startsWith(QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")))) << "the tests' own folder";
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Settings", "IsFirstRun", 1), 0);
}

// A test program runs many application objects in one process: the direction one of them
// was turned to must not steer the grids of the next.
TEST(AppProfile, EachApplicationObjectStartsWithEnterMovingDown) {
  {
    CWinApp earlier("platform_ui_tests");
    // The direction outlives `earlier`, so only the construction of the next CWinApp can bring it
    // back to 0.
    SetEnterDirection(1);
  }
  CWinApp app("platform_ui_tests");
  EXPECT_EQ(GetEnterDirection(), 0);
}

}  // namespace
