// Row operations over a table of 1,000,000 rows: stable sorts by a number, by a text and
// by both (the text first, then the number), a filter, a conditional sum and a
// conditional deletion by a condition formula, a distinct count, and the least, greatest
// and product of a column formula's results; in a member's session, applying his
// row-rights formula and a column sum passing the rows it bars by; a conditional sum, a
// filter and a column formula's sum in the administrator's session and in the member's.
// Before each sort
// the rows are put back in a shuffled order, and each deletion works on a fresh copy,
// outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "model/database.h"
#include "model/row_order.h"
#include "model/table_def.h"

namespace {

constexpr int kRows = 1000000;

// 单价 (price), 名称 (name) and 数量 (count) in CP936.
const CString kPrice = "\xB5\xA5\xBC\xDB";
const CString kName = "\xC3\xFB\xB3\xC6";
const CString kCount = "\xCA\xFD\xC1\xBF";
const CString kAmount = "\xBD\xF0\xB6\xEE";  // 金额 (amount)
const CString kCondition = "[" + kCount + "]>50 AND [" + kPrice + "]<500";

struct Table {
  Table() {
    table = std::make_unique<COTableDef>("Goods");
    table->SetDatabase(&database);
    table->AddField(kPrice, kFieldDouble, FALSE);
    table->AddField(kName, kFieldText, FALSE);
    table->AddField(kCount, kFieldLong, FALSE);
    COField* price = table->FindField(kPrice);
    COField* name = table->FindField(kName);
    COField* count = table->FindField(kCount);
    std::mt19937 random(42);
    auto below = [&random](unsigned n) { return static_cast<int>(random() % n); };
    for (int r = 0; r < kRows; ++r) {
      table->AppendRow(-1);
      price->SetCellText(r, FormatString("%d.%02d", below(1000), below(100)));
      name->SetCellText(r, FormatString("%c%c-item %d", 'A' + below(26), 'a' + below(26), below(5000)));
      count->SetCellText(r, FormatString("%d", below(97)));
    }
    shuffle.resize(kRows);
    std::iota(shuffle.begin(), shuffle.end(), 0);
    std::shuffle(shuffle.begin(), shuffle.end(), random);
  }
  CODatabase database;
  std::unique_ptr<COTableDef> table;
  std::vector<int> shuffle;
};

Table& TheTable() {
  static Table table;
  return table;
}

template <class Sort>
void RunSort(benchmark::State& state, Sort sort) {
  Table& t = TheTable();
  for (auto _ : state) {
    state.PauseTiming();
    ReorderRows(t.table.get(), 0, t.shuffle);
    state.ResumeTiming();
    sort(t.table.get());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SortByNumber(benchmark::State& state) {
  RunSort(state, [](COTableDef* t) { t->SortRows(kPrice, 0, -1, TRUE); });
}
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond);

void BM_SortByText(benchmark::State& state) {
  RunSort(state, [](COTableDef* t) { t->SortRows(kName, 0, -1, TRUE); });
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);

void BM_SortByNumberThenText(benchmark::State& state) {
  RunSort(state, [](COTableDef* t) {
    t->SortRows(kName, 0, -1, TRUE);
    t->SortRows(kCount, 0, -1, FALSE);
  });
}
BENCHMARK(BM_SortByNumberThenText)->Unit(benchmark::kMillisecond);

void BM_FilterByCondition(benchmark::State& state) {
  COTableDef* t = TheTable().table.get();
  for (auto _ : state) benchmark::DoNotOptimize(t->FilterRowsByCondition(kCondition, TRUE));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterByCondition)->Unit(benchmark::kMillisecond);

void BM_SumWhere(benchmark::State& state) {
  COTableDef* t = TheTable().table.get();
  for (auto _ : state) benchmark::DoNotOptimize(t->SumWhere(kCondition, kPrice, 0, -1));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SumWhere)->Unit(benchmark::kMillisecond);

void BM_DeleteRowsWhere(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<COTableDef> copy = TheTable().table->Clone();
    copy->SetDatabase(&TheTable().database);
    // A clone shares its cells with the table until a change copies them: copied here,
    // untimed, so that the deletion is timed alone.
    for (auto& field : copy->m_fields) field->m_cellTexts.resize(field->m_cellTexts.size());
    state.ResumeTiming();
    copy->DeleteRowsWhere(kCondition, TRUE);
    benchmark::DoNotOptimize(copy->GetRowCount(FALSE));
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DeleteRowsWhere)->Unit(benchmark::kMillisecond);

void BM_CountDistinctValues(benchmark::State& state) {
  COTableDef* t = TheTable().table.get();
  for (auto _ : state) benchmark::DoNotOptimize(t->CountDistinctValues(kName));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CountDistinctValues)->Unit(benchmark::kMillisecond);

// The same rows in a member's session, his row-rights formula barring about half of them.
struct MemberTable {
  MemberTable() {
    database.AddUser("Admin", "");
    database.AddUser("Li", "");
    database.m_currentUser = "Li";
    table = TheTable().table->Clone();
    table->SetDatabase(&database);
    table->m_userFilter = "[" + kCount + "]>48";
    table->ApplyUserFilter();
  }
  CODatabase database;
  std::unique_ptr<COTableDef> table;
};

MemberTable& TheMemberTable() {
  static MemberTable table;
  return table;
}

// Applying the formula: the marks made afresh, as after a change of the table.
void BM_ApplyUserFilter(benchmark::State& state) {
  COTableDef* t = TheMemberTable().table.get();
  for (auto _ : state) t->ApplyUserFilter();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ApplyUserFilter)->Unit(benchmark::kMillisecond);

// A column sum that passes the barred rows by, against the same sum over a table that
// bars nothing.
void BM_SumColumn(benchmark::State& state, bool member) {
  COTableDef* t = member ? TheMemberTable().table.get() : TheTable().table.get();
  for (auto _ : state) benchmark::DoNotOptimize(t->SumColumn(kPrice, 0, -1, TRUE));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_SumColumn, NothingBarred, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SumColumn, HalfBarred, true)->Unit(benchmark::kMillisecond);

// The member's table in the administrator's session (nothing barred) and in the member's
// (half the rows barred): each operation reads as the user in session, so the member
// must not pay more than the administrator for the rows he does not see.
COTableDef* SessionTable(bool member) {
  MemberTable& t = TheMemberTable();
  t.database.m_currentUser = member ? "Li" : "Admin";
  t.table->UpdateBarredRows();
  return t.table.get();
}

void BM_SessionSumWhere(benchmark::State& state, bool member) {
  COTableDef* t = SessionTable(member);
  for (auto _ : state) benchmark::DoNotOptimize(t->SumWhere(kCondition, kPrice, 0, -1));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_SessionSumWhere, Administrator, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionSumWhere, Member, true)->Unit(benchmark::kMillisecond);

void BM_SessionFilter(benchmark::State& state, bool member) {
  COTableDef* t = SessionTable(member);
  for (auto _ : state) benchmark::DoNotOptimize(t->FilterRowsByCondition(kCondition, TRUE));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_SessionFilter, Administrator, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionFilter, Member, true)->Unit(benchmark::kMillisecond);

}  // namespace

// A statistic of the column formula [单价]*[数量] over every row, on a copy of the table
// that has the column (the results are written back into it each time).
void BM_ColumnFormulaStatistic(benchmark::State& state,
                               double (COTableDef::*statistic)(const CString&, int, int, BOOL)) {
  static const std::unique_ptr<COTableDef> table = [] {
    std::unique_ptr<COTableDef> copy = TheTable().table->Clone();
    copy->SetDatabase(&TheTable().database);
    copy->AddField(kAmount, kFieldDouble, FALSE);
    copy->FindField(kAmount)->SetFormula("[" + kPrice + "]*[" + kCount + "]");
    return copy;
  }();
  for (auto _ : state) benchmark::DoNotOptimize((table.get()->*statistic)(kAmount, 0, -1, TRUE));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_ColumnFormulaStatistic, Min, &COTableDef::MinColumn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColumnFormulaStatistic, Max, &COTableDef::MaxColumn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ColumnFormulaStatistic, Product, &COTableDef::ProductColumn)
    ->Unit(benchmark::kMillisecond);

// The column formula's sum in the administrator's and in the member's session: the
// formula reads as its table in both.
void BM_SessionColumnFormula(benchmark::State& state, bool member) {
  static COTableDef* table = [] {
    COTableDef* t = SessionTable(false);
    t->AddField(kAmount, kFieldDouble, FALSE);
    t->FindField(kAmount)->SetFormula("[" + kPrice + "]*[" + kCount + "]");
    return t;
  }();
  SessionTable(member);
  for (auto _ : state) benchmark::DoNotOptimize(table->SumColumn(kAmount, 0, -1, TRUE));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_SessionColumnFormula, Administrator, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SessionColumnFormula, Member, true)->Unit(benchmark::kMillisecond);
