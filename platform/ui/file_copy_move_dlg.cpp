/*
 * Builds a dialog with two read-only paths and a copy or move choice kept in m_move. The
 * constructor lays out the controls, OnInitDialog resets the choice, and DoDataExchange carries
 * paths and choice both ways.
 */
#include "platform/ui/file_copy_move_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"

CFileCopyMoveDlg::CFileCopyMoveDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto addPath = [&](const QString& label, UINT id) {
    auto* row = MakeQtChild<QHBoxLayout>();
    layout->addLayout(row);
    row->addWidget(MakeQtChild<QLabel>(label));
    auto* edit = MakeQtChild<QLineEdit>();
    edit->setReadOnly(true);
    edit->setMinimumWidth(320);
    SetControlId(edit, id);
    row->addWidget(edit);
  };
  addPath(QStringLiteral("是否将文件从"), kSource);
  addPath(QStringLiteral("到"), kTarget);
  auto* choice = MakeQtChild<QHBoxLayout>();
  layout->addLayout(choice);
  auto* copy = MakeQtChild<QRadioButton>(QStringLiteral("复制"));
  auto* move = MakeQtChild<QRadioButton>(QStringLiteral("迁移"));
  SetControlId(copy, kCopy);
  SetControlId(move, kMove);
  choice->addWidget(copy);
  choice->addWidget(move);
  choice->addStretch();
  // Qt emits clicked for the user's clicks but not for setChecked, so checking a button from code
  // does not come back through here.
  connect(copy, &QRadioButton::clicked, this, [this] { m_move = 0; });
  connect(move, &QRadioButton::clicked, this, [this] { m_move = 1; });
  layout->addWidget(MakeQtChild<QLabel>(QStringLiteral("建议！")));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CFileCopyMoveDlg::OnInitDialog() {
  // Must precede the base call, which writes the members to the controls; each showing through
  // DoModal thus starts at copy, even if the caller set m_move.
  m_move = 0;
  return CDialog::OnInitDialog();
}

void CFileCopyMoveDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kSource, m_source);
  DDX_Text(dx, kTarget, m_target);
  int choice = m_move != 0 ? 1 : 0;
  DDX_Radio(dx, {kCopy, kMove}, choice);
  // Only position 1 means move: with neither button checked, -1 is stored as 0, copy.
  if (dx->m_bSaveAndValidate) m_move = choice == 1 ? 1 : 0;
}
