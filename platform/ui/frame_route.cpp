/*
 * Builds each frame's command route from two pieces, RouteViewAndSelf and RouteApp, so that one
 * frame can include another's view and handlers without asking the application twice.
 */
#include "platform/ui/frame_route.h"

#include "platform/ui/win_app.h"

bool CView::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (OnOwnCmdMsg(id, pass, ui)) return true;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, pass, ui);
}

bool CFrameWnd::RouteViewAndSelf(UINT id, CmdPass pass, CCmdUI* ui) {
  // The view goes first, so its handler, or its document's, hides the frame's own for the same id.
  if (CView* view = GetActiveView(); view != nullptr && view->OnCmdMsg(id, pass, ui)) return true;
  return OnOwnCmdMsg(id, pass, ui);
}

bool CFrameWnd::RouteApp(UINT id, CmdPass pass, CCmdUI* ui) {
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, pass, ui);
}

bool CFrameWnd::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  return RouteViewAndSelf(id, pass, ui) || RouteApp(id, pass, ui);
}

bool CMDIChildWnd::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (RouteViewAndSelf(id, pass, ui)) return true;
  // Takes only the main frame's RouteViewAndSelf: its OnCmdMsg would route into the active child
  // again and reach the application early.
  if (CMDIFrameWnd* frame = GetMDIFrame(); frame != nullptr && frame->RouteViewAndSelf(id, pass, ui))
    return true;
  return RouteApp(id, pass, ui);
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, CmdPass pass, CCmdUI* ui) {
  if (CMDIChildWnd* child = MDIGetActive(); child != nullptr && child->RouteViewAndSelf(id, pass, ui))
    return true;
  return RouteViewAndSelf(id, pass, ui) || RouteApp(id, pass, ui);
}
