#pragma once
// CWndDesignDlg: the modal window designer (dialog 147, "窗口设计器"): menu 148, tool
// bar 154 (editing, inserting, the index box) and tool bar 158 (font and layout), and the
// design canvas. It edits one design in place; the caller saves what it needs afterwards.
// The dialog handles its own commands first and passes the rest to the canvas.
//
// Enter (and "退出" in the File menu) is the index command: it never closes the designer.
// The designer closes through its "关闭" button or the window's close box, always with
// IDCANCEL.

#include <functional>

#include "platform/ui/dialog.h"

class CODatabase;
class COTableDef;
class CWndDesignCtrl;
class CWndDesignData;
class QLineEdit;
class QMenuBar;
class QToolBar;
class CFontNameCombo;

class CWndDesignDlg : public CDialog {
  Q_OBJECT

 public:
  explicit CWndDesignDlg(QWidget* parent = nullptr);
  ~CWndDesignDlg() override;

  // Set before DoModal; none is owned.
  CWndDesignData* m_design = nullptr;
  COTableDef* m_table = nullptr;     // given to the design when the designer opens
  CODatabase* m_database = nullptr;  // handed to the test window
  BOOL m_tabPageMode = FALSE;        // designing a tab object's page: no buttons

  CWndDesignCtrl* GetCanvas() const { return m_canvas; }
  QLineEdit* GetIndexBox() const { return m_indexBox; }
  CFontNameCombo* GetFontBox() const { return m_fontBox; }
  QMenuBar* GetMenuBar() const { return m_menuBar; }

  // Its own handlers, then the canvas's, then the application's.
  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  BOOL OnInitDialog() override;
  // Enter runs the index command instead of closing.
  void OnOK() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void MapCommands();
  // The index box shows the primary selected object's place in the design.
  void ShowIndex();
  // Exchanges the primary selected object with the object at the index typed.
  void OnIndexCommand();
  void OnImport();
  void OnExport();
  void OnGenerate();
  void OnDefaultWindow();
  void OnTabOrder();
  void OnTest();
  void SetTool(int tool);

  CWndDesignCtrl* m_canvas;
  QMenuBar* m_menuBar;
  QToolBar* m_editBar;
  QToolBar* m_formatBar;
  QLineEdit* m_indexBox;
  CFontNameCombo* m_fontBox;
};

// The designer's Test command runs the design in the run-time window host, over the
// design's table and its current record (0), with the dialog's database; saving there
// changes the table's data. The host installs this; until then Test is disabled.
using WndTestRunner = std::function<void(QWidget* parent, CODatabase* database, CWndDesignData* design)>;
void SetWndTestRunner(WndTestRunner runner);
