/*
 * Routes questions and status lines to one installed sink, or to a process-wide recorder when none
 * is installed. UiSink hands callers a wrapper that looks up the current sink at each call and
 * guards the two calls that wait for the user. The recorder logs each call and answers from its
 * queues. CScopedUiSink and CWaitCursor pair their two halves by lifetime.
 */
#include "platform/base/ui_sink.h"

#include "platform/base/command_unit.h"
#include "platform/base/lifted_rights.h"
#include "platform/base/string_table.h"

namespace {
IUiSink* g_sink = nullptr;

// The mask drops icon and default-button bits first: MB_YESNO | MB_ICONQUESTION is 0x24, masked to
// 0x4, so IDYES. MB_OK and MB_OKCANCEL fall to IDOK.
int DefaultButton(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}
}  // namespace

int CRecordingUiSink::MessageBox(const CString& text, const CString& caption, UINT style) {
  m_calls.push_back(Call{Kind::message, text, caption, style});
  if (!m_answers.empty()) {
    int a = m_answers.front();
    m_answers.pop_front();
    return a;
  }
  return DefaultButton(style);
}

// False comes from an empty queue or from a queued nullopt, which is used up; text then keeps its
// initial value.
bool CRecordingUiSink::PromptText(const CString& prompt, const CString& caption, CString& text) {
  m_calls.push_back(Call{Kind::prompt, prompt, caption, 0});
  if (m_prompts.empty()) return false;
  std::optional<CString> a = m_prompts.front();
  m_prompts.pop_front();
  if (!a) return false;
  text = *a;
  return true;
}

void CRecordingUiSink::BeginWaitCursor() {
  ++m_waitDepth;
  m_calls.push_back(Call{Kind::waitBegin, CString(), CString(), 0});
}

void CRecordingUiSink::EndWaitCursor() {
  --m_waitDepth;
  m_calls.push_back(Call{Kind::waitEnd, CString(), CString(), 0});
}

void CRecordingUiSink::SetStatusText(const CString& text) {
  m_calls.push_back(Call{Kind::status, text, CString(), 0});
}

std::vector<CString> CRecordingUiSink::Messages() const {
  std::vector<CString> out;
  for (const Call& c : m_calls) {
    if (c.kind == Kind::message) out.push_back(c.text);
  }
  return out;
}

CString CRecordingUiSink::LastStatus() const {
  for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it) {
    if (it->kind == Kind::status) return it->text;
  }
  return CString();
}

// Unused answers go too, so they can't reach a later box. Clearing while one CWaitCursor is alive
// leaves the depth at -1 when it ends.
void CRecordingUiSink::Clear() {
  m_calls.clear();
  m_answers.clear();
  m_prompts.clear();
  m_waitDepth = 0;
}

CRecordingUiSink& DefaultUiSink() {
  static CRecordingUiSink sink;
  return sink;
}

namespace {

IUiSink& Installed() { return g_sink ? *g_sink : DefaultUiSink(); }

// What every caller reaches: the installed sink, with this thread's lifted rights set
// aside while a box or a prompt waits for the user (and the alarm raised if any were).
class CCheckedUiSink final : public IUiSink {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT style) override {
    const CUserWait user;
    const CSuspendLiftedRights wait("message box");
    return Installed().MessageBox(text, caption, style);
  }
  bool PromptText(const CString& prompt, const CString& caption, CString& text) override {
    const CUserWait user;
    const CSuspendLiftedRights wait("prompt");
    return Installed().PromptText(prompt, caption, text);
  }
  void BeginWaitCursor() override { Installed().BeginWaitCursor(); }
  void EndWaitCursor() override { Installed().EndWaitCursor(); }
  void SetStatusText(const CString& text) override { Installed().SetStatusText(text); }
};

}  // namespace

IUiSink& UiSink() {
  static CCheckedUiSink checked;
  return checked;
}
void SetUiSink(IUiSink* sink) { g_sink = sink; }

// The old sink is saved before it is replaced. Scopes must end in reverse order, or the wrong sink
// is put back.
CScopedUiSink::CScopedUiSink(IUiSink* sink) : m_previous(g_sink) { g_sink = sink; }
CScopedUiSink::~CScopedUiSink() { g_sink = m_previous; }

int AfxMessageBox(const CString& text, UINT style) { return UiSink().MessageBox(text, CString(), style); }
int AfxMessageBox(UINT stringId, UINT style) { return AfxMessageBox(LoadResString(stringId), style); }

// Begin and end each go to the sink installed at that moment, so a sink installed in between gets
// an end without its begin.
CWaitCursor::CWaitCursor() { UiSink().BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { UiSink().EndWaitCursor(); }
