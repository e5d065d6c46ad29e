// The query dialog's search over 1,000,000 rows: the condition of three rows (two field
// comparisons built from typed values and a formula) parsed once, then tested on each row.

#include <benchmark/benchmark.h>

#include "bench/orders_table.h"
#include "model/field_condition.h"
#include "tabletools/ops/condition_rows.h"

namespace {

constexpr int kRows = 1000000;

COTableDef* Orders() {
  static std::unique_ptr<COTableDef> table = bench_orders::MakeOrders("orders", 0, kRows);
  return table.get();
}

void BM_QueryRows(benchmark::State& state) {
  COTableDef* table = Orders();
  const CString condition = "((" + BuildFieldCondition(table, "Region", kCompareEqual, "R007") + ")And" +
                            BuildFieldCondition(table, "Amount", kCompareGreater, "100") +
                            ")Or[Month]=\"M13\"";
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<int> rows = RowsWhereConditionHolds(table, condition);
    found = rows.size();
    benchmark::DoNotOptimize(rows.data());
  }
  if (found != 900) state.SkipWithError("wrong number of rows");
  state.SetItemsProcessed(static_cast<std::int64_t>(kRows) * state.iterations());
}

}  // namespace

BENCHMARK(BM_QueryRows)->Unit(benchmark::kMillisecond);
