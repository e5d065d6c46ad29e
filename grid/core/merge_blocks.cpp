/*
 * Works out which grid cells join into larger ones; a block names its top left cell and how many
 * extra rows and columns it takes in. HeaderMergeBlocks first joins equal header parts across with
 * MergeAcross, then extends parts downwards over the empty ones below, which needs the finished
 * blocks across. EqualRunBlocks joins equal body texts down the columns through MergeRuns. Both
 * recursions look for further runs inside the run just found.
 */
#include "grid/core/merge_blocks.h"

#include <algorithm>

namespace {

// Merges runs of equal parts of header row `row` over columns first .. last, then the
// next row inside each run.
void MergeAcross(const std::vector<CStringArray>& parts, int headerRows, int row, int first, int last,
                 std::vector<MergeBlock>& out) {
  if (row >= headerRows || first > last) return;
  const auto at = [&](int col) -> const CString& {
    // parts has no entry for grid column 0, hence the shift by one.
    return parts[static_cast<std::size_t>(col) - 1][static_cast<std::size_t>(row)];
  };
  int start = first;
  // The step to last + 1 closes a run that reaches the last column.
  for (int col = first + 1; col <= last + 1; ++col) {
    if (col <= last && at(col) == at(start)) continue;
    if (col - 1 > start) {
      out.push_back({row, start, 0, col - 1 - start});
      MergeAcross(parts, headerRows, row + 1, start, col - 1, out);
    }
    start = col;
  }
}

// For rows 0 to 3 with a, a, a, b in one column and x, x, y, y in the next, a joins rows 0 to 2
// and x rows 0 to 1. The two y stay apart, because the run of a ends between them. Runs of empty
// text make no block and are not followed to the right.
void MergeRuns(const std::function<CString(int, int)>& text, int firstRow, int lastRow, int col, int lastCol,
               std::vector<MergeBlock>& out) {
  if (col > lastCol || firstRow >= lastRow) return;
  int start = firstRow;
  CString startText = text(start, col);
  for (int row = firstRow + 1; row <= lastRow + 1; ++row) {
    CString current;
    if (row <= lastRow) {
      current = text(row, col);
      if (current == startText) continue;
    }
    if (row - 1 > start && !startText.IsEmpty()) {
      out.push_back({start, col, row - 1 - start, 0});
      MergeRuns(text, start, row - 1, col + 1, lastCol, out);
    }
    start = row;
    startText = current;
  }
}

}  // namespace

std::vector<MergeBlock> HeaderMergeBlocks(const std::vector<CStringArray>& parts, int headerRows, int fixedCols) {
  std::vector<MergeBlock> out;
  const int last = static_cast<int>(parts.size());
  for (const CStringArray& column : parts) {
    if (static_cast<int>(column.size()) < headerRows) return out;
  }
  // Columns before fixedCols and those from it on are merged separately, so no block across spans
  // the border between them.
  MergeAcross(parts, headerRows, 0, 1, std::min(fixedCols - 1, last), out);
  MergeAcross(parts, headerRows, 0, std::max(fixedCols, 1), last, out);
  // Cells that a block across covers (other than its master) take no block down.
  const auto covered = [&](int row, int col) {
    for (const MergeBlock& b : out) {
      if (b.row == row && col > b.col && col <= b.col + b.extraCols) return true;
    }
    return false;
  };
  std::vector<MergeBlock> down;
  for (int col = 1; col <= last; ++col) {
    const CStringArray& column = parts[static_cast<std::size_t>(col) - 1];
    for (int row = 0; row < headerRows; ++row) {
      if (column[static_cast<std::size_t>(row)].IsEmpty()) continue;
      int end = row;
      while (end + 1 < headerRows && column[static_cast<std::size_t>(end) + 1].IsEmpty()) ++end;
      if (end > row && !covered(row, col)) {
        // A block across on this row grows down instead of a second block.
        auto grown = std::find_if(out.begin(), out.end(), [&](const MergeBlock& b) { return b.row == row && b.col == col; });
        if (grown == out.end()) {
          down.push_back({row, col, end - row, 0});
        } else {
          // Two columns both named A under two header rows start with a block across on each row.
          // The upper one grows to two rows here, and the lower one, made of empty parts, is
          // erased.
          grown->extraRows = end - row;
          // A copy is needed because erasing moves the elements of out, and grown may then no
          // longer point to this block.
          const MergeBlock big = *grown;
          // Blocks of the empty parts below it are now inside it.
          std::erase_if(out, [&](const MergeBlock& b) {
            return !(b == big) && b.row > big.row && b.row <= big.row + big.extraRows && b.col >= big.col &&
                   b.col <= big.col + big.extraCols;
          });
        }
      }
      // The empty parts down to end are dealt with, so the loop goes on below them.
      row = end;
    }
  }
  out.insert(out.end(), down.begin(), down.end());
  return out;
}

std::vector<MergeBlock> EqualRunBlocks(const std::function<CString(int row, int col)>& text, int firstRow,
                                       int lastRow, int col, int lastCol) {
  std::vector<MergeBlock> out;
  MergeRuns(text, firstRow, lastRow, col, lastCol, out);
  return out;
}
