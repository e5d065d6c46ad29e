#pragma once
// Moving tables between documents: the import dialog (242) reads another document and
// lets the user tick its tables; the export dialog (243) lets the user tick tables of
// this document and name the new document.

#include <memory>
#include <vector>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
class CTablePreviewGrid;

// "导出青格舟文件": the tables offered (check list 1493), the new file (edit 1018, browse
// 1019) and "不导出表结构" (1234). OK needs a file name (33912).
class CExportDocumentDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CExportDocumentDlg(QWidget* parent = nullptr);
  CStringArray m_names;
  std::vector<int> m_checked;  // one flag per name
  CString m_fileName;
  int m_withoutDesigns = 0;

  void OnBrowse();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// "导入青格舟文件": "&S.选择数据库文件" (1534) reads a document (logging in when its
// database asks for it) into a database of the dialog's own and lists the tables the
// user may view (check list 1493, all ticked). The caller copies the ticked tables before
// the dialog goes, since the database goes with it. The read-only grid (1303) previews the
// first listed table, then the line chosen.
class CImportDocumentDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CImportDocumentDlg(QWidget* parent = nullptr);
  ~CImportDocumentDlg() override;

  // Reads the document at `path` (the file button asks for it); FALSE when nothing was
  // listed.
  BOOL LoadDocument(const CString& path);
  void OnChooseFile();
  // A line of the table list chosen: its table previewed (34282 when it is gone).
  void OnSelectTable(int row);
  CTablePreviewGrid* PreviewGrid() const { return m_pPreview; }

  static constexpr UINT kPreviewGrid = 1303;

  std::unique_ptr<CODatabase> m_database;
  CStringArray m_names;
  std::vector<int> m_checked;
  CString m_userName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;

 private:
  // Shows all rows of `table` (of m_database; null empties the grid).
  void ShowPreview(COTableDef* table);

  CTablePreviewGrid* m_pPreview = nullptr;
};
