#pragma once
// CChildFrame: a document's window in the main frame's MDI area. Its view gets the
// commands first, then its document, the frame itself, the main frame and the
// application. When it becomes active it binds the table tree to its document; closing
// the last window of a document asks whether to save it and closes the document.

#include <QMdiSubWindow>
#include <QPointer>

#include "platform/ui/frame_route.h"

class CDataDoc;
class CDataView;
class CInputView;
class CMainFrame;

class CChildFrame : public QMdiSubWindow, public CMDIChildWnd {
  Q_OBJECT

 public:
  // A frame of `doc` in `mainFrame`'s MDI area, holding a new view of the document.
  CChildFrame(CMainFrame* mainFrame, CDataDoc* doc);
  ~CChildFrame() override;

  CView* GetActiveView() const override;
  CMDIFrameWnd* GetMDIFrame() const override;
  // The table view while it shows; null while another view takes its place.
  CDataView* GetActiveDataView() const { return m_otherView == nullptr ? m_view : nullptr; }
  // The business-window view shown; null when another kind of view shows.
  CInputView* GetActiveInputView() const;
  // The frame's table view, shown or kept hidden behind another view.
  CDataView* GetTableView() const { return m_view; }
  CDataDoc* GetDocument() const;
  CMainFrame* GetMainFrame() const { return m_mainFrame; }

  // Shows `view` (the flow lists, for one) in place of the view shown; the frame owns it
  // and `route` (the same object) takes the frame's commands. The table view stays,
  // hidden, for ShowDataView; another view shown before goes once control returns to
  // the event loop, as it may be running the command that replaced it. False when the
  // user keeps the business window shown (MayLeaveOtherView): `view` goes then.
  bool ShowOtherView(QWidget* view, CView* route);
  // The view shown in place of the table view; null while the table view shows.
  QWidget* GetOtherView() const { return m_otherView; }
  // Brings the table view back in place of another view; false when the user keeps the
  // business window shown (MayLeaveOtherView).
  bool ShowDataView();
  // Whether the view shown may go: a business window with typed, unsaved input asks the
  // user first whether to save it (CWndHostCore::MayLeaveInput), a new flow's form with
  // values the flow never took whether to submit it (CFlowItemView::MayLeaveNewFlow);
  // false when he keeps it.
  bool MayLeaveOtherView();

  // The frame became the active one: the table tree shows its document and view.
  void OnActivated();
  // Closes the frame because its document closes (no question asked).
  void CloseForDocument();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CMainFrame* m_mainFrame;
  CDataView* m_view;  // the frame's widget, or its hidden child while another view shows
  QPointer<QWidget> m_otherView;
  CView* m_otherRoute = nullptr;  // m_otherView as a command target
  bool m_closingForDocument = false;
  bool m_closeWaiting = false;  // a close asked for under a running command waits for it
};
