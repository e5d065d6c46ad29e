// The aggregate built-ins over a table of 1,000,000 rows, each one formula evaluated
// once (as a column formula of a one-row summary would be): a column sum, the condition
// aggregates (DSUMIF, DCOUNTIF), the comparison aggregates that write their own condition
// (DSUMFOR, DSUMFOR2), the distinct count (GROUPCOUNT) and a row-visibility function
// (SHOWROW) that sets the flag of every row.
#include <benchmark/benchmark.h>

#include <memory>

#include "formula/db_expression.h"
#include "model/database.h"
#include "model/table_def.h"

namespace {

constexpr int kRows = 1000000;

// 单价, 数量 and 区域 in CP936.
const CString kPrice = "\xB5\xA5\xBC\xDB";
const CString kCount = "\xCA\xFD\xC1\xBF";
const CString kRegion = "\xC7\xF8\xD3\xF2";

struct Table {
  Table() {
    auto owned = std::make_unique<COTableDef>("Goods");
    table = owned.get();
    owned->SetDatabase(&database);
    database.m_tables.push_back(std::move(owned));
    table->AddField(kPrice, kFieldDouble, FALSE);
    table->AddField(kCount, kFieldLong, FALSE);
    table->AddField(kRegion, kFieldText, FALSE);
    COField* price = table->FindField(kPrice);
    COField* count = table->FindField(kCount);
    COField* region = table->FindField(kRegion);
    for (int r = 0; r < kRows; ++r) {
      table->AppendRow(-1);
      price->SetCellText(r, FormatString("%d.%02d", r % 1000, r % 100));
      count->SetCellText(r, FormatString("%d", r % 97));
      region->SetCellText(r, FormatString("R%d", r % 10));
    }
  }
  CODatabase database;
  COTableDef* table = nullptr;
};

Table& TheTable() {
  static Table table;
  return table;
}

void Evaluate(benchmark::State& state, const CString& formula) {
  COTableDef* table = TheTable().table;
  for (auto _ : state) {
    CDBExpression expr(table, 0);
    expr.m_pDatabase = table->GetDatabase();
    FormulaValue value;
    if (!expr.Evaluate(formula, value)) state.SkipWithError("the formula failed");
    benchmark::DoNotOptimize(value.m_dNumber);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_DSum(benchmark::State& state) { Evaluate(state, "DSUM(\"" + kPrice + "\")"); }
BENCHMARK(BM_DSum)->Unit(benchmark::kMillisecond);

void BM_DSumIf(benchmark::State& state) {
  Evaluate(state, "DSUMIF(\"" + kPrice + "\", \"[" + kCount + "]>50\")");
}
BENCHMARK(BM_DSumIf)->Unit(benchmark::kMillisecond);

void BM_DCountIfTwoComparisons(benchmark::State& state) {
  Evaluate(state, "DCOUNTIF(\"[" + kCount + "]>50 AND [" + kPrice + "]<500\")");
}
BENCHMARK(BM_DCountIfTwoComparisons)->Unit(benchmark::kMillisecond);

void BM_DSumForText(benchmark::State& state) {
  Evaluate(state, "DSUMFOR(\"" + kPrice + "\", \"" + kRegion + "\", \"==\", \"R3\")");
}
BENCHMARK(BM_DSumForText)->Unit(benchmark::kMillisecond);

void BM_DSumFor2(benchmark::State& state) {
  Evaluate(state, "DSUMFOR2(\"Goods\", \"" + kPrice + "\", \"" + kRegion + "\", \"==\", \"R3\", \"" + kCount +
                      "\", \">\", 50)");
}
BENCHMARK(BM_DSumFor2)->Unit(benchmark::kMillisecond);

void BM_GroupCount(benchmark::State& state) { Evaluate(state, "GROUPCOUNT(\"" + kRegion + "\")"); }
BENCHMARK(BM_GroupCount)->Unit(benchmark::kMillisecond);

void BM_ShowRow(benchmark::State& state) { Evaluate(state, "SHOWROW(\"[" + kCount + "]>50\")"); }
BENCHMARK(BM_ShowRow)->Unit(benchmark::kMillisecond);

}  // namespace
