#pragma once
// CFindReplaceDlg: finds a value in one column of the table a grid shows, hides the rows
// that do not match, writes a new value into a column of the found row, and remembers
// the texts searched for and written (profile section FindDlg). Two forms of one class:
// the modeless dialog 163 "查找/替换" a table grid keeps, and the frameless form 399 of
// the main frame's find bar.
//
// The window reaches its grid through IFindReplaceGrid, which the table grid's owner
// implements over the grid.

#include "model/table_holders.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
struct FieldValue;
struct FindQuery;

class IFindReplaceGrid {
 public:
  virtual ~IFindReplaceGrid() = default;
  // The grid's bound table; null when none.
  virtual COTableDef* GetFindTable() = 0;
  // The grid column showing the field; -1 when none does.
  virtual int FindColumnByFieldName(const CString& name) = 0;
  // FALSE when the grid has no focus row; otherwise TRUE with the record shown in the
  // focus row at column `col` (-1 for a row that shows none: a summary or group row).
  virtual BOOL GetFocusRecord(int col, int* record) = 0;
  // The grid row showing `record` in column `col`; -1 when none.
  virtual int FindRowOfRecord(int record, int col) = 0;
  // Makes (row, col) the focus cell, the only selected cell, scrolled into view.
  virtual void ShowFoundCell(int row, int col) = 0;
  virtual void RefreshGrid() = 0;
  virtual void CancelFilter() = 0;
  // A replacement changed cell `field` of `record` (already written through); `before`
  // is its value before: the grid records the undo of it and marks the document
  // modified.
  virtual void OnCellReplaced(const CString& field, int record, const FieldValue& before) = 0;
};

class CFindReplaceDlg : public CDialog, private CTableHolder {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 163;
  static constexpr UINT IDD_BAR = 399;  // the find bar's form
  static constexpr UINT kFindField = 1524, kFindKind = 1525, kFindText = 1131, kFindBuilder = 1557,
                        kFindByExpression = 1555, kFind = 1522, kFilter = 1528, kReplaceField = 1526,
                        kReplaceKind = 1527, kReplaceText = 1132, kReplaceBuilder = 1553,
                        kReplaceByExpression = 1556, kReplace = 1523, kCancelFilter = 1183;
  static constexpr int kHistorySize = 8;

  // `templateId` 163 (a dialog) or 399 (a child form without caption or frame).
  explicit CFindReplaceDlg(UINT templateId = IDD, QWidget* parent = nullptr);

  // Refills both field lists from the grid's table and both histories from the profile.
  void FillLists();
  // Searches from record `start` (-1: from the record after the one in the focus row),
  // once round to the top, and shows the match (message 33845 when there is none).
  void FindNext(int start);

  // The button handlers.
  void OnFind();
  void OnFilter();
  void OnReplace();
  void OnCancelFilter();
  void OnFindBuilder();
  void OnReplaceBuilder();
  void OnFindByExpression();

  IFindReplaceGrid* m_pGrid = nullptr;  // observed
  int m_currentRecord = -1;
  CString m_initialField;
  CODatabase* m_pDatabase = nullptr;
  CHeldTable m_pTable;  // let go of (with the database) when the table goes
  CString m_findText;
  CString m_replaceText;
  int m_findByExpression = 0;
  int m_replaceByExpression = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  // The grid's table when the grid has one.
  COTableDef* GridTable() const;
  // The search the find controls describe (kind 14 with the expression box ticked).
  FindQuery ReadQuery();
  // Puts `text` on top of the history list `id` unless it is there, and writes the first
  // eight entries to the profile keys `key`0..7.
  void RememberText(UINT id, const CString& text, const char* key);
  void EnableFindLists();
  void TableGoing(COTableDef* table) override;
  void TableRefilled(COTableDef* /*table*/) override {}  // the lists are read when pointed
};
