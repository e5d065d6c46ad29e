// Formula evaluation over a table of 1,000,000 rows: a column formula [单价]*[数量]
// evaluated row by row with a fresh expression each time (the way every caller builds
// one), the computed column read through its field (evaluation plus write-back of the
// result), a condition formula tested on every row, and a look-up of another table in the
// administrator's and in a member's session.
#include <benchmark/benchmark.h>

#include <memory>

#include "formula/db_expression.h"
#include "formula/formula_batch.h"
#include "model/database.h"
#include "model/table_def.h"

namespace {

constexpr int kRows = 1000000;

// 单价, 数量 and 金额 (column formula [单价]*[数量]) in CP936.
const CString kPrice = "\xB5\xA5\xBC\xDB";
const CString kCount = "\xCA\xFD\xC1\xBF";
const CString kAmount = "\xBD\xF0\xB6\xEE";
const CString kAmountFormula = "[" + kPrice + "]*[" + kCount + "]";
const CString kCondition = "[" + kCount + "]>50 AND [" + kPrice + "]<500";

struct Table {
  Table() {
    table = std::make_unique<COTableDef>("Goods");
    table->SetDatabase(&database);
    table->AddField(kPrice, kFieldDouble, FALSE);
    table->AddField(kCount, kFieldLong, FALSE);
    table->AddField(kAmount, kFieldDouble, FALSE);
    COField* price = table->FindField(kPrice);
    COField* count = table->FindField(kCount);
    for (int r = 0; r < kRows; ++r) {
      table->AppendRow(-1);
      price->SetCellText(r, FormatString("%d.%02d", r % 1000, r % 100));
      count->SetCellText(r, FormatString("%d", r % 97));
    }
    table->FindField(kAmount)->SetFormula(kAmountFormula);
  }
  CODatabase database;
  std::unique_ptr<COTableDef> table;
};

Table& TheTable() {
  static Table table;
  return table;
}

// Evaluates `formula` on every row with a fresh expression; the sum of the rows for which
// `keep` holds.
template <class Keep>
double EvaluateEveryRow(COTableDef* table, const CString& formula, const CString& column, Keep keep) {
  CFormulaBatch batch;
  double total = 0;
  for (int r = 0; r < kRows; ++r) {
    CDBExpression expr(table, r);
    expr.m_pDatabase = table->GetDatabase();
    expr.m_strColumn = column;
    FormulaValue value;
    if (expr.Evaluate(formula, value)) total += keep(value);
  }
  return total;
}

void BM_ColumnFormulaPerRow(benchmark::State& state) {
  COTableDef* table = TheTable().table.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        EvaluateEveryRow(table, kAmountFormula, kAmount, [](const FormulaValue& v) { return v.m_dNumber; }));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ColumnFormulaPerRow)->Unit(benchmark::kMillisecond);

void BM_ComputedColumnWithWriteBack(benchmark::State& state) {
  COTableDef* table = TheTable().table.get();
  COField* amount = table->FindField(kAmount);
  for (auto _ : state) {
    CFormulaBatch batch;
    double total = 0;
    for (int r = 0; r < kRows; ++r) total += amount->GetCellNumber(r, 0);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ComputedColumnWithWriteBack)->Unit(benchmark::kMillisecond);

void BM_ConditionPerRow(benchmark::State& state) {
  COTableDef* table = TheTable().table.get();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EvaluateEveryRow(
        table, kCondition, CString(), [](const FormulaValue& v) { return v.m_dNumber == 1 ? 1.0 : 0.0; }));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ConditionPerRow)->Unit(benchmark::kMillisecond);

// A look-up of another table, as a formula of the member's own table makes it once a row:
// the administrator's session against the member's, who may open both tables (each
// look-up asks whether he may read the table, its row and its column).
struct Session {
  Session() {
    database.AddUser("Admin", "");
    database.AddUser("Li", "");
    database.m_currentUser = "Admin";
    for (const char* name : {"Goods", "Rates"}) {
      auto table = std::make_unique<COTableDef>(name);
      table->AddField("rate", kFieldDouble, FALSE);
      for (int r = 0; r < 100; ++r) table->SetCellDouble("rate", r, r / 100.0, 0);
      table->m_allowedUsers = {"Li"};
      database.AddTable(std::move(table));
    }
  }
  CODatabase database;
};

void BM_SessionLookUp(benchmark::State& state, bool member) {
  static Session session;
  session.database.m_currentUser = member ? "Li" : "Admin";
  COTableDef* goods = session.database.FindTable("Goods");
  for (auto _ : state) {
    CFormulaBatch batch;
    double total = 0;
    for (int r = 0; r < kRows; ++r) {
      CDBExpression expr(goods, 0);
      expr.m_pDatabase = &session.database;
      FormulaValue value;
      if (expr.Evaluate("CELL(5,\"rate\",\"Rates\")", value)) total += value.m_dNumber;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_SessionLookUp, Administrator, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionLookUp, Member, true)->Unit(benchmark::kMillisecond);

}  // namespace
