/*
 * Builds a one-number form in which an edit and a narrow spin box follow each other, while only
 * the edit's text is exchanged with m_count.
 */
#include "tabletools/freeze_cols_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CFreezeColsDlg::CFreezeColsDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeLabel(QStringLiteral("冻结列数:")));
  auto* edit = AddControl(row, kCount, MakeQtChild<QLineEdit>());
  // The up-down control steps the number in the edit within 0 to 10.
  auto* spin = AddControl(row, kSpin, MakeQtChild<QSpinBox>());
  spin->setRange(0, 10);
  spin->setFixedWidth(18);
  spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  connect(spin, &QSpinBox::valueChanged, this, [edit](int value) { edit->setText(QString::number(value)); });
  connect(edit, &QLineEdit::textChanged, this, [spin](const QString& text) {
    // Keeps the spin box from writing back into the edit being typed in: 25 puts the spin box at
    // its limit of 10 while the edit keeps 25 for DDV_MinMaxInt to judge.
    const QSignalBlocker quiet(spin);
    spin->setValue(text.toInt());
  });
  layout->addWidget(CreateOkCancelButtons());
}

void CFreezeColsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kCount, m_count);
  DDV_MinMaxInt(dx, m_count, 0, 10);
}
