#pragma once
// Large arrays that a program fills from end to end (the columns of a table of a million
// rows, the hash tables over its rows): mapping their memory a small page at a time can
// cost more than filling it, so the system is asked to use large pages for them.

#include <cstddef>
#include <iterator>
#include <vector>

// Asks that the whole 2 MB stretches of [data, data + bytes) be backed by large pages
// when first touched. Does nothing for ranges below 4 MB, and where the system has no
// such pages. Never changes the contents.
void AdviseLargeArray(void* data, std::size_t bytes);

// The same for the room a vector holds (its capacity).
template <class T>
void AdviseLargeArray(std::vector<T>& items) {
  AdviseLargeArray(items.data(), items.capacity() * sizeof(T));
}

// Room for `count` items, the larger array advised before the items move in: growing in
// place would touch the new pages (copying into them) before the advice could apply.
// Nothing happens when the room is there already.
template <class T>
void ReserveLargeArray(std::vector<T>& items, std::size_t count) {
  if (count <= items.capacity()) return;
  std::vector<T> larger;
  larger.reserve(count);
  AdviseLargeArray(larger);
  larger.insert(larger.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  items.swap(larger);
}

// Gives back the room past the items: they move into an array of their size, advised
// before they move in (shrink_to_fit would touch the new pages small first).
template <class T>
void ShrinkLargeArray(std::vector<T>& items) {
  if (items.capacity() == items.size()) return;
  std::vector<T> exact;
  exact.reserve(items.size());
  AdviseLargeArray(exact);
  exact.insert(exact.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  items.swap(exact);
}
