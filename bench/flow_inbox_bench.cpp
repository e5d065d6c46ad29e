// The in-box of a user with 5,000 open flows in a SQLite file: filling the list reads
// the open tasks and their instances in two queries, side by side with reading each
// instance by its own query (what a list built on LoadInstance per row costs).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/database.h"
#include "model/user.h"
#include "platform/data/ado_recordset.h"
#include "platform/data/adox_catalog.h"
#include "workflow/model/flow_store.h"

namespace {

constexpr int kOpenFlows = 5000;

// Building one of these creates the database file and fills it; destroying it closes the
// connection and deletes the file. The store is handed a pointer to doc, so doc is declared first
// and outlives it.
struct BenchFlows {
  std::string path;
  CODatabase doc;
  CFlowStore store;
  BenchFlows() {
    // The process id in the name keeps two runs at the same time from sharing a file.
    path = (std::filesystem::temp_directory_path() / ("tv-flows-" + std::to_string(getpid()) + ".mdb")).string();
    CString text = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + CString(path) + ";";
    {
      // The block ends the catalog's life before the document's connection is given any work on
      // the new file.
      CADOXCatalog catalog;
      catalog.CreateDatabase(text);
    }
    doc.m_connectionString = text;
    doc.m_currentUser = "Admin";
    for (const char* name : {"Admin", "ann"}) {
      auto user = std::make_unique<CUser>();
      user->m_name = name;
      doc.m_users.push_back(std::move(user));
    }
    store.SetDatabase(&doc);
    // Open flows: an approval step by Admin with a history of two earlier steps each.
    CFlowMachine flow;
    flow.m_name = "approval";
    flow.m_tableName = "Orders";
    flow.m_applicantName = "ann";
    for (const char* name : {"filled in", "checked", "approve"}) {
      auto step = std::make_unique<CFlowItem>();
      step->m_name = name;
      step->m_stepType = "ManualJudge";
      step->m_handler = "Admin";
      step->m_description = "a few words of opinion on the order";
      step->m_answerTargets = {"next", "back", ""};
      step->m_arrivalTime = 45000.5;
      flow.Append(std::move(step));
    }
    store.SaveTemplate(&flow);
    CDbWriteBatch batch(doc.m_connection.GetActiveConnection().get());
    // One flow object serves for all the instances: only its id changes, from 0 to 4999, so the
    // saved flows have the same steps and texts.
    for (int id = 0; id < kOpenFlows; ++id) {
      flow.m_instanceId = id;
      store.SaveInstance("approval", id, &flow);
      store.AddTask("approval", id);
    }
    batch.End();
  }
  // The connection is closed before its file is removed. The error_code form of remove keeps an
  // absent side file from throwing out of the destructor.
  ~BenchFlows() {
    doc.m_connection.Close();
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
};

BenchFlows& Flows() {
  // Built on the first call and shared by both benchmarks, which call this ahead of their timed
  // loops, so filling the file is not measured.
  static BenchFlows flows;
  return flows;
}

void BM_FillInBox(benchmark::State& state) {
  BenchFlows& flows = Flows();
  std::vector<CFlowStore::ListRow> rows;
  for (auto _ : state) {
    flows.store.ReadFlowList(CFlowStore::kAwaiting, "Admin", rows);
    benchmark::DoNotOptimize(rows.data());
  }
  // Exactly 5,000 rows are expected however many iterations ran, so ReadFlowList has to replace
  // the contents of rows, not add to them.
  if (rows.size() != kOpenFlows) state.SkipWithError("the in-box is not full");
  state.SetItemsProcessed(state.iterations() * kOpenFlows);
}
BENCHMARK(BM_FillInBox)->Unit(benchmark::kMillisecond);

void BM_FillInBoxOneQueryPerRow(benchmark::State& state) {
  BenchFlows& flows = Flows();
  for (auto _ : state) {
    CADORecordset tasks(&flows.doc.m_connection);
    tasks.Open("SELECT * FROM \"osysTask\"", CADORecordset::openQuery);
    int listed = 0;
    for (; !tasks.IsEOF(); tasks.MoveNext()) {
      CString name;
      LONG id = 0;
      tasks.GetFieldValueText("MachineName", name);
      tasks.GetFieldValueLong("MachineID", id);
      std::unique_ptr<CFlowMachine> flow = flows.store.LoadInstance(name, id);
      // The last step decides whose flow it is: with three steps that is GetItem(2), "approve",
      // handled by Admin. An instance that fails to load is passed over.
      if (flow && flow->GetItem(flow->GetItemCount() - 1)->ResolveHandler(&flows.doc) == "Admin") ++listed;
    }
    benchmark::DoNotOptimize(listed);
  }
  state.SetItemsProcessed(state.iterations() * kOpenFlows);
}
BENCHMARK(BM_FillInBoxOneQueryPerRow)->Unit(benchmark::kMillisecond);

}  // namespace
