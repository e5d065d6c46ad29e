#pragma once
// A rule of the rights for the tests, kept as the model keeps its own: a count, on this
// thread, of the scopes lifting it (CLift<N>), which a wait sets aside and puts back.

#include <functional>
#include <utility>

#include "platform/base/lifted_rights.h"

template <int N>
struct CountedRule {
  static inline thread_local int open = 0;
  static inline int setAside = 0;  // how many times a wait set it aside
  static std::function<void()> SetAside() {
    ++setAside;
    const int was = std::exchange(open, 0);
    return [was] { open = was; };
  }
  static inline const LiftedRule rule{&SetAside};
};

template <int N>
class CLift {
 public:
  CLift() : m_lifted(CountedRule<N>::rule) { ++CountedRule<N>::open; }
  ~CLift() { --CountedRule<N>::open; }
  CLift(const CLift&) = delete;
  CLift& operator=(const CLift&) = delete;

 private:
  CLiftedRights m_lifted;
};
