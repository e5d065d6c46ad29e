#pragma once
// What the model asks of the desktop: the shell, the key state, file icons and the
// settings store that stands in for the registry. The application installs its own
// implementation at start-up; until then (and in tests) a default answers harmlessly:
// nothing is opened, no key is down, no icon and no registry value exist.

#include <cstdint>
#include <functional>

#include "platform/base/cstring.h"

// What a file icon request fills in (the icon itself is the application's handle).
struct SHFILEINFO {
  std::intptr_t hIcon = 0;  // owned by the caller when set
  int iIcon = 0;
  DWORD dwAttributes = 0;
  CString szDisplayName;
  CString szTypeName;
};

constexpr long kRegistryOk = 0;
constexpr long kRegistryNotFound = 2;  // the platform's "file not found" result

class IDesktopServices {
 public:
  virtual ~IDesktopServices() = default;
  // Opens a path or URL with the desktop's default application; a result above 32 means
  // success, as the platform's shell reports it.
  virtual int OpenWithShell(const CString& path) = 0;
  // OpenWithShell, where a desktop whose answer comes late counts as success (above 32)
  // for now and runs `failed` later, from the event loop, when nothing opened the path
  // after all. By default the answer of OpenWithShell, and `failed` never runs.
  virtual int OpenWithShellFollowed(const CString& path, std::function<void()> failed) {
    (void)failed;
    return OpenWithShell(path);
  }
  // The small icon of that very file (an executable); FALSE when there is none.
  virtual BOOL GetFileIcon(const CString& path, SHFILEINFO* info) = 0;
  // The small icon registered for a file extension (without "."), without touching disk.
  virtual BOOL GetExtensionIcon(const CString& extension, SHFILEINFO* info) = 0;
  // Non-zero while the key (a platform virtual-key code) is held down.
  virtual int IsKeyDown(int virtualKey) = 0;
  // The default value of a settings key, or kRegistryNotFound.
  virtual long ReadRegistryDefault(const CString& root, const CString& subKey, CString& out) = 0;
};

// The installed services (never null).
IDesktopServices& DesktopServices();
// Installs services, not owned; nullptr restores the harmless default.
void SetDesktopServices(IDesktopServices* services);

// The program's entry points; they forward to the installed services.
int OpenWithShell(const CString& path);
// The same for what the user asked to see (help, an address, a file): when no program
// opens it, message 40350 names the file or address, so the user can open it another way,
// also when the desktop says so only after this returned.
int OpenWithShellOrSay(const CString& target);
// FALSE for a null record or a name shorter than three bytes; otherwise the record is
// cleared and the icon of an ".exe" file itself, or else of the name's last three
// characters (lower-cased) as an extension, is requested.
BOOL GetFileSmallIcon(const CString& name, SHFILEINFO* info);
int IsKeyDown(int virtualKey);
// Copies at most 259 bytes of the key's default value into out.
long ReadRegistryDefault(const CString& root, const CString& subKey, CString& out);
