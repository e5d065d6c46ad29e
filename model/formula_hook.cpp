#include "model/formula_hook.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/codepage.h"

namespace {
IFormulaEngine* g_engine = nullptr;
}  // namespace

void SetFormulaEngine(IFormulaEngine* engine) { g_engine = engine; }

IFormulaEngine* GetFormulaEngine() { return g_engine; }

BOOL EvaluateFormula(COTableDef* table, int row, const CString& column, const CString& formula,
                     FormulaValue& out) {
  return g_engine ? g_engine->Evaluate(table, row, column, formula, out) : FALSE;
}

unsigned FormulaOperationId() { return g_engine ? g_engine->OperationId() : 0; }

unsigned FormulaFaultCount() { return g_engine ? g_engine->FaultCount() : 0; }

CString FindHiddenNameInFormula(COTableDef* table, const CString& formula) {
  return g_engine ? g_engine->HiddenNameIn(table, formula) : CString();
}

CString FindComputedNameInFormula(COTableDef* table, const CString& formula) {
  return g_engine ? g_engine->ComputedNameIn(table, formula) : CString();
}

bool FormulaReadsOnlyItsRow(COTableDef* table, const CString& formula, CStringArray* columns) {
  return g_engine != nullptr && g_engine->ReadsOnlyItsRow(table, formula, columns);
}

BOOL IsConditionTrue(COTableDef* table, int row, const CString& condition) {
  FormulaValue value;
  return EvaluateFormula(table, row, CString(), condition, value) && value.m_dNumber == 1;
}

namespace {

// Row by row through the engine's Evaluate, for engines that compile nothing.
class CEvaluatedRowFormula : public IRowFormula {
 public:
  CEvaluatedRowFormula(IFormulaEngine* engine, COTableDef* table, const CString& column,
                       const CString& formula)
      : m_engine(engine), m_table(table), m_column(column), m_formula(formula) {}
  BOOL Evaluate(int row, FormulaValue& out) override {
    return m_engine->Evaluate(m_table, row, m_column, m_formula, out);
  }
  BOOL Holds(int row) override {
    FormulaValue value;
    return Evaluate(row, value) && value.m_dNumber == 1;
  }

 private:
  IFormulaEngine* m_engine;
  COTableDef* m_table;
  CString m_column;
  CString m_formula;
};

}  // namespace

std::unique_ptr<IRowFormula> IFormulaEngine::Compile(COTableDef* table, const CString& column,
                                                     const CString& formula) {
  return std::make_unique<CEvaluatedRowFormula>(this, table, column, formula);
}

CRowFormula::CRowFormula(COTableDef* table, const CString& column, const CString& formula)
    : m_compiled(g_engine ? g_engine->Compile(table, column, formula) : nullptr) {}

CFormulaOperation::CFormulaOperation() : m_engine(g_engine) {
  if (m_engine) m_engine->BeginOperation();
}

CFormulaOperation::~CFormulaOperation() {
  if (m_engine) m_engine->EndOperation();
}

CString FormulaTextLiteral(const CString& text) {
  const std::string& bytes = text.str();
  std::string body;
  body.reserve(bytes.size() + 2);
  bool endsWithBackslash = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // A two-byte character is copied whole: its trail byte may be 0x5C, which the
    // parser does not take for an escape either.
    if (cp936::IsLeadByte(c)) {
      // Half a character at the very end would take the closing quotation mark for its
      // second byte. No literal reads back as such a text (the program never makes
      // one): a division by zero fails every condition that holds it instead.
      if (i + 1 == bytes.size()) return "(1/0)";
      body.append(bytes, i, 2);
      i += 2;
      endsWithBackslash = false;
      continue;
    }
    if (c == '"') body += '\\';
    body += static_cast<char>(c);
    endsWithBackslash = c == '\\';
    ++i;
  }
  if (endsWithBackslash) return CString("TRIMRIGHT(\"" + body + " \")");
  return CString("\"" + body + "\"");
}

CString FormulaNumberLiteral(double number, bool exact) {
  if (!std::isfinite(number)) return "0";
  char buffer[1024];
  for (int decimals = 6; decimals <= 340; ++decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(number));
    if (!exact || std::strtod(buffer, nullptr) == std::fabs(number)) break;
  }
  // The grammar's numbers have no sign or exponent: digits and one point. A number that
  // rounds to zero has no sign ("-0.000000" would be "(-0.000000)").
  if (number < 0 && std::strtod(buffer, nullptr) != 0) return CString("(-") + buffer + ")";
  return CString(buffer);
}

CString FormulaFieldReference(const CString& name) {
  const std::string& bytes = name.str();
  if (bytes.empty()) return CString();
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (cp936::IsLeadByte(c)) {
      if (i + 1 == bytes.size()) return CString();  // would take the "]" for its second byte
      i += 2;
      continue;
    }
    // The grammar ends a name at the first "]" that is a character of its own and
    // refuses ":" inside one.
    if (c == ']' || c == ':') return CString();
    ++i;
  }
  return "[" + name + "]";
}
