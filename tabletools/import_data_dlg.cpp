/*
 * Connects to an ODBC source, lists its tables with check marks and reads a table's rows only when
 * it is previewed or imported. OnSelectSource fills m_catalog, m_names and m_flags in step, so one
 * index serves all three. Preview and OK both go through TableOf, which keeps what it has read in
 * m_database, so a previewed table is not read again. The grid only borrows tables from m_database
 * and must be unbound before they go.
 */
#include "tabletools/import_data_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid/long_operation.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "model/text_utils.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/dialog_util.h"
#include "tabletools/tabletools_strings.h"

CImportDataDlg::CImportDataDlg(QWidget* parent) : CDialog(IDD, parent) {
  setWindowTitle(QStringLiteral("导入数据"));
  auto* top = MakeQtChild<QHBoxLayout>(this);
  m_pGrid = MakeQtChild<COTableDefCtrl>(0, 0, 0, 0);
  SetControlId(m_pGrid, kGrid);
  m_pGrid->setMinimumSize(420, 300);
  top->addWidget(m_pGrid, 1);

  auto* side = MakeQtChild<QVBoxLayout>();
  top->addLayout(side);
  side->addWidget(MakeLabel(QStringLiteral("步骤1:")));
  auto* source = AddControl(side, kSource, MakeQtChild<QComboBox>());
  source->setEditable(true);
  source->setToolTip(QStringLiteral("数据源名称，或连接字符串（Driver=...;...）"));
  auto* select = AddControl(side, kSelectSource, MakeQtChild<QPushButton>(QStringLiteral("&S.选择数据源")));
  connect(select, &QPushButton::clicked, this, [this] { OnSelectSource(); });

  side->addWidget(MakeLabel(QStringLiteral("步骤2:")));
  side->addWidget(MakeLabel(QStringLiteral("选择数据表:")));
  m_pList = AddControl(side, kTables, MakeQtChild<QListWidget>());
  connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnSelectionChanged(); });

  side->addWidget(MakeLabel(QStringLiteral("步骤3:")));
  side->addWidget(CreateOkCancelButtons());
  GetDlgItem<QPushButton>(IDOK)->setDefault(false);
  GetDlgItem<QPushButton>(IDCANCEL)->setDefault(true);
}

CImportDataDlg::~CImportDataDlg() {
  // This body runs before m_database is destroyed, while the grid, a child widget, goes only later
  // with the base class; unbinding here keeps it from pointing at a destroyed table.
  if (m_pGrid != nullptr) m_pGrid->SetTableDef(nullptr);
}

BOOL CImportDataDlg::OnInitDialog() {
  auto* source = GetDlgItem<QComboBox>(kSource);
  source->clear();
  for (const CString& name : ListOdbcDataSources()) source->addItem(ToQString(name));
  source->setEditText(ToQString(m_strConnection));
  GetDlgItem<QPushButton>(IDOK)->setEnabled(false);
  m_pGrid->SetCellMenuId(0);
  m_pGrid->SetEditable(FALSE);
  return TRUE;
}

void CImportDataDlg::OnSelectSource() {
  m_strConnection = FromQString(GetDlgItem<QComboBox>(kSource)->currentText()).Trim();
  // A bare name is a data source of the driver manager.
  const CString text = m_strConnection.Find('=') >= 0 ? m_strConnection : "DSN=" + m_strConnection;
  // Unbound before m_database is cleared below, since the grid may be showing one of its tables.
  m_pGrid->SetTableDef(nullptr);
  m_pList->clear();
  // Until a source answers there is nothing to import.
  GetDlgItem<QPushButton>(IDOK)->setEnabled(false);
  m_names.clear();
  m_flags.clear();
  m_catalog.clear();
  m_database.Clear();
  CString error;
  {
    CWaitCursor wait;
    if (!m_source.Open(text, &error) || !m_source.ListTables(&m_catalog, &error)) {
      // A failed open and a failed listing end alike. The catalog is cleared again because a
      // listing that failed may have left rows in it.
      m_source.Close();
      m_catalog.clear();
      ShowMessage(IDS_ODBC_CONNECT_FAILED, error);
      return;
    }
  }
  m_database.SetName(m_source.GetDatabaseName());
  for (const CTableCatalogRow& row : m_catalog) {
    m_names.push_back(CatalogTableName(row));
    m_flags.push_back(1);
  }
  FillCheckList(m_pList, m_names, m_flags);
  GetDlgItem<QPushButton>(IDOK)->setEnabled(true);
  // Changes the current row and so runs OnSelectionChanged, which reads the first table for the
  // preview.
  if (m_pList->count() > 0) m_pList->setCurrentRow(0);
}

// The index must be below the size of m_names, which has one entry for each row of m_catalog.
COTableDef* CImportDataDlg::TableOf(std::size_t i) {
  const CString& name = m_names[i];
  // Two names that differ only in case share the table read first.
  if (COTableDef* table = m_database.FindTable(name)) return table;
  CString error;
  std::unique_ptr<COTableDef> table;
  bool cancelled = false;
  {
    CWaitCursor wait;
    CLongOperation operation(this, LoadResString(IDS_IMPORTING));
    table = m_source.ReadTable(m_catalog[i], name, &error, operation.Progress());
    cancelled = operation.WasCancelled();
  }
  // Tested before the null check, so that a reading the user stopped is not reported as an error;
  // whatever was read is discarded.
  if (cancelled) return nullptr;
  if (!table) {
    ShowMessage(IDS_ODBC_READ_FAILED, error);
    return nullptr;
  }
  // The plain pointer is taken before ownership is handed to m_database.
  COTableDef* raw = table.get();
  return m_database.AddTable(std::move(table)) ? raw : nullptr;
}

void CImportDataDlg::OnSelectionChanged() {
  const int row = m_pList->currentRow();
  // The current row is -1 when nothing is selected, for instance in an empty list.
  if (row < 0 || static_cast<std::size_t>(row) >= m_names.size()) return;
  // Items are exchanged by their text, as the check marks are.
  const CString name = FromQString(m_pList->item(row)->text());
  const int index = FindStringInArray(m_names, name);
  if (index < 0) {
    ShowMessage(IDS_TABLE_MISSING, name);
    return;
  }
  // When the table could not be read, TableOf gives null and the grid is left without one.
  m_pGrid->SetTableDef(TableOf(static_cast<std::size_t>(index)), 0);
  m_pGrid->SetEditable(FALSE);
}

void CImportDataDlg::OnOK() {
  ReadCheckList(m_pList, m_names, m_flags);
  for (std::size_t i = 0; i < m_names.size(); ++i) {
    // The first table that fails stops the import and keeps the dialog open. Those read before it
    // stay in m_database and are reused at the next OK. Previewed but unchecked tables stay there
    // too, so the caller has to go by m_flags.
    if (m_flags[i] != 0 && TableOf(i) == nullptr) return;
  }
  EndDialog(IDOK);
}
