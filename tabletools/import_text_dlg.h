#pragma once
// CImportTextDlg (dialog 204, "导入文本表格"): a text or CSV file read into a new table.
// The user picks the file (1568), a separator (comma 1593, semicolon 1594, tab 1595,
// space 1591, or the first character typed into 1596 with 1592 "其它:") and, when the
// guess is wrong, an encoding (1597); the preview grid (1303) shows the first lines as
// they will be split, under the field names they will get, and label 1598 says which
// encoding was read. OK reads the whole file (ops/text_import.h) into m_pTable, named
// after the file, showing a progress window whose Cancel stops the reading (the dialog
// then stays open, with no table); without a file it closes with no table. The dialog never touches a
// document: the caller adds the table or appends its rows.

#include <memory>

#include "platform/ui/dialog.h"
#include "tabletools/ops/text_import.h"

class COTableDef;
class CTablePreviewGrid;

class CImportTextDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 204;
  static constexpr UINT kChooseFile = 1568, kGrid = 1303, kComma = 1593, kSemicolon = 1594, kTab = 1595,
                        kSpace = 1591, kOther = 1592, kOtherText = 1596, kEncoding = 1597,
                        kEncodingNote = 1598;
  // Lines the preview shows at most.
  static constexpr std::size_t kPreviewRows = 1000;

  explicit CImportTextDlg(QWidget* parent = nullptr);
  ~CImportTextDlg() override;

  CString m_strTableName;  // the file's name without extension
  CString m_strFilePath;
  CString m_strOther;                    // edit 1596
  std::unique_ptr<COTableDef> m_pTable;  // after OK: the new table (null without a file)

  // The separator the checked button stands for (the first whole character of 1596 for
  // "其它:"; empty when that is empty).
  CString CurrentSeparator() const;
  // Chooses the file (the file dialog), then shows it.
  void OnChooseFile();
  // Reads the preview again with the current separator and encoding.
  void ReloadPreview();
  CTablePreviewGrid* PreviewGrid() const { return m_pGrid; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  TextImportOptions Options() const;
  // Tells why the file gave no table; a file without a line is no error.
  void ReportNoTable(const TextImportInfo& info) const;

  CTablePreviewGrid* m_pGrid = nullptr;
  std::unique_ptr<COTableDef> m_pPreview;
};
