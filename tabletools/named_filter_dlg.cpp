/*
 * Manages a table's named conditions through a list whose rows mirror the names in m_pTable. The
 * name is the key: handlers read it from the current row and use it to look up, replace, remove or
 * apply the condition. Changes go to the table first and then to the list, so the two stay in
 * step. Selecting a row puts its condition into m_shownCondition and from there into the label.
 * m_pTable must be set before the dialog runs, as must m_pDatabase, which is passed on to the
 * condition editor.
 */
#include "tabletools/named_filter_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "formula/db_expression.h"
#include "formula/formula_variables.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/name_condition_dlg.h"
#include "tabletools/tabletools_strings.h"

CNamedFilterDlg::CNamedFilterDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("命名筛选条件"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  auto* left = MakeQtChild<QVBoxLayout>();
  layout->addLayout(left);
  left->addWidget(MakeLabel(QStringLiteral("筛选条件列表:")));
  m_list = AddControl(left, kList, MakeQtChild<QListWidget>());
  auto* shown = AddControl(left, kShown, MakeLabel(QString()));
  shown->setWordWrap(true);
  auto* buttons = MakeQtChild<QVBoxLayout>();
  layout->addLayout(buttons);
  const std::pair<UINT, const char*> actions[] = {{kAdd, "增加"}, {kDelete, "删除"}, {kEdit, "编辑"}, {kFilter, "筛选"}};
  for (const auto& [id, text] : actions) {
    auto* b = AddControl(buttons, id, MakeQtChild<QPushButton>(QString::fromUtf8(text)));
    connect(b, &QPushButton::clicked, this, [this, id = id] {
      switch (id) {
        case kAdd: OnAdd(); break;
        case kDelete: OnDelete(); break;
        case kEdit: OnEdit(); break;
        default: OnFilter(); break;
      }
    });
  }
  buttons->addStretch();
  auto* close = AddControl(buttons, IDOK, MakeQtChild<QPushButton>(QStringLiteral("关闭")));
  connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { OnSelect(); });
}

BOOL CNamedFilterDlg::OnInitDialog() {
  {
    // Refilling the list can change its current row; the blocker keeps OnSelect from running on a
    // half-filled list. It ends with this block, so that setCurrentRow(0) below does reach
    // OnSelect and shows the first condition.
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    if (m_pTable != nullptr) {
      m_pTable->m_namedConditions.ForEach(
          [this](const CString& name, const CString&) { m_list->addItem(ToQString(name)); });
    }
  }
  m_shownCondition.Empty();
  CDialog::OnInitDialog();
  if (m_list->count() > 0) m_list->setCurrentRow(0);
  EnableEditing();
  return TRUE;
}

void CNamedFilterDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kShown, m_shownCondition); }

// Called after the number of rows may have changed. The filter button is not switched here;
// OnFilter returns by itself when no row is current.
void CNamedFilterDlg::EnableEditing() {
  bool any = m_list->count() > 0;
  GetDlgItem(kDelete)->setEnabled(any);
  GetDlgItem(kEdit)->setEnabled(any);
}

int CNamedFilterDlg::RowOf(const CString& name, int except) const {
  for (int row = 0; row < m_list->count(); ++row) {
    if (row != except && FromQString(m_list->item(row)->text()) == name) return row;
  }
  return -1;
}

void CNamedFilterDlg::OnSelect() {
  int row = m_list->currentRow();
  // The row is -1 when the list has no current entry. The label is left as it is then, which is
  // why OnDelete clears it after the last entry goes.
  if (row < 0 || m_pTable == nullptr) return;
  m_shownCondition = m_pTable->GetNamedCondition(FromQString(m_list->item(row)->text()));
  UpdateData(FALSE);
}

void CNamedFilterDlg::OnAdd() {
  if (m_pTable == nullptr) return;
  CNameConditionDlg dlg(this);
  dlg.m_pTable = m_pTable;
  dlg.m_pDatabase = m_pDatabase;
  if (dlg.DoModal() != IDOK) return;
  // A name the table has already takes the new condition: the list keeps its one entry.
  m_pTable->SetNamedCondition(dlg.m_name, dlg.m_condition);
  // Rows start at 0, so -1 as the exception leaves no row out of the search.
  int row = RowOf(dlg.m_name, -1);
  if (row < 0) {
    m_list->addItem(ToQString(dlg.m_name));
    row = m_list->count() - 1;
  }
  m_list->setCurrentRow(row);
  // Called directly because setCurrentRow is silent when the row is already current. Adding "A"
  // again while "A" is selected would otherwise leave its former condition in the label.
  OnSelect();
  EnableEditing();
}

void CNamedFilterDlg::OnEdit() {
  int row = m_list->currentRow();
  if (row < 0 || m_pTable == nullptr) return;
  // The old name is kept because it is the key ReplaceNamedCondition needs once the user has typed
  // another.
  CString old = FromQString(m_list->item(row)->text());
  CNameConditionDlg dlg(this);
  dlg.m_pTable = m_pTable;
  dlg.m_pDatabase = m_pDatabase;
  dlg.m_name = old;
  dlg.m_condition = m_pTable->GetNamedCondition(old);
  if (dlg.DoModal() != IDOK) return;
  // Refused, the condition stays as it was, under its name.
  if (!m_pTable->ReplaceNamedCondition(old, dlg.m_name, dlg.m_condition)) return;
  // Renamed to another entry's name, the edited entry goes and that one shows the
  // condition now stored under it.
  if (const int other = RowOf(dlg.m_name, row); other >= 0) {
    std::unique_ptr<QListWidgetItem> gone(m_list->takeItem(row));
    // Removing a row shifts those below it up by one. With A, B, C, renaming A (row 0) to C finds
    // other = 2, and C then sits at 1; renaming C (row 2) to A finds other = 0, which does not
    // move.
    m_list->setCurrentRow(other < row ? other : other - 1);
  } else {
    m_list->item(row)->setText(ToQString(dlg.m_name));
  }
  // A changed text or condition does not change the current row, so the label is refreshed by
  // hand.
  OnSelect();
}

void CNamedFilterDlg::OnDelete() {
  if (!AskYesNo(IDS_CONFIRM_DELETE)) return;
  int row = m_list->currentRow();
  if (row < 0 || m_pTable == nullptr) return;
  if (!m_pTable->RemoveNamedCondition(FromQString(m_list->item(row)->text()))) return;
  // takeItem hands the item over to the caller, and the unique_ptr deletes it. When rows remain,
  // the list moves to a neighbour and its signal shows that one's condition.
  std::unique_ptr<QListWidgetItem> gone(m_list->takeItem(row));
  if (m_list->count() == 0) {
    m_shownCondition.Empty();
    UpdateData(FALSE);
  }
  EnableEditing();
}

void CNamedFilterDlg::OnFilter() {
  int row = m_list->currentRow();
  if (row < 0 || m_pTable == nullptr) return;
  // Each variable of the condition is asked again, even when it was answered before.
  FormulaVariableCache::RemoveAll();
  const CString name = FromQString(m_list->item(row)->text());
  // A condition that does not pass leaves the dialog open, with the table not filtered from here
  // and m_filtered untouched.
  if (!CheckFilterCondition(m_pTable, m_pTable->GetNamedCondition(name))) return;
  m_pTable->FilterByNamedCondition(name);
  m_filtered = TRUE;
  EndDialog(IDCANCEL);
}
