#pragma once
// CReportDesignDlg: the modal dialog (180, "设计报表") in which a user edits one report of a
// table. It edits a working copy on its canvas; the stored report changes only through
// the save command or, after the dialog, when the caller finds SaveOnClose set (the
// user closed a modified report and answered Yes) and copies the working copy back.
//
// The dialog ends only through its close command (2), the close box or Escape outside
// the canvas, always with IDCANCEL; Enter never ends it. While the preview is open it
// refuses to close (34117); a modified report asks 34372 (Yes/No/Cancel).

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "controls/dialog_bar.h"
#include "platform/ui/dialog.h"

class COTableDef;
class COTableDefCtrl;
class CReporterCtrl;
class CReporterData;
class CRulerWndCtrl;
class QMenuBar;

class CReportDesignDlg : public CDialog {
 public:
  explicit CReportDesignDlg(QWidget* parent = nullptr);
  ~CReportDesignDlg() override;

  // What the caller sets before DoModal. The stored report and the table stay the
  // caller's; the dialog owns the working copy (a clone of the stored report).
  CReporterData* m_pStoredReport = nullptr;
  std::unique_ptr<CReporterData> m_pWorkingCopy;
  COTableDef* m_pTableDef = nullptr;
  CString m_filesFolder;
  int m_currentRecord = 0;
  std::vector<DWORD> m_shownRecords;
  // A new report is offered the automatic report.
  BOOL m_bAskAutoReport = FALSE;
  // The preview opens at once, with `m_presetPrintRange` and no range question.
  BOOL m_bPreviewAtStart = FALSE;
  int m_presetPrintRange = 3;
  // The answer for the caller: Yes to saving a modified report on closing.
  BOOL m_bSaveOnClose = FALSE;

  // The automatic report follows `grid`, the table grid the designer was opened from: the
  // fields checked in its list, each at the width of the grid's column showing it (80
  // pixels where none does), framed by lines. The grid must outlive the dialog's run.
  void UseGridLayout(COTableDefCtrl* grid);

  CReporterCtrl* GetCanvas() const { return m_canvas; }
  CRulerWndCtrl* GetRulerWnd() const { return m_ruler; }
  QMenuBar* GetMenuBar() const { return m_menuBar; }
  COStarDialogBar& GetObjectBar() { return m_objectBar; }
  COStarDialogBar& GetTableBar() { return m_tableBar; }
  // Runs the closing steps (command 2).
  void OnClose();
  // TRUE once the steps after the first showing (the automatic report offered, the
  // preview opened) are over.
  bool HasStarted() const { return m_startStepsRun && !m_inStartSteps; }
  // Refreshes the tool bar buttons as the idle loop does.
  void UpdateToolBars();

  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  BOOL OnInitDialog() override;
  // Shown maximised the first time, the dialog then offers the automatic report and opens
  // the preview asked for at the start: the user sees the designer behind the question.
  void setVisible(bool visible) override;
  // An end asked for while those steps still run (inside a question they ask, before the
  // dialog's own loop runs) takes effect once the loop runs.
  void done(int result) override;
  void OnOK() override {}
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MapCommands();
  void OnSaveReport();
  void OnImportReport();
  void OnExportReport();
  void OnAutoReport();
  void OnBackgroundPicture();
  // The steps that follow the first showing (setVisible).
  void RunStartSteps();
  bool m_startStepsRun = false;
  bool m_inStartSteps = false;
  std::optional<int> m_endAfterStart;  // the result of an end asked for meanwhile

  CRulerWndCtrl* m_ruler = nullptr;
  CReporterCtrl* m_canvas = nullptr;
  QMenuBar* m_menuBar = nullptr;
  COStarDialogBar m_objectBar;
  COStarDialogBar m_tableBar;
  bool m_closing = false;
};

// Runs `dialog` (set up with its stored report, working copy and table) and then keeps
// what the user kept, for a user who may design the table: the working copy replaces the
// stored report when the designer was closed keeping its changes, and the table
// definition is saved. For any other user the report stays as it was, also when a save
// made inside the designer had stored it. TRUE when the changes were kept on closing.
bool DesignStoredReport(CReportDesignDlg& dialog);
