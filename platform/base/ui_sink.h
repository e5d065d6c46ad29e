#pragma once
// The UI sink: how Qt-free code asks the user something. The program installs a sink
// that shows Qt dialogs; tests install a CRecordingUiSink that records every call and
// answers from a script. Without an installed sink a process-wide recorder answers.

#include <deque>
#include <optional>
#include <vector>

#include "platform/base/cstring.h"

// Message box styles and answers, with the platform's values.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IUiSink {
 public:
  virtual ~IUiSink() = default;
  // Shows text with the buttons of `style`; returns the button pressed (IDOK ...). An
  // empty caption means the program's name.
  virtual int MessageBox(const CString& text, const CString& caption, UINT style) = 0;
  // Asks for a text; `text` holds the initial value and, on OK, the answer. False on cancel.
  virtual bool PromptText(const CString& prompt, const CString& caption, CString& text) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // A line for the status bar; ignored where there is none.
  virtual void SetStatusText(const CString& text) { (void)text; }
};

// Records calls; answers message boxes and prompts from queues, else by default: the
// first button of the style (IDOK, IDABORT, IDYES, IDRETRY) and cancel for prompts.
class CRecordingUiSink : public IUiSink {
 public:
  enum class Kind { message, prompt, waitBegin, waitEnd, status };
  struct Call {
    Kind kind;
    CString text;
    CString caption;
    UINT style = 0;
  };

  int MessageBox(const CString& text, const CString& caption, UINT style) override;
  bool PromptText(const CString& prompt, const CString& caption, CString& text) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void SetStatusText(const CString& text) override;

  // Scripted answers, used in order.
  void QueueAnswer(int button) { m_answers.push_back(button); }
  void QueuePrompt(std::optional<CString> answer) { m_prompts.push_back(std::move(answer)); }

  // Texts of the message boxes shown so far.
  std::vector<CString> Messages() const;
  // The last text the status bar was given; empty when none was.
  CString LastStatus() const;
  void Clear();

  std::vector<Call> m_calls;
  int m_waitDepth = 0;

 private:
  std::deque<int> m_answers;
  std::deque<std::optional<CString>> m_prompts;
};

// The installed sink (never null).
IUiSink& UiSink();
// Installs a sink, not owned; nullptr goes back to the process-wide recorder.
void SetUiSink(IUiSink* sink);
// The process-wide recorder that answers while no sink is installed.
CRecordingUiSink& DefaultUiSink();

// Installs a sink for the lifetime of the scope (tests).
class CScopedUiSink {
 public:
  explicit CScopedUiSink(IUiSink* sink);
  ~CScopedUiSink();
  CScopedUiSink(const CScopedUiSink&) = delete;
  CScopedUiSink& operator=(const CScopedUiSink&) = delete;

 private:
  IUiSink* m_previous;
};

// Message boxes with a text or a string-table id, as the framework offers them.
int AfxMessageBox(const CString& text, UINT style = MB_OK);
int AfxMessageBox(UINT stringId, UINT style = MB_OK);

// Shows the wait cursor while it exists.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
};
