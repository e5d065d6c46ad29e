#pragma once
// The small dialogs of the report designer: the field list of the automatic report, the
// size of a new table and the split of a table cell.

#include <QString>
#include <QWidget>

#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

class QLineEdit;

// Makes this library's compiled resources (reports/ui/res) available; safe to call again.
void InitReportUiResources();
// A text of this library's dialogs (reports/ui/res/dialog_text.txt).
QString ReportUiText(UINT dialogId, const char* key);
QString ReportUiText(UINT dialogId, UINT controlId);

// The open dialog for a picture file (string 34240's types); the full path, empty when
// cancelled.
CString AskPictureFile(QWidget* parent);

// Up and down arrows beside an edit (its buddy): each press sets the buddy's integer
// value one step up or down within the range; a buddy that holds no number starts from
// the low end. The arrows carry their own id; the caller lays them out.
class CSpinButtons : public QWidget {
  Q_OBJECT
 public:
  CSpinButtons(QLineEdit* buddy, UINT id, int low, int high, QWidget* parent = nullptr);
  void SetRange(int low, int high);
  // One step: +1 up, -1 down.
  void Step(int delta);

 private:
  QLineEdit* m_buddy;
  int m_low;
  int m_high;
};

// "自动报表" (272): every offered field checked; OK leaves the checked names in list order.
class CAutoReportDlg : public CDialog {
 public:
  explicit CAutoReportDlg(QWidget* parent = nullptr);
  CStringArray m_fieldNames;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// "定制表格" (354): columns 1 to 100, rows 1 to 9999, column width 6 to 1000 mm, row
// height 2 to 500 mm.
class CCustomTableDlg : public CDialog {
 public:
  explicit CCustomTableDlg(QWidget* parent = nullptr);
  int m_columns = 6;
  int m_rows = 5;
  int m_columnWidth = 20;
  int m_rowHeight = 8;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// "分解表元" (353): rows and columns of the split, each from 1 to its limit (the caller sets
// the limits from the cell's size). A cell too small to split in either direction leaves
// only Cancel.
class CSplitCellDlg : public CDialog {
 public:
  explicit CSplitCellDlg(QWidget* parent = nullptr);
  int m_rowLimit = 30;
  int m_columnLimit = 0;
  int m_columns = 2;
  int m_rows = 2;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};
