/*
 * Runs the two dialogs that pick tables by ticking names in a list. In both, m_names and m_checked
 * run in parallel, and ExchangeChecks carries the ticks between the flags and the list lines, so
 * the lines have to be filled in before the flags are shown. The export dialog only gathers
 * choices and checks them on OK. The import dialog also loads a document into a database it owns,
 * which its preview grid points into, so the grid must let go of a table before that database is
 * replaced or destroyed.
 */
#include "app/document_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_ids.h"
#include "app/app_resources.h"
#include "app/dialog_controls.h"
#include "app/table_rights.h"
#include "document/document_file.h"
#include "model/app_settings.h"
#include "model/database.h"
#include "model/table_def.h"
#include "platform/base/string_table.h"
#include "platform/base/ui_sink.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "tabletools/table_preview_grid.h"
#include "tabletools/tabletools_strings.h"

namespace {

// Both dialogs give the list the same id, which is how ExchangeChecks finds it in either of them.
QListWidget* MakeCheckList() {
  auto* list = MakeQtChild<QListWidget>();
  CDialog::SetControlId(list, 1493);
  return list;
}

// Every line starts unticked; the marks come from m_checked with the next exchange towards the
// controls.
void FillCheckList(QListWidget* list, const CStringArray& names) {
  list->clear();
  for (const CString& name : names) {
    auto* item = MakeQtChild<QListWidgetItem>(ToQString(name), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

// The check marks follow their names: each name's entry (found by its exact text) takes
// the flag, or gives it back.
void ExchangeChecks(CDataExchange* dx, const CStringArray& names, std::vector<int>& checked) {
  auto* list = qobject_cast<QListWidget*>(dx->PrepareCtrl(1493));
  if (list == nullptr) return;
  // Brings the flags to one per name: three names with flags {1} give {1, 0, 0}, so a name without
  // a flag counts as unticked.
  checked.resize(names.size(), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The match is by case as well, so "Data" and "data" are separate entries. Names need to be
    // distinct, since only the first line found is used.
    QList<QListWidgetItem*> found =
        list->findItems(ToQString(names[i]), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name that has no line keeps the flag it had.
    if (found.isEmpty()) continue;
    if (dx->m_bSaveAndValidate) {
      checked[i] = found.first()->checkState() == Qt::Checked ? 1 : 0;
    } else {
      found.first()->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
    }
  }
}

}  // namespace

CExportDocumentDlg::CExportDocumentDlg(QWidget* parent) : CDialog(IDD_EXPORT_DOCUMENT, parent) {
  setWindowTitle(DialogText(IDD_EXPORT_DOCUMENT, "caption"));
  auto* layout = MakeQtChild<QVBoxLayout>(this);
  layout->addWidget(MakeQtChild<QLabel>(DialogText(IDD_EXPORT_DOCUMENT, "list")));
  layout->addWidget(MakeCheckList());
  auto* row = MakeQtChild<QHBoxLayout>();
  layout->addLayout(row);
  row->addWidget(MakeQtChild<QLabel>(DialogText(IDD_EXPORT_DOCUMENT, 1018)));
  auto* edit = MakeQtChild<QLineEdit>();
  edit->setReadOnly(true);
  SetControlId(edit, 1018);
  row->addWidget(edit);
  auto* browse = MakeQtChild<QPushButton>(DialogText(IDD_EXPORT_DOCUMENT, 1019));
  SetControlId(browse, 1019);
  row->addWidget(browse);
  connect(browse, &QPushButton::clicked, this, &CExportDocumentDlg::OnBrowse);
  auto* check = MakeQtChild<QCheckBox>(DialogText(IDD_EXPORT_DOCUMENT, 1234));
  SetControlId(check, 1234);
  layout->addWidget(check);
  layout->addWidget(CreateOkCancelButtons());
}

BOOL CExportDocumentDlg::OnInitDialog() {
  // The lines have to be there before the base class runs: an exchange made while the list is
  // empty would skip every name and show no ticks.
  FillCheckList(GetDlgItem<QListWidget>(1493), m_names);
  return CDialog::OnInitDialog();
}

void CExportDocumentDlg::DoDataExchange(CDataExchange* dx) {
  ExchangeChecks(dx, m_names, m_checked);
  DDX_Text(dx, 1018, m_fileName);
  DDX_Check(dx, 1234, m_withoutDesigns);
}

void CExportDocumentDlg::OnBrowse() {
  // Saves the ticks and the option first, so that a later exchange back to the controls shows them
  // as the user left them.
  UpdateData(TRUE);
  FileDialogRequest request;
  request.open = false;
  request.filter = LoadResString(IDS_ODB_FILTER);
  request.initialName = m_fileName;
  request.overwritePrompt = true;
  request.keepTypedName = true;  // the new document is an archive whatever it is called
  BrowseInto(this, request, m_fileName);
}

void CExportDocumentDlg::OnOK() {
  // The checks below read the members, not the controls, so the exchange has to come first. Each
  // early return leaves the dialog open with the choices intact.
  if (!UpdateData(TRUE)) return;
  if (m_fileName.IsEmpty()) {
    AfxMessageBox(IDS_ENTER_FILE_NAME, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // A document without tables would be no export (and would keep relations to tables
  // it does not hold).
  if (std::find(m_checked.begin(), m_checked.end(), 1) == m_checked.end()) {
    AfxMessageBox(IDS_NO_TABLE_CHOSEN, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

CImportDocumentDlg::CImportDocumentDlg(QWidget* parent) : CDialog(IDD_IMPORT_DOCUMENT, parent) {
  setWindowTitle(DialogText(IDD_IMPORT_DOCUMENT, "caption"));
  auto* layout = MakeQtChild<QHBoxLayout>(this);
  m_pPreview = MakeQtChild<CTablePreviewGrid>();
  m_pPreview->setMinimumSize(320, 240);
  SetControlId(m_pPreview, kPreviewGrid);
  layout->addWidget(m_pPreview, 1);
  auto* steps = MakeQtChild<QVBoxLayout>();
  layout->addLayout(steps);
  steps->addWidget(MakeQtChild<QLabel>(DialogText(IDD_IMPORT_DOCUMENT, "step1")));
  auto* choose = MakeQtChild<QPushButton>(DialogText(IDD_IMPORT_DOCUMENT, 1534));
  SetControlId(choose, 1534);
  steps->addWidget(choose);
  connect(choose, &QPushButton::clicked, this, &CImportDocumentDlg::OnChooseFile);
  steps->addWidget(MakeQtChild<QLabel>(DialogText(IDD_IMPORT_DOCUMENT, "step2")));
  QListWidget* tables = MakeCheckList();
  steps->addWidget(tables);
  connect(tables, &QListWidget::currentRowChanged, this, &CImportDocumentDlg::OnSelectTable);
  steps->addWidget(MakeQtChild<QLabel>(DialogText(IDD_IMPORT_DOCUMENT, "step3")));
  QDialogButtonBox* buttons = CreateOkCancelButtons();
  steps->addWidget(buttons);
  // Cancel rather than OK is the default, so Enter does not start an import unless the focus is on
  // a button that does. The buttons must already exist for the lookup by id.
  GetDlgItem<QPushButton>(IDCANCEL)->setDefault(true);
}

// The grid is a child widget and is destroyed by the base class, after the member m_database has
// gone, so it has to give up its table here.
CImportDocumentDlg::~CImportDocumentDlg() {
  // The previewed table goes with the database.
  m_pPreview->SetTable(nullptr);
}

void CImportDocumentDlg::ShowPreview(COTableDef* table) {
  m_pPreview->SetTable(table);
}

void CImportDocumentDlg::OnSelectTable(int row) {
  // Qt reports row -1 when no line is current, as can happen when the list is cleared.
  if (row < 0 || row >= static_cast<int>(m_names.size()) || m_database == nullptr) return;
  // The row indexes m_names, not the database: tables the user may not view are left out of the
  // list. With the second of three tables left out, row 1 is the third table, hence the lookup by
  // name.
  COTableDef* table = m_database->FindTable(m_names[static_cast<std::size_t>(row)]);
  if (table == nullptr) {
    AfxMessageBox(FormatResString(IDS_TABLE_MISSING, m_names[static_cast<std::size_t>(row)]), MB_OK);
    return;
  }
  ShowPreview(table);
}

void CImportDocumentDlg::DoDataExchange(CDataExchange* dx) { ExchangeChecks(dx, m_names, m_checked); }

void CImportDocumentDlg::OnChooseFile() {
  FileDialogRequest request;
  request.open = true;
  request.filter = LoadResString(IDS_ODB_FILTER);
  request.defaultExtension = "odb";
  CString path = AskFileName(request, this);
  // An empty path changes nothing: the tables listed before stay, with their ticks.
  if (!path.IsEmpty()) LoadDocument(path);
}

BOOL CImportDocumentDlg::LoadDocument(const CString& path) {
  CFile probe;
  // Tried before anything is cleared, so a file that cannot be opened leaves the previous document
  // listed. A failure after this point leaves the dialog empty.
  if (!probe.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  probe.Close();
  // The grid may still show a table of the old database, so it is emptied before the reset
  // destroys that table.
  ShowPreview(nullptr);
  m_database.reset();
  m_names.clear();
  m_checked.clear();
  FillCheckList(GetDlgItem<QListWidget>(1493), m_names);

  // The imported document's character set is not the program's.
  BYTE charset = DefaultCharset();
  CDocumentData data;
  try {
    DocumentLoadResult result = LoadDocumentFile(path, data);
    // Put back as soon as the load returns, and first thing in both handlers, so that the messages
    // and the listing below run under the program's own character set.
    SetDefaultCharset(charset);
    if (result == DocumentLoadResult::tooNew) return FALSE;
  } catch (const CFileException& e) {
    SetDefaultCharset(charset);
    // A cancelled login lists nothing, silently.
    if (!(e.m_cause == CFileException::genericException && e.m_lOsError == 13)) {
      AfxMessageBox(LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC), MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
  } catch (const CException&) {
    SetDefaultCharset(charset);
    AfxMessageBox(LoadResString(AFX_IDP_FAILED_TO_OPEN_DOC), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Taken over from the local data, so the tables outlive this call and can be previewed and
  // copied while the dialog exists.
  m_database = std::move(data.m_database);
  // A document without a database counts as one with no tables, which spares the code below a null
  // check.
  if (m_database == nullptr) m_database = std::make_unique<CODatabase>();
  m_userName = m_database->m_currentUser;
  for (int i = 0; i < m_database->GetTableCount(); ++i) {
    COTableDef* table = m_database->GetTable(i);
    if (table == nullptr) continue;
    if (!CanViewTable(table)) {
      // The user is told of each table withheld, and the loop goes on with the rest.
      ReportNoViewRight(table->GetName());
      continue;
    }
    // Name and flag are added together, which keeps the two lists in step.
    m_names.push_back(table->GetName());
    m_checked.push_back(1);
  }
  FillCheckList(GetDlgItem<QListWidget>(1493), m_names);
  // Has to follow the fill, which leaves all lines unticked; this sets the ticks from m_checked.
  UpdateData(FALSE);
  // With no table to list the grid stays empty, and the result is still TRUE because the document
  // was read.
  if (!m_names.empty()) ShowPreview(m_database->FindTable(m_names.front()));
  return TRUE;
}
