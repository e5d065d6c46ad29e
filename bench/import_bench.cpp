// Reading a 1,000,000-line text file into a table: UTF-8 and GB18030, each streamed a
// block at a time (the encoding guess reads the file once more).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/table_def.h"
#include "platform/base/codepage.h"
#include "tabletools/ops/text_import.h"

namespace {

constexpr int kLines = 1000000;

// A CSV file of 5 columns (an order number, a Chinese name, a date, two numbers).
const std::string& FileOf(bool gb18030) {
  static std::string paths[2];
  std::string& path = paths[gb18030 ? 1 : 0];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / (gb18030 ? "tv_import_gb.csv" : "tv_import_utf8.csv")).string();
    std::string text = "编号,客户,日期,数量,单价\n";
    for (int i = 0; i < kLines; ++i) {
      text += std::to_string(i) + ",客户" + std::to_string(i % 977) + ",2024-0" + std::to_string(1 + i % 9) + "-1" +
              std::to_string(i % 10) + "," + std::to_string(i % 100) + "," + std::to_string(i % 1000) + ".5\n";
    }
    std::ofstream(path, std::ios::binary) << (gb18030 ? cp936::FromUtf8(text) : text);
  }
  return path;
}

void BM_ImportText(benchmark::State& state) {
  const std::string& path = FileOf(state.range(0) != 0);
  std::uintmax_t bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    TextImportInfo info;
    auto table = ImportTextTable(CString(path), "t", TextImportOptions(), &info);
    if (!table || table->GetRowCount(FALSE) != kLines) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(table);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

}  // namespace

BENCHMARK(BM_ImportText)->ArgName("gb18030")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
