/*
 * Keeps item sizes in a plain array and answers position queries from a Fenwick tree of partial
 * sums. Inserting, removing, reordering or changing the count marks the tree dirty, and the next
 * query that needs it rebuilds it once. A change of one size patches a current tree in place. The
 * total is kept exact by each change, so it does not wait for a rebuild.
 */
#include "grid/position_index.h"

#include <cassert>

void CPositionIndex::SetCount(int count, int size) {
  assert(count >= 0 && size >= 0);
  const int old = GetCount();
  if (count == old) return;
  if (count < old) {
    for (int i = count; i < old; ++i) m_total -= m_sizes[static_cast<std::size_t>(i)];
    m_sizes.resize(static_cast<std::size_t>(count));
    m_sizes.shrink_to_fit();
  } else {
    m_sizes.resize(static_cast<std::size_t>(count), size);
    m_total += static_cast<std::int64_t>(count - old) * size;
  }
  m_dirty = true;
}

void CPositionIndex::Clear() {
  m_sizes.clear();
  m_sizes.shrink_to_fit();
  m_tree.clear();
  m_tree.shrink_to_fit();
  m_total = 0;
  // An empty index needs no tree: GetStart(0) returns the total and LargestBelow reads no node.
  m_dirty = false;
}

void CPositionIndex::Insert(int index, int size) {
  assert(index >= 0 && index <= GetCount() && size >= 0);
  m_sizes.insert(m_sizes.begin() + index, size);
  m_total += size;
  m_dirty = true;
}

void CPositionIndex::Remove(int index) {
  assert(index >= 0 && index < GetCount());
  m_total -= m_sizes[static_cast<std::size_t>(index)];
  m_sizes.erase(m_sizes.begin() + index);
  m_dirty = true;
}

void CPositionIndex::Permute(const std::vector<int>& order) {
  assert(static_cast<int>(order.size()) == GetCount());
  std::vector<std::int32_t> sizes(m_sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i) sizes[i] = m_sizes[static_cast<std::size_t>(order[i])];
  m_sizes.swap(sizes);
  m_dirty = true;
}

void CPositionIndex::SetSize(int index, int size) {
  assert(index >= 0 && index < GetCount() && size >= 0);
  std::int32_t& slot = m_sizes[static_cast<std::size_t>(index)];
  const std::int64_t delta = static_cast<std::int64_t>(size) - slot;
  if (delta == 0) return;
  slot = size;
  m_total += delta;
  if (m_dirty) return;  // the rebuild will see it
  const std::size_t n = m_sizes.size();
  // Adding the lowest set bit visits just the nodes that cover the item: for index 4 of 8 items,
  // nodes 5, 6 and 8.
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i <= n; i += i & (~i + 1)) m_tree[i] += delta;
}

void CPositionIndex::Rebuild() const {
  const std::size_t n = m_sizes.size();
  m_tree.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    m_tree[i] += m_sizes[i - 1];
    // The parent lies further on, so one ascending pass completes each node before it is added
    // upwards.
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) m_tree[parent] += m_tree[i];
  }
  m_dirty = false;
}

std::int64_t CPositionIndex::GetStart(int index) const {
  assert(index >= 0 && index <= GetCount());
  if (index == GetCount()) return m_total;
  EnsureTree();
  std::int64_t sum = 0;
  // Clearing the lowest set bit walks disjoint blocks: for index 6, node 6 (items 4 and 5), then
  // node 4 (items 0 to 3).
  for (std::size_t i = static_cast<std::size_t>(index); i > 0; i -= i & (~i + 1)) sum += m_tree[i];
  return sum;
}

// Descends the tree by halving powers of two, taking a block when the sum stays within pos. With
// sizes 10, 0, 20 and pos 10, the inclusive search gives 2, passing the empty item, and the strict
// one gives 0.
int CPositionIndex::LargestBelow(std::int64_t pos, bool inclusive) const {
  EnsureTree();
  const std::size_t n = m_sizes.size();
  std::size_t step = 1;
  while (step * 2 <= n) step *= 2;
  std::size_t k = 0;
  std::int64_t sum = 0;
  for (; step > 0; step /= 2) {
    const std::size_t next = k + step;
    if (next > n) continue;
    const std::int64_t s = sum + m_tree[next];
    if (inclusive ? s <= pos : s < pos) {
      k = next;
      sum = s;
    }
  }
  return static_cast<int>(k);
}

int CPositionIndex::LowerBound(std::int64_t pos) const {
  if (pos <= 0) return 0;
  if (pos > m_total) return GetCount();
  // GetStart(0) = 0 < pos <= total, so the largest k with a start below pos is below
  // the count, and the next one is the first start at or after pos.
  return LargestBelow(pos, false) + 1;
}

int CPositionIndex::ItemAt(std::int64_t pos) const {
  if (pos < 0 || pos >= m_total) return -1;
  // The largest k with start(k) <= pos is the item holding pos: its start is <= pos and
  // the start of k + 1 is > pos, so its size is above 0.
  const int k = LargestBelow(pos, true);
  return k < GetCount() ? k : -1;
}
