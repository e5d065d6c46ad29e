/*
 * Lays out three labelled edits in code and exchanges them with the pattern, start and step
 * members.
 */
#include "tabletools/code_fill_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"

CCodeFillDlg::CCodeFillDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("编码填充"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  // The id given to each edit here is the one DoDataExchange looks it up by, so both places need
  // the same three constants.
  for (auto [id, label] :
       {std::pair{kPattern, QStringLiteral("编码样式:")}, std::pair{kStart, QStringLiteral("起始值:")},
        std::pair{kStep, QStringLiteral("间隔值:")}}) {
    auto* edit = MakeQtChild<QLineEdit>();
    SetControlId(edit, id);
    form->addRow(label, edit);
  }
  layout->addWidget(CreateOkCancelButtons());
}

void CCodeFillDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kPattern, m_pattern);
  DDX_Text(dx, kStart, m_start);
  DDX_Text(dx, kStep, m_step);
}
