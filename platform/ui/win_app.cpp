#include "platform/ui/win_app.h"

#include <QStandardPaths>
#include <cassert>

#include "platform/ui/paste_gate.h"

namespace {
CWinApp* g_app = nullptr;
int g_enterDirection = 0;
}  // namespace

CWinApp::CWinApp(const QString& profileName)
    : m_profileName(profileName),
      m_profile(std::make_unique<CAppProfile>(
          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + profileName +
          ".ini")) {
  assert(g_app == nullptr && "one application object at a time");
  g_app = this;
  // The direction belongs to a run of the program: a program (or test) that starts another
  // application object after one whose user turned Enter to the right starts at the start.
  g_enterDirection = 0;
  // Every program's text boxes paste through the gate.
  InstallPasteGate();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetRegistryKey(const QString& key) {
  m_profile = std::make_unique<CAppProfile>(key, m_profileName);
}

CWinApp* AfxGetApp() { return g_app; }

CCmdTarget* AfxGetMainWnd() { return g_app ? g_app->GetMainWnd() : nullptr; }

int GetEnterDirection() { return g_enterDirection; }
void SetEnterDirection(int direction) { g_enterDirection = direction; }
