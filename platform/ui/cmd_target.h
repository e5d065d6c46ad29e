#pragma once
// CCmdTarget: an object that handles command ids, as the framework's message maps do.
//
// A target keeps its handlers by id (or id range) and offers a command to itself and to
// whatever it routes to (OnCmdMsg, overridden by views, frames and dialogs; see
// frame_route.h). Three passes travel the same route: execute runs the first command
// handler found, update runs the first update handler found with a CCmdUI, probe only
// asks whether a command handler exists (menus disable items nobody handles).

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/types.h"

class CCmdUI;
class CCmdTarget;
class QObject;

enum class CmdPass { execute, update, probe };

// A reference to a target that reads null once the target is destroyed. Menus, tool
// bars, accelerators and posted commands hold these, never bare pointers, because Qt
// may still deliver events to them while their owner is being torn down.
class CCmdTargetRef {
 public:
  CCmdTargetRef() = default;
  CCmdTarget* Get() const { return m_target.lock().get(); }

 private:
  friend class CCmdTarget;
  explicit CCmdTargetRef(std::weak_ptr<CCmdTarget> target) : m_target(std::move(target)) {}
  std::weak_ptr<CCmdTarget> m_target;
};

class CCmdTarget {
 public:
  CCmdTarget();
  virtual ~CCmdTarget();
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Offers command `id` along this target's route (by default: its own handlers only).
  // True when a handler was found; for execute and update it has run. `ui` is used by
  // the update pass only.
  virtual bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui);

  // Runs a command as a menu item, tool button, accelerator or sent WM_COMMAND does:
  // an update pass first checks the command is still enabled (the item may have been
  // drawn before its state changed) and drops it when an update handler disabled it;
  // then the command goes down the route. True when a handler ran. While it runs, the
  // windows and documents it works on are not closed from an event loop it started
  // (IsInsideRunningCommand).
  bool SendCommand(UINT id);
  // SendCommand later, from the event loop, after everything posted before it (a
  // posted WM_COMMAND). Dropped when this target is destroyed first. Needs a
  // QCoreApplication.
  void PostCommand(UINT id);

  CCmdTargetRef GetRef() const { return CCmdTargetRef(m_self); }

  // The id ranges (first, last) this target's own command handlers answer, in the order
  // they were mapped; routes are not followed. For reviews of what the program offers.
  std::vector<std::pair<UINT, UINT>> GetCommandRanges() const;

  // The message map. A later entry for an id hides an earlier one, so a derived class
  // (whose constructor runs after its base's) overrides its base's handler.
  void MapCommand(UINT id, std::function<void()> handler);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void MapUpdate(UINT id, std::function<void(CCmdUI*)> handler);
  void MapUpdateRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);
  template <class T>
  void MapCommand(UINT id, T* self, void (T::*fn)()) {
    MapCommand(id, [self, fn] { (self->*fn)(); });
  }
  template <class T>
  void MapCommandRange(UINT first, UINT last, T* self, void (T::*fn)(UINT)) {
    MapCommandRange(first, last, [self, fn](UINT id) { (self->*fn)(id); });
  }
  template <class T>
  void MapUpdate(UINT id, T* self, void (T::*fn)(CCmdUI*)) {
    MapUpdate(id, [self, fn](CCmdUI* ui) { (self->*fn)(ui); });
  }
  template <class T>
  void MapUpdateRange(UINT first, UINT last, T* self, void (T::*fn)(CCmdUI*)) {
    MapUpdateRange(first, last, [self, fn](CCmdUI* ui) { (self->*fn)(ui); });
  }

 protected:
  // This target's own handlers, ignoring any route.
  bool OnOwnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui);

 private:
  struct Entry {
    UINT first;
    UINT last;
    std::function<void(UINT)> command;    // set for command entries
    std::function<void(CCmdUI*)> update;  // set for update entries
  };
  std::vector<Entry> m_entries;
  std::shared_ptr<CCmdTarget> m_self;  // owns nothing; its weak copies tell whether this lives
};

// Runs `work` from the event loop; dropped when `context` is destroyed first.
void RunFromEventLoop(QObject* context, std::function<void()> work);

// Work put off until a moment comes (no command running any more), each piece tied to an
// object: at that moment every piece goes to the event loop, and a piece whose object has
// gone by then is dropped.
class CDeferredWork {
 public:
  void Add(QObject* context, std::function<void()> work);
  // Hands every piece to the event loop (RunFromEventLoop) and empties the list.
  void HandToEventLoop();

 private:
  std::vector<std::function<void()>> m_handOvers;
};

// Whether the caller runs inside an event loop (a dialog's, a question's) started while a
// command sent through SendCommand runs, or inside the events that work answers while it
// goes on (CAnsweringWork): a window or document closed there would be freed under that
// command or work, which goes on using them (and the dialog parented to them) once the
// loop returns. Closing one waits then (WhenCommandsReturn) and is done after.
bool IsInsideRunningCommand();
// Runs `work` from the event loop once no command sent through SendCommand runs and no
// work answers events; at once (from the event loop) when none does. Dropped when
// `context` is destroyed first.
void WhenCommandsReturn(QObject* context, std::function<void()> work);

// While one lives, the caller runs as a command (IsInsideRunningCommand in the event
// loops it starts). SendCommand runs every command in one; a user's action that is not a
// command (a click, a double click or a key in a grid) runs in one too, so that a close
// asked from a dialog it opened (the 格中表 window, a text's editor) waits for its end
// and frees nothing the action goes on using once the dialog returns.
class CCommandScope {
 public:
  CCommandScope();
  ~CCommandScope();
  CCommandScope(const CCommandScope&) = delete;
  CCommandScope& operator=(const CCommandScope&) = delete;
};

// Work that lets the windows answer while it goes on, for the time it does so (the roads
// of event_loops.h that deliver events without a loop of their own: a progress window's
// steps, a long operation's pauses). It counts as a running command: closes asked
// meanwhile wait for its end, whether or not a command started it.
class CAnsweringWork {
 public:
  CAnsweringWork();
  ~CAnsweringWork();
  CAnsweringWork(const CAnsweringWork&) = delete;
  CAnsweringWork& operator=(const CAnsweringWork&) = delete;
};
