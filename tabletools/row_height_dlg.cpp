/*
 * Edits two row heights in a form whose edits are made in a loop from pairs of id and label.
 */
#include "tabletools/row_height_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CRowHeightDlg::CRowHeightDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("行高"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  for (const auto& [id, text] : {std::pair<UINT, const char*>{kHeader, "表头高度:"}, {kCell, "单元高度:"}}) {
    auto* edit = MakeQtChild<QLineEdit>();
    SetControlId(edit, id);
    form->addRow(QString::fromUtf8(text), edit);
  }
  layout->addWidget(CreateOkCancelButtons());
}

void CRowHeightDlg::DoDataExchange(CDataExchange* dx) {
  // Each range check directly follows the exchange of its own edit, as MFC's convention asks, so
  // that a refusal points at the right control: a cell height of 601 belongs to the second edit.
  DDX_Text(dx, kHeader, m_headerHeight);
  DDV_MinMaxInt(dx, m_headerHeight, 1, 500);
  DDX_Text(dx, kCell, m_cellHeight);
  DDV_MinMaxInt(dx, m_cellHeight, 1, 600);
}
