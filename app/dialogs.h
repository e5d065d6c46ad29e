#pragma once
// The start-up and settings dialogs of the application: the welcome dialog (283), the
// about box (100), the auto-open file (355) and the autosave interval (286).

#include "platform/ui/dialog.h"

class QListWidgetItem;

// "欢迎使用青格舟": what to open first. m_choice: 0 new document, 1 the document m_path
// (or the sample), 2 the open dialog, 3 the troubleshooting file, 4 the last document,
// 5 help. Cancel keeps the choice 0.
class CWelcomeDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CWelcomeDlg(QWidget* parent = nullptr);
  int m_choice = 0;
  CString m_path;
  int m_showAtStartup = 1;  // check box 1285

  // A double click on line `row` of list 1141 (-1: none selected).
  void OnListDoubleClick(int row);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void Choose(int choice);
};

// "关于青格舟": the program's name, version, support and home-page links and the agent
// line of TVinfo.ini; a click anywhere closes it.
class CAboutDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// "设置自动打开文件": the file opened at start-up (edit 1018, browse 1136); OK writes it
// as AutoOpen in tvsystem.ini.
class CAutoOpenDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CAutoOpenDlg(QWidget* parent = nullptr);
  CString m_fileName;

  void OnBrowse();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};

// "自动存盘": the autosave interval in minutes (edit 1079, 0 to 180).
class CAutoSaveDlg : public CDialog {
  Q_OBJECT
 public:
  explicit CAutoSaveDlg(QWidget* parent = nullptr);
  int m_minutes = 5;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

// A label that shows an address underlined and opens it with the shell when clicked.
class QLabel;
QLabel* MakeLinkLabel(UINT id, const CString& address);
