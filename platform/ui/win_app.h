#pragma once
// CWinApp: the application's place at the end of the command route and its registry
// (the profile calls). One exists while the program runs; AfxGetApp returns it.

#include <QString>
#include <memory>

#include "platform/ui/app_profile.h"
#include "platform/ui/cmd_target.h"

class CWinApp : public CCmdTarget {
 public:
  // `profileName` names the settings file (ASCII, e.g. "Tavelin"). Until SetRegistryKey
  // the settings live in <config>/<profileName>.ini.
  explicit CWinApp(const QString& profileName);
  ~CWinApp() override;

  // Keeps the settings under <config>/<key>/<profileName>.ini from now on.
  void SetRegistryKey(const QString& key);

  // The application's title, as its windows and print jobs show it; empty until set.
  void SetAppTitle(const CString& title) { m_appTitle = title; }
  const CString& GetAppTitle() const { return m_appTitle; }

  // The profile calls of CAppProfile, on the application's registry.
  int GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    return m_profile->GetProfileInt(section, entry, defaultValue);
  }
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const {
    return m_profile->GetProfileString(section, entry, defaultValue);
  }
  BOOL WriteProfileInt(const char* section, const char* entry, int value) {
    return m_profile->WriteProfileInt(section, entry, value);
  }
  BOOL WriteProfileString(const char* section, const char* entry, const char* value) {
    return m_profile->WriteProfileString(section, entry, value);
  }
  CAppProfile& Profile() { return *m_profile; }
  const QString& ProfileName() const { return m_profileName; }

  // The program's main window as a command target (the main frame), where controls post
  // commands such as "document modified"; null until the program sets it. Not owned.
  void SetMainWnd(CCmdTarget* mainWnd) { m_mainWnd = mainWnd ? mainWnd->GetRef() : CCmdTargetRef(); }
  CCmdTarget* GetMainWnd() const { return m_mainWnd.Get(); }

 private:
  QString m_profileName;
  CString m_appTitle;
  CCmdTargetRef m_mainWnd;
  std::unique_ptr<CAppProfile> m_profile;
};

// The application object; null when none exists.
CWinApp* AfxGetApp();
// The application's main window; null without application or main window.
CCmdTarget* AfxGetMainWnd();

// The program-wide Enter-key direction the grids follow: 0 (the start) moves the current
// cell down, any other value moves it right. Each application object starts at 0.
int GetEnterDirection();
void SetEnterDirection(int direction);
