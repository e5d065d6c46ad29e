/*
 * Asks for a row count with a single edit; the class adds no OK handler of its own, so the range
 * check rests on the data exchange.
 */
#include "tabletools/row_count_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CRowCountDlg::CRowCountDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("行数:")));
  AddControl(row, kCount, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

void CRowCountDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCount, m_count);
  // Tests the value DDX_Text has just parsed, so it must come second: 1 and 1000 pass, 0 and 1001
  // are refused.
  DDV_MinMaxInt(dx, m_count, 1, kMaxRows);
}
