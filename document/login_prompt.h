#pragma once
// How reading a document asks a user to log in. The program installs a prompt that shows
// the login dialog; without one, a process-wide scripted prompt answers (tests queue
// attempts on it, and with nothing queued it cancels).

#include <deque>
#include <vector>

#include "model/user.h"
#include "platform/base/collections.h"

class ILoginPrompt {
 public:
  virtual ~ILoginPrompt() = default;
  // Asks the user to log in as one of `users` (list order; never empty), showing `hint`
  // read-only. Returns the index in `users` of the chosen user, whose typed password the
  // prompt has checked with CUser::VerifyPassword, or -1 when the user cancelled. The
  // prompt keeps asking after a wrong password; it never owns the users.
  virtual int AskLogin(const COwnedArray<CUser>& users, const CString& hint) = 0;
};

// Answers from queued attempts (user name and typed password), in order: the first
// attempt whose name is listed (ignoring case) and whose password matches is the login;
// attempts that fail are used up. Cancels when the queue runs out.
class CScriptedLoginPrompt : public ILoginPrompt {
 public:
  struct Attempt {
    CString user;
    CString password;
  };

  int AskLogin(const COwnedArray<CUser>& users, const CString& hint) override;

  void QueueAttempt(const CString& user, const CString& password) { m_attempts.push_back({user, password}); }
  void Clear();

  // What the prompt was shown, one entry per call.
  std::vector<CString> m_hintsShown;
  std::vector<CStringArray> m_usersShown;
  int m_failedAttempts = 0;

 private:
  std::deque<Attempt> m_attempts;
};

// The installed prompt (never null).
ILoginPrompt& LoginPrompt();
// Installs a prompt, not owned; nullptr goes back to the process-wide scripted one.
void SetLoginPrompt(ILoginPrompt* prompt);
// The process-wide scripted prompt that answers while none is installed.
CScriptedLoginPrompt& DefaultLoginPrompt();

// Installs a prompt for the lifetime of the scope (tests).
class CScopedLoginPrompt {
 public:
  explicit CScopedLoginPrompt(ILoginPrompt* prompt);
  ~CScopedLoginPrompt();
  CScopedLoginPrompt(const CScopedLoginPrompt&) = delete;
  CScopedLoginPrompt& operator=(const CScopedLoginPrompt&) = delete;

 private:
  ILoginPrompt* m_previous;
};
