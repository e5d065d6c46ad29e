// A parsed formula of numbers, ROW, number cells and the number operators turned into
// postfix steps, each run over a whole block of rows before the next: the tree is walked
// once per block instead of once per row, and a cell is read straight from its column's
// store. Every step computes what CDBExpression::CalculateNumber and CalculateOperator
// compute for its node, in the same expressions (so NaN and infinities come out alike),
// and tracks a row's failure as the evaluator's status does: a zero divisor fails its row,
// and the right operand of AND and OR fails it only where it would have been evaluated.

#include "formula/number_program.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/cell_access.h"
#include "formula/formula_node.h"
#include "formula/parse_cache.h"
#include "model/read_scope.h"
#include "model/table_def.h"

namespace formula_internal {

namespace {

constexpr int kChunk = 256;

struct Step {
  // binaryConstant: a binary operator whose right operand is the constant `number`,
  // which takes no slot of the stack.
  enum Kind : unsigned char { constant, row, cell, unary, binary, binaryConstant };
  Kind kind = constant;
  short code = 0;
  double number = 0;
  const COField* field = nullptr;  // a cell step's column
  bool rounded = false;            // the column shows numbers with fixed decimals
};

class CNumberProgram : public INumberFormula {
 public:
  // False when some node is not one the steps compute.
  bool Build(const COTableDef& table, const FormulaNode* root) {
    if (!Add(table, root)) return false;
    m_values.resize(static_cast<std::size_t>(m_depth) * kChunk);
    m_failures.resize(static_cast<std::size_t>(m_depth) * kChunk);
    return true;
  }

  void Evaluate(int first, int count, double* numbers, unsigned char* failed) override {
    for (int done = 0; done < count; done += kChunk) {
      const int n = std::min(kChunk, count - done);
      Run(first + done, n);
      std::copy_n(m_values.data(), n, numbers + done);
      // Only a division fails a row: without one no failure is tracked.
      if (m_canFail)
        std::copy_n(m_failures.data(), n, failed + done);
      else
        std::fill_n(failed + done, n, 0);
    }
  }

 private:
  bool Add(const COTableDef& table, const FormulaNode* node) {
    if (!node) return false;
    Step step;
    step.code = node->m_nCode;
    switch (node->m_nCode) {
      case kOpNumber:
        step.kind = Step::constant;
        step.number = node->m_dNumber;
        return Push(step, 1);
      case kOpReference:
      case kOpIdentifier:
        if (node->m_nameKind == FormulaName::row) {
          step.kind = Step::row;
          return Push(step, 1);
        }
        if (node->m_nameKind != FormulaName::column) return false;
        step.kind = Step::cell;
        step.field = ColumnOf(table, node->Name());
        // A column the formula may not read is left to the evaluator, which knows it for none.
        if (!step.field || IsTextFieldType(step.field->GetType()) || !step.field->m_formula.IsEmpty() ||
            !MayReadColumn(&table, step.field))
          return false;
        step.rounded = step.field->GetNumberFormat() != nullptr;
        return Push(step, 1);
      case kOpNot: step.kind = Step::unary; return Add(table, node->m_pRight.get()) && Push(step, 0);
      case kOpAbs: step.kind = Step::unary; return Add(table, node->m_pLeft.get()) && Push(step, 0);
      case '+':
      case '-':
      case '*':
      case '/':
      case '^':
      case '<':
      case '>':
      case kOpGreaterEqual:
      case kOpLessEqual:
      case kOpEqual:
      case kOpNotEqual:
      case kOpAnd:
      case kOpOr:
        if (node->m_nCode == '/') m_canFail = true;
        if (node->m_pRight && node->m_pRight->m_nCode == kOpNumber) {
          // [Price]<500: the constant is used as it stands, not spread over a slot.
          step.kind = Step::binaryConstant;
          step.number = node->m_pRight->m_dNumber;
          return Add(table, node->m_pLeft.get()) && Push(step, 0);
        }
        step.kind = Step::binary;
        return Add(table, node->m_pLeft.get()) && Add(table, node->m_pRight.get()) && Push(step, -1);
      default: return false;
    }
  }

  // The column a name finds, as the evaluator finds it: the first field of exactly that
  // name.
  static const COField* ColumnOf(const COTableDef& table, const CString& name) {
    for (const auto& field : table.m_fields) {
      if (field && field->m_name == name) return field.get();
    }
    return nullptr;
  }

  bool Push(const Step& step, int grows) {
    m_steps.push_back(step);
    m_height += grows;
    m_depth = std::max(m_depth, m_height);
    return true;
  }

  // Rows first .. first + n - 1 into the bottom slot of the stack.
  void Run(int first, int n) {
    int height = 0;
    for (const Step& step : m_steps) {
      double* top = m_values.data() + static_cast<std::size_t>(height) * kChunk;
      unsigned char* fails = m_failures.data() + static_cast<std::size_t>(height) * kChunk;
      switch (step.kind) {
        case Step::constant:
          std::fill_n(top, n, step.number);
          if (m_canFail) std::fill_n(fails, n, 0);
          ++height;
          break;
        case Step::row:
          for (int i = 0; i < n; ++i) top[i] = first + i;
          if (m_canFail) std::fill_n(fails, n, 0);
          ++height;
          break;
        case Step::cell:
          ReadCells(step, first, n, top);
          if (m_canFail) std::fill_n(fails, n, 0);
          ++height;
          break;
        case Step::unary: Unary(step.code, n, top - kChunk); break;
        case Step::binary: {
          const double* b = top - kChunk;
          const unsigned char* fb = fails - kChunk;
          if (m_canFail)
            Binary<true>(
                step.code, n, top - 2 * kChunk, fails - 2 * kChunk, [b](int i) { return b[i]; }, fb);
          else
            Binary<false>(
                step.code, n, top - 2 * kChunk, nullptr, [b](int i) { return b[i]; }, nullptr);
          --height;
          break;
        }
        case Step::binaryConstant: {
          const double b = step.number;
          if (m_canFail)
            Binary<true>(
                step.code, n, top - kChunk, fails - kChunk, [b](int) { return b; }, nullptr);
          else
            Binary<false>(
                step.code, n, top - kChunk, nullptr, [b](int) { return b; }, nullptr);
          break;
        }
      }
    }
  }

