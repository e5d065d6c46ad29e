#include "reports/ui/print_range_question.h"

#include <QApplication>
#include <algorithm>

#include "grid/print_range_dlg.h"
#include "platform/base/ui_sink.h"
#include "reports/print/report_printer.h"

void InstallPrintRangeDialog(bool install) {
  if (!install) {
    SetPrintRangeAsker(nullptr);
    return;
  }
  SetPrintRangeAsker([](COTableDef* table, int highest, PrintRangeChoice* choice) {
    // The dialog opens as constructed each time ("all", to = the last record); the
    // printer keeps the answer for this job only.
    CPrintRangeDlg dlg(QApplication::activeWindow());
    dlg.m_pTableDef = table;
    dlg.m_maxRecord = static_cast<UINT>(std::max(highest, 0));
    if (dlg.DoModal() != IDOK) return false;
    choice->range = dlg.m_rangeMode;
    choice->first = static_cast<int>(dlg.m_fromRecord);
    choice->last = static_cast<int>(dlg.m_toRecord);
    choice->condition = dlg.m_condition;
    return true;
  });
}
