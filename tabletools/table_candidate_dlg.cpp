/*
 * Lets the user pick one cell from a table bound to a grid. The caller sets m_pTable and
 * m_strViewName before OnInitDialog binds them, and both the button and a double click end in
 * OnOK.
 */
#include "tabletools/table_candidate_dlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/table_def_ctrl.h"
#include "model/field.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"

CTableCandidateDlg::CTableCandidateDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("表候选值"));
  auto* top = MakeQtChild<QVBoxLayout>(this);
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(420, 260);
  top->addWidget(m_pGrid, 1);
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  GetDlgItem<QPushButton>(IDOK)->setText(QStringLiteral("选择"));
  GetDlgItem<QPushButton>(IDCANCEL)->setText(QStringLiteral("关闭"));
  top->addWidget(buttons);
}

CTableCandidateDlg::~CTableCandidateDlg() {
  // The grid is a Qt child, deleted later by the base class destructor, so the table, which is not
  // owned, is detached first.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

BOOL CTableCandidateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pGrid->SetCellMenuId(0);
  m_pGrid->SetTableDef(m_pTable, 0, m_strViewName);
  m_pGrid->SetEditable(FALSE);
  return TRUE;
}

void CTableCandidateDlg::OnOK() {
  m_nRecord = m_pGrid->GetFocusRecordIndex();
  const COField* field = m_pGrid->GetFocusField();
  // Without a focus field m_strFieldName keeps its earlier value, empty in a fresh dialog.
  if (field != nullptr) m_strFieldName = field->GetName();
  EndDialog(IDOK);
}

LRESULT CTableCandidateDlg::OnGridNotify(CGridCtrl* grid, NMHDR* hdr) {
  if (grid == m_pGrid && hdr != nullptr && hdr->code == NM_DBLCLK) OnOK();
  return 0;
}
