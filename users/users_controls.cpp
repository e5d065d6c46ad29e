/*
 * Builds the controls that dialogs share and reads or changes what those controls hold. The Make
 * functions and AddButton create a widget, give it its control id so that a dialog can find it by
 * number, and hand it back; LayOutListDialog assembles a list, a column of buttons and OK and
 * Cancel from them. Dialog texts come from one table that is built at first use. The list helpers
 * take an entry as highlighted only when it is both current and selected, and leave nothing
 * highlighted after a removal.
 */
#include "users/users_controls.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

#include "model/database.h"
#include "model/text_utils.h"
#include "model/user.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_text.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "users/users_ids.h"

void InitUsersResources() {
  static bool done = false;
  if (done) return;
  done = true;
  // Q_INIT_RESOURCE cannot be expanded inside a namespace, so this function has to stay outside
  // the unnamed one below.
  Q_INIT_RESOURCE(users);
}

namespace {

const CDialogTextTable& Texts() {
  // Built by the first call and then shared by both UsersText overloads.
  static const CDialogTextTable texts(QStringLiteral(":/users/dialog_text.txt"), InitUsersResources);
  return texts;
}

}  // namespace

QString UsersText(UINT dialogId, const char* key) { return Texts().Get(dialogId, key); }

QString UsersText(UINT dialogId, UINT controlId) { return Texts().Get(dialogId, controlId); }

QString UsersString(UINT stringId) { return ToQString(LoadResString(stringId)); }

QTreeWidget* MakeReportList(UINT id, UINT titlesId, std::initializer_list<int> widths) {
  auto* list = MakeQtChild<QTreeWidget>();
  CDialog::SetControlId(list, id);
  CString titles = LoadResString(titlesId);
  QStringList labels;
  // The number of widths decides the number of columns. Title items count from 1 and columns from
  // 0: with widths {162, 108}, items 1 and 2 head columns 0 and 1.
  for (int i = 1; i <= static_cast<int>(widths.size()); ++i) labels << ToQString(GetListItem(titles, i));
  list->setColumnCount(static_cast<int>(widths.size()));
  list->setHeaderLabels(labels);
  int column = 0;
  for (int width : widths) list->setColumnWidth(column++, width);
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSortingEnabled(false);
  // Qt would otherwise stretch the last column to the edge of the list and override the width set
  // for it above.
  list->header()->setStretchLastSection(false);
  return list;
}

QListWidget* MakeListBox(UINT id) {
  auto* list = MakeQtChild<QListWidget>();
  CDialog::SetControlId(list, id);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPushButton* AddButton(QBoxLayout* layout, UINT id, const QString& text) {
  auto* button = MakeQtChild<QPushButton>(text);
  CDialog::SetControlId(button, id);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // the focused one instead of the dialog's default button.
  button->setAutoDefault(false);
  layout->addWidget(button);
  return button;
}

QWidget* Labelled(const QString& label, QWidget* control) {
  auto* box = MakeQtChild<QWidget>();
  auto* layout = MakeQtChild<QVBoxLayout>(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeQtChild<QLabel>(label));
  layout->addWidget(control, 1);
  return box;
}

QComboBox* MakeEditableCombo(UINT id) {
  auto* combo = MakeQtChild<QComboBox>();
  CDialog::SetControlId(combo, id);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  return combo;
}

QLineEdit* MakeLineEdit(UINT id, bool readOnly, bool password) {
  auto* edit = MakeQtChild<QLineEdit>();
  CDialog::SetControlId(edit, id);
  edit->setReadOnly(readOnly);
  if (password) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

void LayOutListDialog(CDialog* dialog, UINT dialogId, UINT listId, QWidget* list,
                      std::initializer_list<ButtonHandler> buttons) {
  auto* layout = MakeQtChild<QHBoxLayout>(dialog);
  layout->addWidget(Labelled(UsersText(dialogId, listId), list), 1);
  auto* column = MakeQtChild<QVBoxLayout>();
  layout->addLayout(column);
  for (const auto& [id, handler] : buttons) {
    // The connection keeps its own copy of the handler, so the initializer list may go once this
    // function returns. With the dialog as context, the connection ends when the dialog is
    // destroyed.
    QObject::connect(AddButton(column, id, UsersText(dialogId, id)), &QPushButton::clicked, dialog, handler);
  }
  column->addStretch(1);
  QDialogButtonBox* box = dialog->CreateOkCancelButtons();
  box->setOrientation(Qt::Vertical);
  column->addWidget(box);
}

CStringArray ListBoxTexts(const QListWidget* list) {
  CStringArray out;
  for (int i = 0; i < list->count(); ++i) out.push_back(FromQString(list->item(i)->text()));
  return out;
}

void SetListBoxTexts(QListWidget* list, const CStringArray& texts) {
  list->clear();
  for (const CString& text : texts) list->addItem(ToQString(text));
}

BOOL RemoveHighlighted(QListWidget* list) {
  int row = list->currentRow();
  // Qt tracks the current row apart from the selection, so a row can be current without being
  // highlighted; both are tested before anything is removed.
  if (row < 0 || list->currentItem() == nullptr || !list->currentItem()->isSelected()) return FALSE;
  std::unique_ptr<QListWidgetItem> taken(list->takeItem(row));  // a taken item is the caller's
  // As with the platform's list boxes, nothing is highlighted after a removal.
  list->setCurrentItem(nullptr);
  list->clearSelection();
  return TRUE;
}

int HighlightedRow(const QTreeWidget* list) {
  QTreeWidgetItem* item = list->currentItem();
  if (item == nullptr || !item->isSelected()) return -1;
  // Rows are expected at the top level: for a nested item indexOfTopLevelItem gives -1, the same
  // answer as for no highlight.
  return list->indexOfTopLevelItem(item);
}

void RemoveRow(QTreeWidget* list, int row) {
  // The row is freed on return, so pointers to it must not be used afterwards, and the rows below
  // it move up by one index.
  std::unique_ptr<QTreeWidgetItem> taken(list->takeTopLevelItem(row));  // a taken row is the caller's
  list->setCurrentItem(nullptr);
  list->clearSelection();
}

void SetRowTexts(QTreeWidgetItem* row, std::initializer_list<CString> texts) {
  int column = 0;
  for (const CString& text : texts) row->setText(column++, ToQString(text));
}

CStringArray UserNamesButFirst(const COwnedArray<CUser>* users) {
  CStringArray out;
  if (users == nullptr) return out;
  // Starting at 1 skips the first user: of A, B and C the result is B and C, and an array of none
  // or one gives an empty result.
  for (std::size_t i = 1; i < users->size(); ++i) out.push_back((*users)[i]->m_name);
  return out;
}

BOOL CheckAdministrator(const CODatabase& database) {
  if (database.IsCurrentUserAdministrator()) return TRUE;
  AfxMessageBox(IDS_USERS_ADMIN_ONLY, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL AskDelete() { return AfxMessageBox(IDS_ASK_DELETE, MB_YESNO | MB_ICONQUESTION) == IDYES; }

BOOL ContainsNoCase(const CStringArray& names, const CString& name) {
  for (const CString& entry : names) {
    if (entry.CompareNoCase(name) == 0) return TRUE;
  }
  return FALSE;
}

void AppendUniqueNoCase(CStringArray& names, const CString& name) {
  // The spelling that came first stays: with "Sales" in the array, "SALES" is not added.
  if (!ContainsNoCase(names, name)) names.push_back(name);
}
