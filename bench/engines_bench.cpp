// The table engines over two tables of 1,000,000 rows each: the set operations (union,
// intersection, difference, natural join), the group statistics table and the pivot
// table; the set operations and the pivot also with a progress asked as a progress window
// asks it; four of them, the append of one table's rows to the other, a column filled
// by a formula over every row and a thousand cells written one by one, in the
// administrator's session and in a member's.
// Each case builds its inputs outside the timed region and runs once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include "bench/orders_table.h"
#include "model/database.h"
#include "model/table_def.h"
#include "tabletools/ops/append_rows.h"
#include "tabletools/ops/group_stat_table.h"
#include "tabletools/ops/item_stat_tables.h"
#include "tabletools/ops/pivot_table.h"
#include "tabletools/ops/row_scopes.h"
#include "tabletools/ops/table_algebra.h"

namespace {

constexpr int kRows = 1000000;

std::unique_ptr<COTableDef> MakeOrders(const char* name, int offset) {
  return bench_orders::MakeOrders(name, offset, kRows);
}

template <class Operation>
void RunOnce(benchmark::State& state, Operation operation) {
  for (auto _ : state) {
    state.PauseTiming();
    auto a = MakeOrders("A", 0);
    auto b = MakeOrders("B", kRows / 2);
    state.ResumeTiming();
    auto result = operation(a.get(), b.get());
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    result.reset();
    a.reset();
    b.reset();
    state.ResumeTiming();
  }
}

// A set operation that builds a new table from two.
void BM_SetOperation(benchmark::State& state,
                     std::unique_ptr<COTableDef> (*operation)(COTableDef*, COTableDef*)) {
  RunOnce(state, [&](COTableDef* a, COTableDef* b) {
    auto r = operation(a, b);
    state.counters["rows"] = r ? r->GetRowCount(FALSE) : -1;
    return r;
  });
}

void BM_NaturalJoin(benchmark::State& state) {
  RunOnce(state, [&](COTableDef* a, COTableDef* b) {
    b->FindField("Amount")->m_name = "Price";
    b->FindField("Region")->m_name = "Area";
    NaturalJoinTables(a, b, "Code");
    state.counters["rows"] = a->GetRowCount(FALSE);
    return std::unique_ptr<COTableDef>();
  });
}

void BM_GroupStat(benchmark::State& state) {
  RunOnce(state, [&](COTableDef* a, COTableDef*) {
    CStringArray groups{"Region", "Month"}, fields{"Amount", "Amount"}, kinds{"SUM", "MAX"};
    std::vector<UINT> modes;
    auto r = BuildGroupStatTable(a, &groups, &modes, &fields, &kinds, "S", "T", 1);
    state.counters["rows"] = r ? r->GetRowCount(FALSE) : -1;
    return r;
  });
}

void BM_Pivot(benchmark::State& state) {
  RunOnce(state, [&](COTableDef* a, COTableDef*) {
    auto r = BuildPivotTable(a, "Region", "Month", "Amount");
    state.counters["rows"] = r ? r->GetRowCount(FALSE) : -1;
    return r;
  });
}

void BM_OneDimStat(benchmark::State& state) {
  RunOnce(state, [&](COTableDef* a, COTableDef*) {
    CStringArray sums{"Amount"};
    auto r = BuildOneDimStatTable(a, "Region", &sums, TRUE, "[Amount]>100");
    state.counters["rows"] = r ? r->GetRowCount(FALSE) : -1;
    return r;
  });
}

// The same operations on tables of a document in a session: the administrator's
// (nothing barred) or a member's whose row-rights formula bars the orders of 5,000 and
// more, half the rows of either table. Reading as the user costs the member nothing for
// the rows he does not see.
template <class Operation>
void RunInSession(benchmark::State& state, bool member, Operation operation) {
  for (auto _ : state) {
    state.PauseTiming();
    auto database = std::make_unique<CODatabase>();
    database->AddUser("Admin", "");
    database->AddUser("Li", "");
    for (const char* name : {"A", "B"}) {
      auto table = MakeOrders(name, name[0] == 'A' ? 0 : kRows / 2);
      table->m_userFilter = "[Amount]<5000";
      table->m_allowedUsers = {"Li"};
      database->AddTable(std::move(table));
    }
    database->m_currentUser = member ? "Li" : "Admin";
    COTableDef* a = database->FindTable("A");
    COTableDef* b = database->FindTable("B");
    a->UpdateBarredRows();
    b->UpdateBarredRows();
    state.ResumeTiming();
    auto result = operation(a, b);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    state.counters["rows"] = result ? result->GetRowCount(FALSE) : -1;
    result.reset();
    database.reset();
    state.ResumeTiming();
  }
}

void BM_SessionUnion(benchmark::State& state, bool member) {
  RunInSession(state, member, [](COTableDef* a, COTableDef* b) { return UnionTables(a, b); });
}

void BM_SessionGroupStat(benchmark::State& state, bool member) {
  RunInSession(state, member, [](COTableDef* a, COTableDef*) {
    CStringArray groups{"Region", "Month"}, fields{"Amount", "Amount"}, kinds{"SUM", "MAX"};
    std::vector<UINT> modes;
    return BuildGroupStatTable(a, &groups, &modes, &fields, &kinds, "S", "T", 1);
  });
}

void BM_SessionPivot(benchmark::State& state, bool member) {
  RunInSession(state, member,
               [](COTableDef* a, COTableDef*) { return BuildPivotTable(a, "Region", "Month", "Amount"); });
}

void BM_SessionOneDimStat(benchmark::State& state, bool member) {
  RunInSession(state, member, [](COTableDef* a, COTableDef*) {
    CStringArray sums{"Amount"};
    return BuildOneDimStatTable(a, "Region", &sums, TRUE, "[Amount]>100");
  });
}

// The rows of B he may see appended to A: a member's are judged by A's row-rights formula
// before any is written and again as they stand, the administrator's are not.
void BM_SessionAppend(benchmark::State& state, bool member) {
  RunInSession(state, member, [&state](COTableDef* a, COTableDef* b) {
    const int before = a->GetRowCount(FALSE);
    AppendTableRows(a, b, FALSE);
    state.counters["appended"] = a->GetRowCount(FALSE) - before;
    return std::unique_ptr<COTableDef>();
  });
}

// A column of A filled by a formula over every row the user may see (刷新列): a member's
// changed rows stay his only while his row-rights formula lets them be his, so they are
// judged by it, together, once the fill has written them.
void BM_SessionFillColumn(benchmark::State& state, bool member) {
  RunInSession(state, member, [&state](COTableDef* a, COTableDef*) {
    FillColumnByFormula(a, "Region", kScopeAllRows, "[Month]", TRUE, CString(), nullptr);
    state.counters["filled"] = a->GetField(1)->GetCellText(1, 0) == "M02" ? 1 : 0;
    return std::unique_ptr<COTableDef>();
  });
}

// A thousand single cells of his rows written one by one, as the cell editor writes them:
// a member's each judged with its row's other values before it is written.
void BM_SessionEditCells(benchmark::State& state, bool member) {
  RunInSession(state, member, [&state](COTableDef* a, COTableDef*) {
    int written = 0;
    for (int row = 0; row < a->GetRowCount(FALSE) && written < 1000; ++row) {
      if (a->IsRowBarred(row)) continue;
      a->SetCellText("Region", row, "R", 0);
      ++written;
    }
    state.counters["written"] = written;
    return std::unique_ptr<COTableDef>();
  });
}

using HeardOperation = std::unique_ptr<COTableDef> (*)(COTableDef*, COTableDef*, const OpsProgress&);

// An operation under a progress that hears every question, as a progress window does:
// the questions asked and the longest time without one (from the start to the first,
// between two, from the last to the end), which is how long painting waits at most.
void BM_Heard(benchmark::State& state, HeardOperation operation) {
  using Clock = std::chrono::steady_clock;
  RunOnce(state, [&](COTableDef* a, COTableDef* b) {
    std::uint64_t questions = 0;
    double longest = 0;
    Clock::time_point last = Clock::now();
    const auto wait = [&] {
      const Clock::time_point now = Clock::now();
      longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    };
    auto r = operation(a, b, [&](std::uint64_t, std::uint64_t) {
      wait();
      ++questions;
      return true;
    });
    wait();
    state.counters["rows"] = r ? r->GetRowCount(FALSE) : -1;
    state.counters["questions"] = static_cast<double>(questions);
    state.counters["longest_wait_ms"] = longest;
    return r;
  });
}

}  // namespace

