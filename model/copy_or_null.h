#pragma once
// The model's Clone operations answer nullptr when memory runs out instead of failing.

#include <memory>
#include <new>

// A new T made by its default constructor and then `copy` (CopyFrom unless given) from
// `source`, owned by the caller; nullptr when memory runs out.
template <class T, class Source = T>
std::unique_ptr<T> NewCopyOrNull(const Source* source, void (T::*copy)(const Source*) = &T::CopyFrom) {
  try {
    auto result = std::make_unique<T>();
    ((*result).*copy)(source);
    return result;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
