#pragma once
// The desktop as the program reaches it: paths and addresses open with the desktop's
// default application (through QDesktopServices, which runs xdg-open with the address
// as its argument, never through a shell), falling back to a web browser; the modifier
// keys from Qt. File icons and registry values are not offered.

#include "model/desktop_services.h"

class CQtDesktopServices : public IDesktopServices {
 public:
  // 33 when the address was handed to an application, 2 when none could take it.
  int OpenWithShell(const CString& path) override;
  BOOL GetFileIcon(const CString& path, SHFILEINFO* info) override;
  BOOL GetExtensionIcon(const CString& extension, SHFILEINFO* info) override;
  int IsKeyDown(int virtualKey) override;
  long ReadRegistryDefault(const CString& root, const CString& subKey, CString& out) override;
};
