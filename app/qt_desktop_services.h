#pragma once
// The desktop as the program reaches it: paths and addresses open with the desktop's
// default application (xdg-open with the path or address as its argument, never through a
// shell, whose answer tells when no program takes it), falling back to a web browser; the modifier
// keys from Qt; file icons from the desktop's icon theme (QFileIconProvider), handed out
// as handles of platform/ui/icon_handles.h; registry values from the program's settings.

#include <QStringList>
#include <functional>

#include "model/desktop_services.h"

class CQtDesktopServices : public IDesktopServices {
 public:
  // 33 when the address was handed to an application; 2 for a missing file, 31 when no
  // program takes it.
  int OpenWithShell(const CString& path) override;
  // The same, following an opener that is still deciding when the answer is due: it
  // counts as success for now, and when it ends without opening, the fallbacks are tried
  // and `failed` runs if none opens the path either.
  int OpenWithShellFollowed(const CString& path, std::function<void()> failed) override;
  BOOL GetFileIcon(const CString& path, SHFILEINFO* info) override;
  BOOL GetExtensionIcon(const CString& extension, SHFILEINFO* info) override;
  // Shift, Control and Alt (virtual keys 0x10 to 0x12, and their left and right forms
  // 0xA0 to 0xA5); 0 for every other key, whose state Qt does not keep.
  int IsKeyDown(int virtualKey) override;
  // The value "Default" of the settings section "<root>\<subKey>"; kRegistryNotFound when
  // the program has no settings or the section holds no such value.
  long ReadRegistryDefault(const CString& root, const CString& subKey, CString& out) override;
};

// Runs one of the desktop's openers (xdg-open, xdg-email, a browser) with `arguments`:
// 33 when it started and did not fail within a moment (it then runs on and cleans up
// after itself), else the shell's failure code (2 not found, 31 no program for it). An
// opener still running after that moment has not answered yet: `failedLater`, when
// given, runs from the event loop if it ends without success (an opener that starts a
// program and waits for it answers when that program ends).
int RunDesktopOpener(const QString& program, const QStringList& arguments,
                     std::function<void()> failedLater = {});
