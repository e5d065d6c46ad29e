#pragma once
// What every administration dialog builds its controls from: the dialog texts of this
// library, report-style lists titled from a "|a|b|" string, list boxes read and written
// as name arrays, and the delete question.

#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"

class CDialog;
class CODatabase;
class CUser;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Makes this library's compiled resources (users/res) available; safe to call again.
void InitUsersResources();
// A text of this library's dialogs (users/res/dialog_text.txt); empty and asserted when
// missing.
QString UsersText(UINT dialogId, const char* key);
QString UsersText(UINT dialogId, UINT controlId);
// A string-table text as Qt shows it.
QString UsersString(UINT stringId);

// A report-style list `id` with full-row selection and no sorting (rows stay in the
// order they are added), columns titled by the items of the "|a|b|" string `titlesId`
// with the given widths. The caller gives it a parent.
QTreeWidget* MakeReportList(UINT id, UINT titlesId, std::initializer_list<int> widths);
// A plain list box `id`. The caller gives it a parent.
QListWidget* MakeListBox(UINT id);
// A button `id` captioned with `text`, appended to `layout`.
QPushButton* AddButton(QBoxLayout* layout, UINT id, const QString& text);
// A label and below it `control`, as one widget (labels sit above their lists).
QWidget* Labelled(const QString& label, QWidget* control);
// An editable combo box `id` that never adds what is typed to its list; a line edit
// `id`, read-only or with hidden characters as asked. The caller gives them a parent.
QComboBox* MakeEditableCombo(UINT id);
QLineEdit* MakeLineEdit(UINT id, bool readOnly = false, bool password = false);
// Lays `dialog` out as its list `listId` (under its label) with a column of buttons
// beside it, each captioned from the dialog's texts and running its handler, then OK and
// Cancel at the bottom.
using ButtonHandler = std::pair<UINT, std::function<void()>>;
void LayOutListDialog(CDialog* dialog, UINT dialogId, UINT listId, QWidget* list,
                      std::initializer_list<ButtonHandler> buttons);

// The entries of a list box in order.
CStringArray ListBoxTexts(const QListWidget* list);
// Replaces the entries of a list box.
void SetListBoxTexts(QListWidget* list, const CStringArray& texts);
// Removes the highlighted entry, leaving none highlighted; FALSE when none was.
BOOL RemoveHighlighted(QListWidget* list);
// The row of the highlighted entry of a report-style list; -1 when none.
int HighlightedRow(const QTreeWidget* list);
// Removes row `row` of a report-style list, leaving no row highlighted.
void RemoveRow(QTreeWidget* list, int row);
// The texts of a report-style row as Qt shows them.
void SetRowTexts(QTreeWidgetItem* row, std::initializer_list<CString> texts);

// The names of all users but the first (the administrator), in list order; none for null.
CStringArray UserNamesButFirst(const COwnedArray<CUser>* users);
// TRUE for the administrator (or a database without users); else says 34015 "只有管理员
// 才有权进行此操作。" and answers FALSE.
BOOL CheckAdministrator(const CODatabase& database);

// Asks 34274 "真的要删除？"; TRUE for Yes.
BOOL AskDelete();
// TRUE when `names` holds `name` ignoring case.
BOOL ContainsNoCase(const CStringArray& names, const CString& name);
// Appends `name` unless `names` holds it already ignoring case.
void AppendUniqueNoCase(CStringArray& names, const CString& name);
