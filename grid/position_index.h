#pragma once
// CPositionIndex: the sizes of a grid's rows (heights) or columns (widths) with their
// running sums, so that "where does item i start" and "which item lies at position p"
// cost O(log n) whatever the count: scrolling by the thumb, keeping a cell in view and
// hit tests cost the same at a thousand rows and at a million. Sums are 64-bit, so a
// grid taller than 2^31 pixels is measured exactly. Memory: 12 bytes per item.

#include <cstdint>
#include <vector>

class CPositionIndex {
 public:
  int GetCount() const { return static_cast<int>(m_sizes.size()); }
  // Keeps the first sizes; new items get `size`. O(n).
  void SetCount(int count, int size);
  void Clear();
  // Inserts an item before `index` (0 <= index <= count). O(n).
  void Insert(int index, int size);
  // Removes the item at `index`. O(n).
  void Remove(int index);
  // Reorders the items: the new item i is the old item order[i] (a permutation). O(n).
  void Permute(const std::vector<int>& order);

  // The size of an item (0 <= index < count).
  int GetSize(int index) const { return m_sizes[static_cast<std::size_t>(index)]; }
  // Sets an item's size (not negative). O(log n).
  void SetSize(int index, int size);

  // The sum of the sizes before `index` (0 <= index <= count). O(log n).
  std::int64_t GetStart(int index) const;
  // The sum of the sizes of the items first .. end - 1.
  std::int64_t GetSum(int first, int end) const { return GetStart(end) - GetStart(first); }
  std::int64_t GetTotal() const { return m_total; }
  // The smallest k (0 <= k <= count) with GetStart(k) >= pos.
  int LowerBound(std::int64_t pos) const;
  // The item whose extent [start, start + size) holds pos (items of size 0 hold
  // nothing); -1 when pos < 0 or pos >= the total.
  int ItemAt(std::int64_t pos) const;

  std::size_t MemoryBytes() const {
    return m_sizes.capacity() * sizeof(std::int32_t) + m_tree.capacity() * sizeof(std::int64_t);
  }

 private:
  // The largest k with GetStart(k) < pos, or <= pos when `inclusive`.
  int LargestBelow(std::int64_t pos, bool inclusive) const;
  void Rebuild() const;
  void EnsureTree() const {
    if (m_dirty) Rebuild();
  }

  std::vector<std::int32_t> m_sizes;
  // A Fenwick tree over the sizes (1-based), rebuilt lazily after bulk changes.
  mutable std::vector<std::int64_t> m_tree;
  mutable bool m_dirty = false;
  std::int64_t m_total = 0;
};
