#pragma once
// The record window: CCustomRecordWndDlg (172, "自定义记录窗口") chooses the columns it
// shows; CRecordWndDlg (173, "记录窗口") shows one record of a table in a record grid
// (1537) with buttons to move between records and to add and delete records.
//
// The record grid is read-only when the table belongs to a database and the current
// user may not modify it. Moving tells the owner table grid to go to the record
// (0x7F2, posted); a changed cell is passed on to it (0x7F1, posted), so the owner shows
// the new value. The record grid's own cell menu inserts external files and pictures.

#include <QPointer>
#include <vector>

#include "grid/grid_defs.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class COTableDef;
class CORecordCtrl;
class CGridCtrl;

class CCustomRecordWndDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 172;
  static constexpr UINT kColumns = 1501, kSelectAll = 6;

  explicit CCustomRecordWndDlg(QWidget* parent = nullptr);

  // In and out: the column names and, parallel, their flags (non-zero: shown).
  CStringArray m_names;
  std::vector<UINT> m_flags;

  void OnSelectAll();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Refuses (33865) when no column is checked.
  void OnOK() override;
};

class CRecordWndDlg : public CDialog, public IGridOwner {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 173;
  static constexpr UINT kGrid = 1537, kNumber = 1018, kSpin = 1545, kFirst = 1538, kPrevious = 1535,
                        kNext = 1536, kLast = 1539, kNewRecord = 33450, kDeleteRecord = 33452;

  explicit CRecordWndDlg(QWidget* parent = nullptr);
  ~CRecordWndDlg() override;

  // Set by the caller before the run; none owned.
  COTableDef* m_pTable = nullptr;
  QPointer<CGridCtrl> m_pOwnerGrid;  // told of moves and changed cells
  CString m_strFilesFolder;
  CString m_strDocumentPath;
  int m_nRecord = 1;  // the record shown, counted from 1 (the table's row + 1)

  void OnFirst();
  void OnPrevious();
  void OnNext();
  void OnLast();
  // The up-down control moved by `delta` (-1 up, towards record 1; +1 down) from the
  // number typed in the edit box; a number outside 1 .. the user's row count is not taken.
  // The box numbers the user's own rows: rows barred to him are not part of his table.
  void OnSpin(int delta);
  void OnNewRecord();
  void OnDeleteRecord();

  CORecordCtrl* RecordGrid() const { return m_pGrid; }

  LRESULT OnGridNotify(CGridCtrl* grid, NMHDR* hdr) override;
  void OnGridMessage(CGridCtrl* grid, UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Enter does nothing; only "关闭" (Cancel) closes.
  void OnOK() override {}
  // Closes, but while a new record he filled in holds values his row-rights formula
  // bars: he is told it is not kept, and the window stays unless he lets it go.
  void OnCancel() override;

 private:
  int RowCount() const;
  // The box's number of record m_nRecord (the user's own, from 1; 0 for a barred row), and
  // the record of the box's number `shown` (0 when he has no such row).
  int ShownNumber() const;
  int RecordOfShown(int shown) const;
  // Shows record m_nRecord, refreshes the controls and tells the owner.
  void MoveTo(int number);
  // Leaves the record shown as COTableDef::LeaveAddedRow judges a record the window added
  // (withdrawn at once when he left it as it came); false when the leaving is refused.
  bool LeaveRecord();
  // MoveTo(number) once the record shown is left for another (LeaveRecord); nothing when
  // the leaving is refused.
  void MoveLeaving(int number);

  CORecordCtrl* m_pGrid = nullptr;
};
