// A running business window over 100,000 rows: saving a record with two fields that
// allow no duplicates (one pass over the rows per such field), and a conditional query
// without a result grid (the condition parsed once for all rows).

#include <benchmark/benchmark.h>

#include <memory>

#include "forms/model/run_exchange.h"
#include "forms/model/wnd_button.h"
#include "forms/model/wnd_design_data.h"
#include "forms/model/wnd_field_objects.h"
#include "model/field.h"
#include "model/table_def.h"
#include "platform/base/ui_sink.h"

namespace {

// With six-digit padding, row numbers 0 to 99999 all give codes of one width, C000000 to C099999.
constexpr int kRows = 100000;

// Holds its text in a plain string, so an exchange between record and controls costs no widget
// work; m_text is public so that a benchmark can set it directly.
class CTextControl : public CWndRunControl {
 public:
  CString GetText() const override { return m_text; }
  void SetText(const CString& text) override { m_text = text; }
  BOOL IsEnabled() const override { return TRUE; }
  void Enable(BOOL /*enable*/) override {}
  CString m_text;
};

// Answers a CTextControl for every object, the button included, which is what makes the
// static_cast in the query benchmark valid.
class CTextFactory : public CWndControlFactory {
 public:
  std::unique_ptr<CWndRunControl> CreateControl(CWndObj& /*obj*/, UINT /*id*/, COTableDef* /*table*/,
                                                BOOL /*visible*/) override {
    return std::make_unique<CTextControl>();
  }
};

class CHost : public CWndRunHost {
 public:
  // Links both ways: the design gets a pointer to this host, and the host keeps a reference to the
  // design, so the design must be built first.
  explicit CHost(CWndDesignData& design) : m_design(design) { design.m_host = this; }
  BOOL UpdateData(BOOL save) override { return RunDataExchange(m_design, save); }
  void OpenWindow(const CString& /*name*/) override {}
  void RecordMoved(const CString& /*move*/) override {}
  void OpenTableLater() override {}
  void CloseWindow() override {}
  void RecordSaved() override {}
  CWndDesignData& m_design;
};

struct Window {
  Window() {
    table.AddField("code", kFieldText, FALSE);
    table.AddField("serial", kFieldText, FALSE);
    table.AddField("price", kFieldLong, FALSE);
    table.FindField("code")->m_duplicatesAllowed = 0;
    table.FindField("serial")->m_duplicatesAllowed = 0;
    // Codes and serials are unique by construction, while prices repeat every 1,000 rows: row 1234
    // gets C001234, S001234 and 234.
    for (int row = 0; row < kRows; ++row) {
      table.AppendRow(-1);
      table.SetCellText("code", row, FormatString("C%06d", row), FALSE);
      table.SetCellText("serial", row, FormatString("S%06d", row), FALSE);
      table.SetCellLong("price", row, row % 1000, FALSE);
    }
    design.SetTable(&table);
    // The order matters: the edit boxes become items 0 to 2 and the button item 3, and the query
    // benchmark finds them by these positions.
    for (const char* field : {"code", "serial", "price"}) {
      auto edit = std::make_unique<CWndEditBox>();
      edit->m_fieldName = field;
      design.AddObject(std::move(edit));
    }
    auto query = std::make_unique<CWndButton>();
    query->m_command = "ConQuery()";
    design.AddObject(std::move(query));
    design.m_kind = CWndDesignData::kQueryWindow;
    design.CreateControls(factory, TRUE);
  }
  // Members are built in this order and destroyed in reverse, so the table and the design outlive
  // the host that refers to them.
  COTableDef table{"goods"};
  CWndDesignData design;
  CTextFactory factory;
  CHost host{design};
};

// Built on the first call and shared by both benchmarks, so filling the rows stays outside the
// timed loops, but control texts left by one benchmark are still there for the other.
Window& TheWindow() {
  static Window window;
  return window;
}

void BM_SaveRecordWithUniqueFields(benchmark::State& state) {
  Window& w = TheWindow();
  // Record 50000 is loaded into the controls before timing, so each timed save writes back the
  // record's own values, C050000 and S050000, which no other row holds.
  w.design.m_record = kRows / 2;
  w.host.UpdateData(FALSE);
  for (auto _ : state) benchmark::DoNotOptimize(w.host.UpdateData(TRUE));
}
BENCHMARK(BM_SaveRecordWithUniqueFields)->Unit(benchmark::kMillisecond);

void BM_ConditionalQueryWithoutGrid(benchmark::State& state) {
  Window& w = TheWindow();
  // Clears what the save benchmark may have left in the shared controls, so that only the code set
  // below remains as a condition.
  for (int i = 0; i < 3; ++i) static_cast<CTextControl*>(w.design.GetItem(i)->GetControl())->m_text.Empty();
  // Matches only the last row, so the search walks every row.
  static_cast<CTextControl*>(w.design.GetItem(0)->GetControl())->m_text = FormatString("C%06d", kRows - 1);
  CRecordingUiSink sink;
  CScopedUiSink scope(&sink);
  // The button was added last, so its index is 4 - 1 = 3; routing its id runs the query as a
  // command.
  const UINT id = CWndDesignData::ControlId(w.design.GetObjectCount() - 1);
  for (auto _ : state) benchmark::DoNotOptimize(w.design.RouteCmdMsg(id));
}
BENCHMARK(BM_ConditionalQueryWithoutGrid)->Unit(benchmark::kMillisecond);

}  // namespace