BENCHMARK_CAPTURE(BM_SetOperation, Union, [](COTableDef* a, COTableDef* b) { return UnionTables(a, b); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SetOperation, Intersection,
                  [](COTableDef* a, COTableDef* b) { return IntersectTables(a, b); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_SetOperation, Difference,
                  [](COTableDef* a, COTableDef* b) { return SubtractTables(a, b); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Heard, Union,
                  [](COTableDef* a, COTableDef* b, const OpsProgress& p) { return UnionTables(a, b, p); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Heard, Intersection,
                  [](COTableDef* a, COTableDef* b, const OpsProgress& p) { return IntersectTables(a, b, p); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Heard, Difference,
                  [](COTableDef* a, COTableDef* b, const OpsProgress& p) { return SubtractTables(a, b, p); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Heard, Projection,
                  [](COTableDef* a, COTableDef*, const OpsProgress& p) {
                    CStringArray fields{"Region", "Month"};
                    return ProjectTable(a, &fields, p);
                  })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Heard, Pivot,
                  [](COTableDef* a, COTableDef*, const OpsProgress& p) {
                    return BuildPivotTable(a, "Region", "Month", "Amount", p);
                  })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_NaturalJoin)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupStat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Pivot)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneDimStat)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_CAPTURE(BM_SessionUnion, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionUnion, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionGroupStat, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionGroupStat, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPivot, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionPivot, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionOneDimStat, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionOneDimStat, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionAppend, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionAppend, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionFillColumn, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionFillColumn, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionEditCells, Administrator, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SessionEditCells, Member, true)->Unit(benchmark::kMillisecond)->Iterations(1);
