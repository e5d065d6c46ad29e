/*
 * Answers a login request from queued attempts and holds the process-wide pointer that chooses
 * which prompt is asked. A null pointer selects a static scripted prompt, built on first use. Each
 * scope puts back the pointer it found, so nested scopes must end in reverse order.
 */
#include "document/login_prompt.h"

namespace {
ILoginPrompt* g_prompt = nullptr;
}  // namespace

int CScriptedLoginPrompt::AskLogin(const COwnedArray<CUser>& users, const CString& hint) {
  m_hintsShown.push_back(hint);
  CStringArray names;
  for (const auto& user : users) names.push_back(user->m_name);
  m_usersShown.push_back(std::move(names));
  while (!m_attempts.empty()) {
    Attempt attempt = std::move(m_attempts.front());
    m_attempts.pop_front();
    for (std::size_t i = 0; i < users.size(); ++i) {
      if (users[i]->m_name.CompareNoCase(attempt.user) == 0 && users[i]->VerifyPassword(attempt.password)) {
        return static_cast<int>(i);
      }
    }
    // Reached after the whole list was tried, so an attempt counts once however many users it was
    // compared with.
    ++m_failedAttempts;
  }
  return -1;
}

void CScriptedLoginPrompt::Clear() {
  m_attempts.clear();
  m_hintsShown.clear();
  m_usersShown.clear();
  m_failedAttempts = 0;
}

CScriptedLoginPrompt& DefaultLoginPrompt() {
  static CScriptedLoginPrompt prompt;
  return prompt;
}

ILoginPrompt& LoginPrompt() { return g_prompt ? *g_prompt : DefaultLoginPrompt(); }

void SetLoginPrompt(ILoginPrompt* prompt) { g_prompt = prompt; }

CScopedLoginPrompt::CScopedLoginPrompt(ILoginPrompt* prompt) : m_previous(g_prompt) { g_prompt = prompt; }

CScopedLoginPrompt::~CScopedLoginPrompt() { g_prompt = m_previous; }
