// A table of 1,000,000 rows and 8 fields of several types written to an archive in
// memory and read back: the cost of saving and opening a large document, the size of its
// archive, the heap the table takes and the process's peak memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <memory>

#include "model/table_def.h"

namespace {

constexpr int kRows = 1000000;

std::unique_ptr<COTableDef> MakeTable(int rows) {
  auto table = std::make_unique<COTableDef>("Orders");
  table->AddField("Name", kFieldText, FALSE);  // 产品%d: product names
  table->AddField("Amount", kFieldDouble, FALSE);
  table->AddField("Date", kFieldDateTime, FALSE);
  table->AddField("Count", kFieldInteger, FALSE);
  table->AddField("Paid", kFieldLogical, FALSE);
  table->AddField("Note", kFieldMemo, FALSE);
  table->AddField("Code", kFieldText, FALSE);
  table->AddField("Rate", kFieldFloat, FALSE);
  for (auto& field : table->m_fields) field->m_cellTexts.reserve(rows);
  table->m_rowInfos.reserve(rows);
  for (int i = 0; i < rows; ++i) {
    table->m_fields[0]->AppendCell(FormatString("\xB2\xFA\xC6\xB7%d", i));
    table->m_fields[1]->AppendCell(FormatString("%d.25", i % 100000));
    table->m_fields[2]->AppendCell(FormatString("%d", 38000 + i % 3000));
    table->m_fields[3]->AppendCell(FormatString("%d", i % 977));
    table->m_fields[4]->AppendCell(i % 2 ? "1" : "0");
    table->m_fields[5]->AppendCell(i % 10 ? CString() : CString("a longer remark on this row"));
    table->m_fields[6]->AppendCell(FormatString("C%07d", i));
    table->m_fields[7]->AppendCell(FormatString("0.%d", i % 1000));
    table->AddRowInfo(std::make_unique<CORowInfo>());
  }
  return table;
}

std::vector<BYTE> Write(const COTableDef& table) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  ar.WriteObject(&table);
  ar.Close();
  return file.Detach();
}

double HeapInUseMiB() {
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);  // small and mapped blocks
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_WriteTable(benchmark::State& state) {
  const double heapBefore = HeapInUseMiB();
  std::unique_ptr<COTableDef> table = MakeTable(kRows);
  state.counters["table_MiB"] = HeapInUseMiB() - heapBefore;
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<BYTE> data = Write(*table);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["archive_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = PeakMiB();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTable(benchmark::State& state) {
  std::vector<BYTE> data = Write(*MakeTable(kRows));
  for (auto _ : state) {
    CMemFile file(data);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<COTableDef> table = ar.ReadObjectAs<COTableDef>();
    benchmark::DoNotOptimize(table.get());
    state.PauseTiming();
    table.reset();  // freeing a million rows is not part of reading them
    state.ResumeTiming();
  }
  state.counters["archive_MiB"] = static_cast<double>(data.size()) / (1024.0 * 1024.0);
  state.counters["peak_MiB"] = PeakMiB();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
