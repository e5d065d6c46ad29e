/*
 * Shows a multi-line edit for a sort list under a prompt, and passes the text through as typed,
 * without checking the separators.
 */
#include "tabletools/custom_sort_dlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"

CCustomSortDlg::CCustomSortDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("自定义排序"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kPrompt, MakeLabel(QStringLiteral("请输入排序列表:")));
  AddControl(layout, kList, MakeQtChild<QPlainTextEdit>());
  QLabel* hint = MakeLabel(QStringLiteral(
      "提示：各排序项前后请用“|”间隔，例如：“|博士后|博士|硕士|本科|大专|中专|高中|初中|小学|学前|文盲|”。"));
  hint->setWordWrap(true);
  layout->addWidget(hint);
  layout->addWidget(CreateOkCancelButtons());
}

void CCustomSortDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kList, m_sortList);
  // The prompt is exchanged like an input, so the caller's m_prompt replaces the label text set in
  // the constructor.
  DDX_Text(dx, kPrompt, m_prompt);
}
