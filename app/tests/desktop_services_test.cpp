// The desktop as the program reaches it on Qt: file icons and the settings that stand in
// for the registry.

#include <QFile>

#include "app/qt_desktop_services.h"
#include "app/tests/app_fixture.h"
#include "platform/ui/icon_handles.h"
#include "platform/ui/qt_text.h"

namespace {

using DesktopServicesTest = ProgramTest;

TEST_F(DesktopServicesTest, FileIconsComeFromTheDesktop) {
  CQtDesktopServices desktop;
  SetDesktopServices(&desktop);
  SHFILEINFO info;
  ASSERT_TRUE(GetFileSmallIcon("report.txt", &info)) << "by its extension, without the file";
  EXPECT_FALSE(IconOfHandle(info.hIcon).isNull());
  EXPECT_FALSE(info.szTypeName.IsEmpty());
  DestroyIconHandle(info.hIcon);
  EXPECT_TRUE(IconOfHandle(info.hIcon).isNull()) << "the caller frees the handle";

  CString program = Scratch("tool.exe");
  {
    QFile file(ToQString(program));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MZ");
  }
  SHFILEINFO exe;
  ASSERT_TRUE(desktop.GetFileIcon(program, &exe)) << "an .exe's own icon";
  EXPECT_EQ(exe.szDisplayName, "tool.exe");
  EXPECT_FALSE(desktop.GetFileIcon(Scratch("missing.exe"), &exe));
  EXPECT_FALSE(GetFileSmallIcon("ab", &exe)) << "a name shorter than three characters";
  SetDesktopServices(&m_desktop);
}

TEST_F(DesktopServicesTest, RegistryValuesAreReadFromTheProgramsSettings) {
  CQtDesktopServices desktop;
  CString out = "untouched";
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryNotFound);
  EXPECT_EQ(out, "untouched");
  m_app->WriteProfileString("HKEY_CLASSES_ROOT\\.htm", "Default", "htmlfile");
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryOk);
  EXPECT_EQ(out, "htmlfile");
  m_app->WriteProfileString("HKEY_CLASSES_ROOT\\.htm", "Default", "");
  EXPECT_EQ(desktop.ReadRegistryDefault("HKEY_CLASSES_ROOT", ".htm", out), kRegistryOk);
  EXPECT_EQ(out, "") << "an empty default value is a value";
}

}  // namespace
