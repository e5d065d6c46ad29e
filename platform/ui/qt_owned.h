#pragma once
// Qt objects are owned by their Qt parent: the parent given to the constructor, or the
// layout, menu, tool bar or widget they are added to next. MakeQtChild creates such an
// object and hands back an observer, so ownership stays in one visible place.

#include <memory>
#include <utility>

// Creates a T from `args`; the caller must give it a Qt parent at once (a constructor
// argument or the next addWidget/addAction/setLayout), which then owns and deletes it.
template <class T, class... Args>
T* MakeQtChild(Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)...).release();
}
