#pragma once
// A user before the progress window of work that can be stopped (work_progress.h): he
// lets it go on for `patience` reports, then presses 取消. `whileAsked` runs at every
// report, as the events the program's window lets through would run there.

#include <climits>
#include <functional>
#include <utility>

#include "platform/base/work_progress.h"

class CWorkStopScript : public IWorkProgress {
 public:
  // A user who never presses 取消.
  static constexpr int kNever = INT_MAX;

  explicit CWorkStopScript(int patience, std::function<void()> whileAsked = {})
      : m_patience(patience), m_whileAsked(std::move(whileAsked)) {}

  bool GoesOn(const CString& what) override {
    ++m_asked;
    m_what = what;
    if (m_whileAsked) m_whileAsked();
    return m_asked <= m_patience;
  }

  int m_asked = 0;  // reports so far
  CString m_what;   // the text of the last one

 private:
  int m_patience;
  std::function<void()> m_whileAsked;
};
