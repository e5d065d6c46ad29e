// Building tables of many columns: a text file whose heading names 5,000 or 40,000
// columns, a pivot table and a two-dimensional statistics table with a column for each
// of as many distinct values. Each field added once looked through every field before it,
// so the cost grew with the square of the columns; it grows in step with them now.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "model/table_def.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/text_import.h"

namespace {

void BM_ImportWideHeading(benchmark::State& state) {
  const auto columns = static_cast<int>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tv_wide_" + std::to_string(columns) + ".csv")).string();
  {
    std::string text;
    for (int line = 0; line < 3; ++line) {
      for (int c = 0; c < columns; ++c)
        text += (c ? "," : "") + std::string(line == 0 ? "列" : "") + std::to_string(c);
      text += '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
  }
  for (auto _ : state) {
    auto table = ImportTextTable(CString(path), "t", TextImportOptions(), nullptr);
    if (!table || table->GetFieldCount() != columns) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(table);
  }
  std::filesystem::remove(path);
  state.counters["columns"] = columns;
}

// A table of `columns` rows whose "Key" cells are all distinct (a column each) and whose
// "Group" cells take ten values (a row each).
std::unique_ptr<COTableDef> ManyKeys(int columns) {
  auto table = std::make_unique<COTableDef>("T");
  table->AddField("Group", kFieldText, FALSE);
  table->AddField("Key", kFieldText, FALSE);
  table->AddField("Amount", kFieldDouble, FALSE);
  for (int i = 0; i < columns; ++i) {
    table->AppendRow(-1);
    table->GetField(0)->SetCellText(i, CString(std::to_string(i % 10)));
    table->GetField(1)->SetCellText(i, CString("k" + std::to_string(i)));
    table->GetField(2)->SetCellNumberText(i, i);
  }
  return table;
}

void BM_PivotWide(benchmark::State& state) {
  const auto columns = static_cast<int>(state.range(0));
  auto source = ManyKeys(columns);
  for (auto _ : state) {
    auto result = BuildPivotTable(source.get(), "Group", "Key", "Amount");
    if (!result || result->GetFieldCount() != columns + 1) state.SkipWithError("pivot failed");
    benchmark::DoNotOptimize(result);
  }
  state.counters["columns"] = columns;
}

void BM_TwoDimStatWide(benchmark::State& state) {
  const auto columns = static_cast<int>(state.range(0));
  auto source = ManyKeys(columns);
  const CStringArray rows{"Group"}, keys{"Key"};
  for (auto _ : state) {
    auto result = BuildTwoDimStatTable(source.get(), &rows, &keys, "SUM", "Amount", TRUE, CString());
    if (!result || result->GetFieldCount() != columns + 1) state.SkipWithError("statistics failed");
    benchmark::DoNotOptimize(result);
  }
  state.counters["columns"] = columns;
}

}  // namespace

BENCHMARK(BM_ImportWideHeading)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PivotWide)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TwoDimStatWide)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);
