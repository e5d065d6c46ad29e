/*
 * Lets the user tick which related tables to show. OnInitDialog builds the entries from the
 * relations and the ticks from m_reservedTexts; OnOK turns the ticks back into that same array of
 * the table definition, which is not written before then.
 */
#include "tabletools/show_related_tables_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/database.h"
#include "model/table_def.h"
#include "platform/ui/qt_owned.h"
#include "tabletools/dialog_util.h"
#include "tabletools/ops/related_tables.h"

CShowRelatedTablesDlg::CShowRelatedTablesDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("显示关联表"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  AddControl(layout, kList, MakeQtChild<QListWidget>());
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CShowRelatedTablesDlg::OnInitDialog() {
  auto* list = GetDlgItem<QListWidget>(kList);
  list->clear();
  if (m_pDatabase != nullptr && m_pTableDef != nullptr) {
    // The tables he may open only.
    const CStringArray names = ExactlyRelatedTables(*m_pDatabase, m_pTableDef->GetName());
    const CStringArray& shown = m_pTableDef->m_reservedTexts;
    // One flag for each entry of names, at the same index: with names A, B, C and only B in shown,
    // checked becomes 0, 1, 0.
    std::vector<UINT> checked;
    for (const CString& name : names)
      checked.push_back(std::find(shown.begin(), shown.end(), name) != shown.end());
    FillCheckList(list, names, checked);
  }
  return CDialog::OnInitDialog();
}

void CShowRelatedTablesDlg::OnOK() {
  if (m_pTableDef != nullptr) {
    // Collected in a separate array because the loop below still reads m_reservedTexts; the member
    // is replaced only after it.
    CStringArray checked = CheckedItems(GetDlgItem<QListWidget>(kList));
    // A table the user may not open was not offered: whether it shows stays as it was.
    for (const CString& name : m_pTableDef->m_reservedTexts) {
      // A name that no table bears, or any name without a database, gives null here and is not
      // carried over.
      const COTableDef* table = m_pDatabase != nullptr ? m_pDatabase->FindTableExact(name) : nullptr;
      if (table != nullptr && table->IsClosedToUser()) checked.push_back(name);
    }
    m_pTableDef->m_reservedTexts = checked;
  }
  EndDialog(IDOK);
}
