#include "platform/base/command_unit.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct UnitState {
  int depth = 0;
  std::vector<IOpenWrites*> members;  // in the order they joined
};

thread_local UnitState t_unit;
thread_local std::vector<IOpenWrites*> t_open;

void Remove(std::vector<IOpenWrites*>& list, IOpenWrites* writes) {
  list.erase(std::remove(list.begin(), list.end(), writes), list.end());
}

// The open connections and the thread each reads on. Process-wide: a connection may be
// closed on another thread than the one it was opened on.
std::mutex g_connectionsLock;
std::vector<std::pair<IOpenWrites*, std::thread::id>> g_connections;

// Ends the pending reads of every connection open on this thread.
void EndThreadReads() {
  std::vector<IOpenWrites*> mine;
  {
    const std::lock_guard<std::mutex> lock(g_connectionsLock);
    const std::thread::id me = std::this_thread::get_id();
    for (const auto& [connection, thread] : g_connections) {
      if (thread == me) mine.push_back(connection);
    }
  }
  // Only this thread closes its connections, so none goes while it is told.
  for (IOpenWrites* connection : mine) connection->EndReads();
}

}  // namespace

struct CUserWait::Frame {
  UnitState unit;
  std::vector<IOpenWrites*> setAside;
  Frame* outer = nullptr;
};

namespace {
thread_local CUserWait::Frame* t_waits = nullptr;  // the innermost wait
}  // namespace

CCommandUnit::CCommandUnit() { ++t_unit.depth; }

CCommandUnit::~CCommandUnit() {
  if (--t_unit.depth > 0) return;
  // Each member leaves as it is told; one told may report a refusal, whose box is a wait.
  std::vector<IOpenWrites*> members = std::exchange(t_unit.members, {});
  const bool undo =
      std::any_of(members.begin(), members.end(), [](IOpenWrites* w) { return w->WritesFailed(); });
  for (auto it = members.rbegin(); it != members.rend(); ++it) (*it)->EndCommandWrites(undo);
  EndThreadReads();
}

CUserWait::CUserWait() : m_frame(std::make_unique<Frame>()) {
  m_frame->unit = std::exchange(t_unit, {});
  m_frame->setAside = std::exchange(t_open, {});
  m_frame->outer = t_waits;
  t_waits = m_frame.get();
  // A read left running on another connection of this thread would keep each commit
  // below waiting for a lock the thread itself holds: the reads end first.
  EndThreadReads();
  for (auto it = m_frame->setAside.rbegin(); it != m_frame->setAside.rend(); ++it) (*it)->SetAsideForWait();
  EndThreadReads();
}

CUserWait::~CUserWait() {
  t_waits = m_frame->outer;
  // Whatever the wait ran has ended its own units and transactions.
  t_unit = std::move(m_frame->unit);
  for (IOpenWrites* writes : m_frame->setAside) writes->PutBackAfterWait();
  for (IOpenWrites* writes : t_open) {
    if (std::find(m_frame->setAside.begin(), m_frame->setAside.end(), writes) == m_frame->setAside.end())
      m_frame->setAside.push_back(writes);
  }
  t_open = std::move(m_frame->setAside);
}

bool CommandUnitOpen() { return t_unit.depth > 0; }

bool JoinCommandUnit(IOpenWrites* writes) {
  if (t_unit.depth == 0) return false;
  if (std::find(t_unit.members.begin(), t_unit.members.end(), writes) == t_unit.members.end())
    t_unit.members.push_back(writes);
  return true;
}

void NoteWritesOpen(IOpenWrites* writes) {
  if (std::find(t_open.begin(), t_open.end(), writes) == t_open.end()) t_open.push_back(writes);
}

void NoteWritesClosed(IOpenWrites* writes) { Remove(t_open, writes); }

void ForgetWrites(IOpenWrites* writes) {
  Remove(t_unit.members, writes);
  Remove(t_open, writes);
  for (CUserWait::Frame* frame = t_waits; frame != nullptr; frame = frame->outer) {
    Remove(frame->unit.members, writes);
    Remove(frame->setAside, writes);
  }
}

void NoteConnectionOpen(IOpenWrites* connection) {
  const std::lock_guard<std::mutex> lock(g_connectionsLock);
  for (const auto& entry : g_connections) {
    if (entry.first == connection) return;
  }
  g_connections.emplace_back(connection, std::this_thread::get_id());
}

void NoteConnectionClosed(IOpenWrites* connection) {
  const std::lock_guard<std::mutex> lock(g_connectionsLock);
  std::erase_if(g_connections, [connection](const auto& entry) { return entry.first == connection; });
}
