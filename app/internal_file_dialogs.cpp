/*
 * Builds three small modal dialogs in code and offers them, with the file-open and rename dialogs,
 * as the answers to questions of the file operations. Each constructor gives its controls numeric
 * ids, and GetDlgItem and the DDX calls find them by these ids later. The Ask methods with
 * reference parameters fill a local dialog's public members, run DoModal and copy the results back
 * only after IDOK, so a cancelled dialog leaves the caller's variables as they were.
 */
#include "app/internal_file_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "model/check_info.h"
#include "model/text_utils.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "tabletools/rename_dlg.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {

constexpr UINT IDS_HISTORY_COLUMNS = 34351;  // |使用者|时间|动作|
constexpr UINT IDS_EVERY_FILE_FILTER = 34300;

// Returns the control it was given, with its concrete type, so that creating, numbering and adding
// it to a layout fit in one expression.
template <class T>
T* Control(UINT id, T* control) {
  CDialog::SetControlId(control, id);
  return control;
}

}  // namespace

CEditInFileDlg::CEditInFileDlg(QWidget* parent) : CDialog(IDD_EDIT_IN_FILE, parent) {
  setWindowTitle(DialogText(IDD_EDIT_IN_FILE, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* group = MakeQtChild<QGroupBox>(DialogText(IDD_EDIT_IN_FILE, "group"));
  auto* inner = MakeQtChild<QVBoxLayout>(group);
  auto* copy = Control(1024, MakeQtChild<QRadioButton>(DialogText(IDD_EDIT_IN_FILE, 1024)));
  auto* checkOut = Control(1025, MakeQtChild<QRadioButton>(DialogText(IDD_EDIT_IN_FILE, 1025)));
  // Both buttons end up with the group box as their parent, which is what makes Qt treat them as
  // one exclusive pair.
  inner->addWidget(copy);
  inner->addWidget(checkOut);
  layout->addWidget(group);
  layout->addWidget(CreateOkCancelButtons());
  // clicked comes from the user's action and not from setChecked, so presetting a button in
  // OnInitDialog does not write m_choice.
  connect(copy, &QRadioButton::clicked, this, [this] { m_choice = 1; });
  connect(checkOut, &QRadioButton::clicked, this, [this] { m_choice = 0; });
}

BOOL CEditInFileDlg::OnInitDialog() {
  GetDlgItem<QRadioButton>(m_choice == 1 ? 1024 : 1025)->setChecked(true);
  return TRUE;
}

CCheckInDlg::CCheckInDlg(QWidget* parent) : CDialog(IDD_CHECK_IN, parent) {
  setWindowTitle(DialogText(IDD_CHECK_IN, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* from = MakeQtChild<QHBoxLayout>();
  from->addWidget(MakeQtChild<QLabel>(DialogText(IDD_CHECK_IN, "from")));
  auto* source = Control(1012, MakeQtChild<QLineEdit>());
  source->setReadOnly(true);
  from->addWidget(source);
  layout->addLayout(from);
  layout->addWidget(Control(1013, MakeQtChild<QCheckBox>(DialogText(IDD_CHECK_IN, 1013))));
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_CHECK_IN, "remark")));
  layout->addWidget(Control(1009, MakeQtChild<QPlainTextEdit>()));
  layout->addWidget(CreateOkCancelButtons());
}

// The same three lines serve both directions: members to controls when the dialog opens, controls
// to members when it is confirmed.
void CCheckInDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1012, m_source);
  DDX_Check(dx, 1013, m_keep);
  DDX_Text(dx, 1009, m_remark);
}

CCheckHistoryDlg::CCheckHistoryDlg(QWidget* parent) : CDialog(IDD_CHECK_HISTORY, parent) {
  setWindowTitle(DialogText(IDD_CHECK_HISTORY, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_CHECK_HISTORY, "label")));
  auto* list = Control(1018, MakeQtChild<QTreeWidget>());
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(list);
  QDialogButtonBox* buttons = CreateOkCancelButtons(false);
  // The button row has to be created first, because the OK button is looked up by its id.
  GetDlgItem<QPushButton>(IDOK)->setText(DialogText(IDD_CHECK_HISTORY, IDOK));
  layout->addWidget(buttons);
}

BOOL CCheckHistoryDlg::OnInitDialog() {
  auto* list = GetDlgItem<QTreeWidget>(1018);
  list->clear();
  const CString columns = LoadResString(IDS_HISTORY_COLUMNS);
  QStringList headers;
  // The text begins with a separator, so item 0 is empty and the loop starts at 1. "|使用者|时间|动作|"
  // has four separators and gives items 1 to 3.
  for (int i = 1; i < CountListSeparators(columns); ++i) headers << ToQString(GetListItem(columns, i));
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  const int widths[] = {90, 130, 110};
  int total = 0;
  // Stops at the shorter of the two lists. With all three headings the total is 90 + 130 + 110 =
  // 330 pixels.
  for (int i = 0; i < 3 && i < headers.size(); ++i) {
    list->setColumnWidth(i, widths[i]);
    total += widths[i];
  }
  // The list is as wide as its columns, so the last one is not cut off.
  list->setMinimumWidth(total + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width());
  // The headings and widths are set before this test, so a dialog without check info still shows
  // an empty list with its columns.
  if (m_info == nullptr) return TRUE;
  // Rows are appended as they are made, so counting down puts the last stored entry on top. The
  // cast to int comes before the subtraction, so an empty history starts at -1 and skips the loop.
  for (int i = static_cast<int>(m_info->m_history.size()) - 1; i >= 0; --i) {
    const CCheckHistory* entry = m_info->GetHistory(i);
    if (entry == nullptr) continue;
    auto* row = MakeQtChild<QTreeWidgetItem>(list);
    row->setText(0, ToQString(entry->m_user));
    row->setText(1, ToQString(entry->m_time.Format("%Y-%m-%d %H:%M")));
    row->setText(2, ToQString(entry->m_action));
  }
  return TRUE;
}

CString CDialogInternalFileUi::AskFileToInsert() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_EVERY_FILE_FILTER);
  request.fileMustExist = true;
  return AskFileName(request);
}

BOOL CDialogInternalFileUi::AskCheckIn(const CString& source, BOOL& keep, CString& remark) {
  CCheckInDlg dlg;
  dlg.m_source = source;
  // Folds any non-zero BOOL to 1, since a check box state of 2 would mean partially checked.
  dlg.m_keep = keep ? 1 : 0;
  dlg.m_remark = remark;
  if (dlg.DoModal() != IDOK) return FALSE;
  keep = dlg.m_keep != 0 ? TRUE : FALSE;
  remark = dlg.m_remark;
  return TRUE;
}

BOOL CDialogInternalFileUi::AskEditChoice(int& choice) {
  CEditInFileDlg dlg;
  dlg.m_choice = choice;
  if (dlg.DoModal() != IDOK) return FALSE;
  choice = dlg.m_choice;
  return TRUE;
}

void CDialogInternalFileUi::ShowHistory(const CCheckInfo& info) {
  CCheckHistoryDlg dlg;
  // The dialog keeps only a pointer, which is enough because DoModal returns before the caller's
  // object can go away.
  dlg.m_info = &info;
  dlg.DoModal();
}

BOOL CDialogInternalFileUi::AskNewName(CString& name) {
  CRenameDlg dlg;
  dlg.m_name = name;
  if (dlg.DoModal() != IDOK) return FALSE;
  name = dlg.m_name;
  return TRUE;
}
