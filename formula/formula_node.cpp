/*
 * Gives nodes without arguments or a name a shared empty object to reference.
 */
#include "formula/formula_node.h"

const COwnedArray<FormulaNode>& FormulaNode::Args() const {
  static const COwnedArray<FormulaNode> none;
  return m_pArgs ? *m_pArgs : none;
}

const CString& FormulaNode::Name() const {
  static const CString none;
  return m_pName ? *m_pName : none;
}
