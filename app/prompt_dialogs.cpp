#include "app/prompt_dialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "formula/formula_variables.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"

namespace {
template <class T>
T* AddControl(QBoxLayout* layout, UINT id, T* control) {
  CDialog::SetControlId(control, id);
  layout->addWidget(control);
  return control;
}
}  // namespace

CFavoriteNameDlg::CFavoriteNameDlg(QWidget* parent) : CDialog(IDD_FAVORITE_NAME, parent) {
  setWindowTitle(DialogText(IDD_FAVORITE_NAME, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_FAVORITE_NAME, "label")));
  AddControl(layout, 1016, MakeQtChild<QLineEdit>())->setMaxLength(kMaxName);
  layout->addWidget(CreateOkCancelButtons());
}

void CFavoriteNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1016, m_name); }

void CFavoriteNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_name.Trim();
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  for (const CString& sibling : m_siblings) {
    if (sibling == m_name) {
      CString text;
      text.Format(LoadResString(IDS_FOLDER_NAME_EXISTS).GetString(), m_name.GetString());
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  EndDialog(IDOK);
}

COrderAdjustDlg::COrderAdjustDlg(QWidget* parent) : CDialog(IDD_ORDER_ADJUST, parent) {
  setWindowTitle(DialogText(IDD_ORDER_ADJUST, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  AddControl(row, 1215, MakeQtChild<QListWidget>());
  auto* buttons = MakeQtChild<QVBoxLayout>();
  row->addLayout(buttons);
  auto* up = AddControl(buttons, 1505, MakeQtChild<QPushButton>(DialogText(IDD_ORDER_ADJUST, 1505)));
  auto* down = AddControl(buttons, 1506, MakeQtChild<QPushButton>(DialogText(IDD_ORDER_ADJUST, 1506)));
  buttons->addStretch();
  connect(up, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
  connect(down, &QPushButton::clicked, this, [this] { MoveSelection(1); });
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_ORDER_ADJUST, "note")));
  layout->addWidget(CreateOkCancelButtons());
}

BOOL COrderAdjustDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(1215);
  list->clear();
  for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(m_names[i]), list);
    item->setData(Qt::UserRole, i);
  }
  return CDialog::OnInitDialog();
}

void COrderAdjustDlg::MoveSelection(int step) {
  auto* list = GetDlgItem<QListWidget>(1215);
  int row = list->currentRow();
  int target = row + step;
  if (row < 0 || target < 0 || target >= list->count()) return;
  QListWidgetItem* item = list->takeItem(row);
  list->insertItem(target, item);
  list->setCurrentRow(target);
}

void COrderAdjustDlg::OnOK() {
  auto* list = GetDlgItem<QListWidget>(1215);
  CStringArray names;
  std::vector<int> order;
  for (int i = 0; i < list->count(); ++i) {
    names.push_back(FromQString(list->item(i)->text()));
    order.push_back(list->item(i)->data(Qt::UserRole).toInt());
  }
  m_names = std::move(names);
  m_order = std::move(order);
  EndDialog(IDOK);
}

CNewTableNameDlg::CNewTableNameDlg(QWidget* parent) : CDialog(IDD_NEW_TABLE_NAME, parent) {
  setWindowTitle(DialogText(IDD_NEW_TABLE_NAME, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_NEW_TABLE_NAME, "label")));
  AddControl(layout, 1079, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

void CNewTableNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, 1079, m_name); }

void CNewTableNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (m_database != nullptr && m_table != nullptr) {
    // A database-backed document also has the tables of its database to avoid.
    if (!m_database->m_connectionString.IsEmpty()) {
      CADOXCatalog catalog;
      CString error;
      if (catalog.OpenEx(m_database->m_connectionString, error)) {
        bool taken = false;
        try {
          taken = catalog.HasTable(m_name) != FALSE;
        } catch (const CDbException&) {
          // A catalog that cannot answer skips this test.
        }
        if (taken) {
          CString text;
          text.Format(LoadResString(IDS_TABLE_NAME_EXISTS).GetString(), m_name.GetString());
          AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
          return;
        }
      }
    }
    for (int i = 0; i < m_database->GetTableCount(); ++i) {
      COTableDef* other = m_database->GetTable(i);
      if (other != nullptr && other != m_table && other->GetName() == m_name) {
        CString text;
        text.Format(LoadResString(IDS_TABLE_NAME_EXISTS).GetString(), m_name.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
      }
    }
  }
  EndDialog(IDOK);
}

CVariablePromptDlg::CVariablePromptDlg(QWidget* parent) : CDialog(IDD_VARIABLE_PROMPT, parent) {
  setWindowTitle(DialogText(IDD_VARIABLE_PROMPT, "caption"));
  auto* grid = MakeQtChild<QGridLayout>(this);
  auto* question = MakeQtChild<QLabel>(DialogText(IDD_VARIABLE_PROMPT, 1588));
  SetControlId(question, 1588);
  grid->addWidget(question, 0, 0);
  auto* ok = MakeQtChild<QPushButton>(DialogText(IDD_VARIABLE_PROMPT, IDOK));
  SetControlId(ok, IDOK);
  ok->setDefault(true);
  grid->addWidget(ok, 0, 1);
  auto* cancel = MakeQtChild<QPushButton>(DialogText(IDD_VARIABLE_PROMPT, IDCANCEL));
  SetControlId(cancel, IDCANCEL);
  grid->addWidget(cancel, 1, 1);
  auto* answer = MakeQtChild<QLineEdit>();
  SetControlId(answer, 1587);
  grid->addWidget(answer, 2, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CVariablePromptDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1587, m_strValue);
  DDX_Text(dx, 1588, m_strPrompt);
}

void InstallVariablePrompt(bool install) {
  if (!install) {
    SetVariablePrompt(nullptr);
    return;
  }
  SetVariablePrompt([](const CString& prompt, CString& answer) {
    CVariablePromptDlg dlg;
    dlg.m_strPrompt = prompt;
    if (dlg.DoModal() != IDOK) return false;
    answer = dlg.m_strValue;
    return true;
  });
}
