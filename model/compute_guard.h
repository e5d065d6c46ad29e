#pragma once
// Formula cells being computed on this thread. A column formula that reads its own
// column, or two that read each other, would otherwise recurse until the stack runs out,
// and one that aggregates its own column (DSUM of itself) would recompute every row
// inside every row; any read of a column while one of its cells is being computed gets
// the stored result instead. Rows are recomputed in order, so a formula over earlier rows
// of its own column still sees their fresh results. The depth bound also stops long
// chains of formulas over other tables and rows. Internal to the model.

#include <cstddef>
#include <vector>

class COField;

constexpr std::size_t kMaxComputeDepth = 64;

struct ComputingCell {
  const COField* field;
  int row;
  // The value being computed has read this very cell, directly or through other
  // formulas: it rests on the cell's own last result.
  bool readsItself = false;
};

// The cells being computed on this thread, innermost last.
std::vector<ComputingCell>& Computing();

// Marks a cell of `field` as being computed while it lives, unless one of the field's
// cells already is or the chain is too deep: then Entered() is false and the caller
// reads the stored result. A read of a cell being computed marks it, and every cell
// computed on top of it, as reading itself (ReadsItself()): such a result is not
// written back, since the next read would build on it and give another value each time.
class ComputeGuard {
 public:
  ComputeGuard(const COField* field, int row) {
    auto& cells = Computing();
    m_entered = cells.size() < kMaxComputeDepth;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].field != field) continue;
      m_entered = false;
      if (cells[i].row != row) continue;
      for (std::size_t j = i; j < cells.size(); ++j) cells[j].readsItself = true;
    }
    if (m_entered) {
      m_index = cells.size();
      cells.push_back({field, row});
    }
  }
  ~ComputeGuard() {
    if (m_entered) Computing().pop_back();
  }
  ComputeGuard(const ComputeGuard&) = delete;
  ComputeGuard& operator=(const ComputeGuard&) = delete;
  bool Entered() const { return m_entered; }
  bool ReadsItself() const { return m_entered && Computing()[m_index].readsItself; }

 private:
  bool m_entered;
  std::size_t m_index = 0;
};
