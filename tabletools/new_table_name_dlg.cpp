#include "tabletools/new_table_name_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/data/adox_catalog.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/design_names.h"
#include "tabletools/tabletools_strings.h"

CNewTableNameDlg::CNewTableNameDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("青格舟"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeLabel(QStringLiteral("请输入数据表名称:")));
  AddControl(layout, kName, MakeQtChild<QLineEdit>());
  layout->addWidget(CreateOkCancelButtons());
}

void CNewTableNameDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kName, m_name); }

void CNewTableNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_name.IsEmpty()) {
    ShowMessage(IDS_ENTER_NAME);
    return;
  }
  if (m_database != nullptr && m_table != nullptr) {
    // Names that differ only in case would meet in the database's columns and keys.
    if (UINT refusal = CheckTableName(m_database, m_table, m_name)) {
      ShowNameMessage(refusal, m_name);
      return;
    }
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
          ShowMessage(IDS_TABLE_NAME_EXISTS, m_name);
          return;
        }
      }
    }
  }
  EndDialog(IDOK);
}