  // As ReadCellNumber and RoundByDisplayFormat give a plain cell: its stored number, 0
  // for no number text and for a row past the column's cells.
  static void ReadCells(const Step& step, int first, int n, double* out) {
    const COField& field = *step.field;
    const CCellTexts& cells = field.m_cellTexts;
    const int stored = std::clamp(field.GetValueCount() - first, 0, n);
    if (stored > 0) cells.ReadNumbers(static_cast<std::size_t>(first), static_cast<std::size_t>(stored), out);
    std::fill_n(out + stored, n - stored, 0.0);
    if (step.rounded) {
      for (int i = 0; i < n; ++i) out[i] = RoundByDisplayFormat(&field, out[i]);
    }
  }

  static void Unary(short code, int n, double* x) {
    if (code == kOpNot) {
      for (int i = 0; i < n; ++i) x[i] = x[i] == 0 ? 1 : 0;
    } else {
      for (int i = 0; i < n; ++i) x[i] = std::fabs(x[i]);
    }
  }

  // a = a <code> b(i), row by row; with `kFailures`, `fa` takes the failures of the
  // result, from `fb` where b is a slot of its own (null for a constant, which never
  // fails).
  template <bool kFailures, class B>
  static void Binary(short code, int n, double* a, unsigned char* fa, B b, const unsigned char* fb) {
    switch (code) {
      case '+':
        for (int i = 0; i < n; ++i) a[i] = a[i] + b(i);
        break;
      case '-':
        for (int i = 0; i < n; ++i) a[i] = a[i] - b(i);
        break;
      case '*':
        for (int i = 0; i < n; ++i) a[i] = a[i] * b(i);
        break;
      case '/':
        // A zero divisor fails the row and still yields a value.
        for (int i = 0; i < n; ++i) {
          const double divisor = b(i);
          if (divisor == 0) {
            a[i] = a[i] * -1000;
            if constexpr (kFailures) fa[i] = 1;
          } else {
            a[i] = a[i] / divisor;
          }
        }
        break;
      case '^':
        for (int i = 0; i < n; ++i) a[i] = std::pow(a[i], b(i));
        break;
      case '<':
        for (int i = 0; i < n; ++i) a[i] = a[i] < b(i) ? 1 : 0;
        break;
      case '>':
        for (int i = 0; i < n; ++i) a[i] = a[i] > b(i) ? 1 : 0;
        break;
      case kOpGreaterEqual:
        for (int i = 0; i < n; ++i) a[i] = a[i] < b(i) ? 0 : 1;
        break;
      case kOpLessEqual:
        for (int i = 0; i < n; ++i) a[i] = (a[i] < b(i) || a[i] == b(i)) ? 1 : 0;
        break;
      case kOpEqual:
        for (int i = 0; i < n; ++i) a[i] = a[i] == b(i) ? 1 : 0;
        break;
      case kOpNotEqual:
        for (int i = 0; i < n; ++i) a[i] = a[i] == b(i) ? 0 : 1;
        break;
      case kOpAnd:
        // The right operand counts, with its failure, only after a non-zero left one.
        // Without a jump: which operand counts differs from row to row.
        for (int i = 0; i < n; ++i) {
          const bool left = a[i] != 0;
          a[i] = static_cast<double>(static_cast<int>(left & (b(i) != 0)));
          if constexpr (kFailures) {
            if (fb) fa[i] |= static_cast<unsigned char>(fb[i] & -static_cast<unsigned char>(left));
          }
        }
        return;
      case kOpOr:
        for (int i = 0; i < n; ++i) {
          const bool left = a[i] != 0;
          a[i] = static_cast<double>(static_cast<int>(left | (b(i) != 0)));
          if constexpr (kFailures) {
            if (fb) fa[i] |= static_cast<unsigned char>(fb[i] & -static_cast<unsigned char>(!left));
          }
        }
        return;
      default: break;
    }
    if constexpr (kFailures) {
      if (fb) {
        for (int i = 0; i < n; ++i) fa[i] |= fb[i];
      }
    }
  }

  std::vector<Step> m_steps;
  bool m_canFail = false;  // a division among the steps
  int m_height = 0;
  int m_depth = 0;
  std::vector<double> m_values;           // m_depth slots of kChunk rows
  std::vector<unsigned char> m_failures;  // the same for the failures
};

}  // namespace

std::unique_ptr<INumberFormula> CompileNumberProgram(COTableDef* table, const CString& /*column*/,
                                                     const CString& formula) {
  if (!table || formula.IsEmpty()) return nullptr;
  const std::shared_ptr<const FormulaNode> tree = FindParsedTree(formula);
  if (!tree) return nullptr;
  auto program = std::make_unique<CNumberProgram>();
  if (!program->Build(*table, tree.get())) return nullptr;
  return program;
}

}  // namespace formula_internal
