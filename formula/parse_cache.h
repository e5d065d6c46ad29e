#pragma once
// Parsed formulas by their text, so a formula evaluated row after row is parsed once.
// Only parses that succeeded without an error text are kept: a failing parse may show a
// message, and that stays as visible as it was. A tree holding a date literal is kept
// only while a batch is open, since a date text without a time takes the clock's time
// of day when it is parsed. Internal to the formula library.

#include <memory>

#include "formula/formula_node.h"
#include "platform/base/cstring.h"

namespace formula_internal {

// The tree parsed from `text`, or null.
std::shared_ptr<const FormulaNode> FindParsedTree(const CString& text);
// Remembers a tree parsed from `text` without error.
void KeepParsedTree(const CString& text, std::shared_ptr<const FormulaNode> tree, bool hasDateLiteral);
// Forgets the trees kept for the batch that ends.
void DropBatchOnlyTrees();

}  // namespace formula_internal
