#pragma once
// CTableDesignDlg (dialog 166, "设计数据表"): edits the structure of one table on a private
// list of entries (FieldDesignItem), one per field: order, names, types, formulas,
// default data, required flags, text sizes, picture display. Nothing in the table changes
// until OK, which after the confirmation 33852 applies the list (ApplyFieldList) and
// closes with IDOK; the caller then refreshes its grid, stores the definition and marks
// the document modified.
//
// Designing the template of a sub-table field: the caller gives the template as the
// table, the owning table and the field's name, and the caption 33961; OK then also gives
// every row's sub-table of that field the new structure and stores the owner's column
// and definition.
//
//   CTableDesignDlg dlg(parent);
//   dlg.m_pTableDef = table;
//   dlg.m_nInitialSelection = focusField;
//   if (dlg.DoModal() == IDOK) { grid->RefreshGrid(); table->SaveTableDef(); ... }
//
// A name is checked when its box loses focus (and on OK): refused characters are
// reported (34153) and removed, names holding "ORowInfo" (34158), beginning with "osys"
// (40502), empty (34159) or equal to another line's ignoring case (34128) are refused.

#include <vector>

#include "platform/ui/dialog.h"
#include "tabletools/ops/field_list.h"

class COTableDef;
class QComboBox;
class QLineEdit;
class QListWidget;

class CTableDesignDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 166;
  enum : UINT {
    kFieldList = 1501,
    kUp = 1505,
    kDown = 1506,
    kAdd = 1507,
    kInsert = 1508,
    kDelete = 1509,
    kName = 1018,
    kType = 1504,
    kFormula = 1019,
    kFormulaButton = 1002,
    kValidation = 1020,
    kValidationButton = 1003,
    kDefault = 1021,
    kRequired = 1005,
    kShowIcon = 1009,
    kShowPicture = 1010,
    kMultiLine = 1011,
    kSizeLabel = 1137,
    kSize = 1079,
    kLeft = 1510,
    kRight = 1511,
  };

  explicit CTableDesignDlg(QWidget* parent = nullptr);

  COTableDef* m_pTableDef = nullptr;  // not owned; null makes the dialog inert
  int m_nInitialSelection = 0;
  CString m_strCaption;
  COTableDef* m_pOwnerTable = nullptr;  // sub-table design only; not owned
  CString m_strSubTableField;

  // The entries in list order (tests and the caller's inspection).
  const std::vector<FieldDesignItem>& Entries() const { return m_items; }
  int GetSelection() const;
  void SelectEntry(int index);

  // The buttons and edits, as the user triggers them.
  void OnAdd();
  void OnInsert();
  void OnDelete();
  void OnMove(int step);
  // The type box's position `position` chosen by the user.
  void OnTypeChosen(int position);
  // The name box lost the focus: the name check runs on the selected entry.
  void OnNameKillFocus();
  // The name check of entry `index` for the text `typed` the name box held when it lost
  // the focus (the list may show another entry by now).
  void OnNameKillFocus(int index, const CString& typed);
  // The size box lost the focus: its value (0 to 255) goes into the selected entry.
  void OnSizeKillFocus();
  void OnFormulaButton(bool validation);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The position of an entry's type in the type box; -1 for types it does not show.
  static int TypePosition(FieldType type);
  void ShowEntry();
  void ShowOptionalControls(int position, bool typeJustChosen);
  void WriteTextsBack();
  void WriteChecksBack(UINT clicked);
  CString NewEntryName(int number) const;
  void InsertEntry(int index);

  std::vector<FieldDesignItem> m_items;
  QListWidget* m_list = nullptr;
  QComboBox* m_type = nullptr;
  bool m_sizeEdited = false;
  bool m_checkingName = false;

  // Dialog data.
  CString m_strName;
  CString m_strDefault;
  CString m_strFormula;
  int m_bRequired = 0;
  CString m_strValidation;
  int m_bShowIcon = 0;
  int m_bShowPicture = 0;
  int m_bMultiLine = 0;
  int m_nSize = 50;
};
