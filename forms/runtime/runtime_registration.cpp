// The designer's Test command runs the design in the modal host; the host installs it
// when this library is loaded.

#include "forms/designer/wnd_design_dlg.h"
#include "forms/model/wnd_design_data.h"
#include "forms/runtime/wnd_run_dlg.h"

namespace {

void RunTestWindow(QWidget* parent, CODatabase* database, CWndDesignData* design) {
  if (!design) return;
  CWndRunDlg host(parent);
  host.m_database = database;
  host.m_design = design;
  design->m_record = 0;
  host.DoModal();
}

const bool kInstalled = [] {
  SetWndTestRunner(RunTestWindow);
  return true;
}();

}  // namespace
