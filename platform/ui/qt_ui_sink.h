#pragma once
// The UI sink of the running program: message boxes, the text prompt, the wait cursor
// and the status line as Qt shows them. The program installs one at start-up
// (SetUiSink or CScopedUiSink from platform/base/ui_sink.h); from then on AfxMessageBox
// and CWaitCursor in any layer show real windows.

#include <QPointer>

#include "platform/base/ui_sink.h"
#include "platform/ui/status_bar.h"

class QWidget;

// A modal message box with the buttons of `style` (MB_OK ... MB_RETRYCANCEL), its icon
// and default button; returns the id of the button pressed (IDOK ...). Esc answers
// IDCANCEL where there is a Cancel button and IDOK in an MB_OK box; elsewhere it does
// nothing, like the platform's. The text is shown as plain text. Each button's object
// name is its id. `parent` may be null (the active window is used).
int ShowMessageBox(QWidget* parent, const CString& text, const CString& caption, UINT style);

class CQtUiSink : public IUiSink {
 public:
  // `appName` is the caption of message boxes that name none.
  explicit CQtUiSink(const CString& appName) : m_appName(appName) {}

  int MessageBox(const CString& text, const CString& caption, UINT style) override;
  // A modal prompt with one line edit holding `text`.
  bool PromptText(const CString& prompt, const CString& caption, CString& text) override;
  // The wait cursor over the whole program; calls nest.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  // Pane 0 of the status bar set with SetStatusBar; nothing without one.
  void SetStatusText(const CString& text) override;

  // The status bar that shows status texts; not owned (forgotten when it is destroyed).
  void SetStatusBar(CStatusBar* bar);
  int WaitDepth() const { return m_waitDepth; }

 private:
  CString m_appName;
  int m_waitDepth = 0;
  QPointer<CStatusBar> m_statusBar;
};
