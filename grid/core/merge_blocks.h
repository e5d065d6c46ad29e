#pragma once
// The merged blocks of a table grid, computed from texts alone: the header rows (equal
// neighbouring parts of the field names merged across, empty parts joined to the part
// above them) and, in merge mode, the runs of equal values merged down. The grid keeps
// no cell objects for body rows, so it asks these blocks for the merge words it draws.

#include <functional>
#include <vector>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

// One block: the master cell and how many further rows and columns it covers.
struct MergeBlock {
  int row = 0;
  int col = 0;
  int extraRows = 0;
  int extraCols = 0;
  bool operator==(const MergeBlock&) const = default;
};

// The header blocks of `parts` (parts[c - 1][r]: the text of header row r in column c,
// every column holding `headerRows` parts). Across: on header row 0, runs of equal text
// merge (an empty text too), separately over the frozen columns 1 .. fixedCols - 1 and
// the scrolling columns fixedCols .. last, so no block crosses the freeze; inside each
// run the next header row is merged the same way. Down: an empty part joins the non-empty
// part above it (a cell covered by a block across is left alone; an empty top part
// stays as it is).
std::vector<MergeBlock> HeaderMergeBlocks(const std::vector<CStringArray>& parts, int headerRows, int fixedCols);

// Merge mode: from `firstRow` to `lastRow` in column `col`, every run of two or more rows
// with the same non-empty text merges down, and inside each run the next column (up to
// `lastCol`) merges the same way. `text(row, col)` is the cell's text; each cell's text
// is read once.
std::vector<MergeBlock> EqualRunBlocks(const std::function<CString(int row, int col)>& text, int firstRow,
                                       int lastRow, int col, int lastCol);
