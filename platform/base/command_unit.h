#pragma once
// One user command's writes to a database, kept together. While a CCommandUnit is open on
// the thread (the command route opens one around every command it runs), a database
// connection that writes for the program's document joins it at its first write: its
// writes from then on are one transaction, begun then (a command's dialog may be open long
// before it writes, and other programs share the file meanwhile) and ended when the
// outermost unit closes: kept, or undone when any part of the command gave up (a refusal,
// 取消, a failed write), so that the database changes whole or not at all, at the cost of
// one commit.
//
// No transaction stays open while the user is waited for: every road that waits for him
// (a dialog, a message box, a prompt, a menu, a drag) holds a CUserWait, which first ends
// the transactions open on the thread (kept unless a part gave up) and sets them and the
// unit aside, so that what runs during the wait writes as outside any command; writes
// after it begin a new transaction in the same unit. Work that only keeps the windows
// answering (a progress window's events) is no wait: the command's transaction goes on
// across it, and its 取消 undoes it.
//
// Reads end at the same places: a connection open on the thread ends its pending reads
// (a record set left on a record, a snapshot half read) when the user is waited for and
// when a command ends, since on a file with a rollback journal a pending read holds the
// shared lock under which no other program can commit.
//
// The connections (platform/data) implement IOpenWrites; this file keeps, per thread,
// which are open, which joined the unit, and what each wait set aside. Qt-free.

#include <memory>
#include <vector>

// A connection's writes inside a transaction (on this thread).
class IOpenWrites {
 public:
  // Whether a part of the writes gave up: the command's end then undoes all of them.
  virtual bool WritesFailed() const = 0;
  // The command the writes joined ends: keep them, or undo them when `undo`. Must not
  // throw; may tell the user that a commit was refused.
  virtual void EndCommandWrites(bool undo) = 0;
  // The user is about to be waited for: end the engine's transaction now (kept unless a
  // part gave up) and set the writes' state aside, so writes during the wait are their own.
  virtual void SetAsideForWait() = 0;
  // The wait is over: the state set aside is back; the next write begins a new transaction.
  virtual void PutBackAfterWait() = 0;
  // Ends the connection's pending reads (they resume when next needed). Must not throw.
  virtual void EndReads() = 0;

 protected:
  ~IOpenWrites() = default;
};

// While it lives, a command runs on this thread. Nests: an inner one is part of the outer.
class CCommandUnit {
 public:
  CCommandUnit();
  // The outermost ends the writes that joined it (undone when any of them gave up) and the
  // reads of the connections open on the thread.
  ~CCommandUnit();
  CCommandUnit(const CCommandUnit&) = delete;
  CCommandUnit& operator=(const CCommandUnit&) = delete;
};

// Held by every road that waits for the user, for the wait (see above). Nests.
class CUserWait {
 public:
  CUserWait();
  ~CUserWait();
  CUserWait(const CUserWait&) = delete;
  CUserWait& operator=(const CUserWait&) = delete;

  // What the wait set aside (command_unit.cpp).
  struct Frame;

 private:
  std::unique_ptr<Frame> m_frame;
};

// Whether a command unit is open on this thread and not set aside by a wait.
bool CommandUnitOpen();
// Makes `writes` part of the open unit: told of its end once (EndCommandWrites). FALSE when
// none is open.
bool JoinCommandUnit(IOpenWrites* writes);
// `writes` has a transaction open on this thread now / no longer has one.
void NoteWritesOpen(IOpenWrites* writes);
void NoteWritesClosed(IOpenWrites* writes);
// `writes` goes (its connection closes): forgotten by the unit, the open list and every
// wait that set it aside, without being told.
void ForgetWrites(IOpenWrites* writes);
// `connection` is open on this thread: its reads end at each wait and command's end on it
// (IOpenWrites::EndReads) until it closes (NoteConnectionClosed, on any thread).
void NoteConnectionOpen(IOpenWrites* connection);
void NoteConnectionClosed(IOpenWrites* connection);
