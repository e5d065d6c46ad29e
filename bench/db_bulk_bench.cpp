// Bulk commands on a database document of 1,000,000 rows, each beside the same command on
// an archive document holding the same rows (the ratio is what counts: a database
// document may cost a few times the archive's work, never a commit per row): 刷新列 over
// every row, 条件删除行 of half the rows, 取消筛选 after a filter of half the rows; and a
// new table with its eight default columns made on the large document, as 新表 makes it.
// Each database command runs as one command (CCommandUnit), as the program runs it. Set
// TV_BENCH_ROWS to run on fewer rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/stored_document.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/command_unit.h"
#include "tabletools/ops/row_scopes.h"

namespace {

const int kRows = bench_documents::LargeTableRows();

// The table T of MakeEightColumnTable in a file made once; each run takes a copy.
struct Template {
  bench_documents::TempDatabaseFile file{"tv-bulk-"};
  Template() { bench_documents::MakeEightColumnTable(file.text, kRows); }
};

const Template& TheTemplate() {
  static Template made;
  return made;
}

// A document on a fresh copy of the template file, its table's rows loaded; or, as an
// archive, a document holding a copy of those rows in memory.
struct Document {
  std::string path;
  std::unique_ptr<CODatabase> doc;
  COTableDef* table = nullptr;

  Document(bool database, int round) {
    const Template& source = TheTemplate();
    path = source.file.path + "." + std::to_string(round) + ".mdb";
    std::filesystem::copy_file(source.file.path, path, std::filesystem::copy_options::overwrite_existing);
    const CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    std::unique_ptr<CODatabase> stored = bench_documents::OpenStoredDocument(text);
    COTableDef* loaded = stored->FindTable("T");
    if (loaded != nullptr) loaded->GetRowCount(TRUE);
    if (database) {
      doc = std::move(stored);
      table = loaded;
      return;
    }
    doc = std::make_unique<CODatabase>();
    if (loaded != nullptr) {
      doc->AddTable(loaded->Clone());
      table = doc->FindTable("T");
    }
  }
  ~Document() {
    doc.reset();
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(path + "-journal", ec);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
};

// Runs `command` once per iteration on a fresh document of the kind `state.range(0)`
// names (0 archive, 1 database), the document made and dropped with timing paused.
template <typename Command>
void RunCommand(benchmark::State& state, Command command) {
  const bool database = state.range(0) == 1;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<Document>(database, round++);
    if (document->table == nullptr || document->table->GetRowCount(FALSE) != kRows) {
      state.SkipWithError("rows missing");
      break;
    }
    state.ResumeTiming();
    {
      const CCommandUnit unit;
      command(*document->table);
    }
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetLabel(database ? "database" : "archive");
  state.SetItemsProcessed(state.iterations() * kRows);
}

// 刷新列 [Qty]*[Price]*2 into Amount, every row.
void BM_RefreshColumn(benchmark::State& state) {
  RunCommand(state, [&state](COTableDef& table) {
    if (!FillColumnByFormula(&table, "Amount", kScopeAllRows, "[Qty]*[Price]*2", TRUE, CString(), nullptr))
      state.SkipWithError("not filled");
  });
}
BENCHMARK(BM_RefreshColumn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 条件删除行 [Qty]>499: half the rows.
void BM_ConditionDeleteHalf(benchmark::State& state) {
  RunCommand(state, [&state](COTableDef& table) {
    DeleteRowsByScope(&table, kScopeConditionRows, TRUE, "[Qty]>499", nullptr);
    if (table.GetRowCount(FALSE) != kRows / 2) state.SkipWithError("not half deleted");
  });
}
BENCHMARK(BM_ConditionDeleteHalf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 取消筛选 after a filter that hid every other row (a filter changes memory alone): every
// row shown again, and the rows' information stored.
void BM_CancelFilter(benchmark::State& state) {
  const bool database = state.range(0) == 1;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<Document>(database, round++);
    COTableDef* table = document->table;
    if (table == nullptr) {
      state.SkipWithError("rows missing");
      break;
    }
    for (int row = 0; row < kRows; row += 2) table->SetRowsFiltered(row, row, 1);
    state.ResumeTiming();
    {
      const CCommandUnit unit;
      table->ShowAllRows(TRUE);
      table->StoreRowInfo(-1);
    }
    state.PauseTiming();
    if (table->GetRowCount(FALSE) != kRows || table->IsRowFiltered(0)) state.SkipWithError("still filtered");
    document.reset();
    state.ResumeTiming();
  }
  state.SetLabel(database ? "database" : "archive");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CancelFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 新表 on the large database document: a table with eight text columns and eight rows,
// each column stored with the table's definition as it is added, then the table made in
// the database.
void BM_NewTable(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<Document>(true, round++);
    CODatabase* db = document->doc.get();
    state.ResumeTiming();
    {
      const CCommandUnit unit;
      std::unique_ptr<COTableDef> table = db->MakeTable("N");
      for (int i = 1; i <= 8; ++i) table->AddField(FormatString("C%d", i), kFieldText, TRUE);
      for (int i = 0; i < 8; ++i) table->AppendRow(-1);
      if (!db->AddNewTable(std::move(table))) state.SkipWithError("not made");
    }
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
