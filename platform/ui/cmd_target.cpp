#include "platform/ui/cmd_target.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <cassert>

#include "platform/base/command_unit.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/event_deliveries.h"

namespace {

// What SendCommand asks before it runs a command: did an update handler disable it?
class CTestCmdUI : public CCmdUI {
 public:
  explicit CTestCmdUI(UINT id) : CCmdUI(id) {}
  bool m_bEnabled = true;

 protected:
  void DoEnable(bool on) override { m_bEnabled = on; }
};

// Where each running command started (its event loop level and the deliveries of
// events it ran inside), the outermost first, and the work waiting until none runs.
struct CommandStart {
  int loopLevel;
  int deliveries;
};
std::vector<CommandStart> g_commandLoopLevels;
// The work answering events now (CAnsweringWork): a statement's progress window, say,
// outside any command.
int g_answeringWork = 0;
CDeferredWork g_waitingForCommands;

bool NothingRuns() { return g_commandLoopLevels.empty() && g_answeringWork == 0; }

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

}  // namespace

void RunFromEventLoop(QObject* context, std::function<void()> work) {
  QTimer::singleShot(0, context, std::move(work));
}

void CDeferredWork::Add(QObject* context, std::function<void()> work) {
  m_handOvers.push_back([context = QPointer<QObject>(context), work = std::move(work)]() mutable {
    if (!context.isNull()) RunFromEventLoop(context.data(), std::move(work));
  });
}

void CDeferredWork::HandToEventLoop() {
  // A piece handed over may add to the list again: the list is taken first.
  std::vector<std::function<void()>> handOvers = std::move(m_handOvers);
  m_handOvers.clear();
  for (auto& handOver : handOvers) handOver();
}

bool IsInsideRunningCommand() {
  if (QCoreApplication::instance() == nullptr) return false;
  // Work answering events runs the events it lets through inside it; so does a command's
  // own delivery of events between its steps (a long operation's), as a dialog's loop does.
  if (g_answeringWork > 0) return true;
  return !g_commandLoopLevels.empty() && (LoopLevel() > g_commandLoopLevels.front().loopLevel ||
                                          NestedEventDeliveries() > g_commandLoopLevels.front().deliveries);
}

CCommandScope::CCommandScope() { g_commandLoopLevels.push_back({LoopLevel(), NestedEventDeliveries()}); }

CCommandScope::~CCommandScope() {
  g_commandLoopLevels.pop_back();
  if (NothingRuns()) g_waitingForCommands.HandToEventLoop();
}

CAnsweringWork::CAnsweringWork() { ++g_answeringWork; }

CAnsweringWork::~CAnsweringWork() {
  if (--g_answeringWork == 0 && NothingRuns()) g_waitingForCommands.HandToEventLoop();
}

void WhenCommandsReturn(QObject* context, std::function<void()> work) {
  assert(context);
  if (NothingRuns()) {
    RunFromEventLoop(context, std::move(work));
  } else {
    g_waitingForCommands.Add(context, std::move(work));
  }
}

CCmdTarget::CCmdTarget() : m_self(std::shared_ptr<CCmdTarget>(std::make_shared<char>(), this)) {}

CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler) {
  m_entries.push_back(Entry{id, id, [h = std::move(handler)](UINT) { h(); }, nullptr});
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  assert(first <= last);
  m_entries.push_back(Entry{first, last, std::move(handler), nullptr});
}

void CCmdTarget::MapUpdate(UINT id, std::function<void(CCmdUI*)> handler) {
  m_entries.push_back(Entry{id, id, nullptr, std::move(handler)});
}

void CCmdTarget::MapUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler) {
  assert(first <= last);
  m_entries.push_back(Entry{first, last, nullptr, std::move(handler)});
}

bool CCmdTarget::OnOwnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  bool wantUpdate = pass == CmdPass::update;
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (id < it->first || id > it->last) continue;
    if (wantUpdate ? !it->update : !it->command) continue;
    if (pass == CmdPass::execute) {
      auto handler = it->command;  // a handler may map new entries while it runs
      // One command, one transaction on the document's database: its writes join the
      // command's, and its end keeps them or, when a part gave up, undoes them all.
      const CCommandUnit unit;
      handler(id);
    } else if (pass == CmdPass::update) {
      assert(ui);
      auto handler = it->update;
      handler(ui);
    }
    return true;
  }
  return false;
}

bool CCmdTarget::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) { return OnOwnCmdMsg(id, pass, ui); }

std::vector<std::pair<UINT, UINT>> CCmdTarget::GetCommandRanges() const {
  std::vector<std::pair<UINT, UINT>> ranges;
  for (const Entry& entry : m_entries) {
    if (entry.command) ranges.emplace_back(entry.first, entry.last);
  }
  return ranges;
}

bool CCmdTarget::SendCommand(UINT id) {
  CTestCmdUI state(id);
  OnCmdMsg(id, CmdPass::update, &state);
  if (!state.m_bEnabled) return false;
  CCommandScope running;
  return OnCmdMsg(id, CmdPass::execute, nullptr);
}

void CCmdTarget::PostCommand(UINT id) {
  assert(QCoreApplication::instance());
  // Queued calls on the application object share the thread's one FIFO of posted
  // events, so posted commands keep their order among themselves and run after
  // whatever the current handler still sends.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [ref = GetRef(), id] {
        if (CCmdTarget* target = ref.Get()) target->SendCommand(id);
      },
      Qt::QueuedConnection);
}
