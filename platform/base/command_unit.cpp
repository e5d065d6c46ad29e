#include "platform/base/command_unit.h"

#include <algorithm>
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
}

CUserWait::CUserWait() : m_frame(std::make_unique<Frame>()) {
  m_frame->unit = std::exchange(t_unit, {});
  m_frame->setAside = std::exchange(t_open, {});
  m_frame->outer = t_waits;
  t_waits = m_frame.get();
  for (auto it = m_frame->setAside.rbegin(); it != m_frame->setAside.rend(); ++it) (*it)->SetAsideForWait();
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
