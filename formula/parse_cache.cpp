#include "formula/parse_cache.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "formula/formula_batch.h"

namespace formula_internal {
namespace {

// Bounded so that a program evaluating ever new texts does not grow without end; when
// full it simply starts again.
constexpr std::size_t kMaxTrees = 2048;

struct Entry {
  std::shared_ptr<const FormulaNode> tree;
  bool batchOnly = false;
};

std::unordered_map<CString, Entry>& Trees() {
  thread_local std::unordered_map<CString, Entry> trees;
  return trees;
}

// The texts kept for the present batch only, so that the batch's end drops them without
// walking the whole cache (a batch ends after every fill, condition and filter).
std::vector<CString>& BatchOnlyTexts() {
  thread_local std::vector<CString> texts;
  return texts;
}

}  // namespace

std::shared_ptr<const FormulaNode> FindParsedTree(const CString& text) {
  auto& trees = Trees();
  auto it = trees.find(text);
  if (it == trees.end()) return nullptr;
  if (it->second.batchOnly && FormulaBatchId() == 0) {
    trees.erase(it);
    return nullptr;
  }
  return it->second.tree;
}

void KeepParsedTree(const CString& text, std::shared_ptr<const FormulaNode> tree, bool hasDateLiteral) {
  if (hasDateLiteral && FormulaBatchId() == 0) return;
  auto& trees = Trees();
  if (trees.size() >= kMaxTrees) {
    trees.clear();
    BatchOnlyTexts().clear();
  }
  trees[text] = Entry{std::move(tree), hasDateLiteral};
  if (hasDateLiteral) BatchOnlyTexts().push_back(text);
}

void DropBatchOnlyTrees() {
  auto& trees = Trees();
  for (const CString& text : BatchOnlyTexts()) {
    auto it = trees.find(text);
    if (it != trees.end() && it->second.batchOnly) trees.erase(it);
  }
  BatchOnlyTexts().clear();
}

}  // namespace formula_internal
