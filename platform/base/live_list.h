#pragma once
// CLiveList: the objects that want to hear of something, registered while they live
// and told in the order they registered. One may be made or destroyed while they are
// being told (a window let go deletes another): one destroyed meanwhile leaves an empty
// entry, swept once the outermost telling ends, and one made meanwhile is told too. The
// objects and the list live on the program's main thread.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class CLiveList {
 public:
  void Add(T* item) { m_items.push_back(item); }
  // Nothing when `item` is not listed.
  void Remove(T* item) {
    auto at = std::find(m_items.begin(), m_items.end(), item);
    if (at == m_items.end()) return;
    if (m_telling > 0) {
      *at = nullptr;
    } else {
      m_items.erase(at);
    }
  }
  // Calls tell(item) for every item listed, those added meanwhile included.
  template <class Tell>
  void TellEach(Tell tell) {
    ++m_telling;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
      if (T* item = m_items[i]) tell(*item);
    }
    if (--m_telling == 0) std::erase(m_items, nullptr);
  }

 private:
  std::vector<T*> m_items;
  int m_telling = 0;
};
