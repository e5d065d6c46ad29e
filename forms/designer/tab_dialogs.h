#pragma once
// Two small dialogs of the window designer: the tab order (dialog 271), which puts the
// objects of a design in a new order, and the tab pages (dialog 274), where a tab object's
// pages are chosen, added, deleted and reordered before one is designed.

#include "platform/ui/dialog.h"

class CWndDesignCtrl;
class CWndDesignData;
class CWndTabCtrl;
class QListWidget;

class CTabOrderDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT kUp = 1059, kDown = 1060, kList = 1494;
  // Neither is owned; the canvas shows the selected item's object as its selection.
  CTabOrderDlg(CWndDesignData* design, CWndDesignCtrl* canvas, QWidget* parent = nullptr);

 protected:
  // Lists the objects by name; an object without one is named "控件<position>" now,
  // and keeps that name even when the dialog is cancelled.
  BOOL OnInitDialog() override;
  // The design's objects take the list's order (the drawing and the run-time tab order).
  void OnOK() override;

 private:
  void MoveItem(int step);

  CWndDesignData* m_design;
  CWndDesignCtrl* m_canvas;
  QListWidget* m_list;
};

class CTabPagesDlg : public CDialog {
  Q_OBJECT
 public:
  static constexpr UINT kList = 1062, kAdd = 3, kDelete = 4, kUp = 1505, kDown = 1506;
  explicit CTabPagesDlg(CWndTabCtrl* tab, QWidget* parent = nullptr);

  // The page chosen with OK (owned by the tab object); nullptr until then.
  CWndDesignData* m_chosen = nullptr;

 protected:
  BOOL OnInitDialog() override;
  // Without a selected page says 34098 and stays open.
  void OnOK() override;

 private:
  void AddPage();
  void DeletePage();
  void MovePage(int step);
  // The tab object's pages take the list's order.
  void ApplyOrder();

  CWndTabCtrl* m_tab;
  QListWidget* m_list;
};
