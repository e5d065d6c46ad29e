// Functions of one number, NOT, the page counters and the random numbers.

#include <chrono>
#include <cmath>
#include <limits>

#include "formula/builtins.h"
#include "formula/inline_builtins.h"
#include "model/number_text.h"

namespace formula_internal {
namespace {

// The random sequence of the platform the formulas come from: 0 to 32767. Seeded from
// the clock at the first draw, so two runs of the program draw different numbers, unless
// SeedFormulaRandom seeded it.
unsigned g_randomState = 0;
bool g_randomSeeded = false;

int NextRandom() {
  if (!g_randomSeeded) {
    g_randomState = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                          std::chrono::system_clock::now().time_since_epoch().count());
    g_randomSeeded = true;
  }
  g_randomState = g_randomState * 214013u + 2531011u;
  return static_cast<int>((g_randomState >> 16) & 0x7FFF);
}

// A fraction from 0 up to just below 1: the sequence times the single-precision value
// nearest to 1/32767, as the formulas have always computed it.
double RandomFraction() {
  static const double kStep = static_cast<double>(static_cast<float>(1.0 / 32767.0));
  return NextRandom() * kStep;
}

double IntOf(double x) {
  if (x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max()) return RoundToInt(x);
  return std::round(x);  // halves away from zero, like RoundToInt, beyond its range
}

double FactorOf(double x) {
  double k = std::trunc(x);
  // 171! is already beyond a double; there is no need to multiply up to a huge k.
  if (std::fabs(k) > 171) return std::numeric_limits<double>::infinity();
  return Factorial(k);
}

}  // namespace

void SeedFormulaRandom(unsigned seed) {
  g_randomState = seed;
  g_randomSeeded = true;
}

bool CalculateNumberFunction(CDBExpression& expr, const FormulaNode* call, FormulaValue& out) {
  const short code = call->m_nCode;
  switch (code) {
    case 2028:  // PI: the argument is not evaluated
      out = FormulaValue::Number(kFormulaPi);
      return true;
    case 2119:  // RAND
      out = FormulaValue::Number(RandomFraction());
      return true;
    case 2120: {  // RANDBETWEEN
      double a = 0, b = 0;
      if (const auto* list = ListArguments(call)) {
        a = expr.Calculate((*list)[0].get()).m_dNumber;
        b = expr.Calculate((*list)[1].get()).m_dNumber;
      } else {
        b = EvaluateArgument(expr, call).m_dNumber;
      }
      out = FormulaValue::Number(RandomFraction() * (b - a) + a);
      return true;
    }
    case 2092:  // PAGECOUNT
      out = FormulaValue::Number(expr.m_nPageLastRow - expr.m_nPageFirstRow + 1);
      return true;
    case 2093:  // TOTALPAGECOUNT
      out = FormulaValue::Number(expr.m_nTotalLast - expr.m_nTotalFirst + 1);
      return true;
    default: break;
  }

  // The functions of one number evaluate their argument once the code is known to be
  // one of theirs.
  const auto argument = [&] { return EvaluateArgument(expr, call).m_dNumber; };
  double r;
  switch (code) {
    case 2000: r = std::atan(argument()); break;
    case 2005: r = std::fabs(argument()); break;
    case 2006: r = std::sin(argument()); break;
    case 2007: r = std::cos(argument()); break;
    case 2008: r = std::exp(argument()); break;
    case 2009: {  // SQRT
      const double x = argument();
      if (x < 0) {
        expr.m_nStatus = kStatusOutsideDomain;
        r = 0;
      } else {
        r = std::sqrt(x);
      }
      break;
    }
    case 2010:    // LOG
    case 2025: {  // LN
      const double x = argument();
      if (!(x > 0)) {
        expr.m_nStatus = kStatusOutsideDomain;
        r = 0;
      } else {
        r = code == 2010 ? std::log10(x) : std::log(x);
      }
      break;
    }
    case 2011: r = std::tan(argument()); break;
    case 2012: r = 1 / std::tan(argument()); break;
    case 2013: r = std::asin(argument()); break;
    case 2014: r = std::acos(argument()); break;
    case 2015: r = IntOf(argument()); break;
    case 2017: r = SignOf(argument()); break;
    case 2019: r = FactorOf(argument()); break;
    case 2021: r = std::sinh(argument()); break;
    case 2022: r = std::cosh(argument()); break;
    case 2023: r = std::tanh(argument()); break;
    case 2024: r = std::floor(argument()); break;
    case 2026: r = argument() * (180 / kFormulaPi); break;
    case 2027: r = argument() * (kFormulaPi / 180); break;
    case 2096: r = std::trunc(argument()) == 0 ? 1 : 0; break;  // NOT
    case 2103: r = std::ceil(argument()); break;
    default: return false;
  }
  out = FormulaValue::Number(r);
  return true;
}

}  // namespace formula_internal
