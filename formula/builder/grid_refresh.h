#pragma once
// What the formula builder asks of the table grid after Apply stored a column formula.
// The grid implements it, so the grid depends on the builder and not the reverse.

class IGridRefresh {
 public:
  virtual ~IGridRefresh() = default;
  // Fills the grid again from its table.
  virtual void RefreshGrid() = 0;
};
