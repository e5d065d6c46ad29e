#pragma once
// CChildFrame: a document's window in the main frame's MDI area. Its view gets the
// commands first, then its document, the frame itself, the main frame and the
// application. When it becomes active it binds the table tree to its document; closing
// the last window of a document asks whether to save it and closes the document.

#include <QMdiSubWindow>

#include "platform/ui/frame_route.h"

class CDataDoc;
class CDataView;
class CMainFrame;

class CChildFrame : public QMdiSubWindow, public CMDIChildWnd {
  Q_OBJECT

 public:
  // A frame of `doc` in `mainFrame`'s MDI area, holding a new view of the document.
  CChildFrame(CMainFrame* mainFrame, CDataDoc* doc);
  ~CChildFrame() override;

  CView* GetActiveView() const override;
  CMDIFrameWnd* GetMDIFrame() const override;
  CDataView* GetActiveDataView() const { return m_view; }
  CDataDoc* GetDocument() const;
  CMainFrame* GetMainFrame() const { return m_mainFrame; }

  // The frame became the active one: the table tree shows its document and view.
  void OnActivated();
  // Closes the frame because its document closes (no question asked).
  void CloseForDocument();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CMainFrame* m_mainFrame;
  CDataView* m_view;  // the frame's widget
  bool m_closingForDocument = false;
};
