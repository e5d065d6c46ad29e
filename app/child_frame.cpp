#include "app/child_frame.h"

#include <QCloseEvent>

#include "app/data_doc.h"
#include "app/data_view.h"
#include "app/main_frame.h"
#include "app/tab_sizing_bar.h"
#include "app/table_tree_view.h"
#include "forms/runtime/wnd_run_dlg.h"
#include "grid/table_def_ctrl.h"
#include "model/table_def.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/long_work.h"
#include "platform/ui/qt_owned.h"
#include "platform/ui/qt_text.h"
#include "workflow/flow_item_view.h"
#include "workflow/flow_views.h"

CChildFrame::CChildFrame(CMainFrame* mainFrame, CDataDoc* doc) : m_mainFrame(mainFrame) {
  setAttribute(Qt::WA_DeleteOnClose);
  m_view = MakeQtChild<CDataView>(this);
  m_view->SetDocument(doc);
  if (doc != nullptr) doc->AddView(m_view);
  setWidget(m_view);
  if (doc != nullptr) setWindowTitle(ToQString(doc->GetTitle()));
  resize(480, 320);
}

CChildFrame::~CChildFrame() = default;

CView* CChildFrame::GetActiveView() const {
  if (m_otherView != nullptr) return m_otherRoute;
  return m_view;
}

bool CChildFrame::MayLeaveOtherView() {
  if (auto* newFlow = qobject_cast<CNewFlowView*>(m_otherView.data())) {
    CFlowItemView* form = newFlow->JudgeFrame() != nullptr ? newFlow->JudgeFrame()->ItemView() : nullptr;
    return form == nullptr || form->MayLeaveNewFlow() != FALSE;
  }
  CInputView* input = GetActiveInputView();
  return input == nullptr || input->MayLeaveInput() != FALSE;
}

bool CChildFrame::ShowOtherView(QWidget* view, CView* route) {
  if (!MayLeaveOtherView()) {
    view->deleteLater();
    return false;
  }
  // Taking a widget out clears the frame's title when the two match: keep it.
  const QString title = windowTitle();
  QWidget* old = m_otherView;
  setWidget(view);
  if (old != nullptr) {
    old->deleteLater();
  } else {
    m_view->setParent(this);  // the table view stays the frame's, out of sight
    m_view->hide();
  }
  m_otherView = view;
  m_otherRoute = route;
  view->show();
  setWindowTitle(title);
  // The tree no longer works on the table view while it is out of sight.
  CTableTreeView* tree = m_mainFrame != nullptr ? m_mainFrame->m_pTableTree : nullptr;
  if (tree != nullptr && tree->GetActiveDataView() == m_view) tree->SetActiveDataView(nullptr);
  return true;
}

bool CChildFrame::ShowDataView() {
  if (m_otherView == nullptr) return true;
  if (!MayLeaveOtherView()) return false;
  QWidget* old = m_otherView;
  m_otherView = nullptr;
  m_otherRoute = nullptr;
  setWidget(m_view);
  old->deleteLater();
  m_view->show();
  // The caption named the view that left; the table view names its table again.
  m_view->UpdateFrameTitle();
  CTableTreeView* tree = m_mainFrame != nullptr ? m_mainFrame->m_pTableTree : nullptr;
  if (tree != nullptr && tree->GetDocument() == GetDocument()) {
    tree->SetActiveDataView(m_view);
    m_view->m_pTree = tree;
  }
  return true;
}

CInputView* CChildFrame::GetActiveInputView() const { return qobject_cast<CInputView*>(m_otherView.data()); }

CMDIFrameWnd* CChildFrame::GetMDIFrame() const { return m_mainFrame; }

CDataDoc* CChildFrame::GetDocument() const { return m_view != nullptr ? m_view->GetDataDoc() : nullptr; }

void CChildFrame::OnActivated() {
  if (m_mainFrame == nullptr) return;
  CTableTreeView* tree = m_mainFrame->m_pTableTree;
  CDataDoc* doc = GetDocument();
  if (tree != nullptr && doc != nullptr) {
    tree->SetDocument(doc);
    if (tree->GetFolders() != &doc->GetFolders()) tree->SetFolders(&doc->GetFolders());
    tree->SetActiveDataView(GetActiveDataView());
    m_view->m_pTree = tree;
  }
  // The group bar is shown while the view's table has grouping fields; another view has
  // none.
  m_mainFrame->ShowGroupsOf(GetActiveDataView());
  // The bars show this window's records and table, never another document's: an edit in
  // them reaches only the table shown above them.
  if (CDataView* view = GetActiveDataView()) {
    view->ShowBarsOfFocusCell();
    const COTableDef* table = view->GetTableDef();
    m_mainFrame->SetNoteText(table != nullptr && table->m_showDescription != 0 ? table->m_description
                                                                               : CString());
  } else {
    m_mainFrame->EmptySubGridBar();
    m_mainFrame->EmptyRecordBar();
    m_mainFrame->EmptyImageBar();
    m_mainFrame->SetNoteText(CString());
  }
}

void CChildFrame::CloseForDocument() {
  // The frame goes later, its document at once: the business windows and flow forms it
  // shows, or replaced and not gone yet, let go of the document's data as the document
  // closes (ReleaseRunHostsOf). So do the main frame's bars that follow this window's
  // grid (the sub-tables of its focus record): a paint before the frame goes would read
  // freed tables.
  if (m_view != nullptr && m_mainFrame != nullptr) m_mainFrame->ForgetGrid(m_view->GetGrid());
  m_closingForDocument = true;
  close();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // Long work behind its progress window goes on unless the user stops it (then the close
  // waits for its command, below).
  if (!MayCloseDuringLongWork()) {
    event->ignore();
    return;
  }
  // From inside a dialog a command of this window (or any) still shows, the window would
  // be freed under that command: it closes once the command has returned, asking to save
  // then as it would now.
  if (IsInsideRunningCommand()) {
    event->ignore();
    if (!m_closeWaiting) {
      m_closeWaiting = true;
      WhenCommandsReturn(this, [this] {
        m_closeWaiting = false;
        close();
      });
    }
    return;
  }
  // Whether the tree works on this frame, asked before the document may go. While
  // another view shows, the tree works on no view, but on this frame's document.
  CTableTreeView* tree = m_mainFrame != nullptr ? m_mainFrame->m_pTableTree : nullptr;
  const bool treeOnThis =
      tree != nullptr && (tree->GetActiveDataView() == m_view ||
                          (m_otherView != nullptr && tree->GetActiveDataView() == nullptr &&
                           tree->GetDocument() != nullptr && tree->GetDocument() == GetDocument()));
  if (!m_closingForDocument) {
    CDataDoc* doc = GetDocument();
    if (doc != nullptr && doc->GetViews().size() <= 1) {
      // The document's question asks about a business window's typed input first.
      if (!doc->SaveModified()) {
        event->ignore();
        return;
      }
      m_closingForDocument = true;
      doc->OnCloseDocument();  // closes this frame's view's document; the document is gone
    } else if (!MayLeaveOtherView()) {
      event->ignore();
      return;
    }
  }
  if (treeOnThis) {
    tree->DeleteAllItems();
    tree->SetActiveDataView(nullptr);
    tree->SetDocument(nullptr);
    tree->m_bInputWindowFlag = FALSE;
  }
  QMdiSubWindow::closeEvent(event);
}
