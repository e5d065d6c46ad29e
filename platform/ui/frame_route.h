#pragma once
// The places of documents, views and frames in the command route, as the framework
// routes a command: the active view, its document, the view's child frame, the main
// frame, the application. Each route stops at the first handler.
//
// These classes carry the route only; the windows that play the roles derive from a
// Qt widget and from one of them (class CDataView : public QWidget, public CView) and
// answer GetActiveView / MDIGetActive from their widgets.

#include "platform/ui/cmd_target.h"

// A document: its own handlers.
class CDocument : public CCmdTarget {};

// A view: its own handlers, then its document's.
class CView : public CCmdTarget {
 public:
  CDocument* GetDocument() const { return m_pDocument; }
  // The document the view shows; not owned (the document outlives its views).
  void SetDocument(CDocument* document) { m_pDocument = document; }

  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  CDocument* m_pDocument = nullptr;
};

// A frame: its active view (and so the view's document), itself, then the application.
class CFrameWnd : public CCmdTarget {
 public:
  // The view that gets commands first; null when none.
  virtual CView* GetActiveView() const { return nullptr; }

  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 protected:
  // The active view's route, then this frame's own handlers.
  bool RouteViewAndSelf(UINT id, CmdPass pass, CCmdUI* ui);
  // The application's handlers (none while no CWinApp exists).
  static bool RouteApp(UINT id, CmdPass pass, CCmdUI* ui);
};

class CMDIFrameWnd;

// A child frame in the main frame's MDI area: its view, itself, then the main frame's
// own handlers and the application, so that a command a child frame receives
// directly (its own pop-up menu) still reaches them.
class CMDIChildWnd : public CFrameWnd {
 public:
  // The main frame the child lives in; null when it has none.
  virtual CMDIFrameWnd* GetMDIFrame() const { return nullptr; }

  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 private:
  friend class CMDIFrameWnd;
};

// The main frame: the active child frame (its view, the view's document, the child
// frame itself), then its own active view and handlers, then the application.
class CMDIFrameWnd : public CFrameWnd {
 public:
  // The active child frame; null when none.
  virtual CMDIChildWnd* MDIGetActive() const { return nullptr; }

  bool OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) override;

 private:
  friend class CMDIChildWnd;
};
