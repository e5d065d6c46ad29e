// Archive write and read of many texts: the shape of a table's cell lists.
#include <benchmark/benchmark.h>

#include "platform/base/collections.h"

// Times archive storing and loading separately over the same generated texts; the read case first
// stores them once, untimed, to get the bytes each pass loads.
static CStringArray MakeCells(int n) {
  CStringArray cells;
  cells.reserve(static_cast<std::size_t>(n));
  // Four GBK bytes precede the decimal index, so cell 12 takes six bytes and no two cells are
  // equal.
  for (int i = 0; i < n; ++i) cells.push_back(FormatString("\xB2\xFA\xC6\xB7%d", i));  // 产品%d
  return cells;
}

static void BM_WriteStringArray(benchmark::State& state) {
  CStringArray cells = MakeCells(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteStringArray(ar, cells);
    // Closing flushes what the archive still buffers, so the length read next covers all cells.
    ar.Close();
    benchmark::DoNotOptimize(file.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteStringArray)->Arg(1000000)->Unit(benchmark::kMillisecond);

static void BM_ReadStringArray(benchmark::State& state) {
  CStringArray cells = MakeCells(static_cast<int>(state.range(0)));
  CMemFile file;
  {
    // The inner scope ends the archive, flushing it, before the file's bytes are taken.
    CArchive ar(&file, CArchive::store);
    WriteStringArray(ar, cells);
  }
  std::vector<BYTE> bytes = file.Data();
  for (auto _ : state) {
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CStringArray read;
    ReadStringArray(ar, read);
    benchmark::DoNotOptimize(read.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadStringArray)->Arg(1000000)->Unit(benchmark::kMillisecond);
