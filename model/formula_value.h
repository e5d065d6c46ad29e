#pragma once
// FormulaValue: the result of evaluating a formula or one node of it. It always carries
// a number and a text; the kind says which one counts. The formula engine produces it;
// the data model receives it through model/formula_hook.h, so it is declared here.

#include "platform/base/cstring.h"

class CObject;

constexpr int kFormulaKindText = 0;
constexpr int kFormulaKindNumber = 1;
constexpr int kFormulaKindObject = 2;

struct FormulaValue {
  // The number 0: empty text, no object, kind number.
  FormulaValue() = default;
  // Kind text when `text` is not empty, else kind number.
  FormulaValue(double number, const CString& text)
      : m_dNumber(number), m_strText(text), m_nKind(text.IsEmpty() ? kFormulaKindNumber : kFormulaKindText) {}

  // A number value with an empty text.
  static FormulaValue Number(double number) { return FormulaValue(number, CString()); }
  // A text value with the number 0, also when the text is empty.
  static FormulaValue Text(const CString& text) {
    FormulaValue v(0, text);
    v.m_nKind = kFormulaKindText;
    return v;
  }

  bool IsNumber() const { return m_nKind == kFormulaKindNumber; }
  bool IsText() const { return m_nKind == kFormulaKindText; }

  double m_dNumber = 0;
  CString m_strText;
  CObject* m_pObject = nullptr;  // a sub-table of a cell; never owned
  int m_nKind = kFormulaKindNumber;
};
