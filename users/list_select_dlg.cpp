/*
 * Lets the user tick names in a modal check list and carries the ticked ones into a caller's list
 * box. The candidates are set before DoModal, OnInitDialog turns them into rows, and OnOK reads
 * the ticks back into m_checked, which AddCheckedNames then appends to the target.
 * ListBoxContainsText is the duplicate test on both sides.
 */
#include "users/list_select_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "model/user.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/users_controls.h"
#include "users/users_ids.h"

BOOL ListBoxContainsText(const QListWidget* list, const CString& text) {
  if (list == nullptr || text.IsEmpty()) return FALSE;
  for (int i = 0; i < list->count(); ++i) {
    if (FromQString(list->item(i)->text()).CompareNoCase(text) == 0) return TRUE;
  }
  return FALSE;
}

CListSelectDlg::CListSelectDlg(QWidget* parent) : CDialog(IDD_LIST_SELECT, parent) {
  setWindowTitle(UsersText(IDD_LIST_SELECT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* list = MakeListBox(1191);
  layout->addWidget(MakeQtChild<QLabel>(UsersText(IDD_LIST_SELECT, 1191)));
  layout->addWidget(list, 1);
  layout->addWidget(CreateOkCancelButtons());
  connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
  resize(240, 300);
}

BOOL CListSelectDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(1191);
  list->clear();
  for (const CString& candidate : m_candidates) {
    // An item joins the list as it is built, so this test also sees the candidates before it:
    // "Sales" followed by "SALES" gives one row.
    if (ListBoxContainsText(list, candidate)) continue;
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(candidate), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ContainsNoCase(m_checked, candidate) ? Qt::Checked : Qt::Unchecked);
  }
  return CDialog::OnInitDialog();
}

void CListSelectDlg::OnOK() {
  auto* list = GetDlgItem<QListWidget>(1191);
  QListWidgetItem* current = list->currentItem();
  // Qt can keep a current item that is no longer selected, so both are tested.
  bool highlighted = current != nullptr && current->isSelected();
  if (m_requireHighlight) {
    if (!highlighted) {
      AfxMessageBox(IDS_PLEASE_CHOOSE, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    m_highlighted = FromQString(current->text());
  }
  // Cleared only past the highlight check, so a refused OK leaves the old names in place.
  m_checked.clear();
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->checkState() == Qt::Checked) m_checked.push_back(FromQString(list->item(i)->text()));
  }
  EndDialog(IDOK);
}

BOOL AddCheckedNames(QWidget* parent, const CStringArray& candidates, QListWidget* target) {
  CListSelectDlg dlg(parent);
  dlg.m_candidates = candidates;
  if (dlg.DoModal() != IDOK) return FALSE;
  for (const CString& name : dlg.m_checked) {
    if (!ListBoxContainsText(target, name)) target->addItem(ToQString(name));
  }
  return TRUE;
}

CStringArray UsersOutsideListedDepartments(const COwnedArray<CUser>* users, const QListWidget* departments) {
  CStringArray out;
  if (users == nullptr) return out;
  // Starting at 1 passes over the first user, and with no user or just one the loop never runs. An
  // empty m_department matches no entry, so such a user is listed.
  for (std::size_t i = 1; i < users->size(); ++i) {
    if (!ListBoxContainsText(departments, (*users)[i]->m_department)) out.push_back((*users)[i]->m_name);
  }
  return out;
}
