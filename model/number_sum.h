#pragma once
// Totals of many numbers: added without the drift of a plain running sum, and shown with
// the digits a double holds.

#include <cmath>

#include "platform/base/cstring.h"

// FormatNumber(value, -1) cut to `digits` significant digits (fewer decimals, never
// fewer integer digits): a computed total shows the digits a double holds, not the
// binary noise past them.
CString FormatSignificant(double value, int digits);

// A sum of many numbers that keeps what each addition rounds away (compensated
// summation): a column of amounts with decimals adds up to its decimal total, where a
// plain running sum drifts in its last digits (500132199.999992 for 500132200).
class CNumberSum {
 public:
  void Add(double x) {
    // Neumaier's form: the larger of the two operands keeps its digits, the smaller one's
    // lost digits go to the carry. Inline: statistics add a million.
    const double sum = m_sum + x;
    m_carry += std::fabs(m_sum) >= std::fabs(x) ? (m_sum - sum) + x : (x - sum) + m_sum;
    m_sum = sum;
  }
  double Value() const { return m_sum + m_carry; }
  // The sum of what was added after `earlier`, a copy of this sum taken then: the sums of
  // a range of rows from a table of running sums, exact where a difference of two plain
  // running sums keeps only the digits the larger one has room for.
  double Since(const CNumberSum& earlier) const {
    return (m_sum - earlier.m_sum) + (m_carry - earlier.m_carry);
  }

 private:
  double m_sum = 0;
  double m_carry = 0;
};
