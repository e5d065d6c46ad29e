/*
 * Lays out a text edit and a mode list, fills the list from a string resource when the dialog
 * starts, and exchanges the text and the chosen index with the members.
 */
#include "tabletools/fuzzy_filter_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CFuzzyFilterDlg::CFuzzyFilterDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("模糊筛选"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* form = MakeQtChild<QFormLayout>();
  layout->addLayout(form);
  auto* text = MakeQtChild<QLineEdit>();
  SetControlId(text, kText);
  form->addRow(QStringLiteral("筛选内容:"), text);
  auto* mode = MakeQtChild<QComboBox>();
  SetControlId(mode, kMode);
  form->addRow(QStringLiteral("模糊方式:"), mode);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CFuzzyFilterDlg::OnInitDialog() {
  auto* mode = GetDlgItem<QComboBox>(kMode);
  mode->clear();
  FillComboFromStringList(mode, IDS_FUZZY_MODES);
  CDialog::OnInitDialog();
  // Comes after the base class call so that the list opens on its first mode whatever m_mode
  // holds, such as its initial -1.
  mode->setCurrentIndex(0);
  return TRUE;
}

void CFuzzyFilterDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kText, m_text);
  DDX_CBIndex(dx, kMode, m_mode);
}
