/*
 * Routes desktop requests through one replaceable pointer, which starts at and falls back to an
 * object that refuses everything, so callers need no null test. The installed object is not owned
 * and must stay alive until it is replaced. Some free functions add shared behaviour on top: a
 * message when nothing opens, a choice between two icon sources and a length limit on settings
 * values.
 */
#include "model/desktop_services.h"

#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"

namespace {

constexpr UINT IDS_NOTHING_OPENS = 40350;  // 找不到可以打开“%s”的程序。

// Answers as a desktop without any handler would: nothing opens, no icons, no keys.
class CNullDesktopServices : public IDesktopServices {
 public:
  int OpenWithShell(const CString&) override { return 31; }  // the shell's "no association"
  BOOL GetFileIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  BOOL GetExtensionIcon(const CString&, SHFILEINFO*) override { return FALSE; }
  int IsKeyDown(int) override { return 0; }
  long ReadRegistryDefault(const CString&, const CString&, CString&) override { return kRegistryNotFound; }
};

CNullDesktopServices g_nullServices;
IDesktopServices* g_services = &g_nullServices;

}  // namespace

IDesktopServices& DesktopServices() { return *g_services; }

void SetDesktopServices(IDesktopServices* services) { g_services = services ? services : &g_nullServices; }

int OpenWithShell(const CString& path) { return DesktopServices().OpenWithShell(path); }

int OpenWithShellOrSay(const CString& target) {
  // Captures `target` by value because the callback may run after this function has returned and
  // the caller's string is gone.
  const auto say = [target] {
    AfxMessageBox(FormatString(LoadResString(IDS_NOTHING_OPENS).GetString(), target.GetString()),
                  MB_OK | MB_ICONEXCLAMATION);
  };
  const int result = DesktopServices().OpenWithShellFollowed(target, say);
  // 32 or less is a failure known at once; a later one arrives through the callback instead.
  if (result <= 32) say();
  return result;
}

BOOL GetFileSmallIcon(const CString& name, SHFILEINFO* info) {
  if (!info || name.GetLength() < 3) return FALSE;
  *info = SHFILEINFO();
  CString extension = name.Right(3);
  extension.MakeLower();
  // A program without an icon of its own falls through to the one registered for "exe".
  if (extension == "exe" && DesktopServices().GetFileIcon(name, info)) return TRUE;
  return DesktopServices().GetExtensionIcon(extension, info);
}

int IsKeyDown(int virtualKey) { return DesktopServices().IsKeyDown(virtualKey); }

long ReadRegistryDefault(const CString& root, const CString& subKey, CString& out) {
  CString value;
  long result = DesktopServices().ReadRegistryDefault(root, subKey, value);
  // `out` is left untouched on failure.
  if (result != kRegistryOk) return result;
  out = value.GetLength() > 259 ? value.Left(259) : value;
  return kRegistryOk;
}
