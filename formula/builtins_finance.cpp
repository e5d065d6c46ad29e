// Depreciation (SLN, SYD), loans (NPER, PMT) and the income tax ITAX.

#include <cmath>

#include "formula/builtin_helpers.h"

namespace formula_internal {
namespace {

constexpr short kFnSln = 2048;
constexpr short kFnSyd = 2049;
constexpr short kFnNper = 2050;
constexpr short kFnPmt = 2051;
constexpr short kFnItax = 2101;

FormulaValue StraightLine(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) != 3) return FormulaValue::Number(0);
  const double cost = ArgumentNumber(expr, call, 0);
  const double salvage = ArgumentNumber(expr, call, 1);
  const double life = ArgumentNumber(expr, call, 2);
  return FormulaValue::Number(life == 0 ? 0 : (cost - salvage) / life);
}

FormulaValue SumOfYears(CDBExpression& expr, const FormulaNode* call) {
  if (ArgumentCount(call) != 4) return FormulaValue::Number(0);
  const double cost = ArgumentNumber(expr, call, 0);
  const double salvage = ArgumentNumber(expr, call, 1);
  const double life = ArgumentNumber(expr, call, 2);
  const double period = ArgumentNumber(expr, call, 3);
  const double digits = life * (life + 1) / 2;
  return FormulaValue::Number(digits == 0 ? 0 : (life + 1 - period) * (cost - salvage) / digits);
}

// NPER and PMT: (rate, periods or payment, present value[, future value[, type]]). A
// rate of 0 gives the limit of the formula as the rate goes to 0 instead of dividing by
// zero. The type runs opposite ways in the two, as it always has: a nonzero type means
// payments at the start of each period for NPER, at the end for PMT.
FormulaValue Loan(CDBExpression& expr, const FormulaNode* call) {
  const std::size_t count = ArgumentCount(call);
  if (count < 3 || count > 5) return FormulaValue::Number(0);
  const double r = ArgumentNumber(expr, call, 0);
  const double second = ArgumentNumber(expr, call, 1);
  const double pv = ArgumentNumber(expr, call, 2);
  const double fv = count >= 4 ? ArgumentNumber(expr, call, 3) : 0;
  const int type = count >= 5 ? ArgumentInt(expr, call, 4) : 0;
  if (call->m_nCode == kFnNper) {
    const double p = second;
    if (r == 0) return FormulaValue::Number(p == 0 ? 0 : (fv - pv) / p);
    const double e = type == 0 ? p / r : (1 + r) * p / r;
    return FormulaValue::Number(std::log((e + fv) / (e + pv)) / std::log(1 + r));
  }
  const double n = second;
  if (r == 0) return FormulaValue::Number(n == 0 ? 0 : (pv - fv) / n);
  const double d = std::pow(1 + r, n);
  if (type != 0) return FormulaValue::Number((pv - fv / d) * d * r / (d - 1));
  return FormulaValue::Number(std::pow(1 + r, n - 1) * r * (pv - fv / d) / (d - 1));
}

struct TaxBracket {
  double upTo;
  double rate;
  double quickDeduction;
};

constexpr TaxBracket kBrackets[] = {
    {500, 0.05, 0},      {2000, 0.10, 25},    {5000, 0.15, 125},   {20000, 0.20, 375},
    {40000, 0.25, 1375}, {60000, 0.30, 3375}, {80000, 0.35, 6375}, {100000, 0.40, 10375},
};

FormulaValue IncomeTax(CDBExpression& expr, const FormulaNode* call) {
  if (!ListArguments(call)) return FormulaValue::Number(0);
  const double income = ArgumentNumber(expr, call, 0);
  const double taxable = income - ArgumentNumber(expr, call, 1);
  if (!(taxable > 0)) return FormulaValue::Number(0);
  for (const TaxBracket& bracket : kBrackets) {
    if (taxable <= bracket.upTo) return FormulaValue::Number(taxable * bracket.rate - bracket.quickDeduction);
  }
  return FormulaValue::Number(taxable * 0.45 - 15375);
}

[[maybe_unused]] const bool g_builtinsFinanceRegistered = [] {
  RegisterBuiltin(kFnSln, StraightLine);
  RegisterBuiltin(kFnSyd, SumOfYears);
  RegisterBuiltin(kFnNper, Loan);
  RegisterBuiltin(kFnPmt, Loan);
  RegisterBuiltin(kFnItax, IncomeTax);
  return true;
}();

}  // namespace
}  // namespace formula_internal
