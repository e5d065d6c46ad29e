/*
 * Builds a small form from a multi-line text box and a tick box. One exchange routine copies both
 * to and from m_text and m_showWindow, so a caller sets these before showing the form and reads
 * them after OK.
 */
#include "tabletools/description_text_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CDescriptionTextDlg::CDescriptionTextDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("说明字符"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kText, MakeQtChild<QPlainTextEdit>());
  AddControl(layout, kShowWindow, MakeQtChild<QCheckBox>(QStringLiteral("显示说明窗口")));
  layout->addWidget(CreateOkCancelButtons());
}

void CDescriptionTextDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kText, m_text);
  DDX_Check(dx, kShowWindow, m_showWindow);
}
