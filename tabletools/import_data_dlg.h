#pragma once
// CImportDataDlg (dialog 216, "导入数据"): tables imported from an ODBC data source. The
// user chooses a data source of the driver manager or types a connection text (combo
// 1494; Linux has no driver-manager prompt) and connects (9 "&S.选择数据源"); the
// source's tables are listed, checked (1493), and the selected one is previewed (1303) in
// a table grid, read-only: row numbers, numbers aligned as the table shows them.
// Only the catalog is read on connecting: a table's rows are read when it is previewed
// or, after OK, imported. After OK the tables of the checked names are in m_database,
// under those names, for the caller to clone into the document.

#include <vector>

#include "model/database.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"
#include "tabletools/ops/odbc_import.h"

class COTableDefCtrl;
class QListWidget;

class CImportDataDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 216;
  static constexpr UINT kSelectSource = 9, kSource = 1494, kTables = 1493, kGrid = 1303;

  explicit CImportDataDlg(QWidget* parent = nullptr);
  ~CImportDataDlg() override;

  CString m_strConnection;    // the data source or connection text of 1494
  CStringArray m_names;       // the catalog's table names, in catalog order
  std::vector<UINT> m_flags;  // parallel to m_names: non-zero = import it
  CODatabase m_database;      // the tables read from the source

  // Connects to the source of 1494 and lists its tables, all checked; the first is
  // previewed. A refused connection is said and leaves the list empty.
  void OnSelectSource();
  // Previews the table selected in 1493, reading it first when needed.
  void OnSelectionChanged();
  COTableDefCtrl* PreviewGrid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // The table of catalog entry i, read into m_database when not read yet (a progress
  // window shows a long read); null when the source refuses it (said) or the user
  // cancelled the reading (nothing said; OK then leaves the dialog open).
  COTableDef* TableOf(std::size_t i);

  COdbcSource m_source;
  std::vector<CTableCatalogRow> m_catalog;
  COTableDefCtrl* m_pGrid = nullptr;
  QListWidget* m_pList = nullptr;
};
