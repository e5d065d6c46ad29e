/*
 * Edits one text in a plain multi-line box and passes it between the box and m_text.
 */
#include "tabletools/text_edit_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CTextEditDlg::CTextEditDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("文本编辑"));
  setWindowIcon(QApplication::windowIcon());
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setSizeGripEnabled(true);
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kText, MakeQtChild<QPlainTextEdit>());
  layout->addWidget(CreateOkCancelButtons());
  resize(420, 300);
}

// The exchange runs both ways: dx decides whether m_text fills the box or takes the box's content.
void CTextEditDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kText, m_text); }
